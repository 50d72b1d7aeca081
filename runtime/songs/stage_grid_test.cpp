/*
 * Drives the stage song grid and the song-title roll with simulated keys, then reads back the
 * cells, the players' settings and the session globals. SetUp points the play links at sound
 * recorders and at an edit list the tests fill in. A grid test enters the screen, steps until the
 * edit list has been read, since the cells are checked only after that, and then goes on frame by
 * frame. screenFrame is the clock throughout: it decides when keys count, when the grid ends and
 * how far the roll has moved.
 */
#include "runtime/songs/stage_grid.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/pad_predicates.h"
#include "platform/dinput8/dik_codes.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/select_routines.h"
#include "runtime/screens/testdata/select_world.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "vrgl/testdata/input_fixture.h"

namespace {

// Both sound hooks append here, so the order of calls is kept across the two.
std::vector<int> sounds;
void RecordSound(int id) {
  sounds.push_back(id);
}
int RecordEffect(int id) {
  sounds.push_back(id);
  return 0;
}
std::vector<int> editEntries;
// Gives the first entry above start, or -1 when none is left, so editEntries must be in ascending
// order. With {4, 9}, start 4 gives 9 and start 9 gives -1.
int NextEdit(int, int start) {
  for (int e : editEntries)
    if (e > start) return e;
  return -1;
}
// The entry number doubles as the database index, so edit entry 4 must show up as song record 4.
const SongRecord* EditSong(int entry) {
  return &MusicDatabase.songs[entry];
}

class StageGridTest : public testsupport::InputDeviceTest {
 protected:
  void SetUp() override {
    InputDeviceTest::SetUp();
    Start(0);
    ResetButtonAssignments();
    testsupport::ResetSelectWorld();
    testsupport::UseBuiltInSongTable();
    SetUpWhitePatch();
    sounds.clear();
    editEntries.clear();
    playLinks.PlaySound = RecordSound;
    playLinks.PlaySoundEffect = RecordEffect;
    playLinks.FindNextEditEntry = NextEdit;
    playLinks.GetEditEntrySong = EditSong;
    packets_.assign(1 << 20, 0);
    playerRecords[0].joinState = 2;
    playerRecords[0].framesSinceJoin = 100;
    playerRecords[0].settings.style = kStyleSingle;
    grid_ = {};
  }
  void TearDown() override {
    // Both globals point into this fixture's members after a Frame, so they are cleared before
    // those members go away.
    PacketCursor = nullptr;
    CurrentOrderingTable = nullptr;
    testsupport::ResetSelectWorld();
    InputDeviceTest::TearDown();
  }
  // One frame of the grid with these keys held (player 0's cursor keys and Enter).
  int Frame(std::initializer_list<int> keys = {}) {
    // All keys go up first, so a key stays held only if the next call names it again. An empty
    // Frame() between two presses therefore makes the second one a new press.
    for (int k = 0; k < 256; ++k) headless->SetKey(k, false);
    for (int k : keys) headless->SetKey(k, true);
    vrgl_input.Poll();
    SetPacketBuffer(packets_.data(), packets_.size());
    CurrentOrderingTable = ot_;
    // The packet buffer restarts from its beginning each frame, so links left from the frame
    // before would point at overwritten packets.
    for (GsOT_TAG& e : ot_) setaddr(&e, nullptr);
    const int result = StepStageSongGrid(&grid_);
    // Advanced after the step, so the step sees the old value and a test reading screenFrame
    // afterwards sees one more.
    ++sessionGlobals.screenFrame;
    return result;
  }
  void EnterAndBuild() {
    EnterStageSongGrid(&grid_);
    // The card directory scan takes a few frames to find no card.
    int frames = 0;
    // At least one step runs before the load state is looked at, and the step that finishes the
    // reading still returns -1. The limit of 100 keeps a scan that never finishes from hanging the
    // test.
    do {
      EXPECT_EQ(Frame(), -1) << "the edit list is read first";
    } while (playModeFlags.editListLoadState == 1 && ++frames < 100);
    EXPECT_EQ(playModeFlags.editListLoadState, 2);
    EXPECT_EQ(GetControlState()->runFlag, 1);
  }
  void RunTo(int frame) {
    while (static_cast<int>(sessionGlobals.screenFrame) < frame) Frame();
  }

