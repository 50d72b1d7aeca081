// The difficulty select: after the song, each playing player picks the chart to dance (BATTLE in
// versus, BASIC, TRICK, MANIAC or one of the song's user charts of the style's kind) on a panel
// of their own beside the song's foot ratings, with the song's preview playing; F2 and F3 open
// the players' modifier options. The first start ends it for both, and so does the select time.
#pragma once

#include <cstdint>

#include "runtime/songs/song_files.h"

constexpr int kDifficultyEntrySlots = 50;
constexpr int kDifficultyStandardEntries = 4;  // battle, basic, trick, maniac
constexpr int kDifficultyTimeLimit = 1200;

// Entries of a player's list.
constexpr int kEntryBattle = 0;
constexpr int kEntryBasic = 1;
constexpr int kEntryTrick = 2;
constexpr int kEntryManiac = 3;
constexpr int kEntryFirstUserChart = 4;

struct DifficultySelectPlayer {
  int32_t chartKind;   // of the user charts listed: 2 double, 3 six panels, else 0
  int32_t chartIndex;  // 0 basic, 1 trick, 2 maniac, 3 a user chart
  uint8_t battleAllowed;
  int32_t entryCount;
  char entryNames[kDifficultyEntrySlots][kChartNameSlotSize];
  int32_t cursor;
  uint8_t level;       // of the user chart shown
  uint8_t difficulty;  // of the user chart shown: 0 basic, 1 trick, 2 maniac
  uint8_t decided;
  uint8_t chartFileFlag;  // the entry under the cursor is a user chart
  int16_t fadeCounter;    // player 0's record only: the opening curtain, 0..255
};

struct DifficultySelectGlobals {
  uint8_t intro[2];               // 1 until the opening curtain has finished: no input is taken
  uint8_t arrowFlash[2];          // frames the up (0) and down (1) arrows stay lit after a move
  const SongRecord* previewSong;  // the pack song whose preview was started last
};

extern DifficultySelectPlayer difficultyPlayers[2];
extern DifficultySelectGlobals difficultySelect;

void EnterDifficultySelect();
// 1 running, 2 decided or timed out (the music stops, load job 2 starts), 3 loading, 4 done.
int RunDifficultySelect();
void LeaveDifficultySelect();

// The level and difficulty of the user chart each player's panel shows.
void ResolveUserChartInfo();
// The difficulty code the entry under the player's cursor plays: 1 basic, 2 trick, 3 maniac,
// 5 battle; a user chart's from its header.
int DifficultyCodeOfEntry(int player);
// The colour row of the sheet a user chart's difficulty is drawn in.
int UserChartDifficultyRow(uint8_t difficulty, uint8_t level);

// Drawing (difficulty_select_draw.cpp).
void DrawDifficultyScreen();
void DrawDifficultyPanels();
void DrawDifficultyFeet();
void DrawUserChartLevel();
void DrawDifficultyArrows();

// Back to the state before the first entry (tests).
void ResetDifficultySelect();
