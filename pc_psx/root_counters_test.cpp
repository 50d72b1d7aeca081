/*
 * Drives the timing calls on a headless host whose virtual clock the tests advance by hand, so the
 * expected counts are exact. Frame-based calls are tested through Frame, which moves the clock and
 * then ticks the frame timer; the event test only advances the clock, because its 16 ms timer does
 * not depend on frames.
 */
#include "pc_psx/root_counters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/host/headless_host.h"
#include "platform/win_time.h"
#include "vrgl/app.h"
#include "vrgl/report.h"

namespace {

class RootCounterTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before the move because the installed host owns the object from then
  // on. The start time is read after Install so that it comes from the virtual clock.
  void SetUp() override {
    auto h = std::make_unique<host::HeadlessHost>();
    headless = h.get();
    host::Install(std::move(h));
    vrgl_app.Reset();
    vrgl_app.startTime = timeGetTime();
    ResetRootCounters();
    vrgl_report.Reset();
  }
  void TearDown() override {
    ResetRootCounters();
    vrgl_report.Reset();
  }
  // One frame of `ms` milliseconds on the virtual clock, then the frame timer's tick.
  void Frame(uint32_t ms) {
    headless->Advance(static_cast<uint64_t>(ms) * 1000u);
    vrgl_app.TickFrameTimer();
  }

  host::HeadlessHost* headless = nullptr;
};

// VSync(-1) reads the running total and leaves the memory of the last call alone: after the third
// frame it gives 3, yet the next VSync(1) still counts 1 frame.
TEST_F(RootCounterTest, VSyncCountsFramesSinceItsLastCall) {
  Frame(33);
  Frame(33);
  EXPECT_EQ(VSync(0), 2);
  EXPECT_EQ(VSync(-1), 2);
  EXPECT_EQ(VSync(0), 0);
  Frame(33);
  EXPECT_EQ(VSync(-1), 3);
  EXPECT_EQ(VSync(1), 1);
}

// One full 32 ms frame since the reset counts 242 lines; 16 ms more is half of the last frame's
// length and adds 121.
TEST_F(RootCounterTest, LineCounterInterpolatesWithinTheFrame) {
  Frame(32);
  ResetRCnt(RCntCNT1);
  Frame(32);
  headless->Advance(16000);  // halfway through the next frame
  EXPECT_EQ(GetRCnt(RCntCNT1), 242 + 121);
}

TEST_F(RootCounterTest, ZeroLengthFrameDoesNotDivide) {
  ResetRCnt(RCntCNT1);
  vrgl_app.TickFrameTimer();  // no time passed: the last frame lasted 0 ms
  ASSERT_EQ(vrgl_app.frameDelta.load(), 0u);
  headless->Advance(5000);
  EXPECT_EQ(GetRCnt(RCntCNT1), 242);
}

TEST_F(RootCounterTest, ClockCountersAndTheFrameCounter) {
  vrgl_report.SetMode(0);  // on, no sinks: the last line stays readable
  Frame(10);
  ResetRCnt(0);
  EXPECT_EQ(GetRCnt(RCntCNT0), -1);
  EXPECT_EQ(std::string(vrgl_report.Text())
                .rfind("PSX library : GetRCnt() : RCnt0 : drawn pixel cannt be counted.: ", 0),
            0u);
  SetRCnt(RCntCNT0, 0, RCntMdSC);
  SetRCnt(RCntCNT2, 5, RCntMdReset);
  SetRCnt(RCntCNT3, 1, RCntMdReset);
  StartRCnt(RCntCNT3);
  Frame(100);
  Frame(100);
  EXPECT_EQ(GetRCnt(RCntCNT0), 6773);  // 200 ms x 33.8688
  EXPECT_EQ(GetRCnt(RCntCNT2), 5 + 84);
  EXPECT_EQ(GetRCnt(RCntCNT3), 1 + 2);
  SetRCnt(RCntCNT1, 7, RCntMdSC);
  Frame(10);
  EXPECT_EQ(GetRCnt(RCntCNT1), 7 + 338);
  EXPECT_EQ(GetRCnt(0xF2000004ul), -1);
  EXPECT_EQ(GetRCnt(0), -1);
}

TEST_F(RootCounterTest, OnlyTheVerticalBlankEventOpens) {
  EXPECT_EQ(OpenEvent(0xF4000001ul, 2, 0x1000, nullptr), -1);
  EXPECT_EQ(OpenEvent(0x12345678ul, 2, 0x1000, nullptr), -1);
  EXPECT_EQ(EnableEvent(0xF4000001ul), 0);
  // A caller may pass on the -1 of a refused OpenEvent; it names no event.
  EXPECT_EQ(TestEvent(static_cast<unsigned long>(-1)), 0);
  EXPECT_EQ(TestEvent(0xF4000001ul), 0);
}

std::atomic<int> handlerCalls{0};
void CountTick() {
  handlerCalls.fetch_add(1);
}

TEST_F(RootCounterTest, EventFiresEvery16MsAndIsTestedOnce) {
  handlerCalls = 0;
  ASSERT_EQ(OpenEvent(RCntCNT3, 2, 0x1000, CountTick), static_cast<long>(RCntCNT3));
  headless->Advance(20000);
  EXPECT_EQ(handlerCalls.load(), 0);  // opened, not enabled
  EXPECT_EQ(EnableEvent(RCntCNT3), 1);
  EXPECT_EQ(TestEvent(RCntCNT3), 0);
  headless->Advance(16000);
  EXPECT_EQ(handlerCalls.load(), 1);
  EXPECT_EQ(TestEvent(RCntCNT3), 1);
  EXPECT_EQ(TestEvent(RCntCNT3), 0);
  headless->Advance(32000);
  EXPECT_EQ(handlerCalls.load(), 3);  // runs on every tick, tested or not
  // The tick at 16 ms came before the event was enabled, so it is counted here but not by the
  // handler: ticks at 16, 32, 48 and 64 ms, handler calls from the last three.
  EXPECT_EQ(RootCounterEventTimer.tickCount.load(), 4u);
  EXPECT_EQ(TestEvent(RCntCNT3), 1);

  // Opening again keeps one timer.
  ASSERT_EQ(OpenEvent(RCntCNT3, 2, 0x1000, CountTick), static_cast<long>(RCntCNT3));
  EnableEvent(RCntCNT3);
  handlerCalls = 0;
  headless->Advance(16000);
  EXPECT_EQ(handlerCalls.load(), 1);

  StopRootCounterEvent();
  headless->Advance(64000);
  EXPECT_EQ(handlerCalls.load(), 1);
}

}  // namespace
