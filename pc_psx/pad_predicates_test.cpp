/*
 * Drives the pad predicates through a headless input device and checks them per player and per
 * frame. The fixture tests set key and stick state, poll once for each frame and then query; newly
 * pressed answers compare that poll with the one before, so the order of frames matters. The
 * assignment tables are global, so the fixture and the plain tests reset them first. The script
 * test at the end builds its own host and takes its input from timed script lines.
 */
#include "pc_psx/pad_predicates.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dinput8/dik_codes.h"
#include "vrgl/input.h"
#include "vrgl/testdata/input_fixture.h"

namespace {

class PadTest : public testsupport::InputDeviceTest {
 protected:
  void SetUp() override {
    InputDeviceTest::SetUp();
    // Undoes table edits left by an earlier test, such as UnassignedAndCustomKeys.
    ResetButtonAssignments();
    Start(2);
  }

  // One frame with only these inputs held.
  void Frame(std::initializer_list<int> keys, int joy = -1, int button = -1, int32_t x = 0,
             int32_t y = 0) {
    // Releases every key first, so that keys of the previous frame do not stay down; the sticks
    // below are centred for the same reason.
    for (int k = 0; k < 256; ++k) headless->SetKey(k, false);
    for (int k : keys) headless->SetKey(k, true);
    for (int j = 0; j < 2; ++j) {
      if (j == joy) {
        SetStick(j, x, y, button);
      } else {
        SetStick(j, 0, 0);
      }
    }
    vrgl_input.Poll();
  }
};

// The last case holds only inputs of other actions: S and the stick's negative x are left, and
// button 2 is upper right, so right must stay false for both players.
TEST_F(PadTest, DefaultRightArrowInputsPerPlayer) {
  struct Case {
    std::initializer_list<int> keys;
    int joy, button;
    int32_t x;
    bool p0, p1;
  } cases[] = {
      {{DIK_F}, -1, -1, 0, true, false},
      {{DIK_NEXT}, -1, -1, 0, true, false},
      {{DIK_RIGHT}, -1, -1, 0, true, false},
      {{}, 0, -1, 30000, true, false},
      {{}, 0, 1, 0, true, false},
      {{DIK_L}, -1, -1, 0, false, true},
      {{DIK_NUMPAD6}, -1, -1, 0, false, true},
      {{}, 1, -1, 30000, false, true},
      {{}, 1, 1, 0, false, true},
      {{DIK_S}, 0, 2, -30000, false, false},
  };
  for (const Case& c : cases) {
    // An empty frame between cases makes each input a fresh press, which the Triggered checks
    // need.
    Frame({}, -1);
    Frame(c.keys, c.joy, c.button, c.x);
    EXPECT_EQ(IsPadRightHeld(0), c.p0);
    EXPECT_EQ(IsPadRightHeld(1), c.p1);
    EXPECT_EQ(IsPadRightTriggered(0), c.p0);
    EXPECT_EQ(IsPadRightTriggered(1), c.p1);
  }
}

TEST_F(PadTest, OtherPlayersAreAlwaysFalse) {
  // For player 0 these inputs satisfy each predicate queried below (the stick's y of 30000 is
  // down), so a false answer can only come from the player check.
  Frame({DIK_F, DIK_L, DIK_RETURN, DIK_ESCAPE, DIK_SPACE}, 0, 8, 30000, 30000);
  for (int p : {2, -1, 100}) {
    EXPECT_FALSE(IsPadRightHeld(p));
    EXPECT_FALSE(IsPadStartHeld(p));
    EXPECT_FALSE(IsPadStartTriggered(p));
    EXPECT_FALSE(IsPadSelectHeld(p));
    EXPECT_FALSE(IsPadStartOrSelectHeld(p));
    EXPECT_FALSE(IsPadDownHeld(p));
  }
}

TEST_F(PadTest, SelectAndStartKeys) {
  Frame({DIK_ESCAPE});
  EXPECT_TRUE(IsPadSelectHeld(0));
  EXPECT_FALSE(IsPadSelectHeld(1));
  Frame({DIK_BACK});
  EXPECT_TRUE(IsPadSelectHeld(0));
  Frame({DIK_NUMPAD0});
  EXPECT_TRUE(IsPadSelectHeld(1));
  EXPECT_TRUE(IsPadStartOrSelectHeld(1));
  EXPECT_FALSE(IsPadSelectHeld(0));
  Frame({DIK_RETURN});
  EXPECT_TRUE(IsPadStartHeld(0));
  EXPECT_TRUE(IsPadStartOrSelectHeld(0));
  EXPECT_FALSE(IsPadStartOrSelectHeld(1));
  Frame({DIK_NUMPADENTER});
  EXPECT_TRUE(IsPadStartHeld(1));
  Frame({}, 1, 9);
  EXPECT_TRUE(IsPadSelectHeld(1));
  EXPECT_TRUE(IsPadStartOrSelectHeld(1));
}

TEST_F(PadTest, UpperButtonsAndF1) {
  Frame({DIK_R});
  EXPECT_TRUE(IsPadUpperRightHeld(0));
  // R was held in the frame before and drives the same predicate, yet Page Up is itself new, so
  // this counts as a new press.
  Frame({DIK_PRIOR});
  EXPECT_TRUE(IsPadUpperRightTriggered(0));
  Frame({DIK_U});
  EXPECT_TRUE(IsPadUpperLeftHeld(1));
  Frame({}, 0, 5);
  EXPECT_TRUE(IsPadUpperLeftHeld(0));
  Frame({DIK_F1});
  EXPECT_TRUE(IsF1KeyHeld());
  EXPECT_TRUE(IsF1KeyTriggered());
  Frame({DIK_F1});
  EXPECT_TRUE(IsF1KeyHeld());
  EXPECT_FALSE(IsF1KeyTriggered());
}

TEST_F(PadTest, UnassignedAndCustomKeys) {
  // Both key slots of right are replaced, so the default keys F and Page Down must stop working
  // while Z starts to.
  KeyAssignment.Set(kPadRight, 0, kNoKey);
  KeyAssignment.Set(kPadRight2, 0, DIK_Z);
  Frame({DIK_F, DIK_NEXT});
  EXPECT_FALSE(IsPadRightHeld(0));
  Frame({DIK_Z});
  EXPECT_TRUE(IsPadRightHeld(0));
  JoyAssignment.Set(kPadStart, 1, 26);  // no input: never held
  JoyAssignment.Set(kPadSelect, 1, -5);
  // Button 8 is the default start input, so start would read as held if the replaced slot were
  // ignored.
  Frame({}, 1, 8);
  EXPECT_FALSE(IsPadStartHeld(1));
  EXPECT_FALSE(IsPadSelectHeld(1));
}

TEST_F(PadTest, ButtonHeldOverFramesTriggersOnce) {
  const bool triggered[] = {true, false, false};
  for (bool expect : triggered) {
    Frame({}, 0, 4);
    EXPECT_TRUE(IsPadUpHeld(0));
    EXPECT_EQ(IsPadUpTriggered(0), expect);
  }
}

TEST_F(PadTest, StickEdgeIsPerJoystickAndPerFrame) {
  Frame({});
  Frame({}, 0, -1, 0, -30000);
  // A second query in the same frame still sees the new press.
  EXPECT_TRUE(IsPadUpTriggered(0));
  EXPECT_TRUE(IsPadUpTriggered(0));
  // The other player's stick is not affected by player 0's queries.
  EXPECT_FALSE(IsPadUpTriggered(1));
  // Held on: not new any more.
  Frame({}, 0, -1, 0, -30000);
  EXPECT_TRUE(IsPadUpHeld(0));
  EXPECT_FALSE(IsPadUpTriggered(0));
  // Centring the stick for one frame arms it again, so the next push is a new edge.
  Frame({});
  Frame({}, 0, -1, 0, -30000);
  EXPECT_TRUE(IsJoyInputTriggered(0, kJoyStickUp));
}

TEST_F(PadTest, ScanJoystickInputOrder) {
  Frame({}, 0, 12, 30000, -30000);
  EXPECT_EQ(ScanJoystickInput(0), 12);
  // With no button down the stick decides, and on a diagonal right is looked at before up.
  Frame({}, 0, -1, 30000, -30000);
  EXPECT_EQ(ScanJoystickInput(0), kJoyStickRight);
  Frame({}, 0, -1, 0, -30000);
  EXPECT_EQ(ScanJoystickInput(0), kJoyStickUp);
  Frame({}, 0, 20, 0, 0);  // button 20 is not a pad input
  EXPECT_EQ(ScanJoystickInput(0), -1);
  EXPECT_EQ(ScanJoystickInput(3), -1);
}

TEST_F(PadTest, NoJoysticksAttached) {
  Start(0);
  Frame({});
  EXPECT_EQ(ScanJoystickInput(0), -1);
  EXPECT_FALSE(IsJoyInputDown(0, 1));
  EXPECT_FALSE(IsJoyInputTriggered(1, kJoyStickRight));
  EXPECT_FALSE(IsPadRightHeld(0));
}

TEST(PadDefaults, TablesHoldTheBuiltInAssignments) {
  ResetButtonAssignments();
  EXPECT_EQ(KeyAssignment.Get(kPadStart, 0), DIK_SPACE);
  EXPECT_EQ(KeyAssignment.Get(kPadSelect, 0), kNoKey);
  EXPECT_EQ(KeyAssignment.Get(kPadSelect, 1), DIK_NUMPAD0);
  EXPECT_EQ(KeyAssignment.Get(kPadUpperLeft2, 1), DIK_U);
  EXPECT_EQ(KeyAssignment.profile, -1);
  EXPECT_EQ(JoyAssignment.Get(kPadDown, 1), kJoyStickDown);
  EXPECT_EQ(JoyAssignment.Get(kPadDown2, 0), 0);
  EXPECT_EQ(JoyAssignment.Get(kPadSelect, 1), 9);
  EXPECT_EQ(JoyAssignment.profile, -1);
}

}  // namespace

