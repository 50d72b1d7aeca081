// Two screens of the game flow. The stage song grid (a round state): a 3 x 10 grid of cells
// from which the players pick one of the edit charts of the edit list or one of the songs, the
// column of a song cell giving the difficulty; the choice goes to the players' stage settings.
// The song-title roll: the titles of all unlocked songs scrolling up the screen after a game.
#pragma once

#include <cstdint>

struct SongRecord;

constexpr int kGridPositions = 32;  // list positions 1..30 hold cells; 0 is not used
constexpr int kGridCells = 30;
constexpr int kGridColumns = 3;
constexpr int kGridRows = 10;

// The grid's state, kept in the round context's work space.
struct StageSongGrid {
  int32_t cursor;                          // list position 1..30
  int32_t entry[kGridPositions];           // edit cell: edit-list entry; song cell: its column
  int32_t kind[kGridPositions];            // 1 edit cell, 0 song cell, -1 end
  const SongRecord* song[kGridPositions];  // the song of the cell
  int32_t restCounter;                     // frames since the cursor last moved
  int16_t holdLeft, holdRight, holdUp, holdDown;
};

// The round machine runs the grid with its work space as the context: a StageSongGrid.
void EnterStageSongGrid(void* context);
// The round machine's result: 0 and 1 running (1: the select timer may be held), 2 confirmed
// (also on the frame screenFrame is 1200), 3 leaving, 4 done, -1 busy reading the edit list.
int StepStageSongGrid(void* context);
void LeaveStageSongGrid(void* context);
void BuildStageSongGrid(StageSongGrid* grid);

// Every unlocked song, null-terminated.
constexpr int kRollCapacity = 160;
struct SongRollList {
  const SongRecord* songs[kRollCapacity + 1];
  int32_t count;
};
void BuildRollSongList(SongRollList* list);
// One frame of the roll at screenFrame; 1 once it has ended.
int DrawSongTitleRoll(const SongRollList* list);
