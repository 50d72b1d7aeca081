// The results screens: after each stage of a normal game, after the last stage and at the end of
// a nonstop course the stage results; when an endless game ends the endless results. Both are
// drawn once per frame on the 640x480 display into sprite layers 0, 1 and 2, timed by the
// session's screen frame: panels slide in, the grade fades in with a flash and sparkles, the
// judgement counts, the combo and the scores roll up digit by digit with a ticking sound, and
// the ranking code shows when a player earned one. They report when they are done so the
// session can move on. In workout mode the workout result screen takes the stage results' place.
#pragma once

#include <cstdint>

// 0 while the stage results animate; 1 once a player holds an arrow, Select or Start or a total
// score has finished rolling. In workout mode the workout result screen's report.
extern int32_t ResultsSettled;
// Frames, up to 16, since the main player's total score settled.
extern int32_t ResultsSparkleTimer;
// 0 animating, 1 after a new press, 2 after a new Start once it was 1 (done).
extern int32_t EndlessResultsState;
constexpr int kRankingCodeTextSize = 256;
// The first playing player's ranking code in two display lines, the second 39 bytes in.
extern char EndlessRankingCodeText[kRankingCodeTextSize];
constexpr int kRankingCodeSecondLine = 39;

void PrepareResultsScreen();
void CloseResultsScreen();
void DrawStageResults();

// The player's chart name and modifiers as one line; returns the next free quad.
int DrawModifierLine(int layer, int quad, int player, int x, int y);
int DrawEndlessModifierLine(int layer, int quad, int player, int x, int y);

void StartEndlessResults();
void ClearEndlessResultsState();
int IsEndlessResultsDone();
void DrawEndlessResults();

int FormatRankingCodeLines(char buffer[kRankingCodeTextSize]);
// The 32-digit endless total, a wider gap before every third digit; returns the next free quad.
int DrawBigScoreDigits(int layer, int quad, int x, int y);
// The rolling positions of `value`'s n digits at `time` (32 per digit; below 0 blank); 1 once
// every digit has settled.
int ComputeDigitRollPositions(uint32_t value, int32_t* out, int n, int time);
// A thin line under a result row and the black band behind it; returns quad + 2.
int AddResultRowBand(int layer, int quad, int width, int y, int large);

// The grade picture's class on the endless screen, from the endless stage count.
int EndlessGradeClass(int stageCount);

// Everything back to its start state (tests).
void ResetResultsScreen();
