/*
 * Exercises the play helpers against the real global records: a test sets scene, style, chart or
 * goal fields directly, calls a helper and reads back the return value or the changed record. The
 * fixture resets that shared state before each test and replaces several playLinks entries with
 * stubs, so sound and CD audio run without a device. The stubs communicate with the tests through
 * file-level variables, some giving the answers and others recording the calls.
 */
#include "gameplay/play/play_utils.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/step_chart.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"

namespace {

// The stub lambdas capture nothing, so whatever they report or record has to live at file level.
// SetUp puts these variables back to their start values, because they outlive a single test.
std::vector<int> sounds;
int32_t frameTicks = 1;
int playing = 1;
int position = 0;
std::vector<std::pair<int, uint32_t>> plays;
std::vector<uint32_t> totals;

class PlayUtils : public ::testing::Test {
 protected:
  // The links are reset first and the stubs installed last. A test may then replace further links
  // for itself, and the next SetUp starts from the reset links again.
  void SetUp() override {
    ResetPlayLinks();
    ResetPlayerRecords();
    ResetPlayModeFlags();
    ResetSessionGlobals();
    ResetChartLists();
    ResetBgmRestart();
    sounds.clear();
    plays.clear();
    totals.clear();
    frameTicks = 1;
    playing = 1;
    position = 0;
    playLinks.PlaySound = [](int id) { sounds.push_back(id); };
    playLinks.LastFrameTicks = [] { return frameTicks; };
    playLinks.CdAudioIsPlaying = [] { return playing; };
    playLinks.CdAudioGetPosition = [] { return position; };
    playLinks.CdAudioFadeOut = [](int) { return 0; };
    playLinks.CdAudioPlay = [](int entry, uint32_t start) {
      plays.push_back({entry, start});
      return 0;
    };
    playLinks.IsBaseGameSong = [](const SongRecord*) { return true; };
  }
  void TearDown() override { ResetPlayLinks(); }

  // Player 1's list: tempo points (position, time) with step rows between them.
  static void SetTempoList(std::initializer_list<std::pair<int32_t, int16_t>> points) {
    // Three points give the row codes kRowFirst, kRowNoNote, kRowEnd and the links 1, 2, 0. The 0
    // on the last entry is what ends a walk along nextTempo; entries behind it keep whatever they
    // held before.
    ChartEntry* list = chartEntries[0];
    int i = 0;
    const int n = static_cast<int>(points.size());
    for (auto [pos, time] : points) {
      const bool last = i == n - 1;
      list[i] = ChartEntry{pos,
                           static_cast<int16_t>(i == 0 ? kRowFirst
                                                : last ? kRowEnd
                                                       : kRowNoNote),
                           static_cast<int16_t>(last ? 0 : i + 1),
                           time,
                           kUnjudged,
                           kUnjudged,
                           -1};
      ++i;
    }
  }
};

}  // namespace

// Each row is a scene number with the three expected answers. Scenes 45 to 48 and 56 count as
// practice, 46 to 48 also as lesson, training or edit, and 35 raises no flag although it is the
// attract play scene. UpdatePlaySceneFlag runs after the scene is set and before
// IsPlaySceneFlagSet is asked.
TEST_F(PlayUtils, SceneTests) {
  struct Case {
    int16_t scene;
    int practice, lessonTrainingEdit, playFlag;
  };
  const Case cases[] = {{4, 0, 0, 1},  {5, 0, 0, 0},  {35, 0, 0, 0}, {45, 1, 0, 1}, {46, 1, 1, 1},
                        {47, 1, 1, 1}, {48, 1, 1, 1}, {56, 1, 0, 1}, {57, 0, 0, 0}};
  for (const Case& c : cases) {
    sessionGlobals.scene = c.scene;
    UpdatePlaySceneFlag();
    EXPECT_EQ(IsPracticeScene(), c.practice) << c.scene;
    EXPECT_EQ(IsLessonTrainingEditScene(), c.lessonTrainingEdit) << c.scene;
    EXPECT_EQ(IsPlaySceneFlagSet(), c.playFlag) << c.scene;
  }
  // In scene 56 the answer depends on the challenge task: 0 with the link as reset, 1 once the
  // link reports a running task.
  sessionGlobals.scene = 56;
  EXPECT_EQ(IsJudgingAllowed(), 0);
  playLinks.IsChallengeTaskRunning = [] { return 1; };
  EXPECT_EQ(IsJudgingAllowed(), 1);
}

