/*
 * Checks the diary's date packing and day arithmetic, the upkeep of its entry list, and the limits
 * on settings and totals. The date tests call pure functions; the others work on the global live
 * diary, which the fixture initialises afresh before each test so that nothing carries over. Their
 * expected values rest on the defaults set there: 150 kcal, 30 minutes and a weight of 1000.
 */
#include "workout/workout_diary.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

uint16_t D(int y, int m, int d) {
  return PackDate(y, m, d);
}

class WorkoutDiaryTest : public ::testing::Test {
 protected:
  void SetUp() override { InitWorkoutDiary(&LiveWorkoutDiary); }
  WorkoutPlayerSettings& P(int p) { return LiveWorkoutDiary.players[p]; }
};

// Both ends of the range: 1 << 5 | 1 is 33, and 127 << 9 | 12 << 5 | 31 is 65439, which still fits
// 16 bits. One day beyond either end gives 0.
TEST(PackedDate, PacksYearMonthDay) {
  EXPECT_EQ(D(2000, 1, 1), 33);
  EXPECT_EQ(D(2127, 12, 31), 65439);
  EXPECT_EQ(D(1999, 12, 31), 0);
  EXPECT_EQ(D(2128, 1, 1), 0);
}

// The cases sit where leap handling can slip by a day: on a leap day, right after one, on 1 March
// of a century year without one, and on the last day of a year.
TEST(DayNumbers, RoundTripAndEdges) {
  struct Case {
    int y, m, d;
  } const cases[] = {{2000, 1, 1}, {2000, 2, 29},  {2000, 3, 1},   {2004, 2, 29},
                     {2100, 3, 1}, {2005, 12, 31}, {2127, 12, 31}, {2026, 12, 27}};
  for (const Case& c : cases) {
    const int32_t n = DayNumber(c.y, c.m, c.d);
    EXPECT_EQ(DateFromDayNumber(n), D(c.y, c.m, c.d)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(DayNumberOfDate(D(c.y, c.m, c.d)), n);
  }
  EXPECT_EQ(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 28), 2);  // 2000 is a leap year
  EXPECT_EQ(DayNumber(2100, 3, 1) - DayNumber(2100, 2, 28), 1);  // 2100 is not
  EXPECT_EQ(DateFromDayNumber(DayNumber(1999, 6, 1)), 0);
  EXPECT_EQ(DateFromDayNumber(DayNumber(2128, 1, 1)), 0);
  // Far-out values must be turned away by the range check before the year-by-year walk starts.
  EXPECT_EQ(DateFromDayNumber(INT32_MAX), 0);
  EXPECT_EQ(DateFromDayNumber(-5), 0);
}

TEST(DayNumbers, Weekdays) {
  EXPECT_EQ(WeekdayOfDayNumber(DayNumber(2000, 1, 1)), 6);  // Saturday
  EXPECT_EQ(WeekdayOfDayNumber(DayNumber(2000, 1, 2)), 0);  // Sunday
  EXPECT_EQ(WeekdayOfDayNumber(DayNumber(2026, 12, 27)), 0);
  EXPECT_EQ(WeekdayOfDayNumber(DayNumber(1999, 12, 31)), 5);  // before the origin, still 0..6
}

// 366 days before 1 March 2005 is 29 February 2004. The entry of that day is cleared and the one
// of the next day stays, so the cut is inclusive.
TEST_F(WorkoutDiaryTest, PurgeCutsAt366DaysBefore) {
  DiaryEntry* e = LiveWorkoutDiary.entries;
  e[0].date = D(2005, 2, 1);
  e[1].date = D(2004, 3, 1);
  e[2].date = D(2004, 2, 29);
  e[3].date = D(2004, 5, 1);  // out of order: cleared with everything after the cut
  e[3].bodyWeight[0] = 600;
  PurgeOldDiaryEntries(e, D(2005, 3, 1));
  EXPECT_EQ(e[0].date, D(2005, 2, 1));
  EXPECT_EQ(e[1].date, D(2004, 3, 1));
  EXPECT_EQ(e[2].date, 0);
  EXPECT_EQ(e[3].date, 0);
  EXPECT_EQ(e[3].bodyWeight[0], 0);
  EXPECT_EQ(CountDiaryEntries(e), 2);
}

// Entry 3 is left free between used ones, so the sort also has to close gaps. A weight from either
// player is enough to keep a day: the entry of 7 January has only player 1's.
TEST_F(WorkoutDiaryTest, SortClearsEmptyDaysAndOrdersNewestFirst) {
  DiaryEntry* e = LiveWorkoutDiary.entries;
  e[0] = {D(2020, 1, 5), 0, {600, 0}, {1, 0}};
  e[1] = {D(2020, 1, 9), 0, {0, 0}, {5, 5}};  // no weight: cleared
  e[2] = {D(2020, 1, 7), 0, {0, 610}, {2, 0}};
  e[4] = {D(2020, 1, 8), 0, {620, 0}, {3, 0}};
  e[5] = {0, 0, {700, 0}, {9, 0}};  // no date: cleared
  SortDiaryEntries(e);
  EXPECT_EQ(e[0].date, D(2020, 1, 8));
  EXPECT_EQ(e[1].date, D(2020, 1, 7));
  EXPECT_EQ(e[1].bodyWeight[1], 610);
  EXPECT_EQ(e[2].date, D(2020, 1, 5));
  EXPECT_EQ(CountDiaryEntries(e), 3);
  // The weights of cleared entries, such as the 700 without a date, must be gone and not merely
  // moved behind the used ones.
  for (int i = 3; i < kDiaryEntryCount; ++i) ASSERT_EQ(e[i].bodyWeight[0], 0) << i;
}

