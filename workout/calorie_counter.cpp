/*
 * Follows a player's two feet over the panels and turns each completed step into calories. A
 * frame's pad bits first mark lifted feet, then add up to two new presses; two frames after its
 * first press the step is classified from the old and new stance and priced by tempo and body
 * weight. The stance carries over between steps, so ResetCalorieState has to run before counting,
 * once the workout settings hold the body weight.
 */
#include "workout/calorie_counter.h"

#include "gameplay/play/play_utils.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/pad_predicates.h"
#include "workout/workout_diary.h"

CalorieState PlayerCalorieState[2];

namespace {

// Indexed by panel code. 0 is no panel code, not even kPanelNone, so it never matches a foot.
constexpr uint8_t kOpposite[8] = {0, 0, kPanelDown, kPanelUp, kPanelRight, kPanelLeft, 0, 0};
constexpr int32_t kTempoCoefficient[8] = {1, 1, 4, 3, 2, 4, 0, 6};
constexpr uint32_t kWeightCoefficient[8] = {31, 26, 19, 23, 120, 116, 124, 112};
constexpr int kLiftFrames = 15;  // a foot off its panel longer than this stands nowhere
constexpr int kResolveFrames = 2;

uint8_t Opposite(uint8_t panel) {
  return panel < 8 ? kOpposite[panel] : 0;
}
bool IsPanel(uint8_t panel) {
  return panel >= kPanelUp && panel <= kPanelRight;
}
bool IsSideways(uint8_t panel) {
  return panel == kPanelLeft || panel == kPanelRight;
}
bool IsUpDown(uint8_t panel) {
  return panel == kPanelUp || panel == kPanelDown;
}
bool Bit(uint8_t mask, uint8_t panel) {
  return panel < 8 && (mask >> panel & 1) != 0;
}

// p0, p1, l0 and l1 are the stance before the step, since s is overwritten here. With no foot
// lifted, the press goes to slot 1 if only slot 0 stands on a panel, otherwise to slot 0. With
// both lifted, slot 1 ends on the press and slot 0 on nothing.
uint8_t SingleStepKind(CalorieState& s, uint8_t p0, uint8_t p1, bool l0, bool l1) {
  const uint8_t n0 = s.newPress[0];
  if (!l0 && !l1) s.lifted[IsPanel(p0) && p1 == kPanelNone ? 1 : 0] = 1;
  for (int j = 0; j < 2; ++j) {
    if (s.lifted[j] == 0) continue;
    s.panel[j] = n0;
    if (s.lifted[1 - j] != 0) s.panel[1 - j] = kPanelNone;
  }
  if (l0 && l1) return IsSideways(p0) && p1 == Opposite(p0) ? 4 : 5;
  if (p0 == kPanelNone && p1 == kPanelNone) return 0;
  if (p0 == n0 || p1 == n0) return 1;
  // Either foot standing opposite this step's press makes it a step across; the second press
  // of an earlier jump has no part in it.
  if (p0 == Opposite(n0) || p1 == Opposite(n0)) return 2;
  return 3;
}

// Slots take the presses in press order, so the same pair counts in either order. Kinds 6 and 7
// need both feet on panels beforehand.
uint8_t JumpKind(CalorieState& s, uint8_t p0, uint8_t p1) {
  const uint8_t n0 = s.newPress[0];
  const uint8_t n1 = s.newPress[1];
  s.panel[0] = n0;
  s.panel[1] = n1;
  if (IsPanel(p0) && IsPanel(p1)) return (n0 == p0 && n1 == p1) || (n0 == p1 && n1 == p0) ? 6 : 7;
  if (IsSideways(n0) && n1 == Opposite(n0)) return 4;
  if ((IsUpDown(p0) || IsUpDown(p1)) && IsUpDown(n0) && n1 == Opposite(n0)) return 4;
  return 5;
}

bool IsPanelTriggered(uint8_t panel, int player) {
  bool (*pred)(int) = panel == kPanelUp     ? IsPadUpTriggered
                      : panel == kPanelDown ? IsPadDownTriggered
                      : panel == kPanelLeft ? IsPadLeftTriggered
                                            : IsPadRightTriggered;
  // In double style the arrow of either pad counts; the same arrow on both is one press.
  return pred(player) || (playerRecords[player].settings.style == kStyleDouble && pred(1 - player));
}

CaloriePads ReadPads(int player) {
  CaloriePads pads{};
  for (uint8_t panel : {kPanelUp, kPanelDown, kPanelLeft, kPanelRight}) {
    const uint8_t bit = static_cast<uint8_t>(1u << panel);
    if (IsPanelHeldByKind(panel, player)) pads.held |= bit;
    if (IsPanelTriggered(panel, player)) pads.triggered |= bit;
  }
  return pads;
}

}  // namespace

