#include "gameplay/play/song_chart_table.h"

namespace {

// The step files follow one another in data.bin from this entry, twelve per song.
constexpr int kFirstStepFileEntry = 1996;

constexpr SongChartEntryRows MakeTable() {
  SongChartEntryRows t{};
  for (int r = 0; r < kSongChartRows; ++r)
    for (int s = 0; s < kSongChartSlots; ++s)
      t.rows[r][s] = static_cast<int16_t>(kFirstStepFileEntry + kSongChartSlots * r + s);
  return t;
}

}  // namespace

constexpr SongChartEntryRows SongChartEntryTable = MakeTable();

int SongChartEntry(int row, int slot) {
  if (row < 0 || row >= kSongChartRows || slot < 0 || slot >= kSongChartSlots) return -1;
  return SongChartEntryTable.rows[row][slot];
}
