// The round state machine: the select screens that come before each stage (style, dancer, song
// or course, difficulty), strung together. The game session enters it in its round-selection
// state, steps it once per frame and leaves that state when it reports done.
#pragma once

#include <cstdint>

#include "runtime/screens/state_table.h"

enum class RoundState : int32_t {
  StyleSelect = 0,
  Unused = 1,
  DancerSelect = 2,
  MusicSelect = 3,
  DifficultySelect = 4,
  ListSelect = 5,
  CourseSelect = 6,
  AutoDifficultyMusicSelect = 7,
  StageSongGrid = 8,
  FrameLayer = 9,
  Done = 10,
};
constexpr int kRoundStateCount = 11;

// Room for the list or style record of the running select screen.
constexpr int kRoundWorkBytes = 8192;

// The round context: a word of its owner, the state, then the select screen's work space.
struct RoundContext {
  int32_t owner;
  int32_t state;
  alignas(8) uint8_t work[kRoundWorkBytes];
};

using RoundMachineTable = StateHandlerTable<RoundContext, kRoundStateCount>;
extern const RoundMachineTable RoundMachineHandlers;

// Result codes of the select screens.
constexpr int kSelectRunning = 1;  // the select timer may be held
constexpr int kSelectConfirm = 2;  // play the confirm sound, keep the state
constexpr int kSelectDone = 4;
constexpr int kSelectBusy = -1;  // reading: hold the counter

void RoundMachineInit(RoundContext* context);
// 1 once the machine has reached its done state, else 0.
int RoundMachineStep(RoundContext* context);
void RoundMachineExit(RoundContext* context);
// The state that follows the one whose screen decided (code = that state's number).
int32_t NextRoundState(int code);