TEST_F(PlayUtils, PresenceFlags) {
  // The switches belong to the main state and not to the player records, so the test clears them
  // itself before it expects a 0.
  ClearPlayerPresenceFlags();
  // kStyleDoubleSecond on player 2 raises no switch by itself. Player 1's kStyleDouble then raises
  // both switches, since one player uses both pads.
  playerRecords[1].settings.style = kStyleDoubleSecond;
  SetPlayerPresenceFlags();
  EXPECT_EQ(GetMainState()->inputSwitches[1], 0);
  playerRecords[0].settings.style = kStyleDouble;
  SetPlayerPresenceFlags();
  EXPECT_EQ(GetMainState()->inputSwitches[1], 1);
  EXPECT_EQ(GetMainState()->inputSwitches[0], 1);
  ClearPlayerPresenceFlags();
  EXPECT_EQ(GetMainState()->inputSwitches[0], 0);
  EXPECT_EQ(GetDoublePadMask(), 0xF0FFu);
}

TEST_F(PlayUtils, FlagPairClearedAndConstantAnswers) {
  // Double style raises both switches first, so the zeros below show that ClearPlayFlagPair did
  // the clearing.
  playerRecords[0].settings.style = kStyleDouble;
  SetPlayerPresenceFlags();
  ClearPlayFlagPair();
  EXPECT_EQ(GetMainState()->inputSwitches[0], 0);
  EXPECT_EQ(GetMainState()->inputSwitches[1], 0);
  EXPECT_EQ(ReturnTrue(), 1);
  EXPECT_EQ(ReturnFalse(), 0);
}

TEST_F(PlayUtils, ChartPositionToTimeAlongTheSegments) {
  // Between two points the time is interpolated: 6144 lies 2048 into a segment of 4096 that lasts
  // 60 ticks, so 120 + 30 = 150. Position 12288 lies 8192 past the second point, and the same
  // slope gives 120 + 120 = 240.
  SetTempoList({{0, 0}, {4096, 120}, {8192, 180}});
  EXPECT_EQ(ChartPositionToTime(0), 0);
  EXPECT_EQ(ChartPositionToTime(2048), 60);
  EXPECT_EQ(ChartPositionToTime(4096), 120);
  EXPECT_EQ(ChartPositionToTime(6144), 150);
  EXPECT_EQ(ChartPositionToTime(8192), 180);
  // Past the end: the last segment carried on.
  EXPECT_EQ(ChartPositionToTime(12288), 240);
}

TEST_F(PlayUtils, ChartPositionToTimeOverAZeroLengthSegment) {
  // Two tempo points at one position: no division by zero, the segment's start time.
  SetTempoList({{0, 0}, {4096, 120}, {4096, 130}});
  // The last two points share position 4096, so the segment has no length to divide by. Its start
  // time 120 is expected both at the position and beyond it, not the 130 of the second point.
  EXPECT_EQ(ChartPositionToTime(4096), 120);
  EXPECT_EQ(ChartPositionToTime(5000), 120);
  SetTempoList({{0, 50}, {0, 60}});
  EXPECT_EQ(ChartPositionToTime(100), 50);
}

