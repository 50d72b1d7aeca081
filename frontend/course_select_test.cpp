/*
 * Plays the course select through simulated key frames and checks the list, the cursor, the stage
 * count and the ways the screen ends. SetUp writes the stored orders and prepares them; Enter then
 * opens the screen and runs it to frame 80. From there a test presses keys with Run and reads
 * list_, which the screen itself works on, and the session globals.
 */
#include "frontend/course_select.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frontend/testdata/frontend_fixture.h"

namespace {

class CourseSelectTest : public testsupport::FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    std::memset(&list_, 0, sizeof list_);
    SetOptionByte(kOptSelectTimer, 1);
    // Order k repeats song k in all its entries, keeping only the low byte of its id.
    for (int k = 0; k < kStoredOrderCount; ++k) {
      std::memset(LiveSystemData->courses[k], 0, kNonstopOrderSize);
      for (int e = 0; e < kNonstopOrderEntries; ++e)
        LiveSystemData->courses[k][e * kNonstopOrderEntrySize] =
            static_cast<uint8_t>(GetSongByIndex(k)->id);
    }
    PrepareNonstopOrders();
  }
  int Run(std::initializer_list<int> keys = {}) {
    return Frame(keys, [this] { return RunCourseSelect(&list_); });
  }
  // The loop ends only because each Run advances screenFrame.
  void Enter() {
    EnterCourseSelect(&list_);
    while (sessionGlobals.screenFrame < 80) Run();
  }
  CourseList list_;
};

TEST_F(CourseSelectTest, TheListComesFromTheLeadingCourseBytesAndWraps) {
  Enter();
  ASSERT_EQ(CourseCount(&list_), 3);
  EXPECT_EQ(list_.entries[0], -1);
  EXPECT_EQ(list_.entries[1], 0);
  EXPECT_EQ(list_.entries[3], 2);
  EXPECT_EQ(list_.entries[4], -1);
  EXPECT_EQ(sessionGlobals.course, 1);
  EXPECT_EQ(CourseStep(&list_, 3, 1), 1);
  EXPECT_EQ(CourseStep(&list_, 1, -1), 3);
  EXPECT_EQ(CourseStep(&list_, 2, 1), 3);

  // The bytes stop at the first that is not 1.
  songSessionStatus[1] = 5;
  BuildCourseList(&list_);
  // Byte 1 now breaks the run after byte 0, so the courses behind it no longer count.
  EXPECT_EQ(CourseCount(&list_), 1);
  EXPECT_EQ(CourseStep(&list_, 1, 1), 1);  // a list of one wraps onto itself
  EXPECT_EQ(CourseStep(&list_, 1, -1), 1);
}

TEST_F(CourseSelectTest, LeftBringsTheNextCourseAndRightThePrevious) {
  Enter();
  Run({DIK_LEFT});
  for (int i = 0; i < 40; ++i) Run();
  EXPECT_EQ(list_.position, 2);
  EXPECT_EQ(sessionGlobals.course, 2);
  EXPECT_EQ(list_.scrollOffset, 0);
  Run({DIK_RIGHT});
  for (int i = 0; i < 40; ++i) Run();
  // The first right went back from 2 to 1; this one wraps from 1 to 3.
  Run({DIK_RIGHT});
  for (int i = 0; i < 40; ++i) Run();
  EXPECT_EQ(list_.position, 3);  // past the first course: the last
  EXPECT_EQ(sessionGlobals.course, 3);
  // The three visible courses have their banner groups.
  for (int p : {2, 3, 1}) EXPECT_GE(CourseBannerGroup(p), 0) << p;
}

TEST_F(CourseSelectTest, TheStageCountStaysBetweenTwoAndFive) {
  Enter();
  SetNonstopStageOption(4);  // five stages
  Run({DIK_UP});
  EXPECT_EQ(GetNonstopStageCount(), 5);
  Run();
  Run({DIK_DOWN});
  EXPECT_EQ(GetNonstopStageCount(), 4);
  SetNonstopStageOption(1);  // two stages
  // A frame without keys, so that the next DOWN is a new press and really meets the lower limit.
  Run();
  Run({DIK_DOWN});
  EXPECT_EQ(GetNonstopStageCount(), 2);
}

TEST_F(CourseSelectTest, ADecisionWhileGlidingEndsOnlyOnceTheListHasSettled) {
  Enter();
  Run({DIK_LEFT});
  EXPECT_EQ(Run({DIK_RETURN}), 2);
  EXPECT_EQ(sessionGlobals.screenFrame, 1201u);
  int held = 0;
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(Run(), 3);
    if (sessionGlobals.screenFrame == 1202u) ++held;
  }
  EXPECT_GT(held, 0);
  EXPECT_EQ(list_.scrollOffset, 0);
  int result = 0;
  while (result != 4 && sessionGlobals.screenFrame < 1400) result = Run();
  EXPECT_EQ(result, 4);
}

TEST_F(CourseSelectTest, WhileTheCardListIsReadTheCountdownWaits) {
  Enter();
  playModeFlags.editListLoadState = kEditListChecking;
  EXPECT_EQ(Run(), -1);
  // The edit list is still being checked, yet at frame 1200 the result is 2: the time limit wins
  // over the wait.
  sessionGlobals.screenFrame = 1200;
  EXPECT_EQ(Run(), 2);
}

}  // namespace
