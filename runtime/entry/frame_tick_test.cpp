/*
 * Runs whole game frames through RunFrame on a headless host and checks what each leaves behind:
 * its length, the buffer flip, the background-clear flag, the display environment in use and the
 * packets linked into the ordering table. The fixture resets the shared global records before each
 * test, so buffer numbering starts at 0 and the expected buffer of any later frame follows from
 * how many have run. The root-counter test moves the host clock itself instead of running frames.
 */
#include "runtime/entry/frame_tick.h"

#include <gtest/gtest.h>

#include <memory>

#include "gameplay/play/player_records.h"
#include "pc_psx/ordering_table.h"
#include "pc_psx/root_counters.h"
#include "platform/host/headless_host.h"
#include "platform/windows.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/frame_pacing.h"
#include "runtime/entry/game_state.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/screen_machine.h"
#include "vrgl/app.h"

namespace {

class FrameTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host goes in first because the time calls further down, such as timeGetTime, run on its
    // clock.
    host::Install(std::make_unique<host::HeadlessHost>());
    vrgl_app.Reset();
    ResetGameStateRecords();
    ResetFrameTick();
    // Mode 2 steps the screens: they start from a fresh run, whatever ran before.
    ResetScreenLinks();
    ResetMainGameMode();
    ResetScreenMachine();
    ResetOverlayExecutive();
    ResetLoadJobState();
    ResetVramUploadQueue();
    GameSystemInit();
    GameStateReset();
    vrgl_app.startTime = timeGetTime();
    // The main game mode's first screen draws nothing and keeps the screen as it is set.
    screenLinks.EnterAttract = [](void*) {};
    screenLinks.RunAttract = [](void*) {};
  }
  void TearDown() override {
    // Puts the screen links back, so the empty attract handlers set above do not reach later
    // tests.
    ResetScreenLinks();
    host::Shutdown();
  }
};

TEST_F(FrameTickTest, EachFrameLastsAtLeastThirtyMsAndFlipsTheBuffer) {
  uint16_t expectedBuffer = 0;
  for (int i = 0; i < 80; ++i) {
    DWORD start = GetTickCount();
    // Before the call the index names the buffer this frame will build. RunFrame flips it at the
    // end, while bufferByte keeps the value the frame used.
    EXPECT_EQ(DisplayBufferIndex, expectedBuffer);
    EXPECT_TRUE(RunFrame());
    EXPECT_EQ(GetMainState()->bufferByte, expectedBuffer);
    EXPECT_GE(GetTickCount() - start, 30u) << i;
    expectedBuffer = expectedBuffer == 0 ? 1 : 0;
  }
  EXPECT_EQ(GetMainState()->mode, 2);
  EXPECT_EQ(vrgl_app.frameCount.load(), 80u);
  // The frame clock counts whole 33-ms periods of the frames' time.
  uint32_t elapsed = vrgl_app.elapsed.load();
  // The tolerance of 1 allows for the part of a 33-ms period still waiting in the tick
  // accumulator.
  EXPECT_NEAR(GetMainState()->frameClock, elapsed / 33, 1);
}

TEST_F(FrameTickTest, BackgroundClearIsDroppedWhileHeldOrAt480Lines) {
  struct Case {
    uint8_t hold;
    int16_t height;
    uint8_t isbg;
  };
  // The flag stays 1 only with no hold and a height other than 480; either condition alone clears
  // it, in both environments whichever buffer is drawn.
  const Case cases[] = {{0, 240, 1}, {1, 240, 0}, {0, 480, 0}, {1, 480, 0}};
  for (const Case& c : cases) {
    // A main game mode that keeps the screen as set.
    SetGameMode(2);
    GetControlState()->displayHold = c.hold;
    GetMainState()->screenHeight = c.height;
    RunFrame();
    EXPECT_EQ(DrawEnvironments[0].isbg, c.isbg) << int(c.hold) << " " << c.height;
    EXPECT_EQ(DrawEnvironments[1].isbg, c.isbg);
  }
}

TEST_F(FrameTickTest, HeldDisplayKeepsShowingTheHeldBuffer) {
  SetGameMode(2);
  RunFrame();  // buffer 0 built and shown
  EXPECT_EQ(GpuEmulation.dispEnv.disp.y, DisplayEnvironments[0].disp.y);
  RunFrame();  // buffer 1
  EXPECT_EQ(GpuEmulation.dispEnv.disp.y, DisplayEnvironments[1].disp.y);
  FreezeDisplay();  // holds buffer 1, the one of the frame just handed over
  // These frames build buffers 0, 1 and 0, yet the display must stay on buffer 1: the hold stops
  // the picture from changing, not the buffers from flipping.
  for (int i = 0; i < 3; ++i) {
    RunFrame();
    EXPECT_EQ(GpuEmulation.dispEnv.disp.y, DisplayEnvironments[1].disp.y) << i;
  }
  GetControlState()->displayHold = 0;
  RunFrame();
  EXPECT_EQ(GpuEmulation.dispEnv.disp.y, DisplayEnvironments[CurrentBufferIndex].disp.y);
}

TEST_F(FrameTickTest, RootCounterCallbackCountsSixteenMsTicks) {
  ASSERT_EQ(StartRootCounterEvent(RootCounterCallback), static_cast<long>(RCntCNT3));
  uint32_t before = sessionGlobals.frameCounter.load(std::memory_order_relaxed);
  // Advance counts in microseconds: 160 * 1000 is 160 ms, which gives 160 / 16 = 10 callbacks.
  host::CurrentHeadless()->Advance(160 * 1000);
  EXPECT_EQ(sessionGlobals.frameCounter.load(std::memory_order_relaxed) - before, 10u);
  // Stopped here, before TearDown shuts down the host whose clock drives the event.
  StopRootCounterEvent();
}

}  // namespace

namespace {

TEST_F(FrameTickTest, DeferredPacketsAreLinkedBehindTheNextFrame) {
  SetGameMode(2);
  POLY_FT4 packet = {};
  packet.code = 0x2C;
  // A marker value, by which the packet is recognised once it is linked two frames later.
  packet.r0 = 77;
  QueueDeferredPrim(packet);
  RunFrame();
  const int first = CurrentBufferIndex;
  EXPECT_EQ(getaddr(&OrderingTableEntries[first][31]), nullptr);  // not in the frame it came in
  RunFrame();
  auto* linked = static_cast<POLY_FT4*>(getaddr(&OrderingTableEntries[CurrentBufferIndex][31]));
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->r0, 77);
  EXPECT_EQ(getaddr(linked), nullptr);
  RunFrame();
  EXPECT_EQ(getaddr(&OrderingTableEntries[CurrentBufferIndex][31]), nullptr);  // drawn once

  QueueDeferredPrim(packet);
  GameSystemInit();  // the queue starts empty
  RunFrame();
  // Two frames are needed: a packet left in the queue would not show in the first frame, only in
  // the second, as the steps above establish.
  RunFrame();
  EXPECT_EQ(getaddr(&OrderingTableEntries[CurrentBufferIndex][31]), nullptr);
}

}  // namespace
