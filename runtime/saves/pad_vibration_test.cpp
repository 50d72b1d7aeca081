/*
 * Drives the vibration service with a fake pad, since the real queries report no actuator.
 * WithActuators installs the fake and runs one service frame; the tests then set options, send
 * requests and read the records. Port 0 or 1 selects the record, and index 1 within it is the
 * actuator that PlayPadVibration uses.
 */
#include "runtime/saves/pad_vibration.h"

#include <gtest/gtest.h>

#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"

namespace {

// A pad with an actuator on both ports, in the stable state.
int ActuatorPad(int, int term, int) {
  // Answers only term 2, the one VibrationFrame asks for, with handle 1.
  return term == 2 ? 1 : 0;
}
int StablePad(int) {
  // State 6 lets the service mark the alignment done and keep counting down.
  return 6;
}

class PadVibrationTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetGameStateRecords();
    ResetSystemData();
    ResetPadVibration();
    SetSystemDataDefaults();
  }
  void TearDown() override {
    ResetPadVibration();
    ResetSystemData();
    ResetGameStateRecords();
  }
  // The service call is needed because requests are checked against the handle stored by the last
  // frame, not against the pad itself.
  void WithActuators() {
    vibrationPad = {ActuatorPad, StablePad};
    VibrationFrame();
  }
};

TEST_F(PadVibrationTest, OptionsFilterRequestsAndSetTheirLevel) {
  struct Case {
    uint8_t setting;  // option byte 88
    int kind;
    int strength;
    int level;  // 0: filtered out
  };
  const Case cases[] = {
      {0, 0, 1, 0},    {0, 2, 1, 0},   {3, 0, 1, 0},   {3, 1, 1, 0},
      {3, 2, 1, 255},  {3, 3, 1, 168}, {3, 2, 9, 255}, {3, 3, 9, 168},
      {1, 1, 1, 168},  {1, 1, 2, 255}, {1, 0, 1, 0},   {1, 2, 1, 0},
      {2, 0, 0, 168},  {2, 0, 2, 255}, {2, 1, 1, 0},   {2, 4, 1, 168},  // kind 4 counts as kind 0
      {3, -2, 1, 255},                                                  // and -2 as kind 2
  };
  for (const Case& c : cases) {
    // Clears the level left by the previous case; a filtered request writes nothing, so an old
    // value would remain.
    ResetPadVibration();
    WithActuators();
    SetOptionByte(kOptVibration, c.setting);
    PlayPadVibration(0, c.kind, c.strength);
    EXPECT_EQ(VibrationStates[0].requestedLevel[1], c.level)
        << "setting " << int(c.setting) << " kind " << c.kind << " strength " << c.strength;
    EXPECT_EQ(VibrationStates[0].framesLeft[1], c.level != 0 ? 10 : 0);
    // Actuator 0 must stay untouched by requests.
    EXPECT_EQ(VibrationStates[0].requestedLevel[0], 0);
  }
}

TEST_F(PadVibrationTest, SecondSettingGatesTheFirstInputSwitch) {
  WithActuators();
  SetOptionByte(kOptVibration, 3);
  // With this switch at 1 the second option must be non-zero as well.
  GetMainState()->inputSwitches[0] = 1;
  PlayPadVibration(0, 2, 1);
  EXPECT_EQ(VibrationStates[0].framesLeft[1], 0);
  SetOptionByte(kOptVibration2, 1);
  PlayPadVibration(0, 2, 1);
  EXPECT_EQ(VibrationStates[0].framesLeft[1], 10);
}

TEST_F(PadVibrationTest, EachPlayerReachesItsOwnPort) {
  WithActuators();
  SetOptionByte(kOptVibration, 3);
  PlayPadVibration(1, 3, 0);
  EXPECT_EQ(VibrationStates[1].requestedLevel[1], 168);
  EXPECT_EQ(VibrationStates[0].requestedLevel[1], 0);
  // 3 % 2 = 1, so the new level 255 replaces the 168 on port 1.
  PlayPadVibration(3, 2, 0);  // player 3 counts as player 1
  EXPECT_EQ(VibrationStates[1].requestedLevel[1], 255);
  // Both calls are out of range, by port and then by actuator, and must leave the records alone.
  StartVibration(16, 1, 200, 5);  // a console port number is not a record index
  StartVibration(0, 2, 200, 5);
  EXPECT_EQ(VibrationStates[0].requestedLevel[1], 0);
}

TEST_F(PadVibrationTest, ARequestLastsTenServiceCalls) {
  WithActuators();
  EXPECT_EQ(VibrationStates[0].alignmentDone, 1);
  SetOptionByte(kOptVibration, 3);
  PlayPadVibration(0, 2, 1);
  for (int call = 1; call <= 10; ++call) {
    VibrationFrame();
    EXPECT_EQ(VibrationStates[0].output[1], 255) << "call " << call;
  }
  // The tenth frame used up the count, so the eleventh outputs 0.
  VibrationFrame();
  EXPECT_EQ(VibrationStates[0].output[1], 0);
  EXPECT_EQ(VibrationStates[0].output[0], 0);
}

TEST_F(PadVibrationTest, NoActuatorHereSoNothingStarts) {
  SetOptionByte(kOptVibration, 3);
  VibrationFrame();
  PlayPadVibration(0, 2, 1);
  VibrationFrame();
  EXPECT_EQ(VibrationStates[0].actuator, 0u);
  EXPECT_EQ(VibrationStates[0].framesLeft[1], 0);
  EXPECT_EQ(VibrationStates[0].output[1], 0);
  // A pad that reports a status error loses its actuator too.
  vibrationPad = {ActuatorPad, StablePad};
  // A non-zero first byte is the pad's error status; port 1 loses its handle while port 0 keeps
  // its own.
  RawPadBuffers[1][0] = 0xFF;
  VibrationFrame();
  EXPECT_EQ(VibrationStates[0].actuator, 1u);
  EXPECT_EQ(VibrationStates[1].actuator, 0u);
}

}  // namespace
