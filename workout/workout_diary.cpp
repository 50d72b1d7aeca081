/*
 * Holds one global diary of two players' workout settings and totals plus a fixed list of dated
 * entries, with the date arithmetic that list needs. The settings functions reach a player through
 * one masked lookup and clamp, wrap or cap what they change. Dates are packed so that comparing
 * the numbers compares the days and 0 means no date; sorting and purging rest on both. Purging
 * cuts at the first old entry, so the list has to be sorted newest first by then.
 */
#include "workout/workout_diary.h"

#include <cstring>
#include <utility>

#include "pc_psx/sound_effects.h"
#include "platform/win_time.h"

WorkoutDiary LiveWorkoutDiary;

namespace {
constexpr int16_t kDefaultCalorieGoal = 150;
constexpr int16_t kDefaultTimeGoal = 30;
constexpr uint16_t kDefaultBodyWeight = 1000;
}  // namespace

// The year takes the top 7 bits, the month 4 and the day 5: 1 March 2005 is 5 << 9 | 3 << 5 | 1 =
// 2657. The smallest real date is 33, which leaves 0 free to mean no date.
uint16_t PackDate(int year, int month, int day) {
  if (year < 2000 || year > 2127 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  return static_cast<uint16_t>((year - 2000) << 9 | month << 5 | day);
}

uint16_t TodayPackedDate() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return PackDate(now.wYear, now.wMonth, now.wDay);
}

void InitWorkoutDiary(WorkoutDiary* diary) {
  if (diary == nullptr) return;
  std::memset(diary, 0, sizeof *diary);
  diary->valid = 1;
  diary->date = TodayPackedDate();
  for (WorkoutPlayerSettings& s : diary->players) {
    s.calorieGoal = kDefaultCalorieGoal;
    s.timeGoal = kDefaultTimeGoal;
    s.bodyWeight = kDefaultBodyWeight;
  }
}

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kSoundItemStep = 776;
constexpr int kSoundValueStep = 785;

// Only the low bit of the player number counts, so the index stays within the two players for any
// argument.
WorkoutPlayerSettings& Live(int player) {
  return LiveWorkoutDiary.players[player & 1];
}
bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int YearDays(int y) {
  return IsLeap(y) ? 366 : 365;
}
int MonthDays(int y, int month) {
  return month == 2 && IsLeap(y) ? 29 : kMonthDays[month - 1];
}
// C++ remainders keep the sign, so -1 % 3 is -1; adding 3 turns it into 2.
int Wrap3(int value) {
  return ((value % 3) + 3) % 3;
}
int ClampInt(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

}  // namespace

uint16_t GetBodyWeight(int player) {
  return Live(player).bodyWeight;
}
int32_t GetCalorieGoal(int player) {
  const WorkoutPlayerSettings& s = Live(player);
  return s.goalKind == kGoalCalories ? s.calorieGoal : -1;
}
int32_t GetTimeGoal(int player) {
  const WorkoutPlayerSettings& s = Live(player);
  return s.goalKind == kGoalTime ? s.timeGoal : -1;
}
int GetStepThinningLevel(int player) {
  return Live(player).thinningLevel;
}

void AddWorkoutCalories(int player, uint32_t calories) {
  uint32_t& total = Live(player).calorieTotal;
  // Compares with the room left before adding, as the sum itself could wrap in 32 bits.
  total = calories > UINT32_MAX - total ? UINT32_MAX : total + calories;
}

int AddExerciseTotals(int player, uint32_t a, uint32_t b, uint32_t c) {
  const uint32_t amounts[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    uint32_t& total = Live(player).exerciseTotals[i];
    const uint64_t sum = static_cast<uint64_t>(total) + amounts[i];
    total = sum > kExerciseTotalCap ? kExerciseTotalCap : static_cast<uint32_t>(sum);
  }
  return 0;
}

uint32_t AddPlayAndGetAverage(int player, uint32_t) {
  WorkoutPlayerSettings& s = Live(player);
  // Counting first keeps the divisor below at 1 or more.
  if (s.playCount != UINT16_MAX) ++s.playCount;
  if (s.calorieTotal > kCalorieTotalCap) s.calorieTotal = kCalorieTotalCap;
  return s.calorieTotal / s.playCount;
}

int32_t GetWorkoutSettingValue(int player, int selector) {
  const WorkoutPlayerSettings& s = Live(player);
  switch (selector) {
    case 0:
      return s.bodyWeight;
    case 1:
      return s.goalKind;
    case 2:
      return s.goalKind == kGoalCalories ? s.calorieGoal
             : s.goalKind == kGoalTime   ? s.timeGoal
                                         : s.reserved4;
    case 3:
      return s.thinningLevel;
    case 4:
      return LiveWorkoutDiary.date;
    default:
      return 0;
  }
}

bool IsWorkoutSettingSkipped(int player, int item) {
  return item == kItemGoalValue && Live(player).goalKind == kGoalNone;
}

