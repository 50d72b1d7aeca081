// The style select, the first round state of a game: the first joined player chooses SINGLE,
// 6PANELS, DOUBLE or VERSUS over rising background shapes, with the players' figures and a
// picture of the dance pad. In workout mode the same round state runs the workout profile and
// settings screens instead.
#pragma once

#include <cstdint>

constexpr int kStyleChoiceCount = 4;
constexpr int kStyleFloaterCount = 12;

enum StyleChoice : int32_t {
  kChoiceSingle = 0,
  kChoiceSixPanels = 1,
  kChoiceDouble = 2,
  kChoiceVersus = 3,
};

struct StyleFloater {
  uint8_t orientation;  // quarter turns 0..3
  uint8_t width, height;
  int16_t x;      // screen 0..640
  int32_t speed;  // 16.16 pixels a frame, upwards
  int32_t y;      // 16.16, screen 0..480
};

struct StyleSelectState {
  int32_t phase;  // 0..7
  int32_t timer;  // frames in the phase
  int32_t cursor;
  int32_t workoutStep;  // 1 while the workout profile screen runs
  StyleFloater floaters[kStyleFloaterCount];
};
extern StyleSelectState styleSelect;

// The controlling player: player 0 when joined, else player 1.
int StyleControllingPlayer();
// Both players' style codes for a choice.
void SetChoiceStyleCodes(int choice);

void EnterStyleSelect(void* context);
// 1 running, 4 done; in workout mode 0 while its screens run.
int RunStyleSelect(void* context);
void LeaveStyleSelect();

void ResetStyleSelect();
