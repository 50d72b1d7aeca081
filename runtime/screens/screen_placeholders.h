// Placeholders for the screens that are not in the build yet: the front end's dancer, music,
// difficulty, list and course selects, the stage song grid and the PC menu. Each ends at once
// with a decision, so the screen and round machines can be stepped through every state; each
// goes when its screen lands, and screenLinks then points at the real one.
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

// Stage song grid, nonstop orders.
void PlaceholderEnterStageSongGrid(void* context);
int PlaceholderStepStageSongGrid(void* context);
void PlaceholderLeaveStageSongGrid(void* context);
void PlaceholderPrepareNonstopOrders();

// PC menu.
void PlaceholderPcMenuInit();
int PlaceholderPcMenuInput();
void PlaceholderPcMenuDraw();
void PlaceholderReleasePcMenuArea();

// Play-screen services of the menus.
void PlaceholderSetScreenBrightness(int level);
void PlaceholderDrawScreenFrameLayer();

// The decisions the placeholders hand out in turn start again from the first.
void ResetScreenPlaceholders();
