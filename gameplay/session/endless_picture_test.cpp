// The endless set-up screen and the endless score line drawn from the demo folder's pictures
// through the whole chain, checked by regions and written to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_flow.h"
#include "gameplay/session/endless_links.h"
#include "gameplay/session/endless_score.h"
#include "gameplay/session/endless_setup.h"
#include "gameplay/stage/dancers.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/draw/testdata/demo_frame.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/texture_sets.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/songs/song_table.h"

namespace {

class EndlessPicture : public testsupport::DemoFrameTest {
 protected:
  void SetUp() override {
    DemoFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ResetPlayerRecords();
    ResetPlayModeFlags();
    ResetSessionGlobals();
    ResetSystemData();
    ResetImageDirectory();
    ResetSpriteLayers();
    ResetSpriteText();
    ClearEndlessFlow();
    ClearEndlessScore();
    ResetEndlessLinks();
    endlessLinks.PlaySound = [](int) {};
    ASSERT_EQ(LoadSpriteFontWidths(), 0);
  }
  void TearDown() override {
    ResetEndlessLinks();
    ClearEndlessFlow();
    ClearEndlessScore();
    ResetSystemData();
    ResetSpriteLayers();
    ResetSpriteText();
    ResetImageDirectory();
    ResetPlayerRecords();
    ResetSessionGlobals();
    DemoFrameTest::TearDown();
  }
  // The colour channel sums of a frame rectangle.
  void Sums(int x, int y, int w, int h, long out[3]) const {
    out[0] = out[1] = out[2] = 0;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) {
        const uint32_t p = At(i, j);
        out[0] += p >> 16 & 255;
        out[1] += p >> 8 & 255;
        out[2] += p & 255;
      }
    }
  }
};

TEST_F(EndlessPicture, TheSetUpScreenShowsItsTitleRowsValuesAndBestRecord) {
  // As the endless entry's load job leaves VRAM.
  ASSERT_EQ(TexTransSub2(&EndlessListHolder), 1);
  PlaceTexture(236, 992, 256, 992, 384);
  PlaceTexture(239, 800, 256, 800, 448);
  PlaceTexture(235, 1008, 0, 1008, 192);
  SetOptionByte(kOptCharacterDisplay, 0);
  EndlessBestRecord* best = GetSaveRecordsArea();
  best->bestStage = 23;
  best->bestTotal[0] = 4321;
  best->bestTotal[1] = 8765;
  best->bestTotal[2] = 1290;
  best->bestTotal[3] = 56;
  playerRecords[0].joinState = 1;
  StartEndlessMode();
  endlessFlow.options[kEndlessRowDifficulty] = 3;
  endlessFlow.options[kEndlessRowAppear] = 1;
  endlessFlow.options[kEndlessRowBreak] = 1;
  std::copy(std::begin(endlessFlow.options), std::end(endlessFlow.options),
            endlessFlow.previousOptions);
  for (int f = 1; f <= 70; ++f) {
    NewFrame();
    sessionGlobals.screenFrame = static_cast<uint32_t>(f);
    RunEndlessSetup();
  }
  Render(640, "endless_setup");

  // The title's gold plate at the top left, its lettering white.
  long title[3];
  Sums(320 - 134 + 10, 16 + 4, 280, 16, title);
  EXPECT_GT(title[0], title[2] * 3 / 2) << "gold";
  EXPECT_GT(Bright(320 - 134 + 60, 16, 180, 24, 230), 100) << "lettering";
  // Six rows: a blue label with white lettering and a value cell beside it.
  for (int r = 0; r < 6; ++r) {
    const int y = 240 + 24 * r - 93;
    long label[3];
    Sums(320 - 261 + 6, y + 4, 130, 16, label);
    EXPECT_GT(label[2], label[0]) << "label " << r;
    EXPECT_GT(Bright(320 - 261 + 10, y, 126, 24, 230), 40) << "label lettering " << r;
    EXPECT_GT(Bright(320 - 115 + 20, y, 106, 24, 230), 30) << "value lettering " << r;
  }
  // The random difficulty's cell is purple, the others teal; OFF is grey.
  long random[3], single[3];
  Sums(320 - 115 + 20, 240 + 24 - 93 + 3, 100, 4, random);
  Sums(320 - 115 + 20, 240 - 93 + 3, 100, 4, single);
  EXPECT_GT(random[0], random[1]) << "purple";
  EXPECT_GT(single[1], single[0]) << "teal";
  // The best record: a row of digits at the bottom left.
  EXPECT_GT(Bright(320 - 200, 240 + 150, 440, 20, 200), 100);
  // The unused places to the left of its 14 digits: dim grey zeros, no bright colour.
  int grey = 0, coloured = 0;
  for (int y = 240 + 150; y < 240 + 170; ++y) {
    for (int x = 320 - 200; x < 320 - 200 + 200; ++x) {
      const uint32_t c = At(x, y);
      const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
      const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
      if (hi > 150) ++coloured;
      if (hi > 40 && hi - lo < 16) ++grey;
    }
  }
  EXPECT_GT(grey, 200);
  EXPECT_EQ(coloured, 0);
}

