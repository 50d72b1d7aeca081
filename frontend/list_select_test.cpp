/*
 * Tests the list-type select by running it frame by frame with pressed keys and checking the
 * result code, the cursor, the song lists and the session's fields. The fixture fills the stored
 * course orders before each test. Each test goes through Enter first, so that the keys it presses
 * fall after the frames in which input is ignored.
 */
#include "frontend/list_select.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frontend/testdata/frontend_fixture.h"

namespace {

class ListSelectTest : public testsupport::FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    std::memset(&context_, 0, sizeof context_);
    SetOptionByte(kOptSelectTimer, 1);
    // Stored orders of the first song only, no course files.
    for (int k = 0; k < kStoredOrderCount; ++k) {
      std::memset(LiveSystemData->courses[k], 0, kNonstopOrderSize);
      for (int e = 0; e < kNonstopOrderEntries; ++e)
        LiveSystemData->courses[k][e * kNonstopOrderEntrySize] =
            static_cast<uint8_t>(GetSongByIndex(0)->id);
    }
    // Comes after the writes above, so that the prepared courses hold the first song in each
    // place.
    PrepareNonstopOrders();
  }
  int Run(std::initializer_list<int> keys = {}) {
    return Frame(keys, [this] { return RunListSelect(&context_); });
  }
  // Stops at frame 80: input opens at 64, and the 16 frames since then lift settle over 14, so the
  // first key press moves at once.
  void Enter() {
    EnterListSelect(&context_);
    while (sessionGlobals.screenFrame < 80) Run();
  }
  ListSelectContext context_;
};

TEST_F(ListSelectTest, TheCursorStopsAtTheEndsAndSettlesBetweenMoves) {
  WheelVariantFlag() = 1;
  Enter();
  EXPECT_EQ(WheelVariantFlag(), 0);
  EXPECT_EQ(context_.cursor, 2);
  EXPECT_EQ(sessionGlobals.playMode, 4);
  Run({DIK_LEFT});
  EXPECT_EQ(context_.cursor, 1);
  EXPECT_EQ(sessionGlobals.playMode, 3);
  Run();
  Run({DIK_RIGHT});  // within 15 frames of the last move: ignored
  EXPECT_EQ(context_.cursor, 1);
  for (int i = 0; i < 15; ++i) Run();
  Run({DIK_LEFT});  // no wrap past the first type
  EXPECT_EQ(context_.cursor, 1);
  // Three presses for two moves: the cursor goes from 1 to 2 to 3, and the third press meets the
  // -1 at index 4.
  for (int step = 0; step < 3; ++step) {
    for (int i = 0; i < 16; ++i) Run();
    Run({DIK_RIGHT});
  }
  EXPECT_EQ(context_.cursor, 3);
  EXPECT_EQ(sessionGlobals.playMode, 5);
}

TEST_F(ListSelectTest, DecisionTimeOutAndTheRankingGroup) {
  Enter();
  EXPECT_EQ(Run({DIK_RETURN}), 2);
  // The decision stores 720 and the end of the frame adds one.
  EXPECT_EQ(sessionGlobals.screenFrame, 721u);
  int result = 0;
  while (result != 4 && sessionGlobals.screenFrame < 800) result = Run();
  EXPECT_EQ(result, 4);
  LeaveListSelect();
  EXPECT_EQ(sessionGlobals.musicSelectByte, 8);  // play mode 4: the internet-ranking songs

  Enter();
  // Going straight to the limit tests the time-out with no key pressed.
  sessionGlobals.screenFrame = 720;
  EXPECT_EQ(Run(), 2);  // the time ran out
}

TEST_F(ListSelectTest, TheThreeSongListsAreBuiltAndPadded) {
  Enter();
  // Courses from slot 1 on: the two later stored orders, each as many stages as set.
  const int stages = GetNonstopStageCount() & 0xFF;
  EXPECT_EQ(context_.courseSongs.count, 2 * stages);
  EXPECT_EQ(context_.courseSongs.songs[0].song, GetSongByIndex(0));
  EXPECT_EQ(context_.courseSongs.songs[0].tag, 1);
  EXPECT_EQ(context_.courseSongs.songs[context_.courseSongs.count].song, nullptr);
  EXPECT_EQ(context_.courseSongs.songs[context_.courseSongs.count].tag, -1);
  int ranked = 0;
  for (int key = 1; key < 160; ++key) ranked += IsSongAvailable(FindSongByKey(key), 8);
  EXPECT_EQ(context_.rankingSongs.count, ranked > kListSongCapacity ? kListSongCapacity : ranked);
  // Tag 1 throughout means no edit entries are expected here, as those would carry 0.
  for (int i = 0; i < context_.editSongs.count; ++i) EXPECT_EQ(context_.editSongs.songs[i].tag, 1);
}

}  // namespace
