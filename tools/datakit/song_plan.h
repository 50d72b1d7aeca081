// The demo songs' musical plan: per song a tempo map (the timing chart's rows), a length, a key
// and a seed, all derived from the song's place in the catalogue so every build writes the same
// songs. The synthesizer and the chart writer both work from the plan, so the music's beats and
// the charts' beats are the same instants.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t kChartUnitsPerBeat = 1024;
constexpr int32_t kTicksPerSecond = 75;  // music time unit: one CD sector
constexpr int32_t kSampleRate = 44100;
constexpr int32_t kSamplesPerTick = kSampleRate / kTicksPerSecond;  // 588
constexpr int32_t kLeadInBeats = 4;
constexpr int32_t kFirstBeatTick = 15;  // a fifth of a second of silence before beat 0

struct TempoRow {
  int32_t position;  // chart units
  int32_t time;      // ticks of 1/75 s from the start of the music
};

struct SongPlan {
  int index = 0;
  std::vector<TempoRow> rows;  // first = chart start, last = chart end
  int32_t beats = 0;           // beats from the start row to the end row, a whole number of bars
  int32_t rootNote = 0;        // MIDI note of the key's root
  uint32_t seed = 0;
};

// Plan of built-in song `index` (0..39), or of pack song `index` (40 and up).
SongPlan MakeSongPlan(int index);

// Music time, in ticks (fractional), of a chart position on the plan's tempo map.
double TimeAtPosition(const SongPlan& plan, double position);

// Ticks from the start of the music to the end of its last sound (the end row plus a tail).
int32_t MusicLengthTicks(const SongPlan& plan);

// Small deterministic generator for the kit (not the game's Rand).
class KitRandom {
 public:
  explicit KitRandom(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // 0 .. n - 1
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : Next() % n; }
  // True with probability percent / 100.
  bool Chance(uint32_t percent) { return Below(100) < percent; }

 private:
  uint32_t state_;
};