// The frame's pictures are the play screen's; the digits come from the endless strip.
TEST_F(EndlessPicture, WideScoreDigitsRollFromTheStripWithDimLeadingZeros) {
  PlaceTexture(9999, 888, 256, 880, 464);
  playerRecords[0].settings.style = kStyleSingle;
  ResetEndlessScore();
  BigNumber ten;
  BigFromInt(&ten, 1000000u);
  BigFromInt(&endlessScore.total, 1234567890u);
  for (int k = 0; k < 3; ++k) BigMul(&endlessScore.total, &ten, &endlessScore.total, kBigDigits);
  // 28 digits: the 32 narrow columns, every digit rolled into place; the last one half-way.
  for (int k = 0; k < 45; ++k) DrawEndlessScore(3, 0);
  endlessScore.rolls[0][31] = 16;
  SpriteLayerSetType(3, kLayoutOwnerFilled);
  SpriteLayerSetBlend(3, -1);
  SpriteLayerSetDepth(3, 4);
  const int n = DrawWideScoreDigits(3, 0, -144, 89, endlessScore.rolls[0], 32, 1);
  SpriteLayerSetCount(3, n);
  SpriteLayerDraw(3);
  Render(320, "endless_wide_digits");
  // 9 pixels a column on the 320 x 240 screen: 18 on the frame.
  const int y = 2 * (89 + 120) - 2;
  auto column = [](int c) { return 2 * (-144 + 9 * c + 160); };
  EXPECT_EQ(Bright(column(0), y, 18 * 4, 28, 200), 0) << "dim leading zeros";
  EXPECT_GT(Lit(column(0), y, 18 * 4, 28), 100) << "but shown";
  for (int c = 4; c < 31; ++c) EXPECT_GT(Bright(column(c), y, 18, 28, 200), 10) << c;
}

TEST_F(EndlessPicture, TheRestBreakShowsTheDancersBackgroundOutOfWhite) {
  ResetDancerState();
  LoadCharacterDlls();
  int slot = 0;
  while (slot < 48 && !IsCharacterAvailable(slot)) ++slot;
  ASSERT_LT(slot, 48);
  playModeFlags.mainPlayer = 0;
  SetDancerCharacter(0, slot);
  std::vector<uint32_t> half;
  while (endlessFlow.breakState < EndlessBreakState::Shown) {
    NewFrame();
    RunEndlessBreak();
    if (endlessFlow.breakState == EndlessBreakState::FadeIn && endlessFlow.breakFrame == 17) {
      Render(640, "endless_break_fading");
      half = frame_;
    }
  }
  NewFrame();
  RunEndlessBreak();
  Render(640, "endless_break");
  ResetDancerState();
  ASSERT_FALSE(half.empty());
  // The picture covers the screen, lighter while it comes out of white.
  long sums[3], fading = 0;
  Sums(0, 0, 640, 480, sums);
  for (uint32_t p : half) fading += (p >> 16 & 255) + (p >> 8 & 255) + (p & 255);
  EXPECT_GT(Lit(0, 0, 640, 480), 640 * 480 * 9 / 10);
  EXPECT_GT(fading, sums[0] + sums[1] + sums[2]);
}

}  // namespace