TEST_F(PlayUtils, CurrentBpm) {
  // Tempo points at 0, 4096 and 8192 with a step row in each segment.
  ChartEntry* list = chartEntries[0];
  // The expected tempos match a segment length cut to whole seconds. The first segment has 4 beats
  // in 120 ticks, 1.6 s counted as 1, which gives 240; the second has 4 beats in 180 ticks, 2.4 s
  // counted as 2, which gives 120.
  list[0] = ChartEntry{0, kRowFirst, 2, 0, kUnjudged, kUnjudged, -1};
  list[1] = ChartEntry{2048, 0, -1, 60, kUnjudged, kUnjudged, -1};
  list[2] = ChartEntry{4096, kRowNoNote, 4, 120, kUnjudged, kUnjudged, -1};  // 1.6 s: 240
  list[3] = ChartEntry{6144, 0, -1, 210, kUnjudged, kUnjudged, -1};
  list[4] = ChartEntry{8192, kRowEnd, 0, 300, kUnjudged, kUnjudged, -1};
  // A music time before the first tempo point has no segment and is expected to give 0.
  playerRecords[0].musicTime = -5;
  EXPECT_EQ(GetCurrentBpm(), 0);
  playerRecords[0].musicTime = 0;
  EXPECT_EQ(GetCurrentBpm(), 240);
  playerRecords[0].musicTime = 150;  // second segment: 180 ticks = 2 s
  EXPECT_EQ(GetCurrentBpm(), 120);
  SetTempoList({{0, 0}, {40960, 75}});  // far too fast: 300 at most
  EXPECT_EQ(GetCurrentBpm(), 300);
  // One beat in 7500 ticks, or 100 s, would be less than 1 beat per minute; the lower bound lifts
  // it to 20.
  SetTempoList({{0, 0}, {1024, 7500}});
  EXPECT_EQ(GetCurrentBpm(), 20);
}

TEST_F(PlayUtils, GoalsCountDownToZeroWithTheGoalSound) {
  // Player 2 answers -1 for both goals, which stands for no goal.
  playLinks.GetCalorieGoal = [](int p) { return p == 0 ? 150 : -1; };
  playLinks.GetTimeGoal = [](int p) { return p == 0 ? 30 : -1; };
  // Goals are scaled on the way in: 150 x 1000 = 150000 calorie units and 30 x 1800 = 54000
  // periods of 33 ms. The missing goal becomes -1000 by the same scaling.
  InitWorkoutGoals();
  EXPECT_EQ(playerRecords[0].calorieGoalLeft, 150000);
  EXPECT_EQ(playerRecords[0].timeGoalStart, 54000);
  EXPECT_EQ(playerRecords[1].calorieGoalLeft, -1000);
  // One period is left and the frame took two, so the goal must stop at 0 and not go negative. A
  // second call at 0 changes nothing.
  playerRecords[0].timeGoalLeft = 1;
  frameTicks = 2;
  SpendTimeGoal(0);
  EXPECT_EQ(playerRecords[0].timeGoalLeft, 0);
  SpendTimeGoal(0);
  EXPECT_EQ(playerRecords[0].timeGoalLeft, 0);
  SpendCalorieGoal(0, 149999);
  EXPECT_EQ(playerRecords[0].calorieGoalLeft, 1);
  SpendCalorieGoal(0, 5);
  EXPECT_EQ(playerRecords[0].calorieGoalLeft, 0);
  // A negative goal is not spent, so player 2 stays at -1000 and adds no sound.
  SpendCalorieGoal(1, 5);
  EXPECT_EQ(playerRecords[1].calorieGoalLeft, -1000);
  // Two sounds in total, one for the time goal and one for the calorie goal, each at the call that
  // reached 0.
  EXPECT_EQ(sounds, std::vector<int>({kSoundStart, kSoundStart}));
}

