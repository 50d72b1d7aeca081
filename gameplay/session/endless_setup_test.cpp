#include "gameplay/session/endless_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <set>
#include <span>
#include <vector>

#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_cells.h"
#include "gameplay/session/endless_flow.h"
#include "gameplay/session/endless_links.h"
#include "gameplay/session/endless_score.h"
#include "pc_psx/ordering_table.h"
#include "pc_psx/pad_predicates.h"
#include "platform/dinput8/dik_codes.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_record.h"
#include "runtime/songs/song_table.h"
#include "vrgl/testdata/input_fixture.h"

namespace {

std::vector<int> sounds;
std::set<int> available;
int pictureUploads = 0;

// The set-up screen with real pads (keyboard keys of the headless host), a frame's packet buffer
// and the links' sounds and characters recorded.
class EndlessSetupTest : public testsupport::InputDeviceTest {
 protected:
  void SetUp() override {
    InputDeviceTest::SetUp();
    Start(0);
    ResetButtonAssignments();
    ResetGameStateRecords();
    ResetPlayerRecords();
    ResetPlayModeFlags();
    ResetSessionGlobals();
    ResetSongTable();
    ResetSongQueries();
    ResetSystemData();
    ResetFlowUtilState();
    ResetImageDirectory();
    ResetSpriteLayers();
    ClearEndlessFlow();
    ClearEndlessScore();
    ResetEndlessLinks();
    sounds.clear();
    available.clear();
    pictureUploads = 0;
    endlessLinks.PlaySound = [](int id) { sounds.push_back(id); };
    endlessLinks.IsCharacterAvailable = [](int slot) { return available.count(slot) != 0; };
    endlessLinks.GetCharacterPicture = [](int) { return kPicture; };
    endlessLinks.GetCharacterPictureSize = [](int) { return int32_t{4}; };
    endlessLinks.UploadImageKeepSource = [](int x, int y, int w, int h, const uint8_t*, int32_t) {
      EXPECT_EQ(x, 906);
      EXPECT_EQ(y, 24);
      EXPECT_EQ(w, 50);
      EXPECT_EQ(h, 160);
      ++pictureUploads;
      return 1;
    };
    SetOptionByte(kOptCharacterDisplay, 1);
    for (int i = 0; i < 4; ++i) {
      records_[i].id = records_[i].key = static_cast<uint16_t>(1 + i);
      SongTable.songs[i] = &records_[i];
    }
    SongTable.count = 4;
    packets_.assign(1 << 20, 0);
    playerRecords[0].joinState = 1;
    StartEndlessMode();
    sounds.clear();
  }
  void TearDown() override {
    PacketCursor = nullptr;
    CurrentOrderingTable = nullptr;
    ResetEndlessLinks();
    ClearEndlessFlow();
    ClearEndlessScore();
    ResetSongTable();
    ResetSystemData();
    ResetSpriteLayers();
    ResetPlayerRecords();
    ResetPlayModeFlags();
    ResetSessionGlobals();
    ResetGameStateRecords();
    InputDeviceTest::TearDown();
  }
  // One frame with these keys held, as the main game mode runs it: the screen frame rises first.
  int Frame(std::initializer_list<int> keys = {}) {
    for (int k = 0; k < 256; ++k) headless->SetKey(k, false);
    for (int k : keys) headless->SetKey(k, true);
    vrgl_input.Poll();
    SetPacketBuffer(packets_.data(), packets_.size());
    CurrentOrderingTable = ot_;
    ClearOTagR(ot_, 32);
    ++sessionGlobals.screenFrame;
    return RunEndlessSetup();
  }
  // Up to the frame where input is taken.
  void BuildUp() {
    while (sessionGlobals.screenFrame < 63) Frame();
  }
  // Every quad of a sprite layer drawn this frame.
  std::span<const SpriteQuad> Quads(int layer) const {
    const SpriteLayerRecord& l = SpriteLayers[layer];
    return {l.quads, static_cast<size_t>(std::max<int>(l.count, 0))};
  }

