/*
 * Drives the mode dispatcher, pad reading and frame storage through the real global records and
 * checks the state they leave. The fixture rebuilds that state before each test, and Tick does the
 * part of the frame tick that the dispatcher depends on. Mode tests collect the mode seen before
 * each step and compare the sequence; the others set fields or raw pad bytes by hand and call one
 * function directly. Because the records are global, tests that loop over cases have to reset them
 * themselves.
 */
#include "runtime/entry/game_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/play/player_records.h"
#include "pc_psx/ordering_table.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/frame_tick.h"

namespace {

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The records are wiped before the two start-up calls, because GameStateReset alone would
    // leave control fields such as startupDone from the test before.
    ResetGameStateRecords();
    ResetFrameTick();
    GameSystemInit();
    GameStateReset();
  }

  // One dispatcher step on this frame's storage, as the frame tick hands it over.
  static void Tick() {
    // The hand-over comes first: it sets the orderingTable pointer that the next line clears,
    // which is null after a reset.
    HandOverFrameStorage();
    // Links the 32 entries into an empty chain, so primitives from an earlier step do not stay in
    // the table.
    ClearOTagR(GetMainState()->orderingTable, kOrderingTableEntries);
    GameMainTick();
  }

  // Runs dispatcher steps until the main game mode is reached (at most `limit`) and returns
  // the mode each one ran in.
  std::vector<int> RunUntilMainGameMode(int limit = 100) {
    std::vector<int> modes;
    // The limit ends runs that never reach mode 2, such as one that stays in the debug menu.
    while (GetMainState()->mode != 2 && static_cast<int>(modes.size()) < limit) {
      // Noted before the step, since the step may already switch to the next mode.
      modes.push_back(GetMainState()->mode);
      Tick();
    }
    return modes;
  }

  // Runs `frames` dispatcher steps and returns the mode each one ran in.
  std::vector<int> RunModes(int frames) {
    std::vector<int> modes;
    for (int i = 0; i < frames; ++i) {
      modes.push_back(GetMainState()->mode);
      Tick();
    }
    return modes;
  }
};

TEST_F(GameStateTest, ModeSequenceOfARun) {
  std::vector<int> modes = RunUntilMainGameMode();
  // Boot shows nothing for seven frames, then one frame of display set-up, a frame to request
  // the auto-load overlay and the frames the overlay executive runs it, then the main game
  // mode for good.
  ASSERT_GE(modes.size(), 10u);
  // The seven zeros are one step for sub-mode 0, one that sets the countdown to 4, and five that
  // read 4 down to 0.
  EXPECT_EQ(std::vector<int>(modes.begin(), modes.begin() + 10),
            (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 16, 4, 4}));
  // The length of the auto-load is left open: however many steps it takes, each must still be in
  // mode 4.
  for (size_t i = 8; i < modes.size(); ++i) EXPECT_EQ(modes[i], 4) << i;
  EXPECT_EQ(RunModes(3), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(GetMainState()->textBrightness, 128);
  EXPECT_EQ(GetControlState()->startupDone, 1);
  EXPECT_EQ(GetMainState()->screenWidth, 320);
  EXPECT_EQ(GetMainState()->screenHeight, 240);
}

TEST_F(GameStateTest, BootKeepsTextDarkUntilItEnds) {
  // A non-zero start value shows that the first boot step writes the 0 itself.
  GetMainState()->textBrightness = 77;
  GameMainTick();
  EXPECT_EQ(GetMainState()->textBrightness, 0);
  // With the direct call above this makes six steps, leaving the countdown at 0 but the mode still
  // boot. The seventh step reads that 0 and ends it.
  RunModes(5);
  EXPECT_EQ(GetMainState()->mode, 0);
  EXPECT_EQ(GetMainState()->textBrightness, 0);
  // Set just before the last boot step, so the 0 expected below can only come from that step.
  GetControlState()->displayHold = 1;
  GameMainTick();
  EXPECT_EQ(GetMainState()->mode, 16);
  EXPECT_EQ(GetMainState()->bootCountdown, 16);
  EXPECT_EQ(GetControlState()->displayHold, 0);
}

