#include "tools/datakit/chart_gen.h"

const ChartKindInfo kChartKinds[kChartKindCount] = {
    {"basic.ssq", 0, 0, 6},  {"trick.ssq", 0, 1, 11}, {"maniac.ssq", 0, 2, 8},
    {"6basic.ssq", 3, 0, 0}, {"6trick.ssq", 3, 1, 2}, {"6maniac.ssq", 3, 2, 1},
    {"8basic.ssq", 2, 0, 3}, {"8trick.ssq", 2, 1, 5}, {"8maniac.ssq", 2, 2, 4},
    {"battle.ssq", 4, 0, 7},
};

namespace {

constexpr int kGroupSingle = 0;
constexpr int kGroupDouble = 2;
constexpr int kGroupSix = 3;
constexpr int kGroupBattle = 4;

// Panel bits of one four-panel nibble: left, down, up, right.
constexpr uint8_t kSingleSteps[] = {1, 2, 4, 8};
constexpr uint8_t kSingleJumps[] = {0x9, 0x6, 0x3, 0xC, 0x5, 0xA};
// Six panels: the four arrows and bits 4 and 6, the upper-left and upper-right panels.
constexpr uint8_t kSixSteps[] = {1, 2, 4, 8, 0x10, 0x40};
constexpr uint8_t kSixJumps[] = {0x9, 0x11, 0x48, 0x50, 0x6, 0x41};
// Double: both pads' arrows, jumps within a pad or across on the pairs double play accepts.
constexpr uint8_t kDoubleSteps[] = {1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80};
constexpr uint8_t kDoubleJumps[] = {0x9, 0x90, 0x6, 0x60, 0x12, 0x14, 0x42, 0x18, 0x82};

template <size_t N>
uint8_t Pick(KitRandom& rng, const uint8_t (&table)[N]) {
  return table[rng.Below(N)];
}

struct Density {
  int unit;       // chart units per step byte
  int beat;       // percent chance of a step on a beat
  int eighth;     // ... on an off-beat eighth
  int sixteenth;  // ... on a sixteenth (unit 256 only)
  int jump;       // percent of steps that are jumps
  int triplet;    // percent of beats that hold a triplet (unit 256 only)
};

Density DensityFor(int difficulty) {
  switch (difficulty) {
    case 0:
      return {512, 80, 0, 0, 4, 0};
    case 1:
      return {512, 95, 40, 0, 10, 0};
    default:
      return {256, 100, 85, 20, 15, 4};
  }
}

uint8_t StepFor(KitRandom& rng, int group, bool jump) {
  switch (group) {
    case kGroupDouble:
      return jump ? Pick(rng, kDoubleJumps) : Pick(rng, kDoubleSteps);
    case kGroupSix:
      return jump ? Pick(rng, kSixJumps) : Pick(rng, kSixSteps);
    default:
      return jump ? Pick(rng, kSingleJumps) : Pick(rng, kSingleSteps);
  }
}

// One step byte: single charts carry the same nibble for both players, battle charts a
// separate one for each, double and six-panel charts the whole byte.
uint8_t StepByte(KitRandom& rng, int group, int jumpPercent) {
  uint8_t a = StepFor(rng, group, rng.Chance(jumpPercent));
  if (group == kGroupSingle) return static_cast<uint8_t>(a | a << 4);
  if (group == kGroupBattle) {
    uint8_t b = StepFor(rng, kGroupSingle, rng.Chance(jumpPercent));
    return static_cast<uint8_t>(a | b << 4);
  }
  return a;
}

void PutChartHeader(Bytes& out, int32_t slots, int group, int difficulty, int unit) {
  PutFixedText(out, "", 8);
  PutI32(out, slots + 16);
  PutU8(out, static_cast<uint32_t>(group));
  PutU8(out, static_cast<uint32_t>(difficulty));
  PutU8(out, unit == 256 ? 1 : 0);
  PutFixedText(out, "", 9);
}

}  // namespace

Bytes MakeTimingChart(const SongPlan& plan) {
  Bytes out;
  PutFixedText(out, "", 8);
  PutI32(out, 4 + 8 * static_cast<int32_t>(plan.rows.size()));
  for (const TempoRow& r : plan.rows) {
    PutI32(out, r.position);
    PutI16(out, r.time);
    PutU16(out, 0);
  }
  return out;
}

Bytes MakeStepChart(const SongPlan& plan, int kind) {
  const ChartKindInfo& info = kChartKinds[kind];
  Density d = DensityFor(info.difficulty);
  KitRandom rng(plan.seed ^ (0xC0FFEEu + static_cast<uint32_t>(kind) * 104729u));
  int32_t perBeat = kChartUnitsPerBeat / d.unit;
  // The last slot falls on the end row, so the loader makes the end entry there.
  int32_t slots = plan.beats * perBeat + 1;
  Bytes steps(static_cast<size_t>(slots), 0);
  int32_t first = kLeadInBeats * perBeat;
  int32_t last = (plan.beats - 1) * perBeat;  // the final beat stays free
  for (int32_t j = first; j < last; ++j) {
    int32_t phase = j % perBeat;
    if (phase == 0 && d.unit == 256 && j + 3 < last && rng.Chance(d.triplet)) {
      // A triplet: the marker, then the three steps of the beat.
      steps[j] = 0xFF;
      for (int k = 1; k <= 3; ++k) steps[j + k] = StepByte(rng, info.group, 0);
      j += 3;
      continue;
    }
    int chance = phase == 0 ? d.beat : (phase * d.unit == 512 ? d.eighth : d.sixteenth);
    if (rng.Chance(static_cast<uint32_t>(chance))) steps[j] = StepByte(rng, info.group, d.jump);
  }
  Bytes out;
  PutChartHeader(out, slots, info.group, info.difficulty, d.unit);
  PutBytes(out, steps);
  return out;
}

Bytes MakeUserChart(const SongPlan& plan, const std::string& name8, int songIndex) {
  int32_t rows = plan.beats * 4;  // bars x 16
  KitRandom rng(plan.seed ^ 0xED17u);
  Bytes out;
  PutFixedText(out, name8, 8);
  PutI32(out, 16 + rows);
  PutU8(out, 0);  // single
  PutU8(out, 0);
  PutU8(out, 1);  // sixteenth rows
  PutU8(out, 0);
  PutI16(out, songIndex);
  PutU8(out, (1 + 1) << 4 | 5);  // trick, level 5
  PutU8(out, 0);
  PutU32(out, 0);
  for (int32_t r = 0; r < rows; ++r) {
    bool onEighth = r % 2 == 0;
    uint8_t b = 0;
    if (r >= kLeadInBeats * 4 && r < rows - 4 && onEighth && rng.Chance(r % 4 == 0 ? 90 : 35)) {
      uint8_t n = Pick(rng, kSingleSteps);
      b = static_cast<uint8_t>(n | n << 4);
    }
    out.push_back(b);
  }
  return out;
}

Bytes MakeChartSlot(const SongPlan& plan, int slot) {
  if (slot == kBgScriptSlot) return MakeBgScript(plan);
  if (slot == kTimingSlot) return MakeTimingChart(plan);
  for (int k = 0; k < kChartKindCount; ++k) {
    if (kChartKinds[k].builtinSlot == slot) return MakeStepChart(plan, k);
  }
  return {};
}
