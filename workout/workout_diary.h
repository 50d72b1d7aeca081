// The live workout diary: both players' workout settings and a dated list of body weight and
// calories. It is a record of its own beside the system save record, which carries only its
// first kDiaryHeadSize bytes. The same layout is stored inside the workout profile files.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kWorkoutDiarySize = 16068;
constexpr int kDiaryEntryCount = 1000;

struct WorkoutPlayerSettings {
  uint8_t goalKind;            // 0x00 0 none, 1 calories, 2 time
  int8_t thinningLevel;        // 0x01 0..2
  uint16_t playCount;          // 0x02
  int16_t reserved4;           // 0x04
  int16_t calorieGoal;         // 0x06 kcal
  int16_t timeGoal;            // 0x08 minutes
  uint16_t bodyWeight;         // 0x0A tenths
  uint8_t reserved12[4];       // 0x0C
  uint32_t calorieTotal;       // 0x10 thousandths of a kcal
  uint32_t exerciseTotals[3];  // 0x14
};
static_assert(sizeof(WorkoutPlayerSettings) == 32);

struct DiaryEntry {
  uint16_t date;  // PackedDate; 0 a free entry
  int16_t reserved;
  int16_t bodyWeight[2];
  int32_t calories[2];
};
static_assert(sizeof(DiaryEntry) == 16);

struct WorkoutDiary {
  uint8_t valid;                         // 0x00
  uint8_t padding;                       // 0x01
  uint16_t date;                         // 0x02 PackedDate of initialisation
  WorkoutPlayerSettings players[2];      // 0x04
  DiaryEntry entries[kDiaryEntryCount];  // 0x44 newest first
};
static_assert(sizeof(WorkoutDiary) == kWorkoutDiarySize);
static_assert(offsetof(WorkoutDiary, players) == 4);
static_assert(offsetof(WorkoutDiary, entries) == 68);

extern WorkoutDiary LiveWorkoutDiary;

// (year - 2000) << 9 | month << 5 | day for years 2000..2127; 0 outside them.
uint16_t PackDate(int year, int month, int day);
uint16_t TodayPackedDate();

// Cleared, valid, dated today, both players' goals and weight at their defaults.
void InitWorkoutDiary(WorkoutDiary* diary);

// Goal kinds and the settings items of the workout settings panels.
constexpr uint8_t kGoalNone = 0;
constexpr uint8_t kGoalCalories = 1;
constexpr uint8_t kGoalTime = 2;
constexpr int kItemWeight = 0;
constexpr int kItemGoalKind = 1;
constexpr int kItemGoalValue = 2;
constexpr int kItemThinning = 3;
constexpr int kItemProfile = 4;
constexpr int kItemAction = 5;

constexpr uint32_t kExerciseTotalCap = 99999999;
constexpr uint32_t kCalorieTotalCap = 999999999;

// Accessors of the live diary's settings of player 0 or 1.
uint16_t GetBodyWeight(int player);
// The goal when the player's goal kind is that goal, else -1.
int32_t GetCalorieGoal(int player);
int32_t GetTimeGoal(int player);
int GetStepThinningLevel(int player);
// Adds one step's calories to the player's running total (it stops at the u32 top).
void AddWorkoutCalories(int player, uint32_t calories);
// Adds to the three exercise totals, each capped; gives 0.
int AddExerciseTotals(int player, uint32_t a, uint32_t b, uint32_t c);
// One more song played: the play count rises (stopping at 65535), the total (already raised
// step by step) is capped, and the average per song is given. The stage's calories are in the
// total already.
uint32_t AddPlayAndGetAverage(int player, uint32_t stageCalories);
// 0 weight, 1 goal kind, 2 the current goal's value, 3 thinning level, 4 the diary's date.
int32_t GetWorkoutSettingValue(int player, int selector);
bool IsWorkoutSettingSkipped(int player, int item);
// One change of a settings item by `step` (-n..n); the weight moves only once it is shown.
void ChangeWorkoutSetting(int player, int item, int step, bool sound, bool weightShown);

// Days since a fixed origin, 1 January of year 1 being day 1.
int32_t DayNumber(int year, int month, int day);
int32_t DayNumberOfDate(uint16_t packedDate);
// The packed date of a day number, 0 outside 2000..2127.
uint16_t DateFromDayNumber(int32_t n);
// 0 Sunday .. 6 Saturday.
int WeekdayOfDayNumber(int32_t n);

// Entry lists of kDiaryEntryCount entries.
void PurgeOldDiaryEntries(DiaryEntry* entries, uint16_t today);
void SortDiaryEntries(DiaryEntry* entries);
int CountDiaryEntries(const DiaryEntry* entries);
void ShiftDiaryEntriesDown(DiaryEntry* entries);