namespace {

TEST(PadScript, TheHeadlessInputScriptDrivesThePredicates) {
  vrgl_input.Release();
  ResetButtonAssignments();
  host::HeadlessConfig config;
  config.joysticks = 2;
  auto h = std::make_unique<host::HeadlessHost>(config);
  // Kept as a plain pointer because ownership moves into Install, while the script and idle calls
  // still need the host.
  host::HeadlessHost* headless = h.get();
  host::Install(std::move(h));
  std::string error;
  ASSERT_TRUE(
      headless->LoadScript("1 tap F\n"
                           "3 joy 1 button 8 down\n"
                           "4 joy 1 axis 1 -30000\n"
                           "5 joy 1 button 8 up\n",
                           &error))
      << error;
  ASSERT_TRUE(vrgl_input.Init(1));
  struct Seen {
    bool rightNew, rightHeld, startNew, upNew, upHeld;
  };
  std::vector<Seen> seen;
  for (int frame = 0; frame < 7; ++frame) {
    // The idle call comes before the poll so that input the script applies for this frame is seen
    // in the same row.
    headless->OnIdle();
    vrgl_input.Poll();
    seen.push_back({IsPadRightTriggered(0), IsPadRightHeld(0), IsPadStartTriggered(1),
                    IsPadUpTriggered(1), IsPadUpHeld(1)});
  }
  // Rows are frames 0 to 6. The tap of F in frame 1 is held for rows 1 and 2 but new only in row
  // 1; the stick pushed in frame 4 is never centred, so up stays held to the end.
  const Seen expected[7] = {{false, false, false, false, false}, {true, true, false, false, false},
                            {false, true, false, false, false},  {false, false, true, false, false},
                            {false, false, false, true, true},   {false, false, false, false, true},
                            {false, false, false, false, true}};
  for (int f = 0; f < 7; ++f) {
    EXPECT_EQ(seen[f].rightNew, expected[f].rightNew) << f;
    EXPECT_EQ(seen[f].rightHeld, expected[f].rightHeld) << f;
    EXPECT_EQ(seen[f].startNew, expected[f].startNew) << f;
    EXPECT_EQ(seen[f].upNew, expected[f].upNew) << f;
    EXPECT_EQ(seen[f].upHeld, expected[f].upHeld) << f;
  }
  vrgl_input.Release();
}

}  // namespace
