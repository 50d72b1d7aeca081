#include "gameplay/session/session_links.h"

namespace {

// The nonstop-order list and the edit catalogue's course stages are not in the build yet: no
// order names a song, and an order's entry changes none of a stage's settings.
const SongRecord* NoOrderSong(int, int) {
  return nullptr;
}
int KeepCourseSettings(int, int, int, int, StageSettings*) {
  return 0;
}

// The workout records are not in the build yet: nothing is kept of a play, a stage's average is
// its own calories, and the workout result screen closes at once.
void NoPlayRecord() {}
uint32_t OwnCalories(int, uint32_t calories) {
  return calories;
}
void NoWorkoutScreen() {}
int32_t WorkoutScreenClosed() {
  return 1;
}

// The ranking-code builders are not in the build yet: no code is made, every code is empty.
void NoSongCode(int, const char*, int, int, int, int, uint32_t) {}
void NoEndlessCode(int, int, int, const int16_t*) {}
const char* EmptyCode(int) {
  return "";
}

// Endless mode is not in the build yet: its hooks leave the session's records as they are, a
// next stage is ready at once, every option reads 0, and the total stays 0.
void NoEndlessChange() {}
int ReturnsZero() {
  return 0;
}
int ReturnsOne() {
  return 1;
}
const SongRecord* NoEndlessSong() {
  return nullptr;
}
constexpr int16_t kZeroTotal[16] = {};
const int16_t* ZeroTotal() {
  return kZeroTotal;
}

constexpr SessionLinks kStartLinks = {
    .GetOrderEntrySong = NoOrderSong,
    .ApplyCourseStage = KeepCourseSettings,
    .AppendPlayRecord = NoPlayRecord,
    .AddPlayAndGetAverage = OwnCalories,
    .WorkoutScreenInit = NoWorkoutScreen,
    .WorkoutResultRun = WorkoutScreenClosed,
    .RestartWorkoutGoalCounters = NoPlayRecord,
    .MakeSongRankingCode = NoSongCode,
    .MakeEndlessRankingCode = NoEndlessCode,
    .GetRankingCode = EmptyCode,
    .ApplyEndlessSettings = NoEndlessChange,
    .AdvanceEndlessStage = NoEndlessChange,
    .IsEndlessBreakStage = ReturnsZero,
    .RunEndlessBreak = ReturnsOne,
    .GetNextEndlessSong = NoEndlessSong,
    .GetEndlessStyleOption = ReturnsZero,
    .GetEndlessDifficultyOption = ReturnsZero,
    .IsEndlessBreakOn = ReturnsZero,
    .UpdateEndlessBestRecord = ReturnsZero,
    .GetEndlessStage = ReturnsZero,
    .GetEndlessTotal = ZeroTotal,
};

}  // namespace

// Constant-initialized, so every slot holds its start value before any code runs.
constinit SessionLinks sessionLinks = kStartLinks;

void ResetSessionLinks() {
  sessionLinks = kStartLinks;
}
