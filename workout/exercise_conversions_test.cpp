/*
 * Checks the conversions, the scales and the graph's controls against worked numbers. The plain
 * functions are tested directly, partly from tables of cases, while GraphTest covers code that
 * reads shared globals, so its SetUp resets the player records, profiles and live diary first. The
 * zoom and scroll tests call StepGraph one frame at a time and look at the state between calls.
 */
#include "workout/exercise_conversions.h"

#include <gtest/gtest.h>

#include "gameplay/play/player_records.h"
#include "tests/support/temp_dir.h"
#include "workout/workout_profiles.h"

namespace {

// The expected values repeat the formula in integers with the divisor already worked out, so they
// truncate at the same places: 65536 * 15 / 256 = 3840, 600000 / 3840 = 156, and 156 * 130 / 60 =
// 338. The capped case would otherwise reach 26000000, and factor 10 fails because 130 / 256 is 0.
TEST(ExerciseConversion, FormulasPerKind) {
  struct Case {
    uint32_t calories, factor;
    int kind;
    uint32_t expected;
  } const cases[] = {
      // ((6E) / ((F k) / 256)) m / 60
      {100000, 25600, 0, 600000 / 1500 * 130 / 60},
      {100000, 25600, 1, 600000 / 2500 * 120 / 60},
      {100000, 25600, 2, 600000 / 1300 * 50 / 60},
      {100000, 65536, 0, 600000 / 3840 * 130 / 60},  // a factor past 16 bits still converts
      {100000, 2557440, 1, 600000 / 249750 * 120 / 60},
      {30000000, 256, 0, 9999999},  // capped
      {5000, 0, 0, 0},              // no weight: nothing, never a division by 0
      {5000, 10, 2, 0},
      {5000, 25600, 3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExerciseConversion(c.calories, c.factor, c.kind), c.expected)
        << c.calories << " " << c.factor << " kind " << c.kind;
}

TEST(ExerciseConversion, TotalsFormTheProductWithoutOverflow) {
  uint32_t out[3];
  // 999,999,999 x 1536 needs more than 32 bits.
  ExerciseTotalsOf(999999999, 25600, out);
  // 384000 is 25600 * 15, without the division by 256 that ExerciseConversion makes; 640000 and
  // 332800 are formed alike.
  EXPECT_EQ(out[0], static_cast<uint32_t>(999999999ull * 1536 / 384000 * 130 / 60));
  EXPECT_EQ(out[1], static_cast<uint32_t>(999999999ull * 1536 / 640000 * 120 / 60));
  EXPECT_EQ(out[2], static_cast<uint32_t>(999999999ull * 1536 / 332800 * 50 / 60));
  ExerciseTotalsOf(1000, 0, out);
  EXPECT_EQ(out[0] + out[1] + out[2], 0u);
}

// A value of 1200000 is first reached in steps of 100000 and then, being past 1000000, raised by
// 800000 to the next multiple of 2000000.
TEST(CalorieScale, TopStepsUpAndIsCapped) {
  struct Case {
    const char* name;
    int32_t top, bottom;
    uint32_t largest;
    int32_t expected;
  } const cases[] = {
      {"small days keep the top", 100000, 0, 90000, 100000},
      {"within 100 kcal of the bottom", 100000, 50000, 140000, 100000},
      {"150 kcal", 100000, 0, 150000, 200000},
      {"250 kcal", 100000, 0, 250000, 300000},
      {"exactly on a step", 100000, 0, 400000, 400000},
      {"past 1000 kcal goes to a multiple of 2,000,000", 100000, 0, 1200000, 2000000},
      {"near the 32-bit limit", 100000, 0, 0xFFFFFFF0u, kCalorieTopCap},
      {"a negative day read unsigned", 100000, 0, static_cast<uint32_t>(-5), kCalorieTopCap},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalorieScaleTop(c.top, c.bottom, c.largest), c.expected) << c.name;
}

TEST(WeightLine, InterpolatesBetweenDays) {
  const DiaryEntry newer{PackDate(2026, 1, 11), 0, {700, 0}, {0, 0}};
  const DiaryEntry older{PackDate(2026, 1, 1), 0, {600, 0}, {0, 0}};
  EXPECT_EQ(InterpolateWeight(0, DayNumber(2026, 1, 6), newer, older), 650);
  EXPECT_EQ(InterpolateWeight(0, DayNumber(2026, 1, 1), newer, older), 600);
  EXPECT_EQ(InterpolateWeight(0, DayNumber(2026, 1, 6), newer, newer), 0);
}

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlayerRecords();
    ResetWorkoutProfiles();
    InitWorkoutDiary(&LiveWorkoutDiary);
    // Only player 1 is given a style; the tests in mode 0 rely on player 2 sitting out.
    playerRecords[0].settings.style = kStyleSingle;
  }
  // Player 2's weight stays 0, which keeps it out of the weight scale even in mode 1, where both
  // players are shown.
  void Day(int i, int month, int day, int16_t weight, int32_t calories = 0) {
    LiveWorkoutDiary.entries[i] = {PackDate(2026, month, day), 0, {weight, 0}, {calories, 0}};
  }
  testsupport::TempDir dir_;
};

