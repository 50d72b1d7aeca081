#include "overlays/task_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "overlays/overlay_links.h"
#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/screens/fades.h"

namespace {

using testsupport::PacketCaptureTest;

std::string frameLog;
std::vector<int> sounds;
int endCalls = 0;
int bookkeeping = 0;
int afterShutter = 0;
bool leaveFades = true;
TaskRunnerBytes bytes;
int drawLevel = -1;  // the fade level the last Draw saw

void Note(char what, int task) {
  frameLog += what;
  frameLog += static_cast<char>('0' + task);
}
const TaskRecord kTable[4] = {
    {NoOp, NoOp, NoOp, NoOp, 0},
    {[](int t) { Note('I', t); }, [](int t) { Note('U', t); },
     [](int t) {
       Note('D', t);
       drawLevel = Fade->level;
     },
     [](int t) { Note('T', t); }, 1},
    {[](int t) { Note('I', t); }, [](int t) { Note('U', t); }, [](int t) { Note('D', t); },
     [](int t) { Note('T', t); }, 2},
    {NoOp, NoOp, NoOp, NoOp, 0},
};

TaskOverlayDescription MakeOverlay();
const TaskOverlayDescription& Overlay() {
  static TaskOverlayDescription o = MakeOverlay();
  return o;
}
TaskOverlayDescription MakeOverlay() {
  TaskOverlayDescription o{};
  o.table = kTable;
  o.rowCount = 4;
  o.stateByte = 5;
  o.leaveTask = 3;
  o.bytes = &bytes;
  o.Enter = [] {
    bytes = TaskRunnerBytes{};
    SetTaskOverlayState(Overlay(), 1, 1);
  };
  o.End = [] {
    ++endCalls;
    return bytes.endStep++ == 2 ? 7 : 0;
  };
  o.ExitBookkeeping = [] { ++bookkeeping; };
  o.AfterShutter = [] { ++afterShutter; };
  o.shutterSoundHook = true;
  o.LeaveFades = [] { return leaveFades; };
  return o;
}

class TaskRunnerTest : public PacketCaptureTest {
 protected:
  void SetUp() override {
    PacketCaptureTest::SetUp();
    ResetFades();
    ResetOverlayLinks();
    GetMainState()->screenWidth = 512;
    GetMainState()->screenHeight = 480;
    frameLog.clear();
    sounds.clear();
    endCalls = bookkeeping = afterShutter = 0;
    leaveFades = true;
    bytes = TaskRunnerBytes{};
    overlayLinks.PlaySound = [](int n) { sounds.push_back(n); };
    GetControlState()->overlayBytes[5] = 0;
  }
  void TearDown() override {
    ResetOverlayLinks();
    ResetFades();
    PacketCaptureTest::TearDown();
  }
  // One frame; what the handlers did in it.
  std::string Frame(int* result = nullptr) {
    frameLog.clear();
    const int r = RunTaskOverlay(Overlay());
    if (result != nullptr) *result = r;
    return frameLog;
  }
  int State() const { return GetControlState()->overlayBytes[5]; }
  // Runs up to the first frame that draws task 1.
  void StartIntoTask1() {
    for (int i = 0; i < 10 && Frame().find("D1") == std::string::npos;) ++i;
  }
};

TEST_F(TaskRunnerTest, StartsTheEntryTaskFrameByFrame) {
  EXPECT_EQ(Frame(), "");  // Enter
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(Frame(), "");      // TaskInit step 0
  EXPECT_EQ(Frame(), "I1T1");  // step 1: Init in the same frame, then Tick
  EXPECT_EQ(bytes.drawFlag, 0);
  // Step 2 opens the shutter and starts the fade-in; the frame draws at full level because
  // FadeStep turns the start into level 0 only after the Draw.
  EXPECT_EQ(Frame(), "D1T1");
  EXPECT_EQ(drawLevel, 128);
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(Fade->level, 0);
  EXPECT_EQ(Frame(), "U1D1T1");
  EXPECT_EQ(drawLevel, 0);
  EXPECT_EQ(Frame(), "U1D1T1");
  EXPECT_EQ(drawLevel, 8);
  EXPECT_EQ(afterShutter, 6);
}

TEST_F(TaskRunnerTest, ChangesTaskBehindTheClosedShutter) {
  StartIntoTask1();
  SetTaskOverlayState(Overlay(), 3, 2);
  // Exit step 0 only starts the close; the old task keeps drawing and ticking.
  EXPECT_EQ(Frame(), "D1T1");
  int frames = 0;
  while (bytes.drawFlag == 1 && frames < 100) {
    const std::string f = Frame();
    EXPECT_EQ(f, bytes.drawFlag == 1 ? "D1T1" : "T1");
    ++frames;
  }
  // The shutter's 24 closing frames, then the frame that sees its closed flag.
  EXPECT_EQ(Shutter->closed, 1);
  EXPECT_EQ(frames, 25);
  // The Tick keeps running after the draw flag is cleared, until the next task is current.
  EXPECT_EQ(Frame(), "T1");  // exit step 2
  EXPECT_EQ(bookkeeping, 1);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(Frame(), "T1");    // TaskInit step 0
  EXPECT_EQ(Frame(), "I2T2");  // step 1
  EXPECT_EQ(Frame(), "D2T2");
  EXPECT_EQ(Frame(), "U2D2T2");
}

TEST_F(TaskRunnerTest, RequestingTheSameTaskRunsItsInitAgain) {
  StartIntoTask1();
  SetTaskOverlayState(Overlay(), 3, 1);
  std::string all;
  for (int i = 0; i < 40; ++i) all += Frame();
  EXPECT_NE(all.find("I1"), std::string::npos);
  EXPECT_EQ(bytes.currentTask, 1);
  EXPECT_EQ(State(), 2);
}

TEST_F(TaskRunnerTest, LeavingFadesOutAndRunsTheEndSteps) {
  StartIntoTask1();
  for (int i = 0; i < 20; ++i) Frame();  // the fade-in is over
  SetTaskOverlayState(Overlay(), 3, 3);
  Frame();
  EXPECT_EQ(Fade->mode, kFadeFalling);
  EXPECT_NE(Shutter->mode, kShutterClosing);  // no shutter when leaving
  int frames = 0;
  while (bytes.drawFlag == 1 && frames < 100) {
    // The task keeps drawing until the fade is done.
    const std::string f = Frame();
    EXPECT_EQ(f, bytes.drawFlag == 1 ? "D1T1" : "T1");
    ++frames;
  }
  EXPECT_EQ(Fade->mode, kFadeDone);
  EXPECT_GE(frames, 15);
  int result = -1;
  Frame(&result);  // exit step 2 -> End
  EXPECT_EQ(result, 0);
  EXPECT_EQ(State(), 4);
  // One end step a frame; the third reports done with its value.
  Frame(&result);
  EXPECT_EQ(result, 0);
  Frame(&result);
  EXPECT_EQ(result, 0);
  Frame(&result);
  EXPECT_EQ(result, 7);
  EXPECT_EQ(endCalls, 3);
}

TEST_F(TaskRunnerTest, LeavingWithoutTheFadeClosesTheShutter) {
  leaveFades = false;
  StartIntoTask1();
  SetTaskOverlayState(Overlay(), 3, 3);
  Frame();
  EXPECT_EQ(Shutter->mode, kShutterClosing);
  for (int i = 0; i < 30 && State() != 4; ++i) Frame();
  EXPECT_EQ(State(), 4);
}

TEST_F(TaskRunnerTest, ARowPastTheTableLeaves) {
  for (int row : {4, 9, 255}) {
    SetUp();
    StartIntoTask1();
    SetTaskOverlayState(Overlay(), 3, row);
    Frame();
    EXPECT_NE(Shutter->mode, kShutterClosing) << row;
    for (int i = 0; i < 40 && State() != 4; ++i) Frame();
    EXPECT_EQ(State(), 4) << row;
    EXPECT_EQ(bytes.currentTask, 1) << row;
  }
  // TaskInit asked for a row past the table ends the overlay instead of running it.
  SetUp();
  StartIntoTask1();
  SetTaskOverlayState(Overlay(), 1, 12);
  Frame();
  Frame();
  EXPECT_EQ(State(), 4);
  EXPECT_EQ(bytes.currentTask, 1);
}

struct SoundCase {
  const char* name;
  int flag;
  bool hook;
  size_t clicks;
};

TEST_F(TaskRunnerTest, ShutterSoundClicksOnlyWithTheFlagAndTheHook) {
  const SoundCase cases[] = {
      {"flag on", 1, true, 2}, {"flag off", 0, true, 0}, {"twin without the hook", 1, false, 0}};
  for (const SoundCase& c : cases) {
    SetUp();
    TaskOverlayDescription o = Overlay();
    o.shutterSoundHook = c.hook;
    ShutterSoundFlag = c.flag;
    for (int i = 0; i < 40; ++i) RunTaskOverlay(o);
    EXPECT_EQ(sounds.size(), c.clicks) << c.name;
    for (int n : sounds) EXPECT_EQ(n, 788) << c.name;
  }
}

TEST_F(TaskRunnerTest, AStateAboveEndStillStepsTheFrame) {
  StartIntoTask1();
  GetControlState()->overlayBytes[5] = 9;
  EXPECT_EQ(Frame(), "D1T1");
}

}  // namespace
