// An input test on a headless host with a chosen number of joysticks, the input object opened
// on it and its joysticks acquired; sets a joystick's stick and buttons by the host's script.
#pragma once

#include <gtest/gtest.h>

#include "platform/host/headless_host.h"
#include "tests/support/headless_fixture.h"
#include "vrgl/input.h"

namespace testsupport {

class InputDeviceTest : public HeadlessTest {
 protected:
  // May be called again in a test for another set of joysticks.
  void Start(int joysticks) {
    vrgl_input.Release();
    host::HeadlessConfig config;
    config.joysticks = joysticks;
    UseHost(config);
    ASSERT_TRUE(vrgl_input.Init(1));
    vrgl_input.Poll();  // the joysticks' first poll acquires them
  }
  void TearDown() override {
    vrgl_input.Release();
    HeadlessTest::TearDown();
  }
  // The stick at (x, y), the hat centred, only `button` (if any) held.
  void SetStick(int joy, int32_t x, int32_t y, int button = -1) {
    host::JoystickState s = {};
    s.axes[0] = x;
    s.axes[1] = y;
    s.pov = -1;
    if (button >= 0) s.buttons[button] = 0x80;
    headless->SetJoystick(joy, s);
  }
};

}  // namespace testsupport