TEST_F(GameStateTest, UnlistedModesRunTheDisplaySetUp) {
  // Values between and beyond the listed modes, and a negative one, all have to reach the
  // dispatcher's default branch.
  for (int mode : {1, 3, 100, -5}) {
    // Each pass needs a fresh start, as the one before has left mode 4 and its own settings
    // behind.
    SetUp();
    SetGameMode(mode);
    GetControlState()->displayHold = 1;
    sessionGlobals.frameInterval = 2;
    GameMainTick();
    EXPECT_EQ(sessionGlobals.frameInterval, 1) << mode;
    EXPECT_EQ(GetMainState()->mode, 4) << mode;
    EXPECT_EQ(GetControlState()->displayHold, 0) << mode;
  }
}

TEST_F(GameStateTest, DisplaySetUpAfterStartUpSkipsTheAutoLoad) {
  RunUntilMainGameMode();
  ASSERT_EQ(GetMainState()->mode, 2);
  // Both sizes are moved away from 320 by 240, so the check at the end proves that the set-up
  // wrote them again.
  GetMainState()->screenWidth = 512;
  GetMainState()->screenHeight = 480;
  SetGameMode(16);
  // Mode 4 appears once only: with startupDone set, start-up enters the main game in its first
  // step.
  EXPECT_EQ(RunModes(3), (std::vector<int>{16, 4, 2}));
  EXPECT_EQ(GetMainState()->screenWidth, 320);
  EXPECT_EQ(GetMainState()->screenHeight, 240);
}

TEST_F(GameStateTest, DevelopmentSwitchOpensTheDebugMenuOnceAfterStartUp) {
  struct Case {
    const char* line;
    bool on;
  } cases[] = {{"--debug-menu", true},     {"--x --debug-menu", true},
               {"--debug-menu --x", true}, {"", false},
               {"--debug-menus", false},   {"x--debug-menu", false}};
  for (const Case& c : cases) {
    ReadDevelopmentSwitches(c.line);
    EXPECT_EQ(developmentSwitches.debugMenu, c.on) << c.line;
  }
  ReadDevelopmentSwitches(nullptr);
  EXPECT_FALSE(developmentSwitches.debugMenu);

  ReadDevelopmentSwitches("--debug-menu");
  // Mode 2 is not reached here, so all 60 steps are used. They must be enough to finish the
  // auto-load and arrive in the menu.
  RunUntilMainGameMode(60);
  EXPECT_EQ(GetMainState()->mode, 32);
  EXPECT_EQ(RunModes(2), (std::vector<int>{32, 32}));
  // Leaving the menu goes through the display set-up into the game, not back into the menu.
  SetGameMode(16);
  // By now startupDone is set and the switch is spent, so start-up takes its short path to the
  // game.
  EXPECT_EQ(RunModes(3), (std::vector<int>{16, 4, 2}));
  EXPECT_FALSE(developmentSwitches.debugMenu);
}

TEST_F(GameStateTest, ModeWordSetters) {
  MainState* ms = GetMainState();
  // Three different non-zero values, so it shows which words a setter clears and which it leaves.
  ms->subMode = 3;
  ms->step = 4;
  ms->subStep = 5;
  NextGameSubMode();
  EXPECT_EQ(ms->subMode, 4);
  EXPECT_EQ(ms->step, 0);
  EXPECT_EQ(ms->subStep, 5);  // only the step restarts
  SetGameSubMode(9);
  EXPECT_EQ(ms->subStep, 0);
  ms->step = 2;
  SetGameMode(2);
  EXPECT_EQ(ms->mode, 2);
  EXPECT_EQ(ms->subMode, 0);
  EXPECT_EQ(ms->step, 0);
}