  StageSongGrid grid_{};
  std::vector<uint8_t> packets_;
  GsOT_TAG ot_[32];
};

TEST_F(StageGridTest, SongCellsFromSlotOneWithTheirColumns) {
  EnterAndBuild();
  EXPECT_EQ(grid_.cursor, 1);
  EXPECT_EQ(grid_.kind[0], -1);
  for (int p = 1; p <= kGridCells; ++p) {
    EXPECT_EQ(grid_.kind[p], 0) << p;
    // Positions 1, 2, 3 give columns 0, 1, 2, and position 4 starts the next row at 0.
    EXPECT_EQ(grid_.entry[p], (p - 1) % 3) << p;
    EXPECT_EQ(grid_.song[p], SongTable.songs[p]) << "slot 0 is not shown";
  }
  EXPECT_EQ(grid_.kind[31], -1);
  EXPECT_EQ(sessionGlobals.songRecord, SongTable.songs[1]);
}

TEST_F(StageGridTest, EditCellsComeFirstAndPushTheSongsOn) {
  editEntries = {4, 9};
  EnterAndBuild();
  EXPECT_EQ(grid_.kind[1], 1);
  EXPECT_EQ(grid_.entry[1], 4);
  EXPECT_EQ(grid_.song[1], &MusicDatabase.songs[4]);
  EXPECT_EQ(grid_.kind[2], 1);
  EXPECT_EQ(grid_.entry[2], 9);
  EXPECT_EQ(grid_.kind[3], 0);
  EXPECT_EQ(grid_.entry[3], 2) << "two cells before it: column 2";
  EXPECT_EQ(grid_.song[3], SongTable.songs[3]) << "song cells start at slot 3";
  EXPECT_EQ(grid_.song[30], SongTable.songs[30]);
  // Leaving on an edit cell shows the user chart's name in play.
  LeaveStageSongGrid(&grid_);
  // SetUp joins only player 0, yet the flag is expected in player 1's settings as well.
  EXPECT_EQ(playerRecords[1].settings.showUserChartName, 1);
  EXPECT_EQ(playerRecords[0].settings.showChartName, 0);
}

TEST_F(StageGridTest, FewSongsLeaveTheCursorOnFilledCells) {
  for (int i = 8; i < kBuiltInSongCount; ++i) SongTable.songs[i] = nullptr;
  EnterAndBuild();  // slots 1..7: seven cells, the last row holding one
  EXPECT_EQ(grid_.kind[8], -1);
  RunTo(66);
  Frame({DIK_UP});  // from row 0 up wraps to row 9, empty: on to the last filled row
  EXPECT_EQ(grid_.cursor, 7);
  Frame();
  Frame({DIK_RIGHT});  // row 2 has only column 0
  EXPECT_EQ(grid_.cursor, 7);
  Frame();
  // One row down from 7 would be position 10, which is empty, so the cursor wraps to the top of
  // column 0.
  Frame({DIK_DOWN});
  EXPECT_EQ(grid_.cursor, 1);
}

TEST_F(StageGridTest, SoundsInputTimingAndChoice) {
  EnterAndBuild();
  // Building the grid has already advanced the counter; from zero, t is the frame number the step
  // sees.
  sessionGlobals.screenFrame = 0;
  for (int t = 0; t < 66; ++t) {
    EXPECT_EQ(Frame({DIK_RIGHT}), 0) << t;
  }
  EXPECT_EQ(sounds, (std::vector<int>{kSoundShutter, kSoundShutter})) << "at frames 5 and 22";
  EXPECT_EQ(grid_.cursor, 1) << "no input before frame 66";
  sounds.clear();
  // Holding right from frame 66 for 30 frames: moves at frames 1, 24 and 28 of the hold.
  Frame();
  std::vector<int> moves;
  for (int k = 1; k <= 30; ++k) {
    const int before = grid_.cursor;
    Frame({DIK_RIGHT});
    if (grid_.cursor != before) moves.push_back(k);
  }
  // A held key moves the cursor at once, again 23 frames later and then after 4 more. The cursor
  // goes 1, 2, 3 and back to 1.
  EXPECT_EQ(moves, (std::vector<int>{1, 24, 28}));
  EXPECT_EQ(grid_.cursor, 1) << "three moves right wrap within the row";
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kSoundCursor), 3);
  Frame();
  Frame({DIK_LEFT});
  EXPECT_EQ(grid_.cursor, 3);
  // A song cell in column 2 gives difficulty 3.
  EXPECT_EQ(playerRecords[0].settings.difficulty, 3);
  EXPECT_EQ(playerRecords[1].settings.difficulty, 3);
  EXPECT_EQ(playerRecords[0].settings.chartChoice, -1);
  EXPECT_EQ(sessionGlobals.songRecord, SongTable.songs[3]);
  EXPECT_EQ(sessionGlobals.songIndex, SongTable.songs[3]->key);
  Frame();
  Frame({DIK_UP});
  EXPECT_EQ(grid_.cursor, 30) << "up from row 0 wraps to row 9";
  Frame();
  Frame({DIK_DOWN});
  EXPECT_EQ(grid_.cursor, 3);
  LeaveStageSongGrid(&grid_);
  EXPECT_EQ(playerRecords[0].settings.showUserChartName, 0);
}

