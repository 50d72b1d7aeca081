/*
 * Turns a song index into rows pairing chart positions with music times, two for a steady tempo
 * and three around a change. Beat counts round down to whole bars. The other two functions read
 * only those rows, so MakeSongPlan must have filled them first.
 */
#include "tools/datakit/song_plan.h"

#include <cstddef>

namespace {

// Ticks per beat 25..45 give tempos of 180 down to 100 BPM with every beat on a whole tick.
constexpr int32_t kMinTicksPerBeat = 25;
constexpr int32_t kMaxTicksPerBeat = 45;

int32_t ClampTicks(int32_t t) {
  return t < kMinTicksPerBeat ? kMinTicksPerBeat : (t > kMaxTicksPerBeat ? kMaxTicksPerBeat : t);
}

}  // namespace

SongPlan MakeSongPlan(int index) {
  SongPlan plan;
  plan.index = index;
  plan.seed = 0x5EED0000u + static_cast<uint32_t>(index) * 7919u;
  plan.rootNote = 40 + (index * 5) % 12;  // bass root E1..D#2
  int32_t ticks1 = kMinTicksPerBeat + (index * 7) % (kMaxTicksPerBeat - kMinTicksPerBeat + 1);
  int32_t seconds = 45 + (index * 5) % 14;  // 45..58 s of chart
  int32_t budget = seconds * kTicksPerSecond;
  bool change = index % 5 == 2;
  plan.rows.push_back({0, kFirstBeatTick});
  if (!change) {
    // Dividing by 4 and multiplying back drops a partial bar: index 0 has 3375 / 25 = 135 beats,
    // kept as 132.
    plan.beats = budget / ticks1 / 4 * 4;
    plan.rows.push_back({plan.beats * kChartUnitsPerBeat, kFirstBeatTick + plan.beats * ticks1});
    return plan;
  }
  // A tempo change on a bar line near the middle.
  int32_t ticks2 = ClampTicks(ticks1 + ((index / 5) % 2 == 0 ? -7 : 7));
  if (ticks2 == ticks1) ticks2 = ClampTicks(ticks1 - 7);
  int32_t firstBeats = budget / 2 / ticks1 / 4 * 4;
  // Takes up what the first part's rounding left: for index 2, 4125 - 52 * 39 = 2097 ticks, giving
  // 64 beats of 32.
  int32_t restBeats = (budget - firstBeats * ticks1) / ticks2 / 4 * 4;
  plan.beats = firstBeats + restBeats;
  int32_t changeTime = kFirstBeatTick + firstBeats * ticks1;
  plan.rows.push_back({firstBeats * kChartUnitsPerBeat, changeTime});
  plan.rows.push_back({plan.beats * kChartUnitsPerBeat, changeTime + restBeats * ticks2});
  return plan;
}

double TimeAtPosition(const SongPlan& plan, double position) {
  const std::vector<TempoRow>& r = plan.rows;
  // Stops at the last segment, so positions past the end row extrapolate at its tempo; one exactly
  // on the change row uses the later segment.
  std::size_t seg = 0;
  while (seg + 2 < r.size() && position >= r[seg + 1].position) ++seg;
  const TempoRow& a = r[seg];
  const TempoRow& b = r[seg + 1];
  return a.time + (position - a.position) * (b.time - a.time) / double(b.position - a.position);
}

int32_t MusicLengthTicks(const SongPlan& plan) {
  return plan.rows.back().time + 2 * kTicksPerSecond;
}
