#include "workout/calorie_counter.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/play/player_records.h"
#include "pc_psx/pad_predicates.h"
#include "vrgl/input.h"
#include "vrgl/testdata/input_fixture.h"
#include "workout/workout_diary.h"

namespace {

constexpr int kTempo = 150;

uint8_t Mask(const std::vector<uint8_t>& panels) {
  uint8_t m = 0;
  for (uint8_t p : panels) m |= static_cast<uint8_t>(1u << p);
  return m;
}

// Drives one player's counter frame by frame and notes each completed step.
class Feet {
 public:
  Feet() {
    InitWorkoutDiary(&LiveWorkoutDiary);
    ResetCalorieState();
  }
  // Presses `panels` this frame (holding them and `held`), then holds for two more frames,
  // when the step resolves; gives the step's kind.
  int Step(const std::vector<uint8_t>& panels, const std::vector<uint8_t>& held = {}) {
    const uint8_t h = Mask(held) | Mask(panels);
    last = AdvanceCalorieState(state(), {h, Mask(panels)}, kTempo);
    for (int i = 0; i < 2 && last == 0; ++i) last = AdvanceCalorieState(state(), {h, 0}, kTempo);
    EXPECT_NE(last, 0) << "step did not resolve";
    return state().stepKind;
  }
  void Hold(const std::vector<uint8_t>& held, int frames) {
    for (int i = 0; i < frames; ++i)
      EXPECT_EQ(AdvanceCalorieState(state(), {Mask(held), 0}, kTempo), 0);
  }
  CalorieState& state() { return PlayerCalorieState[0]; }
  int32_t last = 0;
};

constexpr uint8_t U = kPanelUp, D = kPanelDown, L = kPanelLeft, R = kPanelRight;

TEST(CalorieCounter, WeightFactorIsTenthsTimes256Over10) {
  EXPECT_EQ(WeightFactorOf(1000), 25600);
  EXPECT_EQ(WeightFactorOf(10), 256);
  EXPECT_EQ(WeightFactorOf(9990), 255744);
  InitWorkoutDiary(&LiveWorkoutDiary);
  LiveWorkoutDiary.players[1].bodyWeight = 655;
  ResetCalorieState();
  EXPECT_EQ(GetWeightFactor(0), 25600);
  EXPECT_EQ(GetWeightFactor(1), 16768);
}

TEST(CalorieCounter, FormulaPerKind) {
  // weight coefficient x 25600 / 15360 + tempo coefficient x 150 / 20
  const int32_t expected[8] = {51 + 7,   43 + 7,   31 + 30, 38 + 22,
                               200 + 15, 193 + 30, 206 + 0, 186 + 45};
  for (int kind = 0; kind < 8; ++kind)
    EXPECT_EQ(StepCalorieFormula(150, kind, 25600), expected[kind]) << "kind " << kind;
  EXPECT_EQ(StepCalorieFormula(0, 4, 0), 0);
  // The weight part is formed without overflow for the heaviest factor.
  EXPECT_EQ(StepCalorieFormula(20, 6, 255744), 124 * 255744 / 15360);
}

TEST(CalorieCounter, StepGivesFormulaInKilograms) {
  Feet f;
  EXPECT_EQ(f.Step({U}), 0);
  EXPECT_EQ(f.last, 58 * 453592 / 1000000);  // 26
}

struct KindCase {
  const char* name;
  void (*setup)(Feet&);
  std::vector<uint8_t> press, held;
  int expected;
};

TEST(CalorieCounter, KindsFromPressSequences) {
  const KindCase cases[] = {
      {"first press of a stage", [](Feet&) {}, {U}, {}, 0},
      {"same panel again", [](Feet& f) { f.Step({U}); }, {U}, {}, 1},
      {"other foot to the opposite panel", [](Feet& f) { f.Step({U}); }, {D}, {U}, 2},
      {"other foot to a side panel", [](Feet& f) { f.Step({U}); }, {L}, {U}, 3},
      {"jump across from standing nowhere", [](Feet&) {}, {L, R}, {}, 4},
      {"jump from nowhere, not opposite", [](Feet&) {}, {U, L}, {}, 5},
      {"jump back onto the same two panels",
       [](Feet& f) {
         f.Step({L, R});
       },
       {L, R},
       {},
       6},
      {"jump onto two other panels",
       [](Feet& f) {
         f.Step({L, R});
       },
       {U, D},
       {},
       7},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    Feet f;
    c.setup(f);
    EXPECT_EQ(f.Step(c.press, c.held), c.expected);
  }
}

TEST(CalorieCounter, JumpOntoUpDownCountsAcrossOnlyFromUpOrDown) {
  Feet f;
  EXPECT_EQ(f.Step({U, D}), 5);  // standing nowhere
  Feet g;
  g.Step({U});
  EXPECT_EQ(g.Step({U, D}, {U}), 4);
}

TEST(CalorieCounter, BothFeetLiftedAfterAJump) {
  Feet f;
  f.Step({L, R});
  f.Hold({}, 3);
  EXPECT_EQ(f.Step({U}), 4);  // feet were across left and right
  Feet g;
  g.Step({U, D});
  g.Hold({}, 3);
  EXPECT_EQ(g.Step({L}), 5);
  // With both lifted, slot 1 ends on the press and slot 0 on nothing.
  EXPECT_EQ(g.state().panel[1], L);
  EXPECT_EQ(g.state().panel[0], kPanelNone);
}

TEST(CalorieCounter, AFootOffItsPanelFor16FramesStandsNowhere) {
  Feet f;
  f.Step({U});
  f.Hold({}, 15);
  EXPECT_EQ(f.state().panel[0], U);
  EXPECT_EQ(f.Step({U}), 1);
  Feet g;
  g.Step({U});
  g.Hold({}, 16);
  EXPECT_EQ(g.state().panel[0], kPanelNone);
  EXPECT_EQ(g.Step({U}), 0);
}

// The other-foot test compares with this step's press, not with the second panel of an
// earlier jump still held in the press list.
TEST(CalorieCounter, OtherFootTestIgnoresAnEarlierJumpsSecondPress) {
  Feet f;
  f.Step({L, R});   // feet on left and right; the list keeps right as its second entry
  f.Hold({L}, 20);  // the right foot is forgotten
  EXPECT_EQ(f.state().panel[1], kPanelNone);
  EXPECT_EQ(f.Step({L}, {L}), 1);  // the free foot joins on left
  EXPECT_EQ(f.state().panel[1], L);
  EXPECT_EQ(f.Step({U}, {L}), 3);  // neither foot stands on down
}

TEST(CalorieCounter, PressesWithinTheWindowJoinAsOneJump) {
  Feet f;
  CalorieState& s = f.state();
  EXPECT_EQ(AdvanceCalorieState(s, {Mask({U}), Mask({U})}, kTempo), 0);
  EXPECT_EQ(AdvanceCalorieState(s, {Mask({U, L}), Mask({L})}, kTempo), 0);
  // A third arrow in the window is ignored.
  const int32_t c = AdvanceCalorieState(s, {Mask({U, L, R}), Mask({R})}, kTempo);
  EXPECT_GT(c, 0);
  EXPECT_EQ(s.stepKind, 5);
  EXPECT_EQ(s.panel[0], U);
  EXPECT_EQ(s.panel[1], L);
  EXPECT_EQ(s.newPressCount, 0);
}

TEST(CalorieCounter, NoPressNoCalories) {
  Feet f;
  f.Hold({U, D}, 30);
  EXPECT_EQ(f.state().delay, 0);
}

}  // namespace