TEST_F(GraphTest, WeightScaleRoundsOutwardByFifty) {
  Day(0, 3, 10, 700);
  Day(1, 3, 5, 600);
  Day(2, 2, 8, 650);
  AddSongToDiary(1);
  // The scale starts from 500, so the lightest weight, 600, does not set the bottom: 500 - 50 =
  // 450.
  EXPECT_EQ(WorkoutGraph.weightTop, 750);
  EXPECT_EQ(WorkoutGraph.weightBottom, 450);
  EXPECT_EQ(WorkoutGraph.entryCount, 3);
  EXPECT_EQ(WorkoutGraph.span, DayNumber(2026, 3, 10) - DayNumber(2026, 2, 8));
  EXPECT_EQ(WorkoutGraph.scroll, -1);
  EXPECT_EQ(WorkoutGraph.calorieTop, 100000);
  Day(0, 3, 10, 9980);
  Day(1, 3, 5, 20);
  AddSongToDiary(1);
  // 9980 + 50 rounds down to 10000 and is cut to 9990; 20 - 50 rounds down to -50 and is raised to
  // 0.
  EXPECT_EQ(WorkoutGraph.weightTop, 9990);
  EXPECT_EQ(WorkoutGraph.weightBottom, 0);
}

TEST_F(GraphTest, ASongIsFiledInTodaysEntryOnce) {
  Day(0, 3, 10, 700, 1000);
  playerRecords[0].stageStartCalories = 500;
  playerRecords[0].displayedCalories = 4500;
  AddSongToDiary(0);
  EXPECT_EQ(WorkoutGraph.songCalories[0], 4000);
  EXPECT_EQ(LiveWorkoutDiary.entries[0].calories[0], 5000);
  EXPECT_EQ(LiveWorkoutDiary.entries[0].calories[1], 0);  // player 2 sat out
  // The first call left 4500 as the snapshot, so from here the stage start of 500 no longer
  // counts.
  Profiles.consecutivePlay = 1;
  playerRecords[0].displayedCalories = 6000;
  AddSongToDiary(0);
  EXPECT_EQ(WorkoutGraph.songCalories[0], 1500);  // from the last snapshot
}

TEST_F(GraphTest, ZoomWrapsAndAnimates) {
  WorkoutGraphState& g = WorkoutGraph;
  g = WorkoutGraphState{};
  g.zoomLevel = 3;
  StepGraph(g, {.upPressed = true}, true);
  EXPECT_EQ(g.animation, 2);
  // The press was already frame 1, so seven more calls complete the eight. At i = 4 the window is
  // 14 + -7 * 128 / 256 = 11 days.
  for (int i = 1; i < kZoomFrames; ++i) {
    EXPECT_EQ(g.daysVisible, 14 + (7 - 14) * (i * 256 / 8) / 256) << i;
    StepGraph(g, {}, true);
  }
  EXPECT_EQ(g.animation, 0);
  EXPECT_EQ(g.zoomLevel, 0);  // 14 days up wraps to 7
  EXPECT_EQ(g.daysVisible, 7);
  for (int i = 0; i < kZoomFrames; ++i) StepGraph(g, {.downPressed = i == 0}, true);
  EXPECT_EQ(g.zoomLevel, 3);
  // A damaged level is brought back inside the table.
  g.zoomLevel = 200;
  StepGraph(g, {}, true);
  EXPECT_LT(g.zoomLevel, kZoomLevels);
}

TEST_F(GraphTest, ScrollRunsItsLevelsFramesAndStopsAtTheEnds) {
  WorkoutGraphState& g = WorkoutGraph;
  g = WorkoutGraphState{};
  g.scroll = -1;
  g.span = 10;
  g.daysVisible = 7;
  StepGraph(g, {.rightHeld = true}, true);  // already at today
  EXPECT_EQ(g.animation, 0);
  int frames = 0;
  StepGraph(g, {.leftHeld = true}, true);
  // Counting starts at 1 because the call that started the scroll also advanced it.
  for (frames = 1; g.animation != 0; ++frames) StepGraph(g, {}, true);
  EXPECT_EQ(frames, kScrollFrames[0]);
  EXPECT_EQ(g.scroll, 0);
  // This is the condition StepGraph applies to left: 10 - 7 + 1 = 4 still permits a step from 4,
  // so the scroll ends at 5.
  while (g.span - g.daysVisible + 1 >= g.scroll) {
    StepGraph(g, {.leftHeld = true}, true);
    while (g.animation != 0) StepGraph(g, {}, true);
  }
  EXPECT_EQ(g.scroll, 5);
  StepGraph(g, {.leftHeld = true}, false);  // not allowed: nothing starts
  EXPECT_EQ(g.animation, 0);
}

TEST_F(GraphTest, WeightKeyFlipsEachShownPlayersLine) {
  // The state must be the global one, since IsGraphPlayerShown takes the mode from there and not
  // from StepGraph's argument.
  WorkoutGraphState& g = WorkoutGraph;
  g = WorkoutGraphState{};
  StepGraph(g, {.weightKeyPressed = true}, true);
  EXPECT_EQ(g.weightLine[0], 1);
  EXPECT_EQ(g.weightLine[1], 0);  // player 2 takes no part after a song
  g.mode = 1;
  StepGraph(g, {.weightKeyPressed = true}, true);
  EXPECT_EQ(g.weightLine[0], 0);
  EXPECT_EQ(g.weightLine[1], 1);
}

}  // namespace
