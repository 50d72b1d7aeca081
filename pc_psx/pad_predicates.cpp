/*
 * Turns polled keyboard and joystick state into yes-or-no answers per player. Each arrow, upper,
 * start and select query hands a constant PredicateSpec to Held or Triggered, which run AnyInput
 * with a matching pair of device tests. AnyInput looks up codes in the mutable KeyAssignment and
 * JoyAssignment tables at call time, so a changed slot counts from the next query. Nothing here
 * polls the devices, so newly pressed answers rely on the input layer being polled once a frame.
 */
#include "pc_psx/pad_predicates.h"

#include "platform/dinput8/dik_codes.h"
#include "vrgl/input.h"

namespace {

// Player 0 and player 1 side by side, action by action.
constexpr ButtonAssignment MakeDefaultKeys() {
  ButtonAssignment a = {};
  // Rows follow the PadAction order, so row 12 is kPadStart: DIK_SPACE lands in input[24] for
  // player 0 and DIK_NUMPADENTER in input[25] for player 1. A reordered enum needs reordered rows.
  // Player 0 has no select key in the last row and relies on the fixed keys of kSelect.
  const int32_t keys[kPadActionCount][2] = {{DIK_F, DIK_L},
                                            {DIK_S, DIK_J},
                                            {DIK_E, DIK_I},
                                            {DIK_D, DIK_K},
                                            {DIK_NEXT, DIK_NUMPAD6},
                                            {DIK_DELETE, DIK_NUMPAD4},
                                            {DIK_HOME, DIK_NUMPAD8},
                                            {DIK_END, DIK_NUMPAD5},
                                            {DIK_PRIOR, DIK_NUMPAD9},
                                            {DIK_INSERT, DIK_NUMPAD7},
                                            {DIK_R, DIK_O},
                                            {DIK_W, DIK_U},
                                            {DIK_SPACE, DIK_NUMPADENTER},
                                            {kNoKey, DIK_NUMPAD0}};
  for (int action = 0; action < kPadActionCount; ++action) {
    a.input[2 * action] = keys[action][0];
    a.input[2 * action + 1] = keys[action][1];
  }
  a.profile = -1;
  return a;
}

constexpr ButtonAssignment MakeDefaultJoy() {
  ButtonAssignment a = {};
  // Also in PadAction order. Slot 7, kPadDown2, holds 0, which is a real button here, unlike key
  // code 0, which the key tests refuse.
  const int32_t inputs[kPadActionCount] = {
      kJoyStickRight, kJoyStickLeft, kJoyStickUp, kJoyStickDown, 1, 3, 4, 0, 2, 5, 7, 6, 8, 9};
  for (int action = 0; action < kPadActionCount; ++action) {
    a.input[2 * action] = inputs[action];
    // Both players get the same input number, because AnyInput uses the player number to pick the
    // joystick.
    a.input[2 * action + 1] = inputs[action];
  }
  a.profile = -1;
  return a;
}

// Has to pass before any table lookup: Get does no range check, so player 2 with action 0 would
// read input[2], which is player 0's slot for action 1.
bool ValidPlayer(int player) {
  return player == 0 || player == 1;
}

bool KeyHeld(int32_t key) {
  // Only the low byte is the key code, so kNoKey becomes 256 & 0xFF = 0, and the second test
  // refuses 0 whatever the keyboard reports for it.
  return IsKeyDown(key & 0xFF) != 0 && (key & 0xFF) != 0;
}
bool KeyNew(int32_t key) {
  return IsKeyTriggered(key & 0xFF) != 0 && (key & 0xFF) != 0;
}

// Takes a state rather than a joystick number so that one rule can judge both the current and the
// previous poll. Any nonzero deflection counts, and a button number gives false.
bool StickHeld(const DIJOYSTATE2& s, int input) {
  switch (input) {
    case kJoyStickRight:
      return s.lX > 0;
    case kJoyStickLeft:
      return s.lX < 0;
    case kJoyStickDown:
      return s.lY > 0;
    case kJoyStickUp:
      return s.lY < 0;
    default:
      return false;
  }
}

// The pointers refer to static arrays, and the counts are written by hand, so they must match the
// array lengths. A null fixedKeys goes with a count of 0.
struct PredicateSpec {
  const int* fixedKeys;
  int fixedCount;
  const int* actions;
  int actionCount;
};

// Any of the predicate's keys or the player's joystick inputs, by the given key and joystick
// tests (held, or newly pressed).
bool AnyInput(const PredicateSpec& spec, int player, bool (*key)(int32_t), bool (*joy)(int, int)) {
  if (!ValidPlayer(player)) return false;
  if (player == 0) {
    for (int i = 0; i < spec.fixedCount; ++i) {
      if (key(spec.fixedKeys[i])) return true;
    }
  }
  for (int i = 0; i < spec.actionCount; ++i) {
    if (key(KeyAssignment.Get(spec.actions[i], player))) return true;
  }
  for (int i = 0; i < spec.actionCount; ++i) {
    if (joy(player, JoyAssignment.Get(spec.actions[i], player))) return true;
  }
  return false;
}

bool Held(const PredicateSpec& spec, int player) {
  return AnyInput(spec, player, KeyHeld, IsJoyInputDown);
}

// Newness is judged per input, not per action: with F held, a fresh press of Page Down makes right
// newly pressed again.
bool Triggered(const PredicateSpec& spec, int player) {
  return AnyInput(spec, player, KeyNew, IsJoyInputTriggered);
}

constexpr int kRightKeys[] = {DIK_RIGHT};
constexpr int kLeftKeys[] = {DIK_LEFT};
constexpr int kUpKeys[] = {DIK_UP};
constexpr int kDownKeys[] = {DIK_DOWN};
constexpr int kStartKeys[] = {DIK_RETURN};
constexpr int kSelectKeys[] = {DIK_ESCAPE, DIK_BACK};
constexpr int kRightActions[] = {kPadRight, kPadRight2};
constexpr int kLeftActions[] = {kPadLeft, kPadLeft2};
constexpr int kUpActions[] = {kPadUp, kPadUp2};
constexpr int kDownActions[] = {kPadDown, kPadDown2};
constexpr int kUpperRightActions[] = {kPadUpperRight2, kPadUpperRight};
constexpr int kUpperLeftActions[] = {kPadUpperLeft2, kPadUpperLeft};
constexpr int kStartActions[] = {kPadStart};
constexpr int kSelectActions[] = {kPadSelect};

constexpr PredicateSpec kRight = {kRightKeys, 1, kRightActions, 2};
constexpr PredicateSpec kLeft = {kLeftKeys, 1, kLeftActions, 2};
constexpr PredicateSpec kUp = {kUpKeys, 1, kUpActions, 2};
constexpr PredicateSpec kDown = {kDownKeys, 1, kDownActions, 2};
constexpr PredicateSpec kUpperRight = {nullptr, 0, kUpperRightActions, 2};
constexpr PredicateSpec kUpperLeft = {nullptr, 0, kUpperLeftActions, 2};
constexpr PredicateSpec kStart = {kStartKeys, 1, kStartActions, 1};
constexpr PredicateSpec kSelect = {kSelectKeys, 2, kSelectActions, 1};

}  // namespace

