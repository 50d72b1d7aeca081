// Placeholders for the screens that are not in the build yet: the front end's dancer, music,
// difficulty, list and course selects and the PC menu. Each ends at once with a decision, so
// the screen and round machines can be stepped through every state; each goes when its screen
// lands, and screenLinks then points at the real one.
#pragma once

// Front end.
void PlaceholderEnterDancerSelect();
int PlaceholderRunDancerSelect();
void PlaceholderLeaveDancerSelect();
void PlaceholderEnterMusicSelect(void* list);
int PlaceholderRunMusicSelect(void* list);
int PlaceholderLeaveMusicSelect();
void PlaceholderEnterDifficultySelect();
int PlaceholderRunDifficultySelect();
void PlaceholderLeaveDifficultySelect();
void PlaceholderEnterListSelect(void* list);
int PlaceholderRunListSelect(void* list);
void PlaceholderLeaveListSelect();
void PlaceholderEnterCourseSelect(void* list);
int PlaceholderRunCourseSelect(void* list);
void PlaceholderLeaveCourseSelect();

// Nonstop orders.
void PlaceholderPrepareNonstopOrders();

// PC menu.
void PlaceholderPcMenuInit();
int PlaceholderPcMenuInput();
void PlaceholderPcMenuDraw();
void PlaceholderReleasePcMenuArea();

// The decisions the placeholders hand out in turn start again from the first.
void ResetScreenPlaceholders();
