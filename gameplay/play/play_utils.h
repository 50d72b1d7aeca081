// Small routines shared by the play core, the game session, the result screens and the
// practice and workout modes: scene tests, chart position to music time over player 1's
// tempo points, the current tempo, the workout goal counters and exercise totals, step
// thinning, grade classes, two numeric helpers and the music-restart step machine.
#pragma once

#include <cstdint>

int IsPracticeScene();
int IsLessonTrainingEditScene();
int IsPlaySceneFlagSet();
void UpdatePlaySceneFlag();
int IsJudgingAllowed();
void ClearPlayerPresenceFlags();
void SetPlayerPresenceFlags();
// The practice modes start play on their own path: the pair of presence bytes the play core
// records each frame is cleared, so the pad layer sees no player until the first play frame.
void ClearPlayFlagPair();
// Constant queries other modules take as answers.
int ReturnTrue();
int ReturnFalse();
uint32_t GetDoublePadMask();
void ResetPlayersInactive();

int16_t ChartPositionToTime(int32_t position);
int GetCurrentBpm();

void InitWorkoutGoals();
void SpendCalorieGoal(int player, int32_t amount);
void SpendTimeGoal(int player);
void ThinStepChart(int player, int level);
void AddWorkoutExerciseTotals(int player);

int GetGradeClass(int grade, int player);
int CountDecimalDigits(uint32_t value);
int32_t ClampValue(int32_t low, int32_t value, int32_t high);

// Music restart: 0 fade out, 1 wait for silence, 2 start at the restart point, 3 wait for
// the position, 4 playing.
enum class BgmRestartStep : int32_t {
  FadeOut = 0,
  WaitSilence = 1,
  Start = 2,
  WaitPosition = 3,
  Playing = 4,
};

struct BgmRestartState {
  BgmRestartStep step;
  int32_t frames;
};

extern BgmRestartState bgmRestart;

int ResetBgmRestart();
int StepBgmRestart(int musicEntry);