void ChangeWorkoutSetting(int player, int item, int step, bool sound, bool weightShown) {
  WorkoutPlayerSettings& s = Live(player);
  switch (item) {
    case kItemWeight:
      if (weightShown)
        s.bodyWeight = static_cast<uint16_t>(ClampInt(s.bodyWeight + step, 10, 9990));
      break;
    case kItemGoalKind:
      if (step != 0) s.goalKind = static_cast<uint8_t>(Wrap3(s.goalKind + (step > 0 ? 1 : -1)));
      break;
    case kItemGoalValue:
      if (s.goalKind == kGoalCalories)
        s.calorieGoal = static_cast<int16_t>(ClampInt(s.calorieGoal + 10 * step, 10, 1000));
      else if (s.goalKind == kGoalTime)
        s.timeGoal = static_cast<int16_t>(ClampInt(s.timeGoal + step, 1, 120));
      break;
    case kItemThinning:
      if (step != 0)
        s.thinningLevel = static_cast<int8_t>(Wrap3(s.thinningLevel + (step > 0 ? 1 : -1)));
      break;
    default:
      break;
  }
  // The sound follows the item and the step alone, so a value already at its limit still gives
  // one, as do the profile and action items, which change nothing here.
  if (step == 0 || !sound) return;
  if (item == kItemWeight || item == kItemGoalValue)
    PlaySound(kSoundValueStep);
  else if (item >= kItemGoalKind && item <= kItemAction)
    PlaySound(kSoundItemStep);
}

int32_t DayNumber(int year, int month, int day) {
  const int32_t y = year - 1;
  int32_t n = 365 * y + y / 4 - y / 100 + y / 400;
  for (int m = 1; m < month && m <= 12; ++m) n += kMonthDays[m - 1];
  n += day;
  // The loop counts February as 28 days, so a leap year's extra day is added once the date is past
  // February.
  if (month > 2 && IsLeap(year)) ++n;
  return n;
}

int32_t DayNumberOfDate(uint16_t d) {
  return DayNumber(2000 + (d >> 9), d >> 5 & 15, d & 31);
}

uint16_t DateFromDayNumber(int32_t n) {
  // Outside the packed years there is no date; the bound also keeps the walk short.
  if (n < DayNumber(2000, 1, 1) || n >= DayNumber(2128, 1, 1)) return 0;
  // Dividing by 366 never overshoots the year, which matters because the walk only goes forward:
  // day 730120, 1 January 2000, starts at 1994 and steps up six years.
  int year = n / 366;
  int32_t rest = n - DayNumber(year, 1, 1) + 1;  // day of `year`, 1-based
  while (rest > YearDays(year)) rest -= YearDays(year++);
  int month = 1;
  while (month < 12 && rest > MonthDays(year, month)) rest -= MonthDays(year, month++);
  return PackDate(year, month, rest);
}

// 1 January 2000 was a Saturday, hence the 6. Earlier days can give a negative remainder: 24
// December 1999 gives -8 + 6 = -2, lifted to 5, a Friday.
int WeekdayOfDayNumber(int32_t n) {
  const int32_t w = (n - DayNumber(2000, 1, 1) + 6) % 7;
  return w < 0 ? w + 7 : w;
}

// An entry exactly 366 days old goes too. Free entries have date 0 and also end the scan, so in a
// sorted list everything from there on is old or free.
void PurgeOldDiaryEntries(DiaryEntry* entries, uint16_t today) {
  const uint16_t cutOff = DateFromDayNumber(DayNumberOfDate(today) - 366);
  for (int i = 0; i < kDiaryEntryCount; ++i) {
    if (entries[i].date > cutOff) continue;
    std::memset(&entries[i], 0, sizeof(DiaryEntry) * (kDiaryEntryCount - i));
    return;
  }
}

void SortDiaryEntries(DiaryEntry* entries) {
  for (int i = 0; i < kDiaryEntryCount; ++i) {
    DiaryEntry& e = entries[i];
    if (e.date == 0 || (e.bodyWeight[0] == 0 && e.bodyWeight[1] == 0)) e = DiaryEntry{};
  }
  for (int i = 0; i < kDiaryEntryCount; ++i) {
    int best = i;
    for (int j = i + 1; j < kDiaryEntryCount; ++j)
      if (entries[j].date > entries[best].date) best = j;
    if (best != i) std::swap(entries[i], entries[best]);
  }
}

int CountDiaryEntries(const DiaryEntry* entries) {
  int n = 0;
  for (int i = 0; i < kDiaryEntryCount; ++i) n += entries[i].date != 0 ? 1 : 0;
  return n;
}

void ShiftDiaryEntriesDown(DiaryEntry* entries) {
  // The ranges overlap, which memmove allows and memcpy does not. Entry 0 stays as a copy for the
  // caller to overwrite.
  std::memmove(&entries[1], &entries[0], sizeof(DiaryEntry) * (kDiaryEntryCount - 1));
}
