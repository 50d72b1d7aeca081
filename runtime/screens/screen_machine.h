// The screen state machine: the seventeen screens a player moves between from start-up to
// shutdown (attract and title, main menu, game session, endless entry, the overlay screens,
// shutter close, auto-save, PC menu), stepped once per frame by the main game mode.
#pragma once

#include <cstdint>

#include "runtime/screens/state_table.h"

enum class ScreenState : int32_t {
  Attract = 0,
  MainMenu = 1,
  GameSession = 2,
  Unused = 3,
  Lesson = 4,
  Training = 5,
  Challenge = 6,
  EndlessEntry = 7,
  StepEditor = 8,
  Link = 9,
  NonstopEditor = 10,
  Records = 11,
  Options = 12,
  Information = 13,
  ShutterClose = 14,
  AutoSave = 15,
  PcMenu = 16,
};
constexpr int kScreenStateCount = 17;

// Room for the record of whichever screen runs: the attract record, the main menu's words or
// the game session's context with its round context.
constexpr int kScreenWorkBytes = 16384;

struct ScreenContext {
  int32_t state;
  alignas(8) uint8_t work[kScreenWorkBytes];
};

using ScreenMachineTable = StateHandlerTable<ScreenContext, kScreenStateCount>;
extern const ScreenMachineTable ScreenMachineHandlers;

// 1 when the game session was entered from the PC menu, else 0.
extern uint8_t enteredFromPcMenu;

// Resets the session values and both player records, then enters the attract.
void ScreenMachineInit(ScreenContext* context);
void ScreenMachineStep(ScreenContext* context);
void ScreenMachineExit(ScreenContext* context);

// Back to the state before the first run (tests).
void ResetScreenMachine();
