/*
 * Builds the demo songs' timing charts, step charts, user chart and background scripts in memory
 * and checks their bytes against the layout and size limits the loader works with. MakeSongPlan
 * turns a song index into a plan, the other Make functions turn the plan into bytes, and
 * CheckChart walks a timing chart and step chart together, raising failures on the way and
 * returning counts for the tests to compare. PanelRow gives it the distinct panel rows. Step bytes
 * start at offset 24, with player 0 in the low nibble and player 1 in the high one, except in
 * groups 2 and 3, where the whole byte is one step.
 */
#include "tools/datakit/chart_gen.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "tools/datakit/demo_catalog.h"

namespace {

// The index is a bit number in a step value and the entry is the panel it lights: bits 1 and 3
// trade places, and so do bits 5 and 7.
constexpr int kStepBitToPanel[8] = {0, 3, 2, 1, 4, 7, 6, 5};
// Pairs with one bit in each nibble that PanelRow keeps as they are; other such pairs turn into
// 0x12.
constexpr uint8_t kDoubleCrossPairs[] = {0x12, 0x14, 0x42, 0x18, 0x82};

int Bits(uint32_t v) {
  return __builtin_popcount(v);
}

// The loader's row interning without remap: returns the 8-panel row a step value makes.
std::array<uint8_t, 8> PanelRow(uint32_t v, bool doublePlay) {
  if (doublePlay) {
    // A cross pair has one bit in each half of the byte. 0x21 is such a pair and is not listed, so
    // it becomes 0x12, whose bits 1 and 4 light panels 3 and 4.
    bool cross = Bits(v) == 2 && (v & 0x0F) && (v & 0xF0);
    bool listed = false;
    for (uint8_t p : kDoubleCrossPairs) listed = listed || v == p;
    if (Bits(v) > 2 || (cross && !listed)) v = 0x12;
  } else if (Bits(v) > 2) {
    // Three or more bits collapse to bits 0 and 1, which light panels 0 and 3.
    v = 3;
  }
  std::array<uint8_t, 8> row{};
  for (int n = 0; n < 8; ++n) row[kStepBitToPanel[n]] = (v >> n) & 1;
  return row;
}

// The arrays are indexed by player, and whole-byte charts fill index 0 only. The patterns of both
// players go into one set.
struct ChartCheck {
  int entries[2] = {0, 0};
  int steps[2] = {0, 0};
  std::set<std::array<uint8_t, 8>> patterns;
};

// Walks a chart as the loader does for both players and checks what the loader relies on.
ChartCheck CheckChart(const Bytes& timing, const Bytes& chart, int kind) {
  ChartCheck c;
  const ChartKindInfo& info = kChartKinds[kind];
  // This field holds 4 + 8 * rows, so three tempo rows give 28 and a timing chart of 12 + 24 = 36
  // bytes.
  int32_t b = GetI16(timing, 8);
  int32_t n = (b - 4) / 8;
  EXPECT_EQ(static_cast<size_t>(12 + 8 * n), timing.size());
  int32_t length = GetI32(chart, 8);
  EXPECT_EQ(static_cast<size_t>(length + 8), chart.size());
  EXPECT_EQ(info.group, chart[12]);
  EXPECT_EQ(info.difficulty, chart[13]);
  EXPECT_LE(timing.size() + 8 + chart.size(), static_cast<size_t>(kLoaderWorkBuffer));
  int unit = chart[14] != 0 ? 256 : 512;
  // The length field leaves out the first 8 bytes and the steps begin at 24, so 24 + slots equals
  // length + 8.
  int32_t slots = length - 16;
  // Every tempo row falls on a slot, the last on the last slot.
  for (int32_t r = 0; r < n; ++r) {
    int32_t pos = GetI32(timing, 12 + 8 * r);
    EXPECT_EQ(0, pos % unit);
    EXPECT_LE(pos / unit, slots - 1);
    if (r > 0) {
      EXPECT_GT(pos, GetI32(timing, 12 + 8 * (r - 1)));
      EXPECT_GT(GetI16(timing, 16 + 8 * r), GetI16(timing, 16 + 8 * (r - 1)));
    }
  }
  EXPECT_EQ((slots - 1) * unit, GetI32(timing, 12 + 8 * (n - 1)));
  bool doublePlay = info.group == 2;
  bool whole = info.group == 2 || info.group == 3;
  for (int player = 0; player < (whole ? 1 : 2); ++player) {
    int triplet = 0;
    int entries = 1 + n;  // the first entry, the tempo rows (the last one the end entry)
    for (int32_t j = 0; j < slots; ++j) {
      // Counting down before the empty-slot test lets silent slots use up the triplet too. An
      // opener sets 4, which leaves 3, 2 and 1 in the next three slots, where 15 is not taken for
      // another opener.
      if (triplet > 0) --triplet;
      uint8_t byte = chart[24 + j];
      if (byte == 0) continue;
      EXPECT_GE(j * unit, kLeadInBeats * kChartUnitsPerBeat) << "kind " << kind << " slot " << j;
      uint32_t nibble = (byte >> (4 * player)) & 15;
      if (nibble == 15 && triplet == 0) {
        EXPECT_EQ(256, unit);
        EXPECT_EQ(0, j * unit % kChartUnitsPerBeat) << "a triplet opens on a beat";
        EXPECT_EQ(0xFF, byte);
        triplet = 4;
        continue;
      }
      uint32_t value = whole ? byte : nibble;
      // In half-byte charts a filled slot must hold a step for both players, because an empty
      // nibble beside a filled one fails here.
      EXPECT_NE(0u, value);
      EXPECT_LE(Bits(value), 2);
      if (info.group == 3) {
        EXPECT_EQ(0u, value & 0xA0) << "six panels use bits 0-4 and 6";
      }
      c.patterns.insert(PanelRow(value, doublePlay));
      ++entries;
      ++c.steps[player];
    }
    c.entries[player] = entries;
    EXPECT_LE(entries, kChartListEntries);
  }
  return c;
}

TEST(ChartGen, EverySongsChartsFitTheLoader) {
  std::vector<DemoSong> songs = DemoSongs();
  for (size_t s = 0; s < songs.size(); ++s) {
    SongPlan plan = MakeSongPlan(static_cast<int>(s));
    Bytes timing = MakeTimingChart(plan);
    std::set<std::array<uint8_t, 8>> patterns;
    for (int kind = 0; kind < kChartKindCount; ++kind) {
      ChartCheck c = CheckChart(timing, MakeStepChart(plan, kind), kind);
      patterns.insert(c.patterns.begin(), c.patterns.end());
      EXPECT_GT(c.steps[0], 20) << "song " << s << " kind " << kind;
      // Both players' patterns share the table with its eight single-panel rows.
      EXPECT_LE(c.patterns.size() + 8, static_cast<size_t>(kStepRowPatterns));
    }
  }
}

TEST(ChartGen, DensityRisesWithDifficulty) {
  for (int s : {0, 7, 22}) {
    SongPlan plan = MakeSongPlan(s);
    Bytes timing = MakeTimingChart(plan);
    for (int style = 0; style < 3; ++style) {
      // Starting from 0 means the lowest difficulty must have at least one step.
      int previous = 0;
      for (int d = 0; d < 3; ++d) {
        int kind = style * 3 + d;
        int steps = CheckChart(timing, MakeStepChart(plan, kind), kind).steps[0];
        EXPECT_GT(steps, previous) << "song " << s << " kind " << kind;
        previous = steps;
      }
    }
  }
}

TEST(ChartGen, BattleHalvesDifferAndSingleHalvesMatch) {
  SongPlan plan = MakeSongPlan(3);
  Bytes battle = MakeStepChart(plan, 9);
  Bytes single = MakeStepChart(plan, 1);
  int differing = 0;
  for (size_t j = 24; j < battle.size(); ++j) differing += (battle[j] & 15) != (battle[j] >> 4);
  EXPECT_GT(differing, 10);
  for (size_t j = 24; j < single.size(); ++j) EXPECT_EQ(single[j] & 15, single[j] >> 4);
}

TEST(ChartGen, ManiacChartsHoldTriplets) {
  int triplets = 0;
  for (int s = 0; s < 40; ++s) {
    Bytes chart = MakeStepChart(MakeSongPlan(s), 2);
    // CheckChart allows at most two bits in a step, so 0xFF can stand for nothing but a triplet
    // opener.
    for (size_t j = 24; j < chart.size(); ++j) triplets += chart[j] == 0xFF;
  }
  EXPECT_GT(triplets, 0);
}

TEST(ChartGen, TempoChangeSongsHaveThreeRows) {
  SongPlan plan = MakeSongPlan(2);
  // Stops the test on a mismatch, because rows[1] is indexed below.
  ASSERT_EQ(3u, plan.rows.size());
  Bytes timing = MakeTimingChart(plan);
  EXPECT_EQ(4 + 8 * 3, GetI16(timing, 8));
  // Measures one beat just before the second tempo row and one just after it.
  double beatBefore = TimeAtPosition(plan, plan.rows[1].position) -
                      TimeAtPosition(plan, plan.rows[1].position - kChartUnitsPerBeat);
  double beatAfter = TimeAtPosition(plan, plan.rows[1].position + kChartUnitsPerBeat) -
                     TimeAtPosition(plan, plan.rows[1].position);
  EXPECT_NE(beatBefore, beatAfter);
}

TEST(ChartGen, SongLengthsStayInRange) {
  for (int s = 0; s < 40; ++s) {
    SongPlan plan = MakeSongPlan(s);
    double seconds = (plan.rows.back().time - plan.rows.front().time) / double(kTicksPerSecond);
    EXPECT_GE(seconds, 40.0) << s;
    EXPECT_LE(seconds, 90.0) << s;
    EXPECT_EQ(0, plan.beats % 4);
    EXPECT_LE(plan.beats / 4, 73) << "the step editor's songs are at most 73 bars";
  }
}

TEST(ChartGen, UserChartHasTheEditorsLayout) {
  SongPlan plan = MakeSongPlan(0);
  Bytes chart = MakeUserChart(plan, "DEMOEDIT", 0);
  EXPECT_EQ(std::string("DEMOEDIT"), std::string(chart.begin(), chart.begin() + 8));
  int32_t rows = GetI32(chart, 8) - 16;
  EXPECT_EQ(plan.beats * 4, rows);
  EXPECT_EQ(static_cast<size_t>(24 + rows), chart.size());
  // At the 73-bar ceiling checked above, 73 * 16 = 1168 rows and the 24 bytes before them make
  // 1192, still under the limit.
  EXPECT_LE(chart.size(), 1216u) << "fits the edit catalogue's chart buffer";
  EXPECT_EQ(1, chart[14]);
  EXPECT_EQ(chart[12], chart[19]);
  for (size_t j = 24; j < chart.size(); ++j) EXPECT_EQ(chart[j] & 15, chart[j] >> 4);
}

TEST(ChartGen, BackgroundScriptsAreWellFormed) {
  for (int index : {0, 5, 16, 39, 200, 299}) {
    Bytes script = MakeBgScript(MakeSongPlan(index));
    int32_t d = GetI32(script, 8);
    ASSERT_GE(d, 1);
    EXPECT_EQ(static_cast<size_t>(12 + 36 * d), script.size());
    EXPECT_LE(script.size(), static_cast<size_t>(kBgScriptMaxBytes));
    EXPECT_NE(0u, GetU16(script, 6) % 18) << "a set of its own, not a random one";
    // Compares neighbours in the table of d times: i = 1 reads offsets 12 and 16. The last time,
    // at 8 + 4 * d, is the loop length, and the 32-byte steps follow it.
    for (int32_t i = 1; i < d; ++i)
      EXPECT_LT(GetI32(script, 8 + 4 * i), GetI32(script, 12 + 4 * i));
    EXPECT_GT(GetI32(script, 8 + 4 * d), 0) << "the loop length";
    for (int32_t i = 0; i < d; ++i) {
      for (int layer = 0; layer < 2; ++layer) {
        const int type = script[12 + 4 * d + 32 * i + 8 * layer];
        // A type past 41 keeps the layer's quads, so only a later step may use it.
        EXPECT_TRUE(type <= 41 || type == 255 || i > 0) << type;
      }
    }
  }
}

}  // namespace
