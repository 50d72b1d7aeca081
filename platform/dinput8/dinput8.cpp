/*
 * Implements the DirectInput objects declared in dinput8.h on top of host::Current().
 * DirectInput8Create makes the root object, whose EnumDevices hands out GUIDs that CreateDevice
 * turns back into a device kind and host index. A device then needs SetDataFormat and Acquire, in
 * that order, before GetDeviceState returns anything, and its setters refuse to work while it is
 * acquired. Devices keep only settings: input and controller details are fetched from the host on
 * each call, so a controller can stop answering between two calls.
 */
#include "platform/dinput8/dinput8.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/host/host.h"

bool IsEqualGUID(REFGUID a, REFGUID b) {
  return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

namespace {

// Our own identifiers: only equality matters, and no device outside this layer sees them.
constexpr GUID MakeGuid(uint32_t data1, uint16_t data2) {
  // The first two fields are the only ones that vary, so each pair of data1 and data2 must be used
  // for one identifier only.
  return GUID{data1, data2, 0x5044, {0x50, 0x45, 0x4E, 0x44, 0x41, 0x52, 0x4F, 0x00}};
}

constexpr uint32_t kObjectGuid = 0x0B1E0000u;
constexpr uint32_t kPropertyGuid = 0x00000000u;
constexpr uint32_t kControllerGuid = 0x4A4F5900u;  // Data2 holds the host index

// Stored in dwFlags of the three predefined formats below. SetDataFormat compares this value alone
// to tell whether a format suits the device.
enum FormatKind : DWORD { kFormatKeyboard = 1, kFormatMouse = 2, kFormatJoystick = 3 };

// The axis must be 0 to 7; AxisCount keeps callers within that. The order has to match kAxisNames
// and the axisFields table in GetDeviceState, and the last two axes share the slider GUID.
const GUID& AxisGuid(int axis) {
  static const GUID* const guids[8] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,  &GUID_RxAxis,
                                       &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider, &GUID_Slider};
  return *guids[axis];
}
const char* const kAxisNames[8] = {"X Axis",     "Y Axis",     "Z Axis", "X Rotation",
                                   "Y Rotation", "Z Rotation", "Slider", "Slider"};

GUID ControllerGuid(int index) {
  return MakeGuid(kControllerGuid, static_cast<uint16_t>(index));
}

// Rebuilds the GUID from its own Data2 and compares the whole, so a GUID that differs in another
// field is refused. The index can be as high as 65535 here; CreateDevice checks it against the
// controllers present.
bool IsControllerGuid(REFGUID guid, int* index) {
  GUID base = MakeGuid(kControllerGuid, guid.Data2);
  if (!IsEqualGUID(base, guid)) return false;
  *index = guid.Data2;
  return true;
}

// Has to pass before SetProperty casts the header to a larger structure, since dwSize is the
// caller's statement of how much memory follows it.
bool HeaderIs(const DIPROPHEADER* header, size_t size) {
  return header != nullptr && header->dwHeaderSize == sizeof(DIPROPHEADER) &&
         header->dwSize == size;
}

}  // namespace

const GUID IID_IDirectInput8A = MakeGuid(0x1D1D0800u, 0);
const GUID GUID_SysKeyboard = MakeGuid(0x6F1D2B61u, 0);
const GUID GUID_SysMouse = MakeGuid(0x6F1D2B60u, 0);
const GUID GUID_XAxis = MakeGuid(kObjectGuid, 1);
const GUID GUID_YAxis = MakeGuid(kObjectGuid, 2);
const GUID GUID_ZAxis = MakeGuid(kObjectGuid, 3);
const GUID GUID_RxAxis = MakeGuid(kObjectGuid, 4);
const GUID GUID_RyAxis = MakeGuid(kObjectGuid, 5);
const GUID GUID_RzAxis = MakeGuid(kObjectGuid, 6);
const GUID GUID_Slider = MakeGuid(kObjectGuid, 7);
const GUID GUID_Button = MakeGuid(kObjectGuid, 8);
const GUID GUID_Key = MakeGuid(kObjectGuid, 9);
const GUID GUID_POV = MakeGuid(kObjectGuid, 10);
const GUID DIPROP_BUFFERSIZE = MakeGuid(kPropertyGuid + 1, 0);
const GUID DIPROP_AXISMODE = MakeGuid(kPropertyGuid + 2, 0);
const GUID DIPROP_RANGE = MakeGuid(kPropertyGuid + 4, 0);
const GUID DIPROP_DEADZONE = MakeGuid(kPropertyGuid + 5, 0);
const GUID DIPROP_SATURATION = MakeGuid(kPropertyGuid + 6, 0);