const ButtonAssignment kDefaultKeyAssignment = MakeDefaultKeys();
const ButtonAssignment kDefaultJoyAssignment = MakeDefaultJoy();
ButtonAssignment KeyAssignment = MakeDefaultKeys();
ButtonAssignment JoyAssignment = MakeDefaultJoy();

void ResetButtonAssignments() {
  KeyAssignment = kDefaultKeyAssignment;
  JoyAssignment = kDefaultJoyAssignment;
}

bool IsPadRightHeld(int player) {
  return Held(kRight, player);
}
bool IsPadRightTriggered(int player) {
  return Triggered(kRight, player);
}
bool IsPadLeftHeld(int player) {
  return Held(kLeft, player);
}
bool IsPadLeftTriggered(int player) {
  return Triggered(kLeft, player);
}
bool IsPadUpHeld(int player) {
  return Held(kUp, player);
}
bool IsPadUpTriggered(int player) {
  return Triggered(kUp, player);
}
bool IsPadDownHeld(int player) {
  return Held(kDown, player);
}
bool IsPadDownTriggered(int player) {
  return Triggered(kDown, player);
}
bool IsPadUpperRightHeld(int player) {
  return Held(kUpperRight, player);
}
bool IsPadUpperRightTriggered(int player) {
  return Triggered(kUpperRight, player);
}
bool IsPadUpperLeftHeld(int player) {
  return Held(kUpperLeft, player);
}
bool IsPadUpperLeftTriggered(int player) {
  return Triggered(kUpperLeft, player);
}
bool IsPadStartHeld(int player) {
  return Held(kStart, player);
}
bool IsPadStartTriggered(int player) {
  return Triggered(kStart, player);
}
bool IsPadSelectHeld(int player) {
  return Held(kSelect, player);
}
bool IsPadSelectTriggered(int player) {
  return Triggered(kSelect, player);
}

