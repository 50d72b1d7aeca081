#include "workout/workout_diary.h"

#include <cstring>

#include "platform/win_time.h"

WorkoutDiary LiveWorkoutDiary;

namespace {
constexpr int16_t kDefaultCalorieGoal = 150;
constexpr int16_t kDefaultTimeGoal = 30;
constexpr uint16_t kDefaultBodyWeight = 1000;
}  // namespace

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