const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 24, kFormatKeyboard, 256, 256, nullptr};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT),  24, kFormatMouse,
                                   sizeof(DIMOUSESTATE2), 11, nullptr};
const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), 24,  kFormatJoystick,
                                      sizeof(DIJOYSTATE2),  164, nullptr};

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID iid, LPVOID* out, LPUNKNOWN outer) {
  if (out == nullptr) return DIERR_INVALIDPARAM;
  *out = nullptr;
  if (outer != nullptr) return DIERR_INVALIDPARAM;
  // Versions above DIRECTINPUT_VERSION are accepted; only older ones are refused. The output was
  // already cleared, so this and the later failures leave the caller with null.
  if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
  if (!IsEqualGUID(iid, IID_IDirectInput8A)) return DIERR_INVALIDPARAM;
  auto* di = new (std::nothrow) IDirectInput8A();
  if (di == nullptr) return DIERR_OUTOFMEMORY;
  *out = di;
  return DI_OK;
}

HRESULT IDirectInput8A::CreateDevice(REFGUID guid, IDirectInputDevice8A** device, LPUNKNOWN outer) {
  if (device == nullptr) return DIERR_INVALIDPARAM;
  *device = nullptr;
  if (outer != nullptr) return DIERR_INVALIDPARAM;
  IDirectInputDevice8A::Kind kind;
  // Stays -1 for the keyboard and the mouse, which have no host index.
  int index = -1;
  if (IsEqualGUID(guid, GUID_SysKeyboard)) {
    kind = IDirectInputDevice8A::Kind::Keyboard;
  } else if (IsEqualGUID(guid, GUID_SysMouse)) {
    kind = IDirectInputDevice8A::Kind::Mouse;
  } else if (IsControllerGuid(guid, &index) && index < host::kMaxJoysticks &&
             index < host::Current().JoystickCount()) {
    kind = IDirectInputDevice8A::Kind::Joystick;
  } else {
    return DIERR_DEVICENOTREG;
  }
  auto* made = new (std::nothrow) IDirectInputDevice8A(kind, index);
  if (made == nullptr) return DIERR_OUTOFMEMORY;
  *device = made;
  return DI_OK;
}

HRESULT IDirectInput8A::EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback,
                                    LPVOID ref, DWORD) {
  if (callback == nullptr) return DIERR_INVALIDPARAM;
  DIDEVICEINSTANCEA instance;
  // Fills the one shared instance and returns false once the callback asks to stop. The next offer
  // overwrites the structure, so a callback must copy what it wants to keep.
  auto offer = [&](const GUID& guid, DWORD type, const char* name) {
    std::memset(&instance, 0, sizeof(instance));
    instance.dwSize = sizeof(instance);
    instance.guidInstance = guid;
    instance.guidProduct = guid;
    instance.dwDevType = type;
    std::snprintf(instance.tszInstanceName, sizeof(instance.tszInstanceName), "%s", name);
    std::snprintf(instance.tszProductName, sizeof(instance.tszProductName), "%s", name);
    return callback(&instance, ref) != DIENUM_STOP;
  };
  if (deviceClass == DI8DEVCLASS_ALL || deviceClass == DI8DEVCLASS_KEYBOARD) {
    if (!offer(GUID_SysKeyboard, DI8DEVCLASS_KEYBOARD, "Keyboard")) return DI_OK;
  }
  if (deviceClass == DI8DEVCLASS_ALL || deviceClass == DI8DEVCLASS_POINTER) {
    if (!offer(GUID_SysMouse, DI8DEVCLASS_POINTER, "Mouse")) return DI_OK;
  }
  if (deviceClass == DI8DEVCLASS_ALL || deviceClass == DI8DEVCLASS_GAMECTRL) {
    host::Host& h = host::Current();
    int count = h.JoystickCount();
    // Same limit as in CreateDevice, so no controller is offered that could not be opened for
    // being past it.
    if (count > host::kMaxJoysticks) count = host::kMaxJoysticks;
    for (int i = 0; i < count; ++i) {
      host::JoystickInfo info = {};
      // A controller without information is skipped, but the later ones keep their own host index
      // in their GUID. If index 0 fails, index 1 is still offered as 1.
      if (!h.GetJoystickInfo(i, info)) continue;
      // Guarantees an end to the string before snprintf reads it with %s.
      info.name[sizeof(info.name) - 1] = '\0';
      if (!offer(ControllerGuid(i), DI8DEVTYPE_GAMEPAD, info.name)) return DI_OK;
    }
  }
  return DI_OK;
}

