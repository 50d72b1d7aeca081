/*
 * Tests DirectInput 8 devices against a headless host whose keys, mouse and joysticks the test
 * sets itself. The fixture installs that host, then creates the interface. The device tests make a
 * device, give it a data format, acquire it, change the host's input and read the state back. The
 * format must come before Acquire, and Acquire before a read.
 */
#include "platform/dinput8/dinput8.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/dinput8/dik_codes.h"
#include "platform/host/headless_host.h"

namespace {

class DInput8Test : public ::testing::Test {
 protected:
  void SetUp() override {
    host::HeadlessConfig config;
    config.joysticks = 2;
    auto h = std::make_unique<host::HeadlessHost>(config);
    // The raw pointer is taken before ownership moves into Install, since h is null after the
    // move.
    headless = h.get();
    host::Install(std::move(h));
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                 reinterpret_cast<LPVOID*>(&di), nullptr),
              DI_OK);
  }
  void TearDown() override {
    if (di != nullptr) di->Release();
  }

  // Lists the attached game controllers and opens the one at the given position. The device comes
  // back with its format set but unacquired, so the caller still calls Acquire, and Release when
  // done. Position 1 answers to SetJoystick(1, ...).
  IDirectInputDevice8A* MakeJoystick(int index) {
    std::vector<GUID> found;
    di->EnumDevices(
        DI8DEVCLASS_GAMECTRL,
        [](LPCDIDEVICEINSTANCEA d, LPVOID ref) -> BOOL {
          // The callback is a plain function pointer and cannot capture, so the vector travels
          // through the ref argument.
          static_cast<std::vector<GUID>*>(ref)->push_back(d->guidInstance);
          return DIENUM_CONTINUE;
        },
        &found, DIEDFL_ATTACHEDONLY);
    EXPECT_EQ(found.size(), 2u);
    IDirectInputDevice8A* dev = nullptr;
    EXPECT_EQ(di->CreateDevice(found.at(index), &dev, nullptr), DI_OK);
    EXPECT_EQ(dev->SetDataFormat(&c_dfDIJoystick2), DI_OK);
    return dev;
  }

  host::HeadlessHost* headless = nullptr;
  IDirectInput8A* di = nullptr;
};

TEST_F(DInput8Test, CreationChecksVersionAndInterface) {
  // Starts non-null so that the check below proves a refused call clears it.
  LPVOID out = reinterpret_cast<LPVOID>(1);
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &out, nullptr),
            DIERR_OLDDIRECTINPUTVERSION);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID_SysMouse, &out, nullptr),
            DIERR_INVALIDPARAM);
  IDirectInputDevice8A* dev = nullptr;
  EXPECT_EQ(di->CreateDevice(GUID_XAxis, &dev, nullptr), DIERR_DEVICENOTREG);
  EXPECT_EQ(dev, nullptr);
}

