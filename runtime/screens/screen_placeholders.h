// Placeholders for the screens that are not in the build yet: the front end's attract, menu and
// select screens and the PC menu. Each ends at once with a decision, so the screen and round
// machines can be stepped through every state; each goes when its screen lands, and screenLinks
// then points at the real one.
#pragma once

// Front end.
void PlaceholderEnterAttract(void* record);
void PlaceholderRunAttract(void* record);
int PlaceholderIsAttractStartEnabled();
void PlaceholderLeaveAttract(void* record);
void PlaceholderEnterMainMenu();
int PlaceholderRunMainMenu();
void PlaceholderReleaseTitleVram();
void PlaceholderStartTitleLoadJob();
void PlaceholderEnterStyleSelect(void* record);
int PlaceholderRunStyleSelect(void* record);
void PlaceholderLeaveStyleSelect();
void PlaceholderEnterDifficultySelect();
int PlaceholderRunDifficultySelect();
void PlaceholderLeaveDifficultySelect();
int PlaceholderUploadCautionImages();
void PlaceholderDrawCautionScreen(int brightness);
void PlaceholderResetShutterWipe();
bool PlaceholderStepShutterWipe();

// PC menu.
void PlaceholderPcMenuInit();
int PlaceholderPcMenuInput();
void PlaceholderPcMenuDraw();
void PlaceholderReleasePcMenuArea();

// The decisions the placeholders hand out in turn start again from the first.
void ResetScreenPlaceholders();