TEST_F(GameStateTest, PulseRunsBetween64And128) {
  // Sixty samples cover the first climb from 0, the whole fall to 64 and part of the next rise.
  std::vector<int> seen;
  for (int i = 0; i < 60; ++i) {
    UpdatePulse();
    seen.push_back(GetMainState()->pulseBrightness);
  }
  // From 0 rising: 4, 8, ... 128, then down to 64 and up again.
  EXPECT_EQ(seen[0], 4);
  // The 32nd call gives 32 * 4 = 128 and turns the direction, so the next one already falls.
  EXPECT_EQ(seen[31], 128);
  EXPECT_EQ(seen[32], 124);
  // Sixteen falling steps from 128 give 128 - 64 = 64, where the direction turns again.
  EXPECT_EQ(seen[47], 64);
  EXPECT_EQ(seen[48], 68);
}

TEST_F(GameStateTest, BackgroundDimIsClearedEveryTick) {
  // The tick runs in boot mode, whose step does not touch this field, so the 0 comes from the
  // dispatcher's own clearing.
  GetControlState()->backgroundDim = 1;
  GameMainTick();
  EXPECT_EQ(GetControlState()->backgroundDim, 0);
}

TEST_F(GameStateTest, ReadPadsTakesOnlyConnectedButtonPads) {
  // Pad 0: a standard pad (type 4) with buttons 0x0001 and 0x0100 down (active low).
  RawPadBuffers[0][0] = 0;
  RawPadBuffers[0][1] = 0x41;
  // The two bytes form 0xFEFE, and inverting the low 16 bits gives 0x0101.
  RawPadBuffers[0][2] = 0xFE;
  RawPadBuffers[0][3] = 0xFE;
  // Pad 1: a mouse (type 1) reports nothing.
  RawPadBuffers[1][0] = 0;
  RawPadBuffers[1][1] = 0x12;
  // Zero bytes would read as all 16 buttons down if the type were not checked first.
  RawPadBuffers[1][2] = 0x00;
  RawPadBuffers[1][3] = 0x00;
  MainState* ms = GetMainState();
  ms->inputSwitches[1] = 1;  // the pad mapping runs
  ReadPads();
  EXPECT_EQ(ms->padConnectedMask, 1);
  EXPECT_EQ(ms->rawPads[0].held, 0x0101u);
  EXPECT_EQ(ms->rawPads[0].pressed, 0x0101u);
  EXPECT_EQ(ms->rawPads[1].held, 0u);
  EXPECT_EQ(PadSnapshot.rawPads[0].held, 0x0101u);

  // The word is now 0xFEFF, so held becomes 0x0100. The button still down is not pressed again,
  // and only 0x0001 is reported as released.
  RawPadBuffers[0][2] = 0xFF;  // button 0 released
  ReadPads();
  EXPECT_EQ(ms->rawPads[0].held, 0x0100u);
  EXPECT_EQ(ms->rawPads[0].pressed, 0u);
  EXPECT_EQ(ms->rawPads[0].released, 0x0001u);
  EXPECT_EQ(ms->gameButtons[0].released, 0x0001u);

  // A non-zero status alone disconnects the pad, although its type and button bytes are unchanged.
  // The button still held is then released.
  RawPadBuffers[0][0] = 0xFF;  // no pad
  ReadPads();
  EXPECT_EQ(ms->padConnectedMask, 0);
  EXPECT_EQ(ms->rawPads[0].released, 0x0100u);

  // With the mapping switched off the players' buttons stay clear.
  RawPadBuffers[0][0] = 0;
  // The raw record goes on working, as it is filled before the mapping; only the players' records
  // depend on this switch.
  ms->inputSwitches[1] = 0;
  ReadPads();
  EXPECT_EQ(ms->rawPads[0].held, 0x0100u);
  EXPECT_EQ(ms->gameButtons[0].held, 0u);
}

