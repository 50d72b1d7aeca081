// Step data of the demo songs: the timing chart, the ten chart kinds the loader reads (single,
// six-panel and double at three difficulties, and battle), the background script slot, and an
// example user chart. Steps lie on the plan's beat grid after four beats of lead-in, denser at
// each higher difficulty.
#pragma once

#include <cstdint>
#include <string>

#include "tools/datakit/byte_writer.h"
#include "tools/datakit/song_plan.h"

// Chart kinds as the loader numbers them (0..9); the file names and data.bin slots follow.
constexpr int kChartKindCount = 10;
constexpr int kChartSlotCount = 12;  // the built-in song's consecutive data.bin entries

struct ChartKindInfo {
  const char* fileName;  // in a song folder or a pack
  int group;             // 0 single, 2 double, 3 six panels, 4 battle
  int difficulty;        // 0 basic, 1 trick, 2 maniac
  int builtinSlot;       // column of the song's row of chart entries
};
extern const ChartKindInfo kChartKinds[kChartKindCount];

// Slots of the song's data.bin row that are not charts.
constexpr int kBgScriptSlot = 9;  // "per.ssq"
constexpr int kTimingSlot = 10;   // "timing.ssq"

// The loader's limits the charts keep.
constexpr int kLoaderWorkBuffer = 4000;  // timing file, 8 bytes, chart file
constexpr int kChartListEntries = 2000;
constexpr int kStepRowPatterns = 49;
constexpr int kBgScriptMaxBytes = 5120;

// data.bin entries of the 100 generic background scripts.
constexpr int kFirstGenericBgScript = 2477;
constexpr int kGenericBgScripts = 100;

Bytes MakeTimingChart(const SongPlan& plan);
Bytes MakeStepChart(const SongPlan& plan, int kind);
// A light show over one image set (bg_scripts.cpp).
Bytes MakeBgScript(const SongPlan& plan);

// An example user chart (single, sixteenth rows, the song's whole length in bars) named with
// 8 characters, as the step editor writes one.
Bytes MakeUserChart(const SongPlan& plan, const std::string& name8, int songIndex);

// Chart file bytes for a slot of the song's data.bin row (0..11).
Bytes MakeChartSlot(const SongPlan& plan, int slot);