int32_t WeightFactorOf(uint16_t bodyWeight) {
  return static_cast<int32_t>(bodyWeight) * 256 / 10;
}

void ResetCalorieState() {
  for (int p = 0; p < 2; ++p) {
    CalorieState& s = PlayerCalorieState[p];
    s = CalorieState{};
    // kPanelNone is 1, so the zeroed state alone would not mean standing nowhere.
    s.panel[0] = s.panel[1] = kPanelNone;
    s.newPress[0] = s.newPress[1] = kPanelNone;
    s.player = static_cast<uint8_t>(p);
    s.weightFactor = WeightFactorOf(GetBodyWeight(p));
  }
}

// Both parts truncate separately: kind 0 at tempo 150 and factor 25600 gives 51 + 7 = 58. The mask
// keeps kind inside the tables.
int32_t StepCalorieFormula(int16_t tempo, int kind, uint32_t weightFactor) {
  kind &= 7;
  const uint32_t weightPart =
      static_cast<uint32_t>(static_cast<uint64_t>(kWeightCoefficient[kind]) * weightFactor / 15360);
  return static_cast<int32_t>(weightPart +
                              static_cast<uint32_t>(kTempoCoefficient[kind] * tempo / 20));
}

int32_t AdvanceCalorieState(CalorieState& s, CaloriePads pads, int tempo) {
  for (int j = 0; j < 2; ++j) {
    if (s.panel[j] == kPanelNone || Bit(pads.held, s.panel[j])) {
      s.liftCount[j] = 0;
      continue;
    }
    // The mark stays set when the foot returns to its panel and only the count restarts; a
    // repeated press on one panel is thus still known as that foot's move.
    s.lifted[j] = 1;
    if (++s.liftCount[j] > kLiftFrames) {
      s.panel[j] = kPanelNone;
      s.lifted[j] = 0;
    }
  }
  for (uint8_t panel : {kPanelUp, kPanelDown, kPanelLeft, kPanelRight}) {
    if (Bit(pads.triggered, panel) && s.newPressCount < 2) s.newPress[s.newPressCount++] = panel;
  }
  if (s.newPressCount == 2 && s.newPress[0] == s.newPress[1]) {
    s.newPress[1] = kPanelNone;
    s.newPressCount = 1;
  }
  if (s.newPressCount == 0) return 0;
  // The press frame and the next one only wait; the third resolves. Presses are collected above
  // this check, so one arriving in the third frame still joins.
  if (s.delay < kResolveFrames) {
    ++s.delay;
    return 0;
  }
  const uint8_t p0 = s.panel[0], p1 = s.panel[1];
  const bool l0 = s.lifted[0] != 0, l1 = s.lifted[1] != 0;
  s.stepKind = s.newPressCount == 1 ? SingleStepKind(s, p0, p1, l0, l1) : JumpKind(s, p0, p1);
  const int32_t value = StepCalorieFormula(static_cast<int16_t>(tempo), s.stepKind,
                                           static_cast<uint32_t>(s.weightFactor));
  // Only the count is reset: old newPress entries remain and are valid only below newPressCount.
  // The panels stay as the next step's starting stance.
  s.newPressCount = 0;
  s.delay = 0;
  s.lifted[0] = s.lifted[1] = 0;
  s.liftCount[0] = s.liftCount[1] = 0;
  // Pounds to kilograms (0.453592), truncated toward zero.
  return static_cast<int32_t>(static_cast<int64_t>(value) * 453592 / 1000000);
}

int32_t CountStepCalories(int player) {
  player &= 1;
  return AdvanceCalorieState(PlayerCalorieState[player], ReadPads(player), GetCurrentBpm());
}

// The plain formula value for kind 1, without the 0.453592 scaling of AdvanceCalorieState.
int32_t BaseStepCalories(int player) {
  return StepCalorieFormula(static_cast<int16_t>(GetCurrentBpm()), 1,
                            static_cast<uint32_t>(PlayerCalorieState[player & 1].weightFactor));
}

int32_t GetWeightFactor(int player) {
  return PlayerCalorieState[player & 1].weightFactor;
}

bool IsPanelHeldByKind(int panel, int player) {
  // Without this check, the chain below would treat kPanelNone as right.
  if (panel < kPanelUp || panel > kPanelRight) return false;
  bool (*pred)(int) = panel == kPanelUp     ? IsPadUpHeld
                      : panel == kPanelDown ? IsPadDownHeld
                      : panel == kPanelLeft ? IsPadLeftHeld
                                            : IsPadRightHeld;
  player &= 1;
  return pred(player) || (playerRecords[player].settings.style == kStyleDouble && pred(1 - player));
}
