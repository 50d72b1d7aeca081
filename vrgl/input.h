// Input devices of the platform library: the keyboard, the mouse and up to four joysticks
// through DirectInput 8, read once per frame, with the simple questions the game asks of the
// last two readings (held, newly pressed, first new key, mouse movement, stick direction).
// One instance, vrgl_input.
#pragma once

#include <cstdint>

#include "platform/dinput8/dinput8_types.h"

class IDirectInput8A;
class IDirectInputDevice8A;

struct VRGL_Keyboard {
  IDirectInputDevice8A* device = nullptr;
  uint8_t current[256] = {};   // bit 7 while held
  uint8_t previous[256] = {};  // the poll before
  uint8_t exclusive = 0;
};

struct VRGL_Mouse {
  IDirectInputDevice8A* pdiMouse = nullptr;
  DIMOUSESTATE2 state = {};
  int32_t swappedButtons = 0;
  uint8_t exclusive = 0;
};

struct VRGL_Joy {
  IDirectInputDevice8A* device = nullptr;
  int32_t axes = 0;  // 1 X, 2 Y, 4 Z, 8 Rx, 16 Ry, 32 Rz, 0x40 slider
  DIJOYSTATE2 current = {};
  DIJOYSTATE2 previous = {};
};

constexpr int kMaxJoysticks = 4;

struct JoystickSet {
  VRGL_Joy* joy[kMaxJoysticks] = {};
  int32_t count = 0;
};

class VRGL_input {
 public:
  bool Init(int exclusiveSwitch);
  void Poll();
  void Release();

  IDirectInput8A* pdi = nullptr;
  VRGL_Keyboard* keyboard = nullptr;
  JoystickSet* joysticks = nullptr;
  VRGL_Mouse* mouse = nullptr;

 private:
  bool InitKeyboard();
  bool InitMouse();
  void InitJoysticks();
};

extern VRGL_input vrgl_input;

int IsKeyDown(int key);
int IsKeyTriggered(int key);
int GetTriggeredKey();
int IsMouseButtonDown(int button);
int GetMouseX();
int GetMouseY();
bool IsJoyLeft(int joystick);
bool IsJoyRight(int joystick);
bool IsJoyUp(int joystick);
bool IsJoyDown(int joystick);
bool IsJoyConnected(int joystick);
// The joystick in that slot, or null (slot outside 0..3 or empty).
VRGL_Joy* GetJoy(int joystick);
