/*
 * Runs twelve frames in real time on a headless host and checks their pacing, the alternation of
 * the two display buffers and the frame clock. The fixture resets the game state and the tick
 * first, since both carry over from one frame to the next.
 */
#include "runtime/frame_tick.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/host/headless_host.h"
#include "platform/windows.h"
#include "runtime/frame_pacing.h"
#include "runtime/game_state.h"
#include "vrgl/app.h"

namespace {

class FrameTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Install(std::make_unique<host::HeadlessHost>());
    vrgl_app.Reset();
    ResetGameStateRecords();
    ResetFrameTick();
    GameSystemInit();
    GameStateReset();
    vrgl_app.startTime = timeGetTime();
  }
  void TearDown() override { host::Shutdown(); }
};

TEST_F(FrameTickTest, EachFrameLastsAtLeastThirtyMsAndFlipsTheBuffer) {
  uint16_t expectedBuffer = 0;
  for (int i = 0; i < 12; ++i) {
    DWORD start = GetTickCount();
    EXPECT_EQ(DisplayBufferIndex, expectedBuffer);
    EXPECT_TRUE(RunFrame());
    // bufferByte holds the index the finished frame used, while DisplayBufferIndex has already
    // moved to the other one, as the next pass checks.
    EXPECT_EQ(GetMainState()->bufferByte, expectedBuffer);
    EXPECT_GE(GetTickCount() - start, 30u) << i;
    expectedBuffer = expectedBuffer == 0 ? 1 : 0;
  }
  EXPECT_EQ(GetMainState()->mode, 2);
  EXPECT_EQ(vrgl_app.frameCount.load(), 12u);
  // The frame clock counts whole 33-ms periods of the frames' time.
  uint32_t elapsed = vrgl_app.elapsed.load();
  // Twelve frames of 30 ms make 360 ms, and 360 / 33 gives 10; the margin of 1 covers a period
  // ending between the two readings.
  EXPECT_NEAR(GetMainState()->frameClock, elapsed / 33, 1);
}

}  // namespace
