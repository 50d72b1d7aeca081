#include "runtime/screens/load_jobs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/c_runtime.h"
#include "runtime/screens/load_job_bodies.h"
#include "runtime/screens/testdata/screens_fixture.h"
#include "tests/support/demo_data.h"

namespace {

class LoadJobsTest : public testsupport::ScreensTest {};

TEST_F(LoadJobsTest, NothingRunsBeforeTheFirstJob) {
  musicStreamState.fadeActive = 1;
  musicStreamState.fadeDirection = 2;
  musicStreamState.fadeFrames = 6;
  EXPECT_EQ(RunLoadJobStep(), 0);
  // The music service did not run: the fade did not move.
  EXPECT_EQ(musicStreamState.fadeCounter, 0);
}

TEST_F(LoadJobsTest, StartRefusalsAndRestarts) {
  // Ids outside the table never start, so a blocking start cannot spin for ever.
  for (int id : {0, -1, 35, 255}) {
    EXPECT_EQ(StartLoadJob(id, 0), 0) << id;
    EXPECT_EQ(loadJobState.jobActive, 0) << id;
  }
  EXPECT_EQ(StartLoadJob(9, kJobNoRestart | kJobAsync), 1);
  EXPECT_EQ(loadJobState.jobId, 9);
  // Job 9 waits at its commit step without the go-ahead.
  const int16_t waiting = loadJobState.jobSteps[1];
  EXPECT_GT(waiting, 0);
  EXPECT_EQ(vramUploadQueue.blankFrame, 1);
  vramUploadQueue.blankFrame = 0;
  EXPECT_EQ(StartLoadJob(9, kJobNoRestart | kJobAsync), 0);
  EXPECT_EQ(loadJobState.jobSteps[1], waiting);
  EXPECT_EQ(vramUploadQueue.blankFrame, 0);
  // Without the no-restart flag the job starts again from step 0.
  loadJobState.goAhead = 1;
  EXPECT_EQ(StartLoadJob(9, kJobAsync), 1);
  EXPECT_EQ(loadJobState.goAhead, 0);
  EXPECT_EQ(loadJobState.jobSteps[1], waiting);
  loadJobState.goAhead = 1;
  EXPECT_TRUE(RunLoadJobToEnd());
  // A finished job keeps answering done.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RunLoadJobStep(), 1);
  // Another job may run after it.
  EXPECT_EQ(StartLoadJob(12, 0), 1);
  EXPECT_EQ(loadJobState.jobId, 12);
  EXPECT_EQ(RunLoadJobStep(), 1);
}

TEST_F(LoadJobsTest, StepCountersOfDeeperLevelsRestartWithTheirParentsStep) {
  loadJobState.jobDepth = 1;
  SetJobStep(4);
  loadJobState.jobDepth = 2;
  SetJobStep(7);
  loadJobState.jobDepth = 3;
  SetJobStep(2);
  loadJobState.jobDepth = 1;
  NextJobStep();
  EXPECT_EQ(loadJobState.jobSteps[1], 5);
  EXPECT_EQ(loadJobState.jobSteps[2], 0);
  EXPECT_EQ(loadJobState.jobSteps[3], 0);
  // Levels past the table read 0 and keep nothing.
  loadJobState.jobDepth = kJobLevels;
  SetJobStep(9);
  EXPECT_EQ(GetJobStep(), 0);
  loadJobState.jobDepth = -1;
  EXPECT_EQ(GetJobStep(), 0);
}

TEST_F(LoadJobsTest, EveryJobFinishesWhenItMayCommit) {
  for (int id = 1; id <= kLoadJobCount; ++id) {
    // Job 3 waits until menu music is heard, which takes a running frame timer.
    if (id == 3) continue;
    SetUp();
    sessionGlobals.songRecord = GetFirstSong();
    ASSERT_EQ(StartLoadJob(id, kJobAsync), 1) << id;
    loadJobState.goAhead = 1;
    EXPECT_TRUE(RunLoadJobToEnd(200)) << id;
    EXPECT_EQ(loadJobState.jobDepth, 0) << id;
    EXPECT_EQ(RunLoadJobStep(), 1) << id;
  }
}

TEST_F(LoadJobsTest, AJobThatCannotFinishIsLeftAndReported) {
  CaptureLog();
  StartLoadJob(7, kJobAsync);
  EXPECT_FALSE(RunLoadJobToEnd(50));
  const std::string log = TakeLog();
  EXPECT_NE(log.find("Load job 7 did not finish."), std::string::npos) << log;
  EXPECT_EQ(loadJobState.jobId, 7);
  loadJobState.goAhead = 1;
  EXPECT_TRUE(RunLoadJobToEnd());
}

TEST_F(LoadJobsTest, FrameWaitFollowsTheIntervalAndTheAppliedDisplayMode) {
  struct Case {
    uint8_t interval;
    uint8_t displayMode;
    int wait;
  };
  const Case cases[] = {{1, 0x00, 0}, {2, 0x00, 2}, {3, 0x00, 3}, {2, 0x02, 0},
                        {2, 0x20, 2}, {2, 0x22, 0}, {1, 0x22, 0}, {0, 0x00, 0}};
  for (const Case& c : cases) {
    SetFrameInterval(c.interval);
    vramUploadQueue.displayMode = c.displayMode;
    EXPECT_EQ(GetFrameWait(), c.wait) << int(c.interval) << " " << int(c.displayMode);
  }
  SetFrameCounter(1234);
  EXPECT_EQ(GetFrameCounter(), 1234u);
}

// The stage load with the demo data: the script step runs again each call until the go-ahead.
class StageLoadTest : public LoadJobsTest {
 protected:
  void SetUp() override {
    LoadJobsTest::SetUp();
    if (!OpenDemoData()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  }
};

TEST_F(StageLoadTest, ADefaultScriptIsDrawnAgainAtEveryCallUntilTheGoAhead) {
  // A song that is neither built in nor in a registered pack has no script of its own.
  static SongRecord stray = {};
  stray.id = 999;
  stray.key = 999;
  stray.packSlot = 5;
  sessionGlobals.songRecord = &stray;
  win::srand(7);
  StartLoadJob(2, kJobAsync);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RunLoadJobStep(), 0);
  const int next = win::rand();
  // Five calls of the waiting step drew five defaults.
  win::srand(7);
  for (int i = 0; i < 5; ++i) win::rand();
  EXPECT_EQ(next, win::rand());
  loadJobState.goAhead = 1;
  EXPECT_TRUE(RunLoadJobToEnd());
  EXPECT_EQ(loadJobState.jobDepth, 0);
}

TEST_F(StageLoadTest, AScriptEntryTooBigForTheBufferIsReportedAndSkipped) {
  CaptureLog();
  // The first data.bin entry larger than the buffer stands in for a song's script.
  int big = -1;
  for (int e = 1; e < kDataArchiveEntryCount && big < 0; ++e) {
    if (DataBinEntrySize(e) > kStageScriptBytes) big = e;
  }
  ASSERT_GT(big, 0);
  static int bigEntry;
  bigEntry = big;
  playLinks.SongChartEntry = [](int, int slot) { return slot == 9 ? bigEntry : 2000; };
  std::memset(StageScriptBuffer, 0xAB, sizeof StageScriptBuffer);
  sessionGlobals.songRecord = GetFirstSong();
  StartLoadJob(2, kJobAsync);
  loadJobState.goAhead = 1;
  EXPECT_TRUE(RunLoadJobToEnd());
  const std::string log = TakeLog();
  EXPECT_NE(log.find("Per data is too big!"), std::string::npos) << log;
  for (uint8_t b : StageScriptBuffer) ASSERT_EQ(b, 0);
}

}  // namespace
