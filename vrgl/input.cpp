/*
 * Opens the keyboard, the mouse and up to four joysticks through DirectInput, stores one reading
 * of each per Poll and answers questions from those readings. Init comes first, because it creates
 * the devices that Poll reads; Release gives everything back and nulls the pointers. Poll moves
 * the keyboard and joystick readings to previous before taking new ones, which is what lets
 * IsKeyTriggered tell a new press from a held key. The free functions work on the global
 * vrgl_input and give a neutral answer while its devices do not exist.
 */
#include "vrgl/input.h"

#include <cstring>
#include <new>

#include "platform/dinput8/dinput8.h"
#include "vrgl/app.h"
#include "vrgl/report.h"

VRGL_input vrgl_input;

namespace {

void LogFailure(const char* text) {
  vrgl_report.ReportLastError(text, 0);
}
void LogLine(const char* text) {
  vrgl_report.Write(text, true);
}

HRESULT SetDwordProperty(IDirectInputDevice8A* device, const GUID& property, DWORD how,
                         DWORD object, DWORD value) {
  DIPROPDWORD p = {};
  p.diph.dwSize = sizeof(DIPROPDWORD);
  p.diph.dwHeaderSize = sizeof(DIPROPHEADER);
  p.diph.dwObj = object;
  p.diph.dwHow = how;
  p.dwData = value;
  return device->SetProperty(property, &p.diph);
}

// Runs once per axis while EnumJoysticksCallback sets up the joystick passed as ref. Stopping ends
// only the axis walk: EnumObjects still reports success, so the joystick is counted with the axes
// bits gathered so far.
BOOL EnumAxesCallback(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID ref) {
  auto* joy = static_cast<VRGL_Joy*>(ref);
  DIPROPRANGE range = {};
  range.diph.dwSize = sizeof(DIPROPRANGE);
  range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
  // The range goes to this one axis by its id. Being symmetric, it puts the centre at 0, so the
  // direction queries need only the sign.
  range.diph.dwHow = DIPH_BYID;
  range.diph.dwObj = object->dwType;
  range.lMin = -10000;
  range.lMax = 10000;
  if (FAILED(joy->device->SetProperty(DIPROP_RANGE, &range.diph))) {
    LogFailure("EnumAxesCallback:SetProperty range");
    return DIENUM_STOP;
  }
  // Dead zone and saturation are in ten-thousandths of the travel from the centre: 2000 holds the
  // inner 20 % at 0, and 9500 gives the full 10000 from 95 % on. They address the whole device, so
  // a further axis sets the same values again.
  if (FAILED(SetDwordProperty(joy->device, DIPROP_DEADZONE, DIPH_DEVICE, 0, 2000))) {
    LogFailure("EnumAxesCallback:SetProperty deadzone");
    return DIENUM_STOP;
  }
  if (FAILED(SetDwordProperty(joy->device, DIPROP_SATURATION, DIPH_DEVICE, 0, 9500))) {
    LogFailure("EnumAxesCallback:SetProperty saturation");
    return DIENUM_STOP;
  }
  if (FAILED(SetDwordProperty(joy->device, DIPROP_BUFFERSIZE, DIPH_DEVICE, 0, 16))) {
    LogFailure("EnumAxesCallback:SetProperty buffersize");
    return DIENUM_STOP;
  }
  struct Bit {
    const GUID* type;
    int32_t bit;
  };
  const Bit bits[] = {{&GUID_XAxis, 1},    {&GUID_YAxis, 2},   {&GUID_ZAxis, 4},
                      {&GUID_RxAxis, 8},   {&GUID_RyAxis, 16}, {&GUID_RzAxis, 32},
                      {&GUID_Slider, 0x40}};
  // The bits add up over the calls: a stick with X, Y and Z ends at 1 | 2 | 4 = 7. Two sliders
  // share 0x40.
  for (const Bit& b : bits) {
    if (IsEqualGUID(object->guidType, *b.type)) joy->axes |= b.bit;
  }
  return DIENUM_CONTINUE;
}

struct JoystickEnumeration {
  IDirectInput8A* pdi;
  JoystickSet* set;
};

// Builds one joystick in slot count and raises count only when every step has succeeded. One that
// fails partway stays in its slot uncounted, where Release still finds it, and ends the
// enumeration.
BOOL EnumJoysticksCallback(LPCDIDEVICEINSTANCEA instance, LPVOID ref) {
  auto* e = static_cast<JoystickEnumeration*>(ref);
  JoystickSet* set = e->set;
  if (set->joy[set->count] != nullptr) return DIENUM_STOP;
  auto* joy = new (std::nothrow) VRGL_Joy();
  if (joy == nullptr) {
    LogLine("Fail on new VRGL_Joy");
    return DIENUM_STOP;
  }
  set->joy[set->count] = joy;
  if (FAILED(e->pdi->CreateDevice(instance->guidInstance, &joy->device, nullptr))) {
    return DIENUM_STOP;
  }
  if (FAILED(joy->device->SetDataFormat(&c_dfDIJoystick2))) return DIENUM_STOP;
  if (FAILED(
          joy->device->SetCooperativeLevel(vrgl_app.window, DISCL_EXCLUSIVE | DISCL_FOREGROUND))) {
    return DIENUM_STOP;
  }
  if (FAILED(joy->device->EnumObjects(EnumAxesCallback, joy, DIDFT_AXIS))) return DIENUM_STOP;
  set->count += 1;
  // Stopping at kMaxJoysticks keeps joy[count] inside the array on the next call.
  return set->count < kMaxJoysticks ? DIENUM_CONTINUE : DIENUM_STOP;
}

bool KeyHeld(const uint8_t* state, int key) {
  return (state[key & 0xFF] & 0x80) != 0;
}

}  // namespace