ULONG IDirectInput8A::Release() {
  // There is no reference count: the first Release destroys the object. Devices hold no pointer
  // back to it, so they can outlive it.
  delete this;
  return 0;
}

IDirectInputDevice8A::IDirectInputDevice8A(Kind deviceKind, int joystickIndex)
    : kind(deviceKind), joystick(joystickIndex) {}

// The host is asked each time, and the answer is limited to 0 to kAxes, so an index below it
// always fits the axes array. Other device kinds, and a controller that gives no information, have
// 0 axes.
int IDirectInputDevice8A::AxisCount() const {
  if (kind != Kind::Joystick) return 0;
  host::JoystickInfo info = {};
  if (!host::Current().GetJoystickInfo(joystick, info)) return 0;
  if (info.axisCount < 0) return 0;
  return info.axisCount < kAxes ? info.axisCount : kAxes;
}

HRESULT IDirectInputDevice8A::SetDataFormat(const DIDATAFORMAT* format) {
  if (format == nullptr) return DIERR_INVALIDPARAM;
  if (acquired) return DIERR_ACQUIRED;
  DWORD wanted = kind == Kind::Keyboard ? kFormatKeyboard
                 : kind == Kind::Mouse  ? kFormatMouse
                                        : kFormatJoystick;
  if (format->dwFlags != wanted) return DIERR_INVALIDPARAM;
  formatSet = true;
  return DI_OK;
}

HRESULT IDirectInputDevice8A::SetCooperativeLevel(HWND, DWORD flags) {
  bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
  bool shared = (flags & DISCL_NONEXCLUSIVE) != 0;
  bool foreground = (flags & DISCL_FOREGROUND) != 0;
  bool background = (flags & DISCL_BACKGROUND) != 0;
  // Exactly one flag of each pair must be set; equal values mean both or neither. Flags 0x5,
  // exclusive and foreground, pass, while 0x3 fails.
  if (exclusive == shared || foreground == background) return DIERR_INVALIDPARAM;
  if (acquired) return DIERR_ACQUIRED;
  cooperative = true;
  return DI_OK;
}

HRESULT IDirectInputDevice8A::SetProperty(REFGUID property, const DIPROPHEADER* header) {
  if (header == nullptr) return DIERR_INVALIDPARAM;
  if (acquired) return DIERR_ACQUIRED;
  if (IsEqualGUID(property, DIPROP_BUFFERSIZE)) {
    if (!HeaderIs(header, sizeof(DIPROPDWORD)) || header->dwHow != DIPH_DEVICE) {
      return DIERR_INVALIDPARAM;
    }
    bufferSize = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    return DI_OK;
  }
  if (IsEqualGUID(property, DIPROP_AXISMODE)) {
    if (!HeaderIs(header, sizeof(DIPROPDWORD)) || header->dwHow != DIPH_DEVICE) {
      return DIERR_INVALIDPARAM;
    }
    DWORD mode = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    if (mode != DIPROPAXISMODE_ABS && mode != DIPROPAXISMODE_REL) return DIERR_INVALIDPARAM;
    axisMode = mode;
    return DI_OK;
  }
  bool range = IsEqualGUID(property, DIPROP_RANGE);
  bool dead = IsEqualGUID(property, DIPROP_DEADZONE);
  bool saturation = IsEqualGUID(property, DIPROP_SATURATION);
  if (!range && !dead && !saturation) return DIERR_UNSUPPORTED;
  // The remaining properties act on axis settings, which only a controller uses.
  if (kind != Kind::Joystick) return DIERR_UNSUPPORTED;
  if (!HeaderIs(header, range ? sizeof(DIPROPRANGE) : sizeof(DIPROPDWORD))) {
    return DIERR_INVALIDPARAM;
  }
  // The axes the property names: all of them, or the one with that id or offset.
  int first = 0;
  // With no axes this is -1, so a whole-device setting runs no loop pass and still returns DI_OK.
  int last = AxisCount() - 1;
  if (header->dwHow == DIPH_BYID) {
    if ((header->dwObj & DIDFT_AXIS) == 0) return DIERR_OBJECTNOTFOUND;
    // The axis number sits above the type bits: id 0x202 is absolute axis 2.
    first = last = static_cast<int>(DIDFT_GETINSTANCE(header->dwObj));
  } else if (header->dwHow == DIPH_BYOFFSET) {
    // Axis fields are four bytes each from the start of DIJOYSTATE2, so offset 20 names axis 5 and
    // offset 6 names none.
    if (header->dwObj % 4 != 0) return DIERR_OBJECTNOTFOUND;
    first = last = static_cast<int>(header->dwObj / 4);
  } else if (header->dwHow != DIPH_DEVICE || header->dwObj != 0) {
    return DIERR_INVALIDPARAM;
  }
  // Ids and offsets come from the caller, so this check is what keeps the loops below inside axes.
  if (header->dwHow != DIPH_DEVICE && (first < 0 || first >= AxisCount())) {
    return DIERR_OBJECTNOTFOUND;
  }
  if (range) {
    const auto* r = reinterpret_cast<const DIPROPRANGE*>(header);
    // A minimum strictly below the maximum keeps the half travel in ScaleAxis positive, so the
    // direction cannot flip.
    if (r->lMin >= r->lMax) return DIERR_INVALIDPARAM;
    for (int a = first; a <= last; ++a) {
      axes[a].min = r->lMin;
      axes[a].max = r->lMax;
    }
    return DI_OK;
  }
  DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
  if (value > 10000) return DIERR_INVALIDPARAM;
  for (int a = first; a <= last; ++a) {
    if (dead) axes[a].deadZone = value;
    if (saturation) axes[a].saturation = value;
  }
  return DI_OK;
}