TEST_F(PlayUtils, ThinningKeepsTheGridAndMovesLongGaps) {
  ChartEntry* list = chartEntries[0];
  int i = 0;
  list[i++] = ChartEntry{0, kRowFirst, 6, 0, kUnjudged, kUnjudged, -1};
  // In beats these rows lie at 8, 8.5, 9, 16.5 and 20.25, so the first and third are on the beat
  // grid and the others are not.
  for (int32_t pos : {8192, 8704, 9216, 16384 + 512, 20480 + 256}) {
    list[i] = ChartEntry{pos, 0, -1, -1, kUnjudged, kUnjudged, -1};
    ++i;
  }
  list[i] = ChartEntry{32768, kRowEnd, 0, 800, kUnjudged, kUnjudged, -1};
  // Thinning runs after the times are filled. With 800 ticks over 32768 units, the row moved to
  // 11264 below is expected at 11264 x 800 / 32768 = 275.
  FillNoteTimesFromTempo();
  ThinStepChart(0, 1);                      // every beat
  EXPECT_EQ(list[1].stepRow, 0);            // on the grid
  EXPECT_EQ(list[2].stepRow, kRowRemoved);  // off the grid, close behind
  EXPECT_EQ(list[3].stepRow, 0);
  EXPECT_EQ(list[4].position, 9216 + 2048);  // a long gap: two beats after the last kept
  EXPECT_EQ(list[4].time, 275);
  EXPECT_EQ(list[5].position, 9216 + 4096);
  // Other levels change nothing.
  const ChartEntry before = list[2];
  ThinStepChart(0, 2);
  EXPECT_EQ(list[2].position, before.position);
}

TEST_F(PlayUtils, ThinningFollowsPlayerOnesChartChoiceForBothPlayers) {
  struct Case {
    int16_t choice1, choice2;
    bool thinned1, thinned2;
  };
  // Player 1's user chart spares both charts, whichever player the call is for; player 2's
  // own choice does not matter.
  const Case cases[] = {
      {-1, -1, true, true},
      {0, -1, false, false},
      {-1, 2, true, true},
      {3, 1, false, false},
  };
  for (const Case& c : cases) {
    for (int p = 0; p < 2; ++p) {
      // Both lists are rebuilt for each case because thinning changes them in place. The single
      // row at 8448 is a quarter beat off the grid, so it turns into kRowRemoved exactly when the
      // chart is thinned.
      chartEntries[p][0] = ChartEntry{0, kRowFirst, 2, 0, kUnjudged, kUnjudged, -1};
      chartEntries[p][1] = ChartEntry{8192 + 256, 0, -1, 10, kUnjudged, kUnjudged, -1};
      chartEntries[p][2] = ChartEntry{32768, kRowEnd, 0, 800, kUnjudged, kUnjudged, -1};
    }
    playerRecords[0].settings.chartChoice = c.choice1;
    playerRecords[1].settings.chartChoice = c.choice2;
    ThinStepChart(0, 0);
    ThinStepChart(1, 0);
    EXPECT_EQ(chartEntries[0][1].stepRow == kRowRemoved, c.thinned1)
        << c.choice1 << " " << c.choice2;
    EXPECT_EQ(chartEntries[1][1].stepRow == kRowRemoved, c.thinned2)
        << c.choice1 << " " << c.choice2;
  }
}

TEST_F(PlayUtils, ExerciseTotals) {
  playLinks.AddExerciseTotals = [](int, uint32_t a, uint32_t b, uint32_t c) { totals = {a, b, c}; };
  // The weight scales the three divisors: 15 x 60 = 900, 25 x 60 = 1500 and 13 x 60 = 780. Each
  // division drops its remainder before the next multiplication, so the order of the steps affects
  // the result.
  playLinks.GetWeightFactor = [](int) { return 60; };
  playerRecords[0].displayedCalories = 10000;
  AddWorkoutExerciseTotals(0);
  // a = 15,360,000: /900 = 17066 -> x130/60; /1500 = 10240 -> x120/60; /780 = 19692 -> x50/60.
  EXPECT_EQ(totals, std::vector<uint32_t>({36976, 20480, 16410}));
  totals.clear();
  // A weight of 0 would make the divisors 0. The totals stay empty, which shows that
  // AddExerciseTotals was not called.
  playLinks.GetWeightFactor = [](int) { return 0; };
  AddWorkoutExerciseTotals(0);
  EXPECT_TRUE(totals.empty());
}

