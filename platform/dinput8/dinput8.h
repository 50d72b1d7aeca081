// Our DirectInput 8 subset over the host: the system keyboard (state by DIK key code), the
// system mouse (relative movement, eight buttons) and up to four game controllers with up to
// eight axes scaled to the range, dead zone and saturation the caller sets, 128 buttons and a
// hat. Plain classes with DirectInput's method names, arguments and results; a device reads
// nothing until it has a data format and is acquired.
#pragma once

#include <cstdint>

#include "platform/dinput8/dinput8_types.h"
#include "platform/win_types.h"

typedef const GUID& REFGUID;
typedef const GUID& REFIID;
// An opaque pointer, because the functions taking it only compare it with null and refuse anything
// else.
typedef void* LPUNKNOWN;

bool IsEqualGUID(REFGUID a, REFGUID b);

#define DIRECTINPUT_VERSION 0x0800u

extern const GUID IID_IDirectInput8A;
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID GUID_XAxis;
extern const GUID GUID_YAxis;
extern const GUID GUID_ZAxis;
extern const GUID GUID_RxAxis;
extern const GUID GUID_RyAxis;
extern const GUID GUID_RzAxis;
extern const GUID GUID_Slider;
extern const GUID GUID_POV;
extern const GUID GUID_Button;
extern const GUID GUID_Key;
// Properties (DirectInput's MAKEDIPROP values are small integers in Data1).
extern const GUID DIPROP_BUFFERSIZE;
extern const GUID DIPROP_AXISMODE;
extern const GUID DIPROP_RANGE;
extern const GUID DIPROP_DEADZONE;
extern const GUID DIPROP_SATURATION;

#define DI_OK S_OK
// The same value as S_FALSE, a success code, so FAILED does not catch it.
#define DI_NOEFFECT S_FALSE
#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_OUTOFMEMORY E_OUTOFMEMORY
#define DIERR_GENERIC E_FAIL
#define DIERR_NOTINITIALIZED static_cast<HRESULT>(0x80070015u)
#define DIERR_DEVICENOTREG static_cast<HRESULT>(0x80040154u)
#define DIERR_OLDDIRECTINPUTVERSION static_cast<HRESULT>(0x8007047Eu)
#define DIERR_INPUTLOST static_cast<HRESULT>(0x8007001Eu)
#define DIERR_NOTACQUIRED static_cast<HRESULT>(0x8007000Cu)
#define DIERR_ACQUIRED static_cast<HRESULT>(0x800700AAu)
#define DIERR_UNSUPPORTED static_cast<HRESULT>(0x80004001u)
#define DIERR_OBJECTNOTFOUND static_cast<HRESULT>(0x80070002u)

#define DISCL_EXCLUSIVE 0x00000001u
#define DISCL_NONEXCLUSIVE 0x00000002u
#define DISCL_FOREGROUND 0x00000004u
#define DISCL_BACKGROUND 0x00000008u
#define DISCL_NOWINKEY 0x00000010u

#define DI8DEVCLASS_ALL 0u
#define DI8DEVCLASS_DEVICE 1u
#define DI8DEVCLASS_POINTER 2u
#define DI8DEVCLASS_KEYBOARD 3u
#define DI8DEVCLASS_GAMECTRL 4u
#define DI8DEVTYPE_GAMEPAD 0x15u
#define DIEDFL_ALLDEVICES 0x00000000u
#define DIEDFL_ATTACHEDONLY 0x00000001u

// The enumerations stop on exactly this value; any other return from a callback continues.
#define DIENUM_STOP 0
#define DIENUM_CONTINUE 1

#define DIDFT_ALL 0x00000000u
#define DIDFT_RELAXIS 0x00000001u
#define DIDFT_ABSAXIS 0x00000002u
// A mask of the relative and absolute bits, as DIDFT_BUTTON is of the push and toggle bits. Test
// it with & and not for equality, since objects are reported with one of the bits.
#define DIDFT_AXIS 0x00000003u
#define DIDFT_PSHBUTTON 0x00000004u
#define DIDFT_TGLBUTTON 0x00000008u
#define DIDFT_BUTTON 0x0000000Cu
#define DIDFT_POV 0x00000010u
// Puts the object number above the type bits, and DIDFT_GETINSTANCE takes it out again.
// DIDFT_ABSAXIS with instance 3 is 0x302, and shifting that right by 8 gives 3.
#define DIDFT_MAKEINSTANCE(n) (static_cast<DWORD>(n) << 8)
#define DIDFT_GETINSTANCE(n) ((static_cast<DWORD>(n) >> 8) & 0xFFFFu)

// These dwHow values say how dwObj is to be read: as 0 for the whole device, as a byte offset into
// the state structure, or as an object id.
#define DIPH_DEVICE 0u
#define DIPH_BYOFFSET 1u
#define DIPH_BYID 2u
#define DIPROPAXISMODE_ABS 0u
#define DIPROPAXISMODE_REL 1u
#define DIPROPRANGE_NOMIN static_cast<LONG>(0x80000000u)
#define DIPROPRANGE_NOMAX static_cast<LONG>(0x7FFFFFFF)

