// The built-in songs' step data in data.bin: per song (in built-in order) the twelve entries of
// its step files, in the loader's slot order: 0 "6basic", 1 "6maniac", 2 "6trick", 3 "8basic",
// 4 "8maniac", 5 "8trick", 6 "basic", 7 "battle", 8 "maniac", 9 "per", 10 "timing", 11 "trick".
#pragma once

#include <cstdint>

constexpr int kSongChartRows = 40;
constexpr int kSongChartSlots = 12;

extern const int16_t SongChartEntryTable[kSongChartRows][kSongChartSlots];

// Entry of slot 0..11 of row 0..39, or -1 outside the table.
int SongChartEntry(int row, int slot);