TEST_F(DInput8Test, KeyboardReadsOnlyWhenAcquiredWithItsFormat) {
  IDirectInputDevice8A* kb = nullptr;
  ASSERT_EQ(di->CreateDevice(GUID_SysKeyboard, &kb, nullptr), DI_OK);
  uint8_t keys[256];
  EXPECT_EQ(kb->Acquire(), DIERR_INVALIDPARAM);  // no data format yet
  EXPECT_EQ(kb->SetDataFormat(&c_dfDIMouse2), DIERR_INVALIDPARAM);
  ASSERT_EQ(kb->SetDataFormat(&c_dfDIKeyboard), DI_OK);
  EXPECT_EQ(kb->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE),
            DIERR_INVALIDPARAM);
  EXPECT_EQ(kb->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
  EXPECT_EQ(kb->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
  ASSERT_EQ(kb->Acquire(), DI_OK);
  headless->SetKey(DIK_NUMPADENTER, true);
  ASSERT_EQ(kb->GetDeviceState(256, keys), DI_OK);
  EXPECT_EQ(keys[DIK_NUMPADENTER], 0x80);
  // The two Enter keys have separate codes, so pressing the numpad one must leave the main one up.
  EXPECT_EQ(keys[DIK_RETURN], 0);
  EXPECT_EQ(kb->GetDeviceState(255, keys), DIERR_INVALIDPARAM);
  kb->Unacquire();
  EXPECT_EQ(kb->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
  kb->Release();
}

TEST_F(DInput8Test, AxesScaleToRangeWithDeadZoneAndSaturation) {
  IDirectInputDevice8A* joy = MakeJoystick(0);
  std::vector<DWORD> ids;
  joy->EnumObjects(
      [](LPCDIDEVICEOBJECTINSTANCEA o, LPVOID ref) -> BOOL {
        static_cast<std::vector<DWORD>*>(ref)->push_back(o->dwType);
        return DIENUM_CONTINUE;
      },
      &ids, DIDFT_AXIS);
  ASSERT_EQ(ids.size(), 3u);  // the virtual pad has X, Y and Z
  // DIPH_BYID addresses one object by its dwType, so the range is set axis by axis; the properties
  // below use DIPH_DEVICE with object 0 for the whole device.
  for (DWORD id : ids) {
    DIPROPRANGE r = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), id, DIPH_BYID}, -10000, 10000};
    ASSERT_EQ(joy->SetProperty(DIPROP_RANGE, &r.diph), DI_OK);
  }
  DIPROPDWORD dz = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 2000};
  ASSERT_EQ(joy->SetProperty(DIPROP_DEADZONE, &dz.diph), DI_OK);
  DIPROPDWORD sat = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 9500};
  ASSERT_EQ(joy->SetProperty(DIPROP_SATURATION, &sat.diph), DI_OK);
  // One above the 10000 maximum. The refusal leaves 9500 in force, as the 31130 case below needs.
  DIPROPDWORD bad = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 10001};
  EXPECT_EQ(joy->SetProperty(DIPROP_SATURATION, &bad.diph), DIERR_INVALIDPARAM);
  ASSERT_EQ(joy->Acquire(), DI_OK);

  // Dead zone and saturation are ten-thousandths of the travel from centre. Of 32767, 2000 is
  // about 6553, which still reads 0, and 9500 is about 31129, so 31130 reads full. Between them
  // the output is linear: 18841 is 57.5%, and (57.5 - 20) / (95 - 20) gives half of 10000.
  struct Case {
    int32_t raw;
    LONG expected;
  } cases[] = {{0, 0},           {6553, 0},      {-6553, 0},    {32767, 10000},
               {-32768, -10000}, {31130, 10000}, {18841, 5000}, {-18842, -5000}};
  for (const Case& c : cases) {
    host::JoystickState s = {};
    s.axes[0] = c.raw;
    s.pov = -1;
    headless->SetJoystick(0, s);
    DIJOYSTATE2 out;
    ASSERT_EQ(joy->Poll(), DI_OK);
    ASSERT_EQ(joy->GetDeviceState(sizeof(out), &out), DI_OK);
    EXPECT_NEAR(out.lX, c.expected, 1) << "raw " << c.raw;
    EXPECT_EQ(out.rgdwPOV[0], 0xFFFFFFFFu);
  }
  joy->Release();
}

TEST_F(DInput8Test, ButtonsAndHatFollowTheHost) {
  IDirectInputDevice8A* joy = MakeJoystick(1);
  ASSERT_EQ(joy->Acquire(), DI_OK);
  host::JoystickState s = {};
  s.buttons[9] = 0x80;
  // 9000 hundredths of a degree is 90 degrees, to the right. The second hat must stay centred.
  s.pov = 9000;
  headless->SetJoystick(1, s);
  DIJOYSTATE2 out;
  ASSERT_EQ(joy->GetDeviceState(sizeof(out), &out), DI_OK);
  EXPECT_EQ(out.rgbButtons[9], 0x80);
  EXPECT_EQ(out.rgbButtons[8], 0);
  EXPECT_EQ(out.rgdwPOV[0], 9000u);
  EXPECT_EQ(out.rgdwPOV[1], 0xFFFFFFFFu);
  joy->Release();
}

TEST_F(DInput8Test, MouseReportsMovementAndButtons) {
  IDirectInputDevice8A* mouse = nullptr;
  ASSERT_EQ(di->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
  ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
  // Relative mode makes the read return movement, here 5 and -3, and not a running position.
  DIPROPDWORD mode = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE},
                      DIPROPAXISMODE_REL};
  EXPECT_EQ(mouse->SetProperty(DIPROP_AXISMODE, &mode.diph), DI_OK);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  std::string error;
  ASSERT_TRUE(headless->LoadScript("1 mouse move 5 -3\n1 mouse button 1 down\n", &error));
  // The script's events reach the device as the host idles, so the idle calls must come before the
  // read.
  headless->OnIdle();
  headless->OnIdle();
  DIMOUSESTATE2 m;
  ASSERT_EQ(mouse->GetDeviceState(sizeof(m), &m), DI_OK);
  EXPECT_EQ(m.lX, 5);
  EXPECT_EQ(m.lY, -3);
  EXPECT_EQ(m.rgbButtons[1], 0x80);
  EXPECT_EQ(m.rgbButtons[0], 0);
  mouse->Release();
}

}  // namespace