// The largest calorie count times 1536 needs more than 32 bits.
TEST_F(PlayUtils, ExerciseTotalsOfLargeCaloriesDoNotWrap) {
  playLinks.AddExerciseTotals = [](int, uint32_t a, uint32_t b, uint32_t c) { totals = {a, b, c}; };
  playLinks.GetWeightFactor = [](int) { return 25600; };
  playerRecords[1].displayedCalories = 9999999;
  AddWorkoutExerciseTotals(1);
  // The product is 15,359,998,464, more than three times what 32 bits hold. Divided by 15 x 25600
  // = 384000 it gives 39999, and 39999 x 130 / 60 = 86664.
  const uint64_t a = 9999999ull * 1536;
  EXPECT_EQ(totals, std::vector<uint32_t>({static_cast<uint32_t>(a / 384000 * 130 / 60),
                                           static_cast<uint32_t>(a / 640000 * 120 / 60),
                                           static_cast<uint32_t>(a / 332800 * 50 / 60)}));
  EXPECT_EQ(totals[0], 86664u);
}

TEST_F(PlayUtils, GradeClassesDigitsAndClamp) {
  // Indexed by grade: 1 is class 0, then two grades share a class, and both 0 (no grade yet) and 8
  // or more fall into class 4.
  const int classes[] = {4, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  for (int g = 0; g <= 9; ++g) EXPECT_EQ(GetGradeClass(g, 0), classes[g]) << g;
  // A non-zero second argument selects a player, counted from 1, whose recorded grade is used in
  // place of the first argument. Grade 5 gives class 2 here, where the passed grade 1 would have
  // given 0.
  playerRecords[1].grade = 5;
  EXPECT_EQ(GetGradeClass(1, 2), 2);
  playerRecords[0].grade = 8;
  EXPECT_EQ(GetGradeClass(1, 1), 4);
  // The values sit on both sides of the powers of ten; 0 still counts as one digit.
  const std::pair<uint32_t, int> digits[] = {{0, 1},  {9, 1},   {10, 2},
                                             {99, 2}, {100, 3}, {999999999, 9}};
  for (auto [v, n] : digits) EXPECT_EQ(CountDecimalDigits(v), n) << v;
  // The arguments are lower bound, value, upper bound.
  EXPECT_EQ(ClampValue(0, -5, 10), 0);
  EXPECT_EQ(ClampValue(0, 15, 10), 10);
  EXPECT_EQ(ClampValue(0, 7, 10), 7);
}

TEST_F(PlayUtils, MusicRestartSteps) {
  SetTempoList({{0, 0}, {16384, 600}});
  playerRecords[0].restartPosition = 12288;  // two measures earlier: 4096 -> tick 150
  EXPECT_EQ(StepBgmRestart(41), 1);
  EXPECT_EQ(StepBgmRestart(41), 1);  // still playing
  // The step moves on from 1 only when the CD audio reports that it has stopped; the next call
  // after that starts the track.
  playing = 0;
  EXPECT_EQ(StepBgmRestart(41), 2);
  EXPECT_EQ(StepBgmRestart(41), 3);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0], std::make_pair(41, 150u));
  // The position is still 0, so the step waits at 3 and must not start the track a second time. A
  // non-zero position then leads to 4, where it stays.
  EXPECT_EQ(StepBgmRestart(41), 3);
  position = 5;
  EXPECT_EQ(StepBgmRestart(41), 4);
  EXPECT_EQ(StepBgmRestart(41), 4);
  EXPECT_EQ(ResetBgmRestart(), 0);
  // Two measures before position 0 would be negative, so the track is expected to start at tick 0.
  playerRecords[0].restartPosition = 0;
  playing = 0;
  StepBgmRestart(7);
  StepBgmRestart(7);
  StepBgmRestart(7);
  EXPECT_EQ(plays.back(), std::make_pair(7, 0u));
}
