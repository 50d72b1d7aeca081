// The workout readouts of the play screen: the calories burned this stage on a seven-digit
// rolling counter per playing side, the session's play time as a clock, and the number of the
// stage about to be played as an ordinal ("1st", "2nd", "3rd", "4th" ...). All three go
// straight into the ordering table at entry 5.
#pragma once

#include <cstdint>

#include "gameplay/play/player_records.h"

constexpr int kCalorieDrumCount = 7;

// Per player the drum positions, millions digit first: 32 per digit, 0..319 (digit = position
// >> 5, the low 5 bits the roll towards the next digit).
extern int32_t CalorieDrums[kPlayerCount][kCalorieDrumCount];

// All drums to 0 (at every play start).
void ResetCalorieDrums();
// Per playing player the frame, the label, the drums rolled one step and the digits.
void DrawWorkoutCalories();
// The seven rolling digits with a decimal point after the fourth; leading zeros dim.
void DrawCalorieDigits(int x, int y, const int32_t drums[kCalorieDrumCount]);
// The play-time clock at the top centre.
void DrawWorkoutPlayTime();
// The stage-ordinal box centred on x.
void DrawStageOrdinal(int x, int y, int entry);

// The suffix of stage n: 0 "st", 1 "nd", 2 "rd", 3 "th".
int StageOrdinalSuffix(int n);