// Reports a controller's axes, hat and buttons with the offsets they have in DIJOYSTATE2. The axis
// ids and offsets are the same ones SetProperty accepts, so a callback can pass them straight
// back. Keyboard and mouse report nothing and still succeed.
HRESULT IDirectInputDevice8A::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID ref,
                                          DWORD flags) {
  if (callback == nullptr) return DIERR_INVALIDPARAM;
  if (kind != Kind::Joystick) return DI_OK;
  DIDEVICEOBJECTINSTANCEA object;
  auto offer = [&](const GUID& type, DWORD offset, DWORD id, const char* name) {
    std::memset(&object, 0, sizeof(object));
    object.dwSize = sizeof(object);
    object.guidType = type;
    object.dwOfs = offset;
    object.dwType = id;
    std::snprintf(object.tszName, sizeof(object.tszName), "%s", name);
    return callback(&object, ref) != DIENUM_STOP;
  };
  // DIDFT_ALL is 0, so no bit test can find it and it needs its own comparison.
  bool all = flags == DIDFT_ALL;
  if (all || (flags & DIDFT_AXIS) != 0) {
    int count = AxisCount();
    for (int a = 0; a < count; ++a) {
      if (!offer(AxisGuid(a), static_cast<DWORD>(a * 4), DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(a),
                 kAxisNames[a])) {
        return DI_OK;
      }
    }
  }
  host::JoystickInfo info = {};
  if (!host::Current().GetJoystickInfo(joystick, info)) return DI_OK;
  if (all || (flags & DIDFT_POV) != 0) {
    if (info.hasPov && !offer(GUID_POV, offsetof(DIJOYSTATE2, rgdwPOV),
                              DIDFT_POV | DIDFT_MAKEINSTANCE(0), "Hat Switch")) {
      return DI_OK;
    }
  }
  if (all || (flags & DIDFT_BUTTON) != 0) {
    // Limited to the 128 button bytes of DIJOYSTATE2, which keeps each offset within that array.
    int buttons = info.buttonCount < 128 ? info.buttonCount : 128;
    for (int b = 0; b < buttons; ++b) {
      char name[32];
      std::snprintf(name, sizeof(name), "Button %d", b);
      if (!offer(GUID_Button, static_cast<DWORD>(offsetof(DIJOYSTATE2, rgbButtons) + b),
                 DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(b), name)) {
        return DI_OK;
      }
    }
  }
  return DI_OK;
}

HRESULT IDirectInputDevice8A::Acquire() {
  if (!formatSet) return DIERR_INVALIDPARAM;
  // S_FALSE still counts as success, so acquiring twice is harmless to callers that test with
  // FAILED.
  if (acquired) return S_FALSE;
  acquired = true;
  return DI_OK;
}

HRESULT IDirectInputDevice8A::Unacquire() {
  if (!acquired) return DI_NOEFFECT;
  acquired = false;
  return DI_OK;
}

HRESULT IDirectInputDevice8A::Poll() {
  if (!acquired) return DIERR_NOTACQUIRED;
  if (kind != Kind::Joystick) return DI_NOEFFECT;
  // The reading is thrown away; it only shows whether the controller still answers. GetDeviceState
  // reads the host itself and does not depend on Poll. A failure leaves the device acquired, so a
  // later call can succeed without a new Acquire.
  host::JoystickState probe;
  if (!host::Current().ReadJoystick(joystick, probe)) return DIERR_INPUTLOST;
  return DI_OK;
}

