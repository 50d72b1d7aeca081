// The play field: for each playing side the arrows scrolling up to the step zone, the step-zone
// arrows (receptors) that shrink at a press, the additive flash of a hit, the judgement word,
// the combo counter, the life gauge, the chart label and the modifier badges. Drawn once a
// frame from the player records and chart lists; it changes nothing in them but the gauge's
// `displayedLife` and `lifeVelocity`. Positions are pixels of the 320x240 play screen with the
// origin at its centre; the step-zone line is y = -86 and arrows move 32 pixels a beat.
#pragma once

#include <cstdint>

#include "pc_psx/gpu_packets.h"

constexpr int kStepFlashRingSize = 10;
constexpr int kStepZoneY = -86;
// Quad records one panel column holds in a frame; a row adds at most two.
constexpr int kPanelQuadRecords = 36;
constexpr int kPanelQuadLimit = 35;

struct StepFlashRecord {
  uint32_t frame;     // flow frame of the push; 0 = empty
  uint8_t panels[8];  // 1 = flash this panel
  int32_t kind;       // 1 PERFECT, 2 GREAT, 3 battle shared row; any other draws black
};

struct StepFlashRing {
  StepFlashRecord records[kStepFlashRingSize];
  StepFlashRecord* cursor;  // the record written last
};

extern StepFlashRing StepFlashRings[2];

// The chart a player chose, as the difficulty select and the practice modes leave it.
struct ChosenChartRecord {
  char name[12];   // display name, zero-terminated
  uint8_t choice;  // 0 battle, 1 basic, 2 trick, 3 maniac, 4 and up a user chart
  uint8_t flag;
  uint8_t nameColour;
};

extern ChosenChartRecord ChosenChart[2];

// Player 1's chart position when battle notes were last drawn.
extern int32_t BattlePreviousPosition;
// Where the notes stop after a game over; 0 = not frozen.
extern int32_t FrozenFieldPosition;

// Every chosen chart back to basic with no name (tests and start-up).
void ResetChosenCharts();

void InitPlayFieldGraphics();
void ResetPlayFieldState();
void ResetStepFlashRings();
void DrawPlayField();
void PushStepFlagsHistory(int player, int entry, int kind);

// One textured 32x32-cell quad linked at the head of its ordering-table entry; orientation
// index 0..7 (the panel) in set 0 or 1 turns or mirrors the left-pointing cell.
POLY_FT4* AddQuadSprite(int x, int y, int w, int h, int u, int v, uint16_t clut, uint16_t tpage,
                        int r, int g, int b, int otIndex, int orientation, int orientationSet,
                        int semiTransparent);

// Lane geometry: left edge of a panel's lane (-161 marks a panel not shown).
int GetLaneX(int player, int panel);
int GetBattleSpread();
int GetBattleLaneX(int player, int panel);
int GetCentreLaneX(int player, int panel);
// Centre of a player's group of lanes (judgement word and combo).
int GetGroupCentreX(int player);

// The parts of the field; each takes a sprite layer and its next free quad and returns the
// next free quad.
int DrawStepNotes(int layer, int quad, int player);
int DrawStepFlashes(int layer, int quad, int player);
int DrawReceptors(int layer, int quad, int player);
int DrawJudgementWord(int layer, int quad, int player);
int DrawLifeGauge(int layer, int quad, int player);
int DrawComboCounter(int layer, int quad, int player);
int DrawChartLabelAndBadges(int layer, int quad, int player);
// The judgement word's image row: 4 and 5 exchanged.
int JudgementImageRow(int shown);