TEST_F(StageGridTest, ConfirmEndsTheScreenTwentyFramesLater) {
  EnterAndBuild();
  RunTo(70);
  // Confirming moves screenFrame on to 1200, and Frame() then adds one, hence 1201 below.
  EXPECT_EQ(Frame({DIK_RETURN}), 2);
  EXPECT_EQ(sessionGlobals.screenFrame, 1201u);
  std::vector<int> results;
  // results[k] belongs to frame 1201 + k, so index 18 is frame 1219 and index 19 is frame 1220.
  for (int k = 0; k < 25; ++k) results.push_back(Frame());
  // Frames 1201..1219 leave (3), frame 1220 is done (4).
  EXPECT_EQ(results[0], 3);
  EXPECT_EQ(results[18], 3);
  EXPECT_EQ(results[19], 4);
  // An inactive player's Start does nothing.
  SetUp();
  playerRecords[0].joinState = 0;
  EnterAndBuild();
  RunTo(70);
  EXPECT_EQ(Frame({DIK_RETURN}), 1);
}

TEST_F(StageGridTest, ReadingTheEditListHoldsTheCounter) {
  int builds = 0;
  // The hook lambda captures nothing, so it reaches the local counter through this static pointer.
  static int* calls;
  calls = &builds;
  // Reports the list unfinished twice and finished on the third call, which matches the two -1
  // results below.
  playLinks.BuildEditList = [] { return ++*calls >= 3 ? 1 : 0; };
  EnterStageSongGrid(&grid_);
  sessionGlobals.screenFrame = 0;
  EXPECT_EQ(StepStageSongGrid(&grid_), -1);
  EXPECT_EQ(StepStageSongGrid(&grid_), -1);
  // The steps here bypass Frame(), so the counter stays where it is put. The third step must both
  // finish the reading and give the result for frame 1200, with the cells already built.
  sessionGlobals.screenFrame = 1200;
  EXPECT_EQ(StepStageSongGrid(&grid_), 2);
  EXPECT_EQ(playModeFlags.editListLoadState, 2);
  EXPECT_EQ(grid_.kind[1], 0);
}

TEST_F(StageGridTest, TitleRollOfUnlockedSongs) {
  for (SongRecord& r : MusicDatabase.songs) r.unlockBit = 0;
  MusicDatabase.songs[3].unlockBit = 40;  // never unlocked
  SongRollList list{};
  BuildRollSongList(&list);
  EXPECT_EQ(list.count, kBuiltInSongCount - 1);
  EXPECT_EQ(list.songs[list.count], nullptr);
  // Leaving out record 3 moves the later songs down by one. Slot 0 is in this list, unlike in the
  // grid.
  EXPECT_EQ(list.songs[3], SongTable.songs[4]);
  // The last title (i = 38) is at 400 + 40 x 38 - 3f: above -260 once f > 726.
  int f = 0;
  // The bound makes a roll that never ends fail the check below instead of looping forever. At f =
  // 726 the last title is at 1920 - 2178 = -258, still short of the limit; at 727 it is at -261.
  for (; f < 3000; ++f) {
    sessionGlobals.screenFrame = static_cast<uint32_t>(f);
    SetPacketBuffer(packets_.data(), packets_.size());
    CurrentOrderingTable = ot_;
    for (GsOT_TAG& e : ot_) setaddr(&e, nullptr);
    if (DrawSongTitleRoll(&list) == 1) break;
  }
  EXPECT_EQ(f, 727);
  // Nothing visible at the start: still running until frame 201.
  SongRollList empty{};
  BuildRollSongList(&empty);
  // The song pointers stay in the list, so only the count says it is empty. At frame 201 a first
  // title would be at 400 - 603 = -203, still on its way, so the end there has to come from the
  // count.
  empty.count = 0;
  sessionGlobals.screenFrame = 200;
  EXPECT_EQ(DrawSongTitleRoll(&empty), 0);
  sessionGlobals.screenFrame = 201;
  EXPECT_EQ(DrawSongTitleRoll(&empty), 1);
}

}  // namespace