// Zero for exclusiveSwitch means exclusive access, any other value shared access. On false, the
// parts made so far stay in the members for Release to free. Having no joystick is not a failure.
bool VRGL_input::Init(int exclusiveSwitch) {
  if (FAILED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                reinterpret_cast<LPVOID*>(&pdi), nullptr))) {
    pdi = nullptr;
    LogFailure("DirectInput8Create");
    return false;
  }
  keyboard = new (std::nothrow) VRGL_Keyboard();
  if (keyboard == nullptr) {
    LogLine("Fail new keyboard interface");
    return false;
  }
  keyboard->exclusive = exclusiveSwitch == 0 ? 1 : 0;
  if (!InitKeyboard()) {
    LogLine("InitKeyboard");
    return false;
  }
  mouse = new (std::nothrow) VRGL_Mouse();
  if (mouse == nullptr) {
    LogLine("Fail new mouse interface");
    return false;
  }
  mouse->exclusive = exclusiveSwitch == 0 ? 1 : 0;
  if (!InitMouse()) {
    LogLine("InitMouse");
    return false;
  }
  joysticks = new (std::nothrow) JoystickSet();
  if (joysticks == nullptr) {
    LogLine("Fail new joystick interface");
    return false;
  }
  InitJoysticks();
  return true;
}

bool VRGL_input::InitKeyboard() {
  std::memset(keyboard->current, 0, sizeof(keyboard->current));
  std::memset(keyboard->previous, 0, sizeof(keyboard->previous));
  if (FAILED(pdi->CreateDevice(GUID_SysKeyboard, &keyboard->device, nullptr))) {
    LogFailure("InitKeyboard:CreateDevice");
    return false;
  }
  if (FAILED(keyboard->device->SetDataFormat(&c_dfDIKeyboard))) {
    LogFailure("InitKeyboard:SetDataFormat");
    return false;
  }
  DWORD level = keyboard->exclusive != 0 ? DISCL_EXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY
                                         : DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
  if (FAILED(keyboard->device->SetCooperativeLevel(vrgl_app.window, level))) {
    LogFailure("InitKeyboard:SetCooperativeLevel");
    return false;
  }
  // Acquire comes last because the data format cannot be changed on an acquired device. It can
  // fail while the window is in the background; Poll tries again after a failed read.
  keyboard->device->Acquire();
  return true;
}

