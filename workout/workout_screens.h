// The workout screens the style-select round state runs in workout mode: the profile menu
// first, then the settings screen until every joined player has confirmed.
#pragma once

void WorkoutEnter();
// 1 when the settings screen has closed, else 0.
int WorkoutSettingsRun();
void WorkoutFinish();
// 0 running, 1 leave workout mode, 2 on to the settings screen.
int WorkoutProfileScreen();
// The profile menu back to its first state, as the style select's entry leaves it.
void ResetWorkoutProfileScreen();