TEST_F(WorkoutDiaryTest, ShiftMovesDownAndLosesTheLast) {
  DiaryEntry* e = LiveWorkoutDiary.entries;
  e[0].date = 1;
  e[998].date = 998;
  e[999].date = 999;
  ShiftDiaryEntriesDown(e);
  EXPECT_EQ(e[0].date, 1);  // kept until the caller writes it
  EXPECT_EQ(e[1].date, 1);
  EXPECT_EQ(e[999].date, 998);
}

TEST_F(WorkoutDiaryTest, GoalsGiveMinusOneUnlessTheirKindIsChosen) {
  struct Case {
    uint8_t kind;
    int32_t calories, time;
    bool valueSkipped;
  } const cases[] = {
      {kGoalNone, -1, -1, true}, {kGoalCalories, 150, -1, false}, {kGoalTime, -1, 30, false}};
  for (const Case& c : cases) {
    P(0).goalKind = c.kind;
    EXPECT_EQ(GetCalorieGoal(0), c.calories);
    EXPECT_EQ(GetTimeGoal(0), c.time);
    EXPECT_EQ(IsWorkoutSettingSkipped(0, kItemGoalValue), c.valueSkipped);
    EXPECT_FALSE(IsWorkoutSettingSkipped(0, kItemThinning));
  }
  P(1).goalKind = kGoalTime;
  EXPECT_EQ(GetWorkoutSettingValue(1, 2), 30);
  EXPECT_EQ(GetWorkoutSettingValue(1, 0), 1000);
  EXPECT_EQ(GetWorkoutSettingValue(1, 4), LiveWorkoutDiary.date);
}

TEST_F(WorkoutDiaryTest, ChangingSettingsClampsAndWraps) {
  ChangeWorkoutSetting(0, kItemWeight, 4, false, false);
  EXPECT_EQ(P(0).bodyWeight, 1000);  // not shown yet
  ChangeWorkoutSetting(0, kItemWeight, 4, false, true);
  EXPECT_EQ(P(0).bodyWeight, 1004);
  P(0).bodyWeight = 9988;
  ChangeWorkoutSetting(0, kItemWeight, 4, false, true);
  EXPECT_EQ(P(0).bodyWeight, 9990);
  P(0).bodyWeight = 12;
  ChangeWorkoutSetting(0, kItemWeight, -4, false, true);
  EXPECT_EQ(P(0).bodyWeight, 10);

  // From no goal (0) one step back wraps to time (2), and one step forward wraps to 0 again.
  ChangeWorkoutSetting(0, kItemGoalKind, -1, false, true);
  EXPECT_EQ(P(0).goalKind, kGoalTime);
  ChangeWorkoutSetting(0, kItemGoalKind, 1, false, true);
  EXPECT_EQ(P(0).goalKind, kGoalNone);
  ChangeWorkoutSetting(0, kItemGoalValue, 1, false, true);  // no goal: nothing
  EXPECT_EQ(P(0).calorieGoal, 150);
  EXPECT_EQ(P(0).timeGoal, 30);
  P(0).goalKind = kGoalCalories;
  P(0).calorieGoal = 995;
  ChangeWorkoutSetting(0, kItemGoalValue, 1, false, true);
  EXPECT_EQ(P(0).calorieGoal, 1000);
  P(0).goalKind = kGoalTime;
  P(0).timeGoal = 2;
  ChangeWorkoutSetting(0, kItemGoalValue, -2, false, true);
  EXPECT_EQ(P(0).timeGoal, 1);
  ChangeWorkoutSetting(0, kItemThinning, -1, false, true);
  EXPECT_EQ(P(0).thinningLevel, 2);
  EXPECT_EQ(P(1).bodyWeight, 1000);  // the other player is untouched
}

TEST_F(WorkoutDiaryTest, PlayAverageCapsTheTotalFirst) {
  P(0).calorieTotal = 1500000000u;
  EXPECT_EQ(AddPlayAndGetAverage(0, 5000), 999999999u);
  EXPECT_EQ(P(0).playCount, 1);
  P(1).calorieTotal = 9000;
  P(1).playCount = 2;
  // 9000 over three plays is 3000; had the passed 3000 been added to the total, the average would
  // be 4000.
  EXPECT_EQ(AddPlayAndGetAverage(1, 3000), 3000u);
  P(1).playCount = 65535;
  AddPlayAndGetAverage(1, 0);
  EXPECT_EQ(P(1).playCount, 65535);
}

TEST_F(WorkoutDiaryTest, TotalsSaturate) {
  P(0).exerciseTotals[1] = 99999990;
  // 99999990 + 20 passes the cap, and the third amount does so even from 0.
  EXPECT_EQ(AddExerciseTotals(0, 5, 20, 0xFFFFFFFFu), 0);
  EXPECT_EQ(P(0).exerciseTotals[0], 5u);
  EXPECT_EQ(P(0).exerciseTotals[1], kExerciseTotalCap);
  EXPECT_EQ(P(0).exerciseTotals[2], kExerciseTotalCap);
  // Only 15 are left below the top, so adding 100 has to stop there instead of wrapping round to
  // 84.
  P(1).calorieTotal = 0xFFFFFFF0u;
  AddWorkoutCalories(1, 100);
  EXPECT_EQ(P(1).calorieTotal, 0xFFFFFFFFu);
  AddWorkoutCalories(0, 250);
  EXPECT_EQ(P(0).calorieTotal, 250u);
}

}  // namespace