bool VRGL_input::InitMouse() {
  if (pdi == nullptr) {
    LogLine("InitMouse::pdi NULL");
    return false;
  }
  if (FAILED(pdi->CreateDevice(GUID_SysMouse, &mouse->pdiMouse, nullptr))) {
    LogFailure("InitMouse:CreateDevice");
    return false;
  }
  if (mouse->pdiMouse == nullptr) {
    LogLine("InitMouse::NULL pdiMouse");
    return false;
  }
  if (FAILED(mouse->pdiMouse->SetDataFormat(&c_dfDIMouse2))) {
    LogFailure("InitMouse:SetDataFormat");
    return false;
  }
  DWORD level = mouse->exclusive != 0 ? DISCL_EXCLUSIVE | DISCL_FOREGROUND
                                      : DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
  if (FAILED(mouse->pdiMouse->SetCooperativeLevel(vrgl_app.window, level))) {
    LogFailure("InitMouse:SetCooperativeLevel");
    return false;
  }
  // Both properties have to be set before Acquire. Relative mode makes lX and lY the movement
  // since the last read, not a position.
  if (FAILED(SetDwordProperty(mouse->pdiMouse, DIPROP_BUFFERSIZE, DIPH_DEVICE, 0, 16))) {
    LogFailure("InitMouse:SetProperty BUFFERSIZE");
    return false;
  }
  if (FAILED(
          SetDwordProperty(mouse->pdiMouse, DIPROP_AXISMODE, DIPH_DEVICE, 0, DIPROPAXISMODE_REL))) {
    LogFailure("InitMouse:SetProperty AXISMODE");
    return false;
  }
  mouse->swappedButtons = 0;  // the host reports the buttons as the player presses them
  mouse->pdiMouse->Acquire();
  return true;
}

void VRGL_input::InitJoysticks() {
  joysticks->count = 0;
  JoystickEnumeration e = {pdi, joysticks};
  pdi->EnumDevices(DI8DEVCLASS_GAMECTRL, EnumJoysticksCallback, &e, DIEDFL_ATTACHEDONLY);
}

// Meant to run once per frame: a second call would copy the new keys into previous, losing their
// triggers, and would replace the mouse movement with what little came since.
void VRGL_input::Poll() {
  if (keyboard != nullptr && keyboard->device != nullptr) {
    // When the read fails, current is zero and previous holds the last good reading, so no key
    // triggers. A key held throughout triggers again at the next good read, because previous is
    // zero by then.
    std::memcpy(keyboard->previous, keyboard->current, sizeof(keyboard->current));
    std::memset(keyboard->current, 0, sizeof(keyboard->current));
    if (FAILED(keyboard->device->GetDeviceState(sizeof(keyboard->current), keyboard->current))) {
      std::memset(keyboard->current, 0, sizeof(keyboard->current));
      keyboard->device->Acquire();
    }
  }
  if (mouse != nullptr && mouse->pdiMouse != nullptr) {
    std::memset(&mouse->state, 0, sizeof(mouse->state));
    if (FAILED(mouse->pdiMouse->GetDeviceState(sizeof(mouse->state), &mouse->state))) {
      std::memset(&mouse->state, 0, sizeof(mouse->state));
      mouse->pdiMouse->Acquire();
    }
  }
  if (joysticks == nullptr) return;
  // Walks every slot whatever count says, so empty slots and those whose device was never created
  // are skipped here.
  for (VRGL_Joy* joy : joysticks->joy) {
    if (joy == nullptr || joy->device == nullptr) continue;
    joy->previous = joy->current;
    if (FAILED(joy->device->Poll())) {
      // One joystick that drops out reads zero; the others are still read this frame.
      joy->device->Acquire();
      std::memset(&joy->current, 0, sizeof(joy->current));
      continue;
    }
    if (FAILED(joy->device->GetDeviceState(sizeof(joy->current), &joy->current))) {
      std::memset(&joy->current, 0, sizeof(joy->current));
    }
  }
}

