// The main game mode: everything after start-up runs inside it. A one-state machine whose
// state hands each frame to the screen machine, the per-frame advance of the two flow counters
// the screens time themselves by, and the reset of the game-flow flags.
#pragma once

#include <cstdint>

#include "runtime/screens/screen_machine.h"

struct MainGameModeContext {
  int32_t state;  // always 0 once entered
  ScreenContext screen;
};

extern MainGameModeContext mainGameModeContext;

// Called by the start-up when it is done, just before it sets the top-level mode to 2.
void MainGameModeEnter();
// Once per frame while the top-level mode is 2.
void MainGameModeStep();
// Clears the endless, course, goals-pending and workout flags; returns 0.
int ClearGameFlowFlags();

// Back to the state before the mode was first entered (tests).
void ResetMainGameMode();