// SetDataFormat looks only at dwFlags. The predefined formats therefore leave the object list
// rgodf null, and dwDataSize gives the buffer size that GetDeviceState expects for that kind.
struct DIDATAFORMAT {
  DWORD dwSize;
  DWORD dwObjSize;
  DWORD dwFlags;
  DWORD dwDataSize;
  DWORD dwNumObjs;
  const void* rgodf;
};
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse2;
extern const DIDATAFORMAT c_dfDIJoystick2;

// The caller must set dwSize to the size of the whole property structure and dwHeaderSize to the
// size of this header; SetProperty refuses a mismatch.
struct DIPROPHEADER {
  DWORD dwSize;
  DWORD dwHeaderSize;
  DWORD dwObj;
  DWORD dwHow;
};
struct DIPROPDWORD {
  // Must stay the first member here and in DIPROPRANGE, because SetProperty receives a pointer to
  // the header and casts it to the full structure.
  DIPROPHEADER diph;
  DWORD dwData;
};
struct DIPROPRANGE {
  DIPROPHEADER diph;
  LONG lMin;
  LONG lMax;
};

struct DIDEVICEINSTANCEA {
  DWORD dwSize;
  // The value to pass to CreateDevice. For a controller it contains the host index, so it names a
  // position in the host's list and not a particular piece of hardware.
  GUID guidInstance;
  GUID guidProduct;
  DWORD dwDevType;
  CHAR tszInstanceName[MAX_PATH];
  CHAR tszProductName[MAX_PATH];
};
typedef const DIDEVICEINSTANCEA* LPCDIDEVICEINSTANCEA;

struct DIDEVICEOBJECTINSTANCEA {
  DWORD dwSize;
  GUID guidType;
  DWORD dwOfs;
  DWORD dwType;
  DWORD dwFlags;
  CHAR tszName[MAX_PATH];
};
typedef const DIDEVICEOBJECTINSTANCEA* LPCDIDEVICEOBJECTINSTANCEA;

// The ref pointer is handed through unchanged from the enumerating call. The instance is valid
// only during the callback.
typedef BOOL (*LPDIENUMDEVICESCALLBACKA)(LPCDIDEVICEINSTANCEA instance, LPVOID ref);
typedef BOOL (*LPDIENUMDEVICEOBJECTSCALLBACKA)(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID ref);

// One input device. Its life runs through SetDataFormat, optional settings, Acquire, any number of
// GetDeviceState calls, and Release. To change a setting later, call Unacquire first.
class IDirectInputDevice8A {
 public:
  enum class Kind : uint8_t { Keyboard, Mouse, Joystick };

  HRESULT SetDataFormat(const DIDATAFORMAT* format);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header);
  HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID ref, DWORD flags);
  HRESULT Acquire();
  HRESULT Unacquire();
  HRESULT Poll();
  HRESULT GetDeviceState(DWORD size, LPVOID data);
  ULONG Release();

  Kind DeviceKind() const { return kind; }

 private:
  friend class IDirectInput8A;
  // Matches the six axis fields and two sliders of DIJOYSTATE2. The axis tables in dinput8.cpp
  // have the same length and must change along with it.
  static constexpr int kAxes = 8;
  // The defaults pass the full travel through: no dead zone, and the end of the range reached only
  // at the end of the stick. The limits are inclusive.
  struct AxisSetting {
    LONG min = 0;
    LONG max = 65535;
    DWORD deadZone = 0;  // ten-thousandths of the half travel
    DWORD saturation = 10000;
  };

  // Private, so that devices come only from IDirectInput8A::CreateDevice, which has checked the
  // controller index.
  IDirectInputDevice8A(Kind kind, int joystick);
  LONG ScaleAxis(int axis, int32_t raw) const;
  int AxisCount() const;

  Kind kind;
  int joystick;  // host index of a game controller
  // Set once by SetDataFormat and not cleared by Unacquire, so a device can be acquired again
  // without a new format.
  bool formatSet = false;
  bool cooperative = false;
  bool acquired = false;
  DWORD axisMode = DIPROPAXISMODE_ABS;
  DWORD bufferSize = 0;
  AxisSetting axes[kAxes];
};
typedef IDirectInputDevice8A IDirectInputDevice8;
typedef IDirectInputDevice8A* LPDIRECTINPUTDEVICE8;

// Holds no data of its own. It is created with new and destroyed by Release, so it must not be
// deleted or used after that.
class IDirectInput8A {
 public:
  HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8A** device, LPUNKNOWN outer);
  HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref,
                      DWORD flags);
  ULONG Release();

 private:
  friend HRESULT DirectInput8Create(HINSTANCE, DWORD, REFIID, LPVOID*, LPUNKNOWN);
  IDirectInput8A() = default;
};
typedef IDirectInput8A IDirectInput8;
typedef IDirectInput8A* LPDIRECTINPUT8;

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out,
                           LPUNKNOWN outer);