// Maps a raw host position to the caller's range. Example: range -1000 to 1000, dead zone 2000,
// saturation 10000, raw -16384. The position is -0.5 and the magnitude 5000, the fraction is (5000
// - 2000) / 8000 = 0.375, and the result is -375. The separate divisors make raw -32768 and 32767
// reach exactly -1 and 1.
LONG IDirectInputDevice8A::ScaleAxis(int axis, int32_t raw) const {
  const AxisSetting& s = axes[axis];
  // Position as ten-thousandths of the half travel from the centre.
  double position = raw < 0 ? raw / 32768.0 : raw / 32767.0;
  double magnitude = std::fabs(position) * 10000.0;
  double fraction;
  if (magnitude <= static_cast<double>(s.deadZone)) {
    fraction = 0.0;
  } else if (magnitude >= static_cast<double>(s.saturation)) {
    fraction = 1.0;
  } else {
    // The divisor is positive here: a magnitude above the dead zone and below the saturation means
    // the saturation is the larger. The two can be set in either order, and a dead zone at or
    // above the saturation never gets this far.
    fraction = (magnitude - s.deadZone) / (static_cast<double>(s.saturation) - s.deadZone);
  }
  // Converted to double before adding or subtracting, because the widest LONG range would overflow
  // in integers. The default range 0 to 65535 has its centre at 32767.5, which lround turns into
  // 32768 for a resting axis.
  double centre = (static_cast<double>(s.min) + static_cast<double>(s.max)) / 2.0;
  double half = (static_cast<double>(s.max) - static_cast<double>(s.min)) / 2.0;
  double value = centre + (position < 0 ? -fraction : fraction) * half;
  return static_cast<LONG>(std::lround(value));
}

// The size must match the device kind exactly. Each case builds its result locally and copies it
// last, so a failed call leaves the caller's buffer untouched.
HRESULT IDirectInputDevice8A::GetDeviceState(DWORD size, LPVOID data) {
  if (data == nullptr) return DIERR_INVALIDPARAM;
  if (!acquired) return DIERR_NOTACQUIRED;
  host::Host& h = host::Current();
  switch (kind) {
    case Kind::Keyboard: {
      if (size != 256) return DIERR_INVALIDPARAM;
      uint8_t keys[256];
      h.GetKeyboard(keys);
      // Only the top bit means pressed; other bits from the host are dropped, so callers see 0x80
      // or 0.
      for (int i = 0; i < 256; ++i) keys[i] = (keys[i] & 0x80) != 0 ? 0x80 : 0;
      keys[0] = 0;  // no key has code 0
      std::memcpy(data, keys, sizeof(keys));
      return DI_OK;
    }
    case Kind::Mouse: {
      if (size != sizeof(DIMOUSESTATE2)) return DIERR_INVALIDPARAM;
      host::MouseState m = {};
      h.ReadMouse(m);
      DIMOUSESTATE2 out = {};
      out.lX = m.dx;
      out.lY = m.dy;
      out.lZ = m.dz;
      for (int b = 0; b < 8; ++b) out.rgbButtons[b] = (m.buttons[b] & 0x80) != 0 ? 0x80 : 0;
      std::memcpy(data, &out, sizeof(out));
      return DI_OK;
    }
    case Kind::Joystick: {
      if (size != sizeof(DIJOYSTATE2)) return DIERR_INVALIDPARAM;
      host::JoystickState raw;
      if (!h.ReadJoystick(joystick, raw)) return DIERR_INPUTLOST;
      DIJOYSTATE2 out = {};
      LONG* axisFields[kAxes] = {&out.lX,  &out.lY,  &out.lZ,           &out.lRx,
                                 &out.lRy, &out.lRz, &out.rglSlider[0], &out.rglSlider[1]};
      int count = AxisCount();
      // Axes the controller does not have keep the 0 from the initializer, not the centre of their
      // range.
      for (int a = 0; a < count; ++a) *axisFields[a] = ScaleAxis(a, raw.axes[a]);
      for (DWORD& pov : out.rgdwPOV) pov = 0xFFFFFFFFu;
      // A negative host value leaves the hat at 0xFFFFFFFF, meaning centred. The remainder wraps a
      // full turn, so 36000 becomes 0 while 27000 stays.
      if (raw.pov >= 0) out.rgdwPOV[0] = static_cast<DWORD>(raw.pov % 36000);
      for (int b = 0; b < 128; ++b) out.rgbButtons[b] = (raw.buttons[b] & 0x80) != 0 ? 0x80 : 0;
      std::memcpy(data, &out, sizeof(out));
      return DI_OK;
    }
  }
  return DIERR_GENERIC;
}

ULONG IDirectInputDevice8A::Release() {
  delete this;
  return 0;
}
