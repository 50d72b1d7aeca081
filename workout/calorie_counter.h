// Calorie counting: each play frame a player's presses are followed foot by foot, a completed
// step is classified into one of eight kinds (a plain step, a step onto the opposite panel, a
// jump, a turn ...), and the kind, the song's tempo and the body weight give its calories in
// thousandths of a kcal.
#pragma once

#include <cstdint>

// Panel codes of the feet and presses.
constexpr uint8_t kPanelNone = 1;
constexpr uint8_t kPanelUp = 2;
constexpr uint8_t kPanelDown = 3;
constexpr uint8_t kPanelLeft = 4;
constexpr uint8_t kPanelRight = 5;

struct CalorieState {
  int32_t weightFactor;   // body weight in tenths x 256 / 10
  uint8_t panel[2];       // the panel each foot is taken to stand on
  uint8_t lifted[2];      // 1 while that foot is off its panel
  uint8_t liftCount[2];   // frames the foot has been off its panel
  uint8_t newPress[2];    // panels newly pressed since the step began
  uint8_t newPressCount;  // 0..2
  uint8_t delay;          // frames waited since the step's first press, 0..2
  uint8_t player;
  uint8_t stepKind;  // kind of the last completed step, 0..7
};

extern CalorieState PlayerCalorieState[2];

// One frame of pad state for the counter: bit (1 << panel code) set per arrow.
struct CaloriePads {
  uint8_t held;
  uint8_t triggered;
};

// Both players' states back to the stage start; weight factors from the live workout settings.
void ResetCalorieState();
// The step's calories completed this frame (thousandths of a kcal), 0 when none.
int32_t CountStepCalories(int player);
// One frame of the counter on given pads and tempo (CountStepCalories reads the pads).
int32_t AdvanceCalorieState(CalorieState& state, CaloriePads pads, int tempo);
int32_t StepCalorieFormula(int16_t tempo, int kind, uint32_t weightFactor);
int32_t BaseStepCalories(int player);
int32_t GetWeightFactor(int player);
int32_t WeightFactorOf(uint16_t bodyWeight);
bool IsPanelHeldByKind(int panel, int player);