TEST_F(GameStateTest, FreezeDisplayHoldsTheCurrentBuffer) {
  // The index goes through the hand-over, which copies it to CurrentBufferIndex, the value
  // FreezeDisplay stores. Buffer 1 is used because a cleared record already holds 0.
  DisplayBufferIndex = 1;
  HandOverFrameStorage();
  EXPECT_TRUE(FreezeDisplay());
  EXPECT_EQ(GetControlState()->heldBuffer, 1);
  EXPECT_EQ(GetControlState()->displayHold, 1);
  EXPECT_EQ(GetMainState()->frozen, 1);
  ClearInputLatches();
  EXPECT_EQ(GetMainState()->selectArmed[0], 0);
}

TEST_F(GameStateTest, HandOverGivesEachFrameItsOwnBuffer) {
  // Going back to 0 after 1 shows that the hand-over switches in both directions.
  for (uint16_t b : {0, 1, 0}) {
    DisplayBufferIndex = b;
    HandOverFrameStorage();
    MainState* ms = GetMainState();
    EXPECT_EQ(ms->bufferByte, b);
    EXPECT_EQ(CurrentBufferIndex, b);
    EXPECT_EQ(ms->packetBuffer, PacketBuffers[b]);
    EXPECT_EQ(ms->orderingTableHeader, gamePointers.orderingTableHeaders[b]);
    EXPECT_EQ(ms->orderingTable, gamePointers.orderingTableEntries[b]);
    EXPECT_EQ(ms->orderingTable, OrderingTableEntries[b]);
    EXPECT_EQ(PacketCursor, PacketBuffers[b]);
    EXPECT_EQ(CurrentOrderingTable, OrderingTableEntries[b]);
  }
  EXPECT_NE(PacketBuffers[0], PacketBuffers[1]);
}

TEST_F(GameStateTest, ScreenEnvironmentsFollowTheWidth) {
  GetMainState()->screenWidth = 512;
  SetupScreenEnvironments();
  // The drawing origin is the middle of the screen: 512 / 2 = 256 across and 240 / 2 = 120 down.
  // The second buffer lies 240 lines lower, so its origin is at 240 + 120 = 360.
  EXPECT_EQ(DrawEnvironments[0].ofs[0], 256);
  EXPECT_EQ(DrawEnvironments[0].ofs[1], 120);
  EXPECT_EQ(DrawEnvironments[1].ofs[0], 256);
  EXPECT_EQ(DrawEnvironments[1].ofs[1], 360);
  EXPECT_EQ(DrawEnvironments[1].clip.y, 240);
  EXPECT_EQ(DrawEnvironments[1].clip.w, 512);
  // The display areas are crossed with the drawing areas: environment 0 draws in the upper half
  // and shows the lower one, and environment 1 does the reverse.
  EXPECT_EQ(DisplayEnvironments[0].disp.y, 240);
  EXPECT_EQ(DisplayEnvironments[1].disp.y, 0);
  EXPECT_EQ(DisplayEnvironments[1].disp.w, 512);
  for (const DRAWENV& d : DrawEnvironments) {
    EXPECT_EQ(d.isbg, 1);
    EXPECT_EQ(d.dfe, 0);
    // The OR is 0 only when all three colour parts are, so the background clears to black.
    EXPECT_EQ(d.r0 | d.g0 | d.b0, 0);
  }
}

TEST_F(GameStateTest, OrderingTableHeadersSpanTheirEntries) {
  for (int b = 0; b < 2; ++b) {
    // The length is a power of two: 5 stands for 32 entries, which makes index 31 the last one,
    // where tag must point.
    EXPECT_EQ(OrderingTables[b].length, 5u);
    EXPECT_EQ(OrderingTables[b].org, OrderingTableEntries[b]);
    EXPECT_EQ(OrderingTables[b].tag, &OrderingTableEntries[b][31]);
  }
}

}  // namespace
