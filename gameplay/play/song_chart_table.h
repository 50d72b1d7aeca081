// The data.bin entries of the built-in songs' step files: per song (its song-table row) twelve
// consecutive entries in the order of their file names, slot 0 "6basic" .. 11 "trick".
#pragma once

#include <cstdint>

constexpr int kSongChartRows = 40;
constexpr int kSongChartSlots = 12;

struct SongChartEntryRows {
  int16_t rows[kSongChartRows][kSongChartSlots];
};

extern const SongChartEntryRows SongChartEntryTable;

// The table's entry, or -1 for a row or slot outside it.
int SongChartEntry(int row, int slot);