namespace {

class CaloriePadTest : public testsupport::InputDeviceTest {
 protected:
  void SetUp() override {
    InputDeviceTest::SetUp();
    ResetButtonAssignments();
    ResetPlayerRecords();
    InitWorkoutDiary(&LiveWorkoutDiary);
    Start(2);
    ResetCalorieState();
  }
  // One frame with up pushed on the given joysticks.
  void Frame(bool up0, bool up1) {
    SetStick(0, 0, up0 ? -30000 : 0);
    SetStick(1, 0, up1 ? -30000 : 0);
    vrgl_input.Poll();
  }
};

TEST_F(CaloriePadTest, DoubleStyleReadsBothPadsAndTheSameArrowIsOnePress) {
  playerRecords[0].settings.style = kStyleDouble;
  Frame(false, true);
  EXPECT_TRUE(IsPanelHeldByKind(kPanelUp, 0));
  EXPECT_FALSE(IsPanelHeldByKind(kPanelNone, 0));
  Frame(false, false);
  Frame(true, true);
  EXPECT_EQ(CountStepCalories(0), 0);
  EXPECT_EQ(PlayerCalorieState[0].newPressCount, 1);
  Frame(true, true);
  CountStepCalories(0);
  Frame(true, true);
  EXPECT_GT(CountStepCalories(0), 0);
  EXPECT_EQ(PlayerCalorieState[0].stepKind, 0);  // one press, not a jump
}

TEST_F(CaloriePadTest, SingleStyleReadsOnlyItsOwnPad) {
  playerRecords[0].settings.style = kStyleSingle;
  Frame(false, true);
  EXPECT_FALSE(IsPanelHeldByKind(kPanelUp, 0));
  EXPECT_TRUE(IsPanelHeldByKind(kPanelUp, 1));
}

}  // namespace
