// Small routines the select screens and the game session share: the per-player input tests that
// respect who may steer, the final-stage test, the drawing of a button plate, a sprite of any
// width, a stretchable bar, each player's option panel and the select countdown, the style
// kind, the per-session player reset and the next stage's song during workout goals. Drawing
// routines set quads of a sprite layer and return the next free quad.
#pragma once

#include <cstdint>

struct SongRecord;

// Masks of PlayerButtonDown and PlayerButtonPressed.
constexpr uint32_t kButtonStart = 32;
constexpr uint32_t kButtonSelect = 64;
constexpr uint32_t kButtonUp = 4096;
constexpr uint32_t kButtonRight = 8192;
constexpr uint32_t kButtonDown = 0x4000;
constexpr uint32_t kButtonLeft = 0x8000;

int IsPlayerActive(int player);
int PlayerButtonDown(int player, uint32_t mask);
int PlayerButtonPressed(int player, uint32_t mask);
int PlayerConfirmPressed(int player);
int IsFinalStage();

int DrawButtonPlate(int layer, int quad, int side, int grey, int x, int y);
// The width cut into 64-texel columns (one sprite cannot cross a texture page): the remainder
// first, then the full columns from right to left.
int DrawWideSprite(int layer, int quad, int u, int v, int x, int y, int w, int h, int colourMode,
                   int clutX, int clutY, int r, int g, int b, int blend);
int DrawItemBar(int layer, int quad, int x, int y, int width, int grey);
int DrawOptionLine(int layer, int quad, int player, int x, int y);
// The seconds left of a select screen's time limit, blinking and ticking from 5.
int DrawCountdown(int layer, int quad, int elapsed, int limit, int maximum, int unit, int x, int y);

// 2 when the main player plays double, 3 six panels, else 0.
int GetStyleKind();
// Clears the per-session player bytes; returns the new ending flag.
int ResetSessionPlayers();
// The next stage's song: from the stage slots, or during workout goals the next unlocked song
// in table order (ending flag) or in the music select's order. Null when none was found, in
// which case the current song stays.
const SongRecord* ChooseNextStageSong();
int MarkPlayersOut();

// The difficulty select's option-request byte per player.
uint8_t* OptionRequestByte(int player);

// The keys the music select last offered, in its order; a negative entry ends the list. The
// music select fills it.
constexpr int kSortedSongKeyCount = 29;
extern int16_t SortedSongKeys[kSortedSongKeyCount];

void ResetSelectRoutines();
