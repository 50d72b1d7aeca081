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
