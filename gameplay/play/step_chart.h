// Step-chart loading: a song's timing file and each player's chart file (or user chart)
// turned into the two chart lists, with triplets, panel remapping, "LITTLE", the links
// between the players' rows at one position and every entry's music time. Chart files come
// from outside: every length is held to what was read and to the buffer, and a chart that
// needs more list entries or step rows than there are is cut at the limit.
#pragma once

#include <cstdint>

struct SongRecord;

// Bit n of a step byte lands on panel StepBitToPanel[n].
extern const uint8_t StepBitToPanel[8];
// Remaps 1..13 (row 0 unused): entry n is the panel that panel n moves to.
extern const uint8_t RemapTable4[14][4];
extern const uint8_t RemapTable6[14][8];
// Two-panel rows across both pads that double play keeps (bit values before StepBitToPanel).
extern const uint8_t DoubleCrossPairs[5];

// Slots of a built-in song's row of the chart-entry table.
constexpr int kChartSlotPer = 9;
constexpr int kChartSlotTiming = 10;
constexpr int kAssetTiming = 10;

// Timing file: a length word at 8 that counts the bytes from itself, the 4 of its header then
// tempo rows of 8 bytes from 12. Chart file: a length word at 8 that counts the bytes from
// itself, the 16 of its header then the step bytes from 24; group 12, difficulty 13, unit 14.
constexpr int32_t kStepFileLengthOffset = 8;
constexpr int32_t kTempoRowsOffset = 12;
constexpr int32_t kTempoHeaderLength = kTempoRowsOffset - kStepFileLengthOffset;
constexpr int32_t kTempoRowSize = 8;
constexpr int32_t kChartGap = 8;  // in the work buffer, between the tempo rows and the chart
constexpr int32_t kChartGroupOffset = 12;
constexpr int32_t kChartDifficultyOffset = 13;
constexpr int32_t kChartUnitOffset = 14;
constexpr int32_t kStepBytesOffset = 24;
constexpr int32_t kChartHeaderLength = kStepBytesOffset - kStepFileLengthOffset;

struct StepRequest {
  uint8_t stepByte;
  uint8_t half;        // 0 low half, 1 high half, 2 whole byte
  uint8_t arrowRemap;  // 1..13
  uint8_t panelCount;  // 4, 6 or 8
  uint8_t userChart;   // 1: the halves' bits 1 and 3 trade places first
};

// Row of the pattern in the step-row table, adding it when new; -1 when the table is full.
// Null clears the table to its eight single-panel rows and returns 8.
int InternStepRow(const StepRequest* request);

// Builds both chart lists for the song. 0 when built; -1 when the song is null or its timing
// file cannot be read, which leaves empty lists (the first and end entries only).
int LoadStepChart(uint8_t* work, int32_t workSize, const uint8_t* userChart, int32_t userChartSize,
                  const SongRecord* song, int forceUserChart);
int LoadStepChartByIndex(uint8_t* work, int32_t workSize, const uint8_t* userChart,
                         int32_t userChartSize, int songIndex, int forceUserChart);
// Position of the song in the song table by id; 0 when absent.
int GetBuiltinSongIndex(const SongRecord* song);
// Chart-file kind 0..9 for a player's settings (the other player's style standing in for
// styles 0 and 7); group and difficulty index of the file are returned through the pointers.
int ChartKindForPlayer(int player, int* group, int* difficultyIndex);

void FinaliseChartLists();
void FillNoteTimesFromTempo();
