// Calories as three everyday measures (thousandths of a mile walked, times climbed, meters
// swum), and the logic of the dated graph of body weight and daily calories: filing a song in
// today's diary entry, the scales, the zoom and scroll controls.
#pragma once

#include <cstdint>

#include "workout/workout_diary.h"

// ((6 x E) / ((F x k) / 256)) x m / 60, capped at 9,999,999; kind 0..2. 0 for a weight
// factor too small to divide by.
uint32_t ExerciseConversion(uint32_t calories, uint32_t weightFactor, int kind);
// The three totals of a calorie total E: (E x 1536 / (F x k)) x m / 60 for each measure.
void ExerciseTotalsOf(uint32_t calories, uint32_t weightFactor, uint32_t out[3]);
// Of the calorie total in the player's profile buffer, with the player's weight factor.
void ComputeExerciseConversions(int player, uint32_t out[3]);

constexpr int kZoomLevels = 4;
extern const int32_t kZoomDays[kZoomLevels];      // 7, 60, 30, 14
extern const int32_t kScrollFrames[kZoomLevels];  // 7, 1, 3, 5
constexpr int32_t kZoomFrames = 8;
constexpr int32_t kCalorieTopCap = 2000000000;  // the graph's calorie scale stops here

struct WorkoutGraphState {
  uint8_t mode;           // 0 after a song, 1 chart viewing
  uint8_t animation;      // 0 none, 1 scroll, 2 zoom
  uint8_t weightLine[2];  // 1 shows that player's weight line
  uint8_t zoomLevel;      // 0..3
  int32_t animationFrame;
  int32_t progress;   // 0..256
  int32_t direction;  // -1 or 1
  int32_t scroll;     // days back from today; -1 at the start
  int32_t entryCount;
  int32_t newestDay;
  int32_t daysVisible;
  int32_t span;
  int32_t weightTop, weightBottom;    // tenths
  int32_t calorieTop, calorieBottom;  // thousandths of a kcal
  int32_t songCalories[2];
};

extern WorkoutGraphState WorkoutGraph;

struct GraphInput {
  bool upPressed = false;
  bool downPressed = false;
  bool rightHeld = false;
  bool leftHeld = false;
  bool weightKeyPressed = false;
};

// Files this song's calories (mode 0) and prepares the ranges of the graph.
void AddSongToDiary(int mode);
bool IsGraphPlayerShown(int player);
// One frame of the graph's controls; `allowed` false lets running animations finish.
void StepGraphInput(bool allowed);
void StepGraph(WorkoutGraphState& g, GraphInput in, bool allowed);
// The calorie scale's top for the largest value in the window.
int32_t CalorieScaleTop(int32_t top, int32_t bottom, uint32_t largest);
// The player's weight on `day` between two entries, 0 when they are the same day.
int32_t InterpolateWeight(int player, int32_t day, const DiaryEntry& newer,
                          const DiaryEntry& older);
