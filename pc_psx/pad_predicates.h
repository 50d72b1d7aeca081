// The PC pad predicates: is a player's arrow, upper button, start or select held, or newly
// pressed this frame. Each looks at the keyboard and at the player's joystick through the two
// active assignment tables, which map the 14 pad actions of both players onto DIK key codes
// and joystick inputs. Player 0 also answers to the cursor keys, Enter, Esc and Backspace.
#pragma once

#include <cstdint>

// Slots of an assignment table.
enum PadAction : int {
  kPadRight = 0,
  kPadLeft = 1,
  kPadUp = 2,
  kPadDown = 3,
  kPadRight2 = 4,
  kPadLeft2 = 5,
  kPadUp2 = 6,
  kPadDown2 = 7,
  kPadUpperRight = 8,
  kPadUpperLeft = 9,
  kPadUpperRight2 = 10,
  kPadUpperLeft2 = 11,
  kPadStart = 12,
  kPadSelect = 13,
};
constexpr int kPadActionCount = 14;

// Joystick inputs of JoyAssignment: 0..15 a button, then the four stick directions.
constexpr int kJoyStickRight = 16;
constexpr int kJoyStickLeft = 17;
constexpr int kJoyStickDown = 18;
constexpr int kJoyStickUp = 19;
// A key slot holding this reaches the key test as code 0, which is never pressed.
constexpr int32_t kNoKey = 256;

// Index 2 x action + player; the 28 values are exactly a 112-byte profile file's words.
struct ButtonAssignment {
  int32_t input[2 * kPadActionCount];
  int32_t profile;  // -1: the built-in defaults

  int32_t Get(int action, int player) const { return input[2 * action + player]; }
  void Set(int action, int player, int32_t value) { input[2 * action + player] = value; }
};
static_assert(sizeof(ButtonAssignment) == 116);

extern ButtonAssignment KeyAssignment;
extern ButtonAssignment JoyAssignment;
extern const ButtonAssignment kDefaultKeyAssignment;
extern const ButtonAssignment kDefaultJoyAssignment;

// Both tables back to the built-in defaults (tests).
void ResetButtonAssignments();

bool IsPadRightHeld(int player);
bool IsPadRightTriggered(int player);
bool IsPadLeftHeld(int player);
bool IsPadLeftTriggered(int player);
bool IsPadUpHeld(int player);
bool IsPadUpTriggered(int player);
bool IsPadDownHeld(int player);
bool IsPadDownTriggered(int player);
bool IsPadUpperRightHeld(int player);
bool IsPadUpperRightTriggered(int player);
bool IsPadUpperLeftHeld(int player);
bool IsPadUpperLeftTriggered(int player);
bool IsPadStartHeld(int player);
bool IsPadStartTriggered(int player);
bool IsPadSelectHeld(int player);
bool IsPadSelectTriggered(int player);
bool IsPadStartOrSelectHeld(int player);

bool IsF1KeyHeld();
bool IsF1KeyTriggered();

bool IsJoyInputDown(int joystick, int input);
bool IsJoyInputTriggered(int joystick, int input);
// The first input of that joystick now held (buttons 0..15, then right, left, down, up), or -1.
int ScanJoystickInput(int joystick);
