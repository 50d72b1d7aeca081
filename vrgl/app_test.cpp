/*
 * Drives the single-instance check, window creation, the frame timer and the message loop against
 * a headless host. The tests share the global vrgl_app, so the fixture resets it before and after
 * each one and points the instance lock at a temporary directory. Frame and window callbacks are
 * plain functions, so they pass their counts back through namespace variables that a test zeroes
 * before it starts the loop.
 */
#include "vrgl/app.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class AppWindow : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    vrgl_app.Reset();
    setenv("PENDARO_LOCK_DIR", locks.path().c_str(), 1);
  }
  void TearDown() override {
    // The mutex is released while PENDARO_LOCK_DIR still names the directory it was taken in.
    ReleaseInstanceMutex();
    unsetenv("PENDARO_LOCK_DIR");
    vrgl_app.Reset();
    HeadlessTest::TearDown();
  }
  testsupport::TempDir locks{false};
};

TEST_F(AppWindow, SecondCopyIsDetected) {
  EXPECT_FALSE(CheckAlreadyRunning("Pendaro"));
  EXPECT_TRUE(vrgl_app.CreateAppWindow(nullptr, nullptr, nullptr, SW_SHOW, "Pendaro", 0));
  int raisesBefore = headless->RaiseCount();
  // A second check opens the name again, as a second process would.
  EXPECT_TRUE(CheckAlreadyRunning("Pendaro"));
  EXPECT_GT(headless->RaiseCount(), raisesBefore);
  EXPECT_FALSE(CheckAlreadyRunning("Another product"));
}

TEST_F(AppWindow, CreationFailsWithAPreviousInstanceOrAClassInUse) {
  int dummy;
  // The address of dummy serves only as a non-null previous instance. The refused call must leave
  // no window behind, so that the plain call below can succeed.
  EXPECT_FALSE(vrgl_app.CreateAppWindow(nullptr, reinterpret_cast<HINSTANCE>(&dummy), nullptr,
                                        SW_SHOW, "Pendaro", 0));
  EXPECT_EQ(vrgl_app.window, nullptr);
  EXPECT_FALSE(headless->HasWindow());
  EXPECT_TRUE(vrgl_app.CreateAppWindow(nullptr, nullptr, nullptr, SW_SHOW, "Pendaro", 0));
  EXPECT_FALSE(vrgl_app.CreateAppWindow(nullptr, nullptr, nullptr, SW_SHOW, "Pendaro", 0));
}

TEST_F(AppWindow, FirstTickMeasuresFromWindowCreation) {
  ASSERT_TRUE(vrgl_app.CreateAppWindow(nullptr, nullptr, nullptr, SW_SHOW, "Pendaro", 0));
  Sleep(40);
  vrgl_app.TickFrameTimer();
  EXPECT_EQ(vrgl_app.frameCount.load(), 1u);
  EXPECT_GE(vrgl_app.frameDelta.load(), 40u);
  EXPECT_LE(vrgl_app.frameDelta.load(), 41u);
  EXPECT_EQ(vrgl_app.elapsed.load(), vrgl_app.frameDelta.load());
  Sleep(33);
  vrgl_app.TickFrameTimer();
  EXPECT_EQ(vrgl_app.frameCount.load(), 2u);
  EXPECT_GE(vrgl_app.frameDelta.load(), 33u);
  EXPECT_LE(vrgl_app.frameDelta.load(), 34u);
}

TEST_F(AppWindow, TimerDifferencesSurviveAClockWrap) {
  vrgl_app.startTime = timeGetTime() + 10;  // as if the clock wrapped since the start
  // In 32-bit arithmetic now minus startTime is -10, or 0xFFFFFFF6, which is 6 past the elapsed
  // value planted here, so an unsigned difference stays small.
  vrgl_app.elapsed = 0xFFFFFFF0u;
  vrgl_app.TickFrameTimer();
  EXPECT_LT(vrgl_app.frameDelta.load(), 100u);
}

int framesRun = 0;

bool CountFrames() {
  ++framesRun;
  // The fifth call returns false and is itself counted, so framesRun ends at 5.
  return framesRun < 5;
}

TEST_F(AppWindow, LoopEndsWithZeroWhenTheFrameSaysStop) {
  ASSERT_TRUE(vrgl_app.CreateAppWindow(nullptr, nullptr, nullptr, SW_SHOW, "Pendaro", 0));
  framesRun = 0;
  EXPECT_EQ(RunMessageLoop(CountFrames), 0);
  EXPECT_EQ(framesRun, 5);
}

host::HeadlessHost* loopHost = nullptr;

bool FrameThatFloodsThenCloses() {
  ++framesRun;
  if (framesRun == 2) {
    // A burst of messages: all of them are handled before the next frame runs.
    for (int i = 0; i < 10; ++i) PostMessageA(vrgl_app.window, WM_USER, 0, 0);
    loopHost->PushEvent({host::EventType::CloseRequested, 0});
  }
  // The frame never asks to stop, so the loop can end only through the close request pushed in
  // frame 2.
  return true;
}

int userMessages = 0;
LRESULT CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) ++userMessages;
  // Counted messages are passed on like the rest, so the close still gets its default handling.
  return DefaultWindowProc(w, m, wp, lp);
}

TEST_F(AppWindow, MessagesAreHandledBeforeTheNextFrameAndCloseQuitsWithZero) {
  vrgl_app.programWindowProc = CountingProc;
  ASSERT_TRUE(vrgl_app.CreateAppWindow(nullptr, nullptr, nullptr, SW_SHOW, "Pendaro", 1));
  framesRun = 0;
  userMessages = 0;
  loopHost = headless;
  EXPECT_EQ(RunMessageLoop(FrameThatFloodsThenCloses), 0);
  EXPECT_EQ(framesRun, 2);  // the close arrived with the burst, so no third frame ran
  EXPECT_EQ(userMessages, 10);
}

}  // namespace
