// Builds timing and chart files in the step-file layout, and serves them to the chart loader
// as the entries of one built-in song, for tests and benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "gameplay/play/play_links.h"
#include "gameplay/play/step_chart.h"

namespace chart_fixture {

struct Tempo {
  int32_t position;
  int16_t time;
};

inline void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::vector<uint8_t> TimingFile(const std::vector<Tempo>& rows) {
  std::vector<uint8_t> b(12 + 8 * rows.size(), 0);
  PutU16(b, 8, static_cast<uint16_t>(4 + 8 * rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    PutU32(b, 12 + 8 * i, static_cast<uint32_t>(rows[i].position));
    PutU16(b, 16 + 8 * i, static_cast<uint16_t>(rows[i].time));
  }
  return b;
}

inline std::vector<uint8_t> ChartFile(uint8_t group, uint8_t difficulty, bool sixteenths,
                                      const std::vector<uint8_t>& steps) {
  std::vector<uint8_t> b(24 + steps.size(), 0);
  PutU16(b, 8, static_cast<uint16_t>(steps.size() + 16));
  b[12] = group;
  b[13] = difficulty;
  b[14] = sixteenths ? 1 : 0;
  if (!steps.empty()) std::memcpy(b.data() + 24, steps.data(), steps.size());
  return b;
}

// One built-in song whose row of the chart-entry table is entries 100 + slot.
struct FakeSong {
  std::map<int, std::vector<uint8_t>> entries;
  int reads = 0;

  static FakeSong*& Current() {
    static FakeSong* current = nullptr;
    return current;
  }
  const SongRecord* Record() const { return reinterpret_cast<const SongRecord*>(this); }

  void SetTiming(const std::vector<uint8_t>& file) { entries[100 + kChartSlotTiming] = file; }
  // Chart of kind 0..9 (built-in slot by kind).
  void SetChart(int kind, const std::vector<uint8_t>& file) {
    static constexpr int kSlot[10] = {6, 11, 8, 0, 2, 1, 3, 5, 4, 7};
    entries[100 + kSlot[kind]] = file;
  }

  void Install() {
    Current() = this;
    playLinks.IsBaseGameSong = [](const SongRecord* s) { return s != nullptr; };
    playLinks.SongIdOf = [](const SongRecord*) { return 0; };
    playLinks.SongTableCount = [] { return 0; };
    playLinks.SongChartEntry = [](int, int slot) { return 100 + slot; };
    playLinks.ReadDataBinEntry = [](int entry, uint8_t* buffer, int32_t capacity) -> int32_t {
      FakeSong* song = Current();
      ++song->reads;
      auto it = song->entries.find(entry);
      if (it == song->entries.end()) return -1;
      if (static_cast<int32_t>(it->second.size()) > capacity) return -1;
      // std::copy, not memcpy: an empty entry's data() may be null.
      std::copy(it->second.begin(), it->second.end(), buffer);
      return static_cast<int32_t>(it->second.size());
    };
  }
};

}  // namespace chart_fixture
