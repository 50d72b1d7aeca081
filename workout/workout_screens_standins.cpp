// Stand-ins for the workout profile menu and settings screen, which are not in the build yet:
// each keeps its real name and result and goes straight on, so workout mode starts its session
// with the profiles as they are. This file goes when those screens land.
#include "workout/workout_screens.h"

void WorkoutEnter() {}
int WorkoutSettingsRun() {
  return 1;
}
void WorkoutFinish() {}
int WorkoutProfileScreen() {
  return 2;
}
void ResetWorkoutProfileScreen() {}
