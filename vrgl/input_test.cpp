/*
 * Checks the input layer against simulated devices: a test sets keys or sticks, calls Poll as a
 * frame would, and compares the answers of the query functions. Unacquiring a device by hand
 * stands for losing it, since the next read then fails and Poll has to acquire it again.
 */
#include "vrgl/input.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dinput8/dik_codes.h"
#include "platform/dinput8/dinput8.h"
#include "vrgl/testdata/input_fixture.h"

namespace {

class InputTest : public testsupport::InputDeviceTest {
 protected:
  void Stick(int joy, int32_t x, int32_t y) { SetStick(joy, x, y); }
};

TEST_F(InputTest, KeyTriggersOnlyOnItsFirstHeldPoll) {
  Start(0);
  const bool held[] = {false, true, true, true, false, true};
  // Frame 1 is the first held poll and triggers; frames 2 and 3 are held on. The release in frame
  // 4 is what lets frame 5 trigger again.
  const int expectTriggered[] = {0, 1, 0, 0, 0, 1};
  for (int frame = 0; frame < 6; ++frame) {
    headless->SetKey(DIK_SPACE, held[frame]);
    vrgl_input.Poll();
    EXPECT_EQ(IsKeyDown(DIK_SPACE) != 0, held[frame]) << frame;
    EXPECT_EQ(IsKeyTriggered(DIK_SPACE), expectTriggered[frame]) << frame;
  }
}

TEST_F(InputTest, TriggeredKeyIsTheLowestNewOne) {
  Start(0);
  headless->SetKey(DIK_Q, true);
  vrgl_input.Poll();
  headless->SetKey(DIK_Z, true);
  headless->SetKey(DIK_A, true);
  vrgl_input.Poll();
  EXPECT_EQ(GetTriggeredKey(), DIK_A);  // Q is held on, so not new
  vrgl_input.Poll();
  EXPECT_EQ(GetTriggeredKey(), 255);
  // Code 255 lies beyond the search, so the answer still means that no new key was found.
  headless->SetKey(255, true);
  vrgl_input.Poll();
  EXPECT_EQ(GetTriggeredKey(), 255);
}

TEST_F(InputTest, FailedKeyboardReadKeepsTheLastGoodStateAsPrevious) {
  Start(0);
  headless->SetKey(DIK_F, true);
  vrgl_input.Poll();
  vrgl_input.keyboard->device->Unacquire();  // the next read fails
  // This poll clears current and acquires the device again, but does not read it a second time.
  // The cleared reading becomes previous in the next poll, so F counts as newly pressed there.
  vrgl_input.Poll();
  EXPECT_EQ(IsKeyDown(DIK_F), 0);
  EXPECT_EQ(IsKeyTriggered(DIK_F), 0);
  vrgl_input.Poll();  // re-acquired
  EXPECT_NE(IsKeyDown(DIK_F), 0);
  EXPECT_EQ(IsKeyTriggered(DIK_F), 1);
}

TEST_F(InputTest, StickDirectionsRespectTheDeadZone) {
  Start(1);
  // Sticks are set in raw units of about 32768 per side: 5000 is some 15 % of the travel, so it
  // falls within the 20 % dead zone and reads 0.
  struct Case {
    int32_t x, y;
    bool left, right, up, down;
  } cases[] = {{0, 0, false, false, false, false},
               {5000, -5000, false, false, false, false},  // inside 20 %
               {-30000, 0, true, false, false, false},
               {30000, 30000, false, true, false, true},
               {0, -32768, false, false, true, false}};
  for (const Case& c : cases) {
    Stick(0, c.x, c.y);
    vrgl_input.Poll();
    EXPECT_EQ(IsJoyLeft(0), c.left);
    EXPECT_EQ(IsJoyRight(0), c.right);
    EXPECT_EQ(IsJoyUp(0), c.up);
    EXPECT_EQ(IsJoyDown(0), c.down);
  }
  ASSERT_NE(GetJoy(0), nullptr);
  EXPECT_EQ(GetJoy(0)->axes, 1 | 2 | 4);
}

TEST_F(InputTest, NoControllersMeansEveryJoystickQueryIsFalse) {
  Start(0);
  vrgl_input.Poll();
  EXPECT_EQ(vrgl_input.joysticks->count, 0);
  // The loop includes -1 and 4, the slots just outside the valid 0 to 3.
  for (int j = -1; j <= 4; ++j) {
    EXPECT_FALSE(IsJoyConnected(j));
    EXPECT_FALSE(IsJoyLeft(j) || IsJoyRight(j) || IsJoyUp(j) || IsJoyDown(j));
  }
}

TEST_F(InputTest, OneJoystickDroppingOutDoesNotFreezeTheOthers) {
  Start(3);
  ASSERT_EQ(vrgl_input.joysticks->count, 3);
  Stick(0, 30000, 0);
  Stick(1, 30000, 0);
  Stick(2, 30000, 0);
  vrgl_input.Poll();
  GetJoy(1)->device->Unacquire();  // its poll fails this frame
  Stick(0, -30000, 0);
  Stick(2, -30000, 0);
  vrgl_input.Poll();
  EXPECT_TRUE(IsJoyLeft(0));
  EXPECT_FALSE(IsJoyLeft(1) || IsJoyRight(1));  // reads zero
  EXPECT_TRUE(IsJoyLeft(2));                    // still read
  // The first poll's push to the right was kept as previous when the second poll read left.
  EXPECT_GT(GetJoy(2)->previous.lX, 0);
  vrgl_input.Poll();
  EXPECT_TRUE(IsJoyRight(1));  // back after the re-acquire
}

TEST_F(InputTest, ReleaseClearsEverything) {
  Start(1);
  vrgl_input.Release();
  EXPECT_EQ(vrgl_input.pdi, nullptr);
  EXPECT_EQ(vrgl_input.keyboard, nullptr);
  EXPECT_EQ(IsKeyDown(DIK_A), 0);
  EXPECT_EQ(GetJoy(0), nullptr);
  vrgl_input.Release();  // nothing left: no effect
}

}  // namespace