// Devices go before the interface that made them. A null pdi marks that nothing is left to free,
// so a second call returns at once.
void VRGL_input::Release() {
  if (pdi == nullptr) return;
  if (keyboard != nullptr) {
    if (keyboard->device != nullptr) {
      keyboard->device->Unacquire();
      keyboard->device->Release();
    }
    delete keyboard;
  }
  if (mouse != nullptr) {
    if (mouse->pdiMouse != nullptr) {
      mouse->pdiMouse->Unacquire();
      mouse->pdiMouse->Release();
    }
    delete mouse;
  }
  if (joysticks != nullptr) {
    for (VRGL_Joy*& joy : joysticks->joy) {
      if (joy == nullptr) continue;
      if (joy->device != nullptr) {
        joy->device->Unacquire();
        joy->device->Release();
      }
      delete joy;
      joy = nullptr;
    }
    delete joysticks;
  }
  pdi->Release();
  LogLine("pdi RELEASE");
  pdi = nullptr;
  keyboard = nullptr;
  mouse = nullptr;
  joysticks = nullptr;
}

// Returns 0 or 0x80, not 0 or 1, so compare the result with zero. Codes wrap at 256.
int IsKeyDown(int key) {
  const VRGL_Keyboard* k = vrgl_input.keyboard;
  if (k == nullptr) return 0;
  return k->current[key & 0xFF] & 0x80;
}

int IsKeyTriggered(int key) {
  const VRGL_Keyboard* k = vrgl_input.keyboard;
  if (k == nullptr) return 0;
  return KeyHeld(k->current, key) && !KeyHeld(k->previous, key) ? 1 : 0;
}

// The search ends at 254 because 255 is the answer for no new key. Of several new keys, only the
// lowest code is reported.
int GetTriggeredKey() {
  for (int key = 0; key < 255; ++key) {
    if (IsKeyTriggered(key)) return key;
  }
  return 255;
}

int IsMouseButtonDown(int button) {
  const VRGL_Mouse* m = vrgl_input.mouse;
  if (m == nullptr || button < 0 || button > 7) return 0;
  return m->state.rgbButtons[button] & 0x80;
}

int GetMouseX() {
  return vrgl_input.mouse != nullptr ? vrgl_input.mouse->state.lX : 0;
}
int GetMouseY() {
  return vrgl_input.mouse != nullptr ? vrgl_input.mouse->state.lY : 0;
}

VRGL_Joy* GetJoy(int joystick) {
  if (vrgl_input.joysticks == nullptr || joystick < 0 || joystick >= kMaxJoysticks) return nullptr;
  return vrgl_input.joysticks->joy[joystick];
}

// Values inside the dead zone already read 0, so any negative value is a real push. The three
// queries below work alike; up is negative on Y.
bool IsJoyLeft(int joystick) {
  const VRGL_Joy* j = GetJoy(joystick);
  return j != nullptr && j->current.lX < 0;
}
bool IsJoyRight(int joystick) {
  const VRGL_Joy* j = GetJoy(joystick);
  return j != nullptr && j->current.lX > 0;
}
bool IsJoyUp(int joystick) {
  const VRGL_Joy* j = GetJoy(joystick);
  return j != nullptr && j->current.lY < 0;
}
bool IsJoyDown(int joystick) {
  const VRGL_Joy* j = GetJoy(joystick);
  return j != nullptr && j->current.lY > 0;
}

// Asks the device now instead of using the last Poll, and reads into scratch so that current and
// previous keep this frame's values.
bool IsJoyConnected(int joystick) {
  VRGL_Joy* j = GetJoy(joystick);
  if (j == nullptr || j->device == nullptr) return false;
  DIJOYSTATE2 scratch;
  return SUCCEEDED(j->device->GetDeviceState(sizeof(scratch), &scratch));
}
