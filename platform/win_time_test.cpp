/*
 * Checks the clocks and timers on the headless host's virtual clock, which moves by sleeping and
 * slightly by each read, so tick counts can be exact. The timer tests share one counter and reset
 * it first. A last test checks the C runtime's random numbers.
 */
#include "platform/win_time.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/c_runtime.h"
#include "tests/support/headless_fixture.h"

namespace {

using HeadlessClock = testsupport::HeadlessTest;

TEST_F(HeadlessClock, SpinningOnTheClockEndsAndSleepAdvancesExactly) {
  DWORD start = GetTickCount();
  int reads = 0;
  while (GetTickCount() - start < 30) ++reads;
  EXPECT_GT(reads, 100);  // each read moves the virtual clock only a little
  EXPECT_LT(reads, 400);

  LARGE_INTEGER f, a, b;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(f.QuadPart, 1000000);
  QueryPerformanceCounter(&a);
  Sleep(250);
  QueryPerformanceCounter(&b);
  EXPECT_GE(b.QuadPart - a.QuadPart, 250000);
  // The slack of just under 1000 counts, or 1 ms, is for the small step that reading the clock
  // adds.
  EXPECT_LT(b.QuadPart - a.QuadPart, 251000);
}

std::atomic<int> ticks{0};
void CountTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  // Adding user instead of 1 also proves that the value reaches the callback.
  ticks.fetch_add(static_cast<int>(user));
}

TEST_F(HeadlessClock, PeriodicTimerFiresOnTheVirtualClockUntilKilled) {
  ticks = 0;
  UINT id = timeSetEvent(16, 0, CountTick, 1, TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  ASSERT_NE(id, 0u);
  Sleep(1000);
  // The 62nd tick falls at 992 ms and the 63rd would come at 1008.
  EXPECT_EQ(ticks.load(), 62);  // 1000 / 16, whole periods only
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO);
  Sleep(100);
  EXPECT_EQ(ticks.load(), 62);
  EXPECT_EQ(timeSetEvent(0, 0, CountTick, 1, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(16, 0, nullptr, 1, TIME_PERIODIC), 0u);
}

TEST_F(HeadlessClock, OneShotTimerFiresOnce) {
  ticks = 0;
  UINT id = timeSetEvent(10, 0, CountTick, 5, TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  Sleep(100);
  // Ten periods pass in 100 ms, so a timer that kept firing would give 50.
  EXPECT_EQ(ticks.load(), 5);
  timeKillEvent(id);
}

TEST(CRuntimeRand, FollowsTheWindowsSequence) {
  win::srand(1);
  // These eight values are fixed by seed 1; the second seed is checked for range only.
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int e : expected) EXPECT_EQ(win::rand(), e);
  win::srand(12345);
  for (int i = 0; i < 1000; ++i) {
    int r = win::rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, win::kRandMax);
  }
}

}  // namespace