  static constexpr uint8_t kPicture[4] = {1, 2, 3, 4};
  std::array<SongRecord, 4> records_{};
  std::vector<uint8_t> packets_;
  GsOT_TAG ot_[32];
};

TEST_F(EndlessSetupTest, TheScreenBuildsUpWithoutTakingInput) {
  std::vector<int> results;
  int titleX = 0;
  for (int f = 1; f < 64; ++f) {
    results.push_back(Frame({DIK_DOWN, DIK_RIGHT}));
    int left = 1000;
    for (const SpriteQuad& q : Quads(0)) left = std::min<int>(left, q.x0);
    if (f == 16) {
      EXPECT_EQ(left, -624);
    } else if (f == 32) {
      EXPECT_EQ(left, -154);
    }
    titleX = left;
  }
  EXPECT_EQ(titleX, -134);  // stopped
  EXPECT_TRUE(std::all_of(results.begin(), results.end(), [](int r) { return r == 0; }));
  EXPECT_EQ(endlessFlow.cursor, 0);
  EXPECT_EQ(endlessFlow.options[kEndlessRowStyle], 0);
  // Two build-up sounds, then one as each of the seven rows arrives.
  const std::vector<int> expected = {kSoundShutter, kSoundShutter, kSoundSlideIn,
                                     kSoundSlideIn, kSoundSlideIn, kSoundSlideIn,
                                     kSoundSlideIn, kSoundSlideIn, kSoundSlideIn};
  EXPECT_EQ(sounds, expected);
  // Seven rows: a label and a value cell each (pieces of 64 texels), the dancer row a label.
  EXPECT_EQ(Quads(1).size(), 6u * (3 + 3) + 5);
  // From the frame input is taken, the screen's timer holds.
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(sessionGlobals.screenFrame, 63u);
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(sessionGlobals.screenFrame, 63u);
}

TEST_F(EndlessSetupTest, KeyRepeatFromThePressThenEveryFourthFrameFromTheTwentieth) {
  int32_t counter = 0;
  std::vector<int> stepFrames;
  for (int f = 1; f <= 40; ++f) {
    if (EndlessRepeatSteps(&counter, true, f == 1) != 0) stepFrames.push_back(f);
  }
  const std::vector<int> expected = {1, 20, 24, 28, 32, 36, 40};
  EXPECT_EQ(stepFrames, expected);
  EXPECT_EQ(EndlessRepeatSteps(&counter, false, false), 0);
  EXPECT_EQ(counter, 0);

  // On the screen: held down moves the cursor at the press, then from the 20th frame.
  BuildUp();
  std::vector<int> rows;
  for (int f = 0; f < 24; ++f) {
    Frame({DIK_DOWN});
    rows.push_back(endlessFlow.cursor);
  }
  EXPECT_EQ(rows.front(), 1);
  EXPECT_EQ(rows[18], 1);
  EXPECT_EQ(rows[19], 2);
  EXPECT_EQ(rows[23], 3);
}

TEST_F(EndlessSetupTest, TheCursorWrapsOverTheRowsShown) {
  BuildUp();
  Frame({DIK_UP});
  EXPECT_EQ(endlessFlow.cursor, kEndlessRowDancer);
  Frame();
  Frame({DIK_DOWN});
  EXPECT_EQ(endlessFlow.cursor, 0);
  EXPECT_EQ(sounds.back(), kSoundCursor);

  // Without CHARACTER DISPLAY neither the dancer row nor the picture.
  SetOptionByte(kOptCharacterDisplay, 0);
  Frame();
  Frame({DIK_UP});
  EXPECT_EQ(endlessFlow.cursor, kEndlessRowBreak);
  Frame();
  Frame({DIK_DOWN});
  EXPECT_EQ(endlessFlow.cursor, 0);
  Frame();
  EXPECT_EQ(Quads(1).size(), 6u * 6);
}

TEST_F(EndlessSetupTest, BothPadsDriveTheCursorAndOppositeInputsCancel) {
  BuildUp();
  Frame({DIK_K});  // player 2 down
  EXPECT_EQ(endlessFlow.cursor, 1);
  Frame();
  Frame({DIK_E, DIK_K});  // player 1 up, player 2 down
  EXPECT_EQ(endlessFlow.cursor, 1);
  Frame();
  Frame({DIK_E, DIK_UP});  // both up in one pad count one move
  EXPECT_EQ(endlessFlow.cursor, 0);
}

TEST_F(EndlessSetupTest, ValuesWrapAndArrangementsStayNoneOutsideSingle) {
  BuildUp();
  Frame({DIK_LEFT});
  EXPECT_EQ(endlessFlow.options[kEndlessRowStyle], 2);
  EXPECT_EQ(sounds.back(), kSoundChange);
  Frame();
  Frame({DIK_RIGHT});
  EXPECT_EQ(endlessFlow.options[kEndlessRowStyle], 0);
  // The arrangement row in single play, then double: every change is undone at once.
  Frame();
  Frame({DIK_DOWN});
  Frame();
  Frame({DIK_DOWN});
  EXPECT_EQ(endlessFlow.cursor, kEndlessRowArrange);
  Frame();
  Frame({DIK_RIGHT});
  EXPECT_EQ(endlessFlow.options[kEndlessRowArrange], 1);
  endlessFlow.options[kEndlessRowStyle] = 1;
  Frame();
  EXPECT_EQ(endlessFlow.options[kEndlessRowArrange], 0);
  Frame({DIK_RIGHT});
  EXPECT_EQ(endlessFlow.options[kEndlessRowArrange], 0);
}

TEST_F(EndlessSetupTest, EachValueShowsItsCellAndAChangeNudgesIt) {
  BuildUp();
  for (int row = 0; row < kEndlessValueRows; ++row) {
    for (int v = 0; v < endlessFlow.optionCounts[row]; ++v) {
      endlessFlow.options[row] = v;
      endlessFlow.previousOptions[row] = v;
      Frame();
      const EndlessCell cell = EndlessValueCells[row][v];
      ASSERT_NE(cell.x, 0) << row << " " << v;
      // The cell's leftmost piece: texels from the cell's corner, at x -115.
      bool found = false;
      for (const SpriteQuad& q : Quads(1)) {
        if (q.x0 == -115 && q.y0 == 24 * row - 93) {
          found = true;
          EXPECT_EQ(q.v0, cell.y & 0xFF) << row << " " << v;
          EXPECT_EQ(q.u0, (2 * cell.x) & 0x7F) << row << " " << v;
        }
      }
      EXPECT_TRUE(found) << row << " " << v;
    }
    endlessFlow.options[row] = 0;
  }
  // The frame after a change the new cell stands 10 pixels further right.
  Frame({DIK_RIGHT});
  Frame();
  bool nudged = false;
  for (const SpriteQuad& q : Quads(1))
    if (q.x0 == -105 && q.y0 == -93) nudged = true;
  EXPECT_TRUE(nudged);
}

TEST_F(EndlessSetupTest, TheDancerSearchLooksAtEverySlotOnce) {
  BuildUp();
  endlessFlow.cursor = kEndlessRowDancer;
  available = {3, 40};
  endlessFlow.dancerSlot = 3;
  Frame({DIK_RIGHT});
  EXPECT_EQ(endlessFlow.dancerSlot, 40);
  Frame();
  Frame({DIK_RIGHT});
  EXPECT_EQ(endlessFlow.dancerSlot, 3);
  Frame();
  Frame({DIK_LEFT});
  EXPECT_EQ(endlessFlow.dancerSlot, 40);
  EXPECT_EQ(sounds.back(), kSoundChange);
  const int uploads = pictureUploads;
  // No slot available: the search ends and the slot stays.
  available.clear();
  Frame();
  Frame({DIK_LEFT});
  EXPECT_EQ(endlessFlow.dancerSlot, 40);
  EXPECT_EQ(pictureUploads, uploads + 1);
  // The dancer index itself stays at its start value.
  EXPECT_EQ(endlessFlow.options[kEndlessRowDancer], 2);
  EXPECT_EQ(playerRecords[0].dancer, 9);
}

TEST_F(EndlessSetupTest, StartBeginsTheRunOnlyWithASongToPlay) {
  BuildUp();
  EXPECT_EQ(Frame({DIK_SPACE}), 4);
  EXPECT_EQ(sounds.back(), kSoundDecide);
  // Six panels with no song that has the six-panel switches: the screen stays.
  endlessFlow.options[kEndlessRowStyle] = 2;
  Frame();
  EXPECT_EQ(Frame({DIK_SPACE}), 1);
  const std::vector<int> tail(sounds.end() - 2, sounds.end());
  EXPECT_EQ(tail, (std::vector<int>{kSoundDecide, kSoundCancel}));
  std::fill(records_[2].availability + 12, records_[2].availability + 15, 1);
  Frame();
  EXPECT_EQ(Frame({DIK_NUMPADENTER}), 4);  // player 2's Start
}

TEST_F(EndlessSetupTest, TheBestRecordPanelShowsStageAndThirtyTwoDigitsInThrees) {
  EndlessBestRecord* best = GetSaveRecordsArea();
  best->bestStage = 27;
  best->bestTotal[0] = 5678;
  best->bestTotal[1] = 1234;
  best->bestTotal[2] = 9;  // 912345678: nine digits
  SpriteLayerSetType(0, kLayoutOwnerFilled);
  const int next = DrawEndlessBestRecord(0, 0);
  ASSERT_GT(next, 32);
  // The last 32 quads are the digits, most significant first; the first 23 dim.
  const SpriteQuad* digits = SpriteLayers[0].quads + next - 32;
  std::vector<int> xs;
  for (int i = 0; i < 32; ++i) xs.push_back(digits[i].x0);
  EXPECT_EQ(xs[0], -200);
  // Gaps of 12, and 15 after every position divisible by three (positions 30, 27, ...).
  EXPECT_EQ(xs[2] - xs[1], 15);
  EXPECT_EQ(xs[3] - xs[2], 12);
  EXPECT_EQ(xs[31] - xs[30], 12);
  EXPECT_EQ(xs[29] - xs[28], 15);
  EXPECT_NE(digits[22].clut, digits[23].clut);

  best->bestTotal[2] = 0;
  EXPECT_EQ(DrawEndlessBestRecord(0, 5), 5);
}

}  // namespace