// Gives the same answer as Held(kStart) or Held(kSelect), written out, so a change to the fixed
// keys of either has to be made here too.
bool IsPadStartOrSelectHeld(int player) {
  if (!ValidPlayer(player)) return false;
  if (KeyHeld(KeyAssignment.Get(kPadStart, player))) return true;
  if (KeyHeld(KeyAssignment.Get(kPadSelect, player))) return true;
  if (player == 0 && (KeyHeld(DIK_RETURN) || KeyHeld(DIK_BACK) || KeyHeld(DIK_ESCAPE))) {
    return true;
  }
  return IsJoyInputDown(player, JoyAssignment.Get(kPadStart, player)) ||
         IsJoyInputDown(player, JoyAssignment.Get(kPadSelect, player));
}

bool IsF1KeyHeld() {
  return KeyHeld(DIK_F1);
}
bool IsF1KeyTriggered() {
  return KeyNew(DIK_F1);
}

bool IsJoyInputDown(int joystick, int input) {
  const VRGL_Joy* joy = GetJoy(joystick);
  // Slots can hold any number, so codes outside 0..19, such as 26 or -5, count as not held instead
  // of indexing rgbButtons.
  if (joy == nullptr || input < 0 || input > kJoyStickUp) return false;
  switch (input) {
    case kJoyStickRight:
      return IsJoyRight(joystick);
    case kJoyStickLeft:
      return IsJoyLeft(joystick);
    case kJoyStickDown:
      return IsJoyDown(joystick);
    case kJoyStickUp:
      return IsJoyUp(joystick);
    default:
      return (joy->current.rgbButtons[input] & 0x80) != 0;
  }
}

bool IsJoyInputTriggered(int joystick, int input) {
  const VRGL_Joy* joy = GetJoy(joystick);
  if (joy == nullptr || input < 0 || input > kJoyStickUp) return false;
  if (input >= kJoyStickRight) {
    // Judged on this joystick's last two polls, so a stick held on, a second query in the
    // same frame, or the other player's stick cannot change the answer.
    return StickHeld(joy->current, input) && !StickHeld(joy->previous, input);
  }
  uint8_t now = joy->current.rgbButtons[input];
  // A change alone is not enough, since a release is one too: 0x00 to 0x80 triggers, 0x80 to 0x00
  // and 0x80 to 0x80 do not.
  return now != joy->previous.rgbButtons[input] && (now & 0x80) != 0;
}

int ScanJoystickInput(int joystick) {
  if (!IsJoyConnected(joystick)) return -1;
  const VRGL_Joy* joy = GetJoy(joystick);
  // Stops at 15 because 16..19 are the stick codes, so a higher button number would be taken for a
  // direction.
  for (int button = 0; button < 16; ++button) {
    if ((joy->current.rgbButtons[button] & 0x80) != 0) return button;
  }
  if (IsJoyRight(joystick)) return kJoyStickRight;
  if (IsJoyLeft(joystick)) return kJoyStickLeft;
  if (IsJoyDown(joystick)) return kJoyStickDown;
  if (IsJoyUp(joystick)) return kJoyStickUp;
  return -1;
}
