// The play screen: what surrounds the play field while a stage runs. The background (the song's
// background animation, or the danger background when the players' life runs low), the state
// overlays of the stage intro, the lead-in, the stage end and the demonstration, the stage label,
// the chart-name line and the score lines. Also three drawing routines other screens use: the
// screen-frame layer, the full-screen brightness and a scrolling tiled background.
#pragma once

#include <cstdint>

// Per player the nine score digit columns, 32 per digit.
extern int32_t PlayScoreRolls[2][9];
// The rolls back at zero (tests and start-up).
void ResetPlayScreen();

// When play starts: the field's graphics and the dance stage, the stamps' white flash palette,
// the score rolls cleared.
void SetUpPlayScreen();
// One frame, at the end of every play frame.
void DrawPlayScreen();
// When play ends: the dancers released.
void ClosePlayScreen();

void DrawScreenFrameLayer();
void DrawResultsHeaderBar();
void SetScreenBrightness(int level);
void DrawTiledBackground(int layer, int depth, int brightness, int xOffset, int yOffset,
                         const char* imageName);

// Parts of the frame, for the screens and tests that draw them alone. Each takes sprite layer
// 3's next free quad and returns the next one.
// Opening (kind 0 from the centre, 2 at the lead-in) or closing (kind 1) bars, `frame` frames
// after they started.
int DrawShutterBars(int quad, int kind, int frame);
// The song's title and subtitle, centred, at brightness 0..128.
int DrawSongTitle(int quad, int brightness);
// Splits a title at its first "(" into the title and the subtitle (blanks trimmed, the subtitle
// up to its last ")"); the buffers hold `size` bytes each.
void SplitSongTitle(const char* full, char* title, char* subtitle, int size);
int DrawStageLabel(int quad);
int DrawScoreLines(int quad);
// Whether the danger background shows this frame, and the average-life value it uses.
int PlayScreenLifeLevel();
bool IsDangerShown(int lifeLevel);
