// The endless-mode score: a total that runs to dozens of digits, held as a decimal big number
// of base-10000 groups, the points each PERFECT or GREAT adds (they grow with the combo, the
// stage and a stage multiplier), the rolling 24- or 32-column score line of the play screen and
// its stage label ("1st", "2nd", ... in a box).
#pragma once

#include <cstdint>

// 16 groups, least significant first; a normalised group holds 0..9999. The arithmetic works on
// the low size / 4 groups for a size in decimal digits (the game always passes 40).
constexpr int kBigGroups = 16;
constexpr int kBigDigits = 40;
struct BigNumber {
  int16_t group[kBigGroups];
};
static_assert(sizeof(BigNumber) == 32);

// Each returns 0 unless said; `out` may be `a` or `b`.
int BigFromInt(BigNumber* out, uint32_t value);
// out = (a + b) mod 10000^(size / 4).
int BigAdd(const BigNumber* a, const BigNumber* b, BigNumber* out, int size);
// out = (a x b) mod 10^size.
int BigMul(const BigNumber* a, const BigNumber* b, BigNumber* out, int size);
// out = a / divisor, truncating; returns the remainder (0, with out = a, for a divisor below 1).
int BigDivSmall(const BigNumber* a, BigNumber* out, int16_t divisor, int size);
// Decimal digits of the low ten groups, 1..40 (1 for zero).
int BigDigitCount(const BigNumber* a);
// The most significant non-zero group among groups 9..0; 0 for zero.
int BigTopGroup(const BigNumber* a);

// 2^n for n in 1..30, else 1.
int32_t PowerOfTwo(int n);
// 1 up to stage 15, then doubling every 16 stages with a linear step in between up to 65,535 at
// stage 256, then 2048 more a stage.
int32_t EndlessStageMultiplier(int n);

constexpr int kEndlessColumns = 24;
constexpr int kEndlessWideColumns = 32;
constexpr int kEndlessRollColumns = 32;

struct EndlessScore {
  int32_t columns;  // 24, or 32 once the total has 24 digits
  // Per player, per column (0 leftmost): 32 per digit, the low 5 bits the roll to the next.
  int32_t rolls[2][kEndlessRollColumns];
  int32_t stage;            // 0 on the first stage of a run
  int32_t stageMultiplier;  // EndlessStageMultiplier(stage + 1)
  int32_t frozen;           // 1 once the total is capped: nothing more is added
  int32_t digitCount;       // of total, counted when the line is drawn
  BigNumber total;
};

extern EndlessScore endlessScore;

// Everything zero and 24 columns (start-up, tests).
void ClearEndlessScore();

// total 0, 24 columns, the rolls of columns 0..23 at 0.
int ResetEndlessScore();
// total 32 nines, 24 columns, frozen.
int CapEndlessScore();
// kind 0 PERFECT, anything else GREAT: adds (v x multiplier)^2 + 301 or + 101, with v from the
// main player's combo and the stage. Nothing once frozen.
int AddEndlessStepScore(int kind);
int GetEndlessStage();

// Drawers of sprite-layer quads; each returns the next free quad.
int DrawEndlessScore(int layer, int first);
int DrawEndlessScoreFrame(int layer, int first);
int DrawWideEndlessScoreFrame(int layer, int first);
// Rolling digits of the endless strip, 9 pixels apart; rollHeight is the gap a digit rolls over.
int DrawWideScoreDigits(int layer, int first, int x, int y, const int32_t* rolls, int count,
                        int rollHeight);
// The stage box ("12th") linked at ordering-table entry `entry` of this frame.
void DrawEndlessStageLabel(int x, int y, int32_t entry);
// The total's 16 groups, least significant first.
const int16_t* GetEndlessTotal();
