#include "runtime/entry/frame_pacing.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/host/headless_host.h"
#include "platform/windows.h"

namespace {

struct PaceCase {
  uint32_t deltaMs;
  int present;
  uint32_t padMs;
  uint32_t pendingAfter;
};

TEST(FramePacing, SingleFrameDecisions) {
  const PaceCase cases[] = {
      {29, 1, 4, 0}, {30, 1, 0, 0}, {36, 1, 0, 0}, {37, 0, 0, 1},
      {0, 1, 33, 0}, {65, 0, 0, 1}, {66, 0, 0, 2}, {200, 0, 0, 5},
  };
  for (const PaceCase& c : cases) {
    ResetFramePacing();
    uint32_t pad = 99;
    EXPECT_EQ(DecideFramePresent(c.deltaMs, false, &pad), c.present) << c.deltaMs;
    EXPECT_EQ(pad, c.padMs) << c.deltaMs;
    EXPECT_EQ(framePacing.pendingSkips, c.pendingAfter) << c.deltaMs;
  }
}

// Runs a slow frame followed by normal ones and records which frames present.
std::vector<int> PresentsAfterSlowFrame(uint32_t slowMs, int frames) {
  ResetFramePacing();
  std::vector<int> out;
  uint32_t pad = 0;
  out.push_back(DecideFramePresent(slowMs, false, &pad));
  for (int i = 1; i < frames; ++i) out.push_back(DecideFramePresent(33, false, &pad));
  return out;
}

TEST(FramePacing, SlowFrameSkipsPresentsInARow) {
  EXPECT_EQ(PresentsAfterSlowFrame(37, 3), (std::vector<int>{0, 1, 1}));
  // 200 / 33 = 6, capped at 5: this frame and the next four skip, the sixth presents.
  EXPECT_EQ(PresentsAfterSlowFrame(200, 7), (std::vector<int>{0, 0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(framePacing.pendingSkips, 0u);
  EXPECT_EQ(framePacing.skippedFrames, 0u);
}

TEST(FramePacing, FileBusyPresentsEveryFrameAndCancelsPendingSkips) {
  ResetFramePacing();
  uint32_t pad = 0;
  EXPECT_EQ(DecideFramePresent(200, false, &pad), 0);
  EXPECT_EQ(DecideFramePresent(33, false, &pad), 0);
  EXPECT_EQ(DecideFramePresent(200, true, &pad), 1);
  EXPECT_EQ(pad, 0u);  // no padding while busy, even for a short frame
  EXPECT_EQ(DecideFramePresent(5, true, &pad), 1);
  EXPECT_EQ(pad, 0u);
  EXPECT_EQ(framePacing.pendingSkips, 0u);
  EXPECT_EQ(DecideFramePresent(33, false, &pad), 1);
}

TEST(FramePacing, CountFrameTicksKeepsTheRemainder) {
  struct TickCase {
    uint32_t deltaMs;
    int32_t ticks;
    float remainder;
  };
  const TickCase cases[] = {{99, 3, 0.0f}, {100, 3, 1.0f}, {32, 0, 32.0f}, {33, 1, 0.0f}};
  for (const TickCase& c : cases) {
    ResetFramePacing();
    EXPECT_EQ(CountFrameTicksFor(c.deltaMs), c.ticks) << c.deltaMs;
    EXPECT_EQ(framePacing.lastFrameTicks, c.ticks) << c.deltaMs;
    EXPECT_FLOAT_EQ(framePacing.tickAccumulator, c.remainder) << c.deltaMs;
  }
  // The millisecond left by a 100-ms frame completes a tick with a 32-ms frame.
  ResetFramePacing();
  CountFrameTicksFor(100);
  EXPECT_EQ(CountFrameTicksFor(32), 1);
  EXPECT_FLOAT_EQ(framePacing.tickAccumulator, 0.0f);
  // Thirty frames of 33 ms give thirty ticks and leave nothing behind.
  ResetFramePacing();
  int32_t total = 0;
  for (int i = 0; i < 30; ++i) total += CountFrameTicksFor(33);
  EXPECT_EQ(total, 30);
}

TEST(FramePacing, BusyWaitRunsOnTheHostClock) {
  host::Install(std::make_unique<host::HeadlessHost>());
  DWORD start = timeGetTime();
  BusyWaitMs(4);
  DWORD waited = timeGetTime() - start;
  EXPECT_GE(waited, 4u);
  EXPECT_LT(waited, 6u);
  host::Shutdown();
}

}  // namespace
