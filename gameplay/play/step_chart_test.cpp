/*
 * Tests the step-chart loader by feeding it timing and chart bytes made in memory and reading back
 * the global chart lists and step-row table it fills. The fixture resets those globals and
 * installs a fake song before each test; a test then swaps in its own timing, chart or player
 * settings, calls the load and inspects the entries up to the end marker. Some tests skip the
 * files and intern step patterns directly. The last two also run the play core over the loaded
 * lists, which replaces the play links the fixture set up.
 */
#include "gameplay/play/step_chart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/testdata/chart_fixture.h"
#include "gameplay/play/testdata/play_harness.h"

using chart_fixture::ChartFile;
using chart_fixture::FakeSong;
using chart_fixture::TimingFile;

namespace {

// Returned as the system data byte at offset 82, which the loader reads as a signed time shift:
// 253 means -3. It is global because the callback below takes only an offset.
uint8_t timeAdjust = 0;
uint8_t AdjustByte(int offset) {
  return offset == 82 ? timeAdjust : 0;
}

class StepChart : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlayLinks();
    ResetPlayerRecords();
    ResetPlayModeFlags();
    ResetSessionGlobals();
    ResetChartLists();
    timeAdjust = 0;
    playLinks.SystemDataByte = AdjustByte;
    // Tempo rows are {position, time} pairs. This one makes time = position * 600 / 16384, so 2048
    // units last 75, and the expected times below follow from it unless a test sets its own
    // timing.
    song.SetTiming(TimingFile({{0, 0}, {16384, 600}}));
    song.Install();
    for (PlayerRecord& p : playerRecords) p.settings.style = kStyleSingle;
  }
  void TearDown() override { ResetPlayLinks(); }

  // Loads with no user chart and nothing forced, so only the fake song's files count. The result
  // is in the global lists, and a second call overwrites what the first one built.
  int Load() {
    return LoadStepChart(work.data(), static_cast<int32_t>(work.size()), nullptr, 0, song.Record(),
                         0);
  }

  // Step entries (code 0 or more) of a player's list up to the end.
  std::vector<const ChartEntry*> Steps(int player) const {
    // The pointers lead into chartEntries itself, so a test can subtract the start of the list to
    // get an entry's index. They must be fetched again after another load.
    std::vector<const ChartEntry*> out;
    for (int i = 0; i < kChartListSize && chartEntries[player][i].stepRow != kRowEnd; ++i)
      if (chartEntries[player][i].stepRow >= 0) out.push_back(&chartEntries[player][i]);
    return out;
  }
  // Gives -1 when the list holds no end marker, so tests that index with the result assert on it
  // first or rely on a load that wrote one.
  int EndIndex(int player) const {
    for (int i = 0; i < kChartListSize; ++i)
      if (chartEntries[player][i].stepRow == kRowEnd) return i;
    return -1;
  }
  // Reads the shared step-row table, so the entry must have a stepRow of 0 or more and the table
  // must not have been cleared since the load.
  static std::vector<int> Panels(const ChartEntry* e) {
    std::vector<int> out;
    for (int n = 0; n < 8; ++n)
      if (stepRowTable.rows[e->stepRow][n] == 1) out.push_back(n);
    return out;
  }

  FakeSong song;
  std::vector<uint8_t> work = std::vector<uint8_t>(4000, 0);
};

}  // namespace

TEST_F(StepChart, BuildsRowsWithTimesAndEnd) {
  // Each byte is a slot of 512 units, the low half for player 1 and the high half for player 2.
  // Slot 4 is therefore position 4 * 512 = 2048, at time 2048 * 600 / 16384 = 75.
  std::vector<uint8_t> steps(32, 0);
  steps[0] = 0x01;  // left
  steps[4] = 0x02;  // bit 1 -> right
  steps[8] = 0x21;  // player 1 left, player 2 bit 1
  song.SetChart(0, ChartFile(0, 0, false, steps));
  ASSERT_EQ(Load(), 0);
  const auto s0 = Steps(0);
  ASSERT_EQ(s0.size(), 3u);
  EXPECT_EQ(s0[0]->position, 0);
  EXPECT_EQ(s0[1]->position, 2048);
  EXPECT_EQ(s0[1]->time, 75);
  EXPECT_EQ(s0[2]->position, 4096);
  EXPECT_EQ(s0[2]->time, 150);
  EXPECT_EQ(Panels(s0[1]), std::vector<int>({3}));
  EXPECT_EQ(s0[0]->judged, kUnjudged);
  const int end = EndIndex(0);
  ASSERT_GT(end, 0);
  EXPECT_EQ(chartEntries[0][end].position, 16384);
  EXPECT_EQ(chartEntries[0][end].time, 600);
  // With just two tempo rows, the tempo point after the first entry is the end itself; the step
  // entries in between are passed over.
  EXPECT_EQ(chartEntries[0][0].nextTempo, end);
  // Player 2 steps only where its half has bits; rows without a note of its own become -3.
  const auto s1 = Steps(1);
  ASSERT_EQ(s1.size(), 1u);
  EXPECT_EQ(s1[0]->position, 4096);
  EXPECT_EQ(Panels(s1[0]), std::vector<int>({3}));
  // Rows at one position are linked across the lists.
  EXPECT_EQ(chartEntries[1][s1[0] - chartEntries[1]].link, s0[2] - chartEntries[0]);
  EXPECT_EQ(s0[2]->link, s1[0] - chartEntries[1]);
  EXPECT_EQ(s0[0]->link, -1);
  EXPECT_EQ(playerRecords[0].noteRowCount, 3);
  EXPECT_EQ(playerRecords[1].noteRowCount, 1);
}

TEST_F(StepChart, TimeAdjustmentShiftsEveryTime) {
  std::vector<uint8_t> steps(32, 0);
  steps[4] = 0x01;
  song.SetChart(0, ChartFile(0, 0, false, steps));
  // Both signs are tried because the shift travels as an unsigned byte; a loader that did not
  // sign-extend it would add 253 instead of -3. The first and end entries must move along with the
  // steps.
  for (int adjust : {5, -3}) {
    timeAdjust = static_cast<uint8_t>(static_cast<int8_t>(adjust));
    ASSERT_EQ(Load(), 0);
    EXPECT_EQ(chartEntries[0][0].time, adjust);
    EXPECT_EQ(Steps(0)[0]->time, 75 + adjust) << adjust;
    EXPECT_EQ(chartEntries[0][EndIndex(0)].time, 600 + adjust);
  }
}

TEST_F(StepChart, TripletsInOnePlayersHalfOnly) {
  std::vector<uint8_t> steps(32, 0);
  // A low half of F is a triplet mark, not four panels. Player 1's slots 4 to 7 then give three
  // rows at offsets 0, 320 and 672, the multiples of 32 just below thirds of 1024. The high half
  // is 1 in all four bytes, so player 2 keeps plain rows at 2048, 2560, 3072 and 3584.
  steps[4] = 0x1F;  // player 1 opens a triplet; player 2 steps left
  steps[5] = 0x11;
  steps[6] = 0x12;
  steps[7] = 0x14;
  steps[8] = 0x01;
  song.SetChart(0, ChartFile(0, 0, false, steps));
  ASSERT_EQ(Load(), 0);
  const auto s0 = Steps(0);
  ASSERT_EQ(s0.size(), 4u);
  EXPECT_EQ(s0[0]->position, 2048);
  EXPECT_EQ(s0[1]->position, 2048 + 320);
  EXPECT_EQ(s0[2]->position, 2048 + 672);
  EXPECT_EQ(s0[3]->position, 4096);
  const auto s1 = Steps(1);
  ASSERT_EQ(s1.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s1[k]->position, 512 * (4 + k));
}

TEST_F(StepChart, SixteenthUnitAndStepOnTheLastTempoRow) {
  // 64 slots of 256 units; the last tempo row is at slot 63.
  song.SetTiming(TimingFile({{0, 0}, {63 * 256, 600}}));
  std::vector<uint8_t> steps(64, 0);
  // The step and the end share position 63 * 256 = 16128. The step must be placed before the end
  // entry, or a walk that stops at the end would miss it.
  steps[63] = 0x01;
  song.SetChart(0, ChartFile(0, 0, true, steps));
  ASSERT_EQ(Load(), 0);
  const int end = EndIndex(0);
  ASSERT_GE(end, 2);
  EXPECT_EQ(chartEntries[0][end - 1].stepRow, 0);
  EXPECT_EQ(chartEntries[0][end - 1].position, 63 * 256);
  EXPECT_EQ(chartEntries[0][end].position, 63 * 256);
  EXPECT_EQ(chartEntries[0][end].time, 600);
}

TEST_F(StepChart, EndIsExtrapolatedWhenStepsOutlastTheTempoRows) {
  song.SetTiming(TimingFile({{0, 0}, {2048, 75}}));
  std::vector<uint8_t> steps(16, 0);
  // Slot 12 is 12 * 512 = 6144. Carrying on the last tempo of 75 per 2048 units gives 6144 * 75 /
  // 2048 = 225, the time expected of both the step and the new end.
  steps[12] = 0x01;  // position 6144, beyond the last tempo row
  song.SetChart(0, ChartFile(0, 0, false, steps));
  ASSERT_EQ(Load(), 0);
  const int end = EndIndex(0);
  ASSERT_GT(end, 0);
  EXPECT_EQ(chartEntries[0][end].position, 6144);
  EXPECT_EQ(chartEntries[0][end].time, 225);
  // The earlier end became a tempo point without a note.
  bool demoted = false;
  for (int i = 1; i < end; ++i)
    demoted = demoted ||
              (chartEntries[0][i].position == 2048 && chartEntries[0][i].stepRow == kRowNoNote);
  EXPECT_TRUE(demoted);
  EXPECT_EQ(Steps(0)[0]->time, 225);
}

TEST_F(StepChart, RemapsOfFourAndSixPanelsAndTheDoubleMirror) {
  struct Case {
    uint8_t panels;
    uint8_t remap;
    uint8_t bits;
    std::vector<int> want;
  };
  // The bit is first turned into a panel and only then remapped. For {4, 3, 0x02}, bit 1 is panel
  // 3 and the four-panel mirror takes it to 0; with eight panels the mirror spans both pads, so
  // panel 0 goes to 7.
  const Case cases[] = {
      {4, 1, 0x01, {0}},  {4, 2, 0x01, {1}}, {4, 3, 0x01, {3}},
      {4, 4, 0x01, {2}},  {4, 3, 0x02, {0}},  // bit 1 is panel 3, mirrored to 0
      {4, 6, 0x04, {1}},                      // bit 2 is panel 2; shuffle 6 moves 2 to 1
      {4, 13, 0x08, {3}},                     // bit 3 is panel 1; remap 13 moves 1 to 3
      {4, 3, 0x10, {4}},                      // panels 4..7 stay with four panels
      {6, 2, 0x01, {1}},  {6, 2, 0x10, {0}}, {6, 5, 0x04, {1}},
      {6, 12, 0x40, {0}}, {8, 3, 0x01, {7}}, {8, 3, 0x40, {1}},
      {8, 2, 0x01, {0}},  {4, 0, 0x01, {0}},  // a remap outside 1..13 moves nothing
  };
  for (const Case& c : cases) {
    // Clearing leaves the eight single-panel rows, so each one-panel case finds its row there and
    // cannot meet a full table.
    InternStepRow(nullptr);
    const StepRequest req{c.bits, 2, c.remap, c.panels, 0};
    const int row = InternStepRow(&req);
    std::vector<int> got;
    for (int n = 0; n < 8; ++n)
      if (stepRowTable.rows[row][n] == 1) got.push_back(n);
    EXPECT_EQ(got, c.want) << int(c.panels) << " remap " << int(c.remap) << " bits " << int(c.bits);
  }
}

TEST_F(StepChart, RowsOfThreePanelsAndCrossPadPairs) {
  InternStepRow(nullptr);
  // Bits 0, 1 and 2 are panels 0, 3 and 2. A row holds at most two panels here, and panel 2 is the
  // one dropped.
  StepRequest single{0x07, 0, 1, 4, 0};  // three panels
  int row = InternStepRow(&single);
  EXPECT_EQ(std::vector<uint8_t>(stepRowTable.rows[row], stepRowTable.rows[row] + 8),
            std::vector<uint8_t>({1, 0, 0, 1, 0, 0, 0, 0}));
  // The request has no style field, so double play is set in the player's record. There, three
  // panels, or a pair that is not listed (0x11, panels 0 and 4), become the two middle panels 3
  // and 4.
  playerRecords[0].settings.style = kStyleDouble;
  for (uint8_t bits : {uint8_t{0x07}, uint8_t{0x11}}) {
    StepRequest dbl{bits, 2, 1, 8, 0};
    row = InternStepRow(&dbl);
    EXPECT_EQ(std::vector<uint8_t>(stepRowTable.rows[row], stepRowTable.rows[row] + 8),
              std::vector<uint8_t>({0, 0, 0, 1, 1, 0, 0, 0}))
        << int(bits);
  }
  StepRequest listed{0x14, 2, 1, 8, 0};  // bits 2 and 4: panels 2 and 4
  row = InternStepRow(&listed);
  EXPECT_EQ(stepRowTable.rows[row][2], 1);
  EXPECT_EQ(stepRowTable.rows[row][4], 1);
  // Same pattern again: the same row; the end marker follows the last row.
  EXPECT_EQ(InternStepRow(&listed), row);
  EXPECT_EQ(stepRowTable.rows[row + 1][0], 5);
  // User charts trade bits 1 and 3 first.
  InternStepRow(nullptr);
  StepRequest user{0x02, 0, 1, 4, 1};
  EXPECT_EQ(InternStepRow(&user), 1);  // bit 3 -> panel 1
}

TEST_F(StepChart, FullStepRowTableCutsTheChart) {
  // The made-up rows hold only 2s and 3s, so they can never match a real pattern of 0s and 1s.
  // Looking up 0x03 thus has to add a row and fails, while 0x01 is still found in row 0.
  InternStepRow(nullptr);
  // Fill rows 8..48 with distinct made-up patterns, the marker at 49.
  for (int r = 8; r < 49; ++r) {
    for (int n = 0; n < 8; ++n)
      stepRowTable.rows[r][n] = static_cast<uint8_t>((r >> (n % 6)) & 1) + 2;
  }
  std::memset(stepRowTable.rows[49], 5, 8);
  StepRequest req{0x03, 2, 1, 4, 0};
  EXPECT_EQ(InternStepRow(&req), -1);
  const StepRequest known{0x01, 2, 1, 4, 0};
  EXPECT_EQ(InternStepRow(&known), 0);
}

TEST_F(StepChart, LittleDropsOffBeatStepsButCountsThem) {
  std::vector<uint8_t> steps(64, 0);
  // Steps fall every 256 units, so one in four lies on a multiple of 1024: 64 steps leave 16 kept
  // and 48 removed. Removed rows stay in the list under their own code and still count in
  // noteRowCount.
  for (int j = 0; j < 64; ++j) steps[j] = 0x01;
  song.SetTiming(TimingFile({{0, 0}, {16384, 600}}));
  song.SetChart(0, ChartFile(0, 0, true, steps));
  playerRecords[0].settings.modifiers |= kModLittle;
  ASSERT_EQ(Load(), 0);
  int kept = 0, removed = 0;
  for (int i = 0; i < kChartListSize && chartEntries[0][i].stepRow != kRowEnd; ++i) {
    const ChartEntry& e = chartEntries[0][i];
    if (e.stepRow >= 0) {
      ++kept;
      EXPECT_LT(e.position % 1024, 128);
    }
    if (e.stepRow == kRowRemoved) ++removed;
  }
  EXPECT_EQ(kept, 16);
  EXPECT_EQ(removed, 48);
  EXPECT_EQ(playerRecords[0].noteRowCount, 64);
  EXPECT_EQ(Steps(1).size(), 0u);
}

TEST_F(StepChart, MissingTimingFileFailsAndLeavesNoStaleChart) {
  std::vector<uint8_t> steps(32, 0x01);
  song.SetChart(0, ChartFile(0, 0, false, steps));
  // This good load comes first so that the failing one has old entries to clear; without it, empty
  // lists would prove nothing.
  ASSERT_EQ(Load(), 0);
  ASSERT_FALSE(Steps(0).empty());
  song.entries.erase(100 + kChartSlotTiming);
  EXPECT_EQ(Load(), -1);
  EXPECT_TRUE(Steps(0).empty());
  EXPECT_TRUE(Steps(1).empty());
  EXPECT_EQ(EndIndex(0), 1);
  EXPECT_EQ(LoadStepChart(work.data(), 4000, nullptr, 0, nullptr, 0), -1);
}

TEST_F(StepChart, WrongOrMissingChartGivesAnEmptyChart) {
  std::vector<uint8_t> steps(32, 0x01);
  // The file's group byte, 2, does not match the slot it was loaded for, so its steps are refused.
  // That is not a failure: the load returns 0 and the end still comes from the timing file, at
  // 16384.
  song.SetChart(0, ChartFile(2, 0, false, steps));  // a double chart in the single slot
  ASSERT_EQ(Load(), 0);
  EXPECT_TRUE(Steps(0).empty());
  EXPECT_EQ(EndIndex(0), 1);
  EXPECT_EQ(chartEntries[0][1].position, 16384);
  song.entries.erase(100 + 6);
  ASSERT_EQ(Load(), 0);
  EXPECT_TRUE(Steps(0).empty());
}

TEST_F(StepChart, LengthsBeyondWhatWasReadAreCut) {
  std::vector<uint8_t> chart = ChartFile(0, 0, false, std::vector<uint8_t>(20, 0x01));
  chart_fixture::PutU16(chart, 8, 30000);  // claims far more steps than the file holds
  song.SetChart(0, chart);
  std::vector<uint8_t> timing = TimingFile({{0, 0}, {16384, 600}});
  chart_fixture::PutU16(timing, 8, 30000);  // claims far more tempo rows
  song.SetTiming(timing);
  ASSERT_EQ(Load(), 0);
  // The 20 step bytes really present decide the count, not the claimed length of 30000.
  EXPECT_EQ(Steps(0).size(), 20u);
  // A user chart shorter than its header is ignored.
  const uint8_t tiny[10] = {};
  playerRecords[0].settings.chartChoice = 0;
  sessionGlobals.course = 1;
  EXPECT_EQ(LoadStepChart(work.data(), 4000, tiny, sizeof tiny, song.Record(), 0), 0);
  // The song's own 20-step chart is still installed, but it does not stand in for the rejected
  // user chart.
  EXPECT_TRUE(Steps(0).empty());
}

TEST_F(StepChart, DenseChartIsCutAtTheListLimit) {
  song.SetTiming(TimingFile({{0, 0}, {3000 * 256, 30000}}));
  // 0x11 gives both players a step in every slot, so both lists overflow. Index 0 is the first
  // entry and the last index is kept for the end, which leaves kChartListSize - 2 steps.
  std::vector<uint8_t> steps(3000, 0x11);
  song.SetChart(0, ChartFile(0, 0, true, steps));
  work.assign(8000, 0);
  ASSERT_EQ(Load(), 0);
  const int end = EndIndex(0);
  EXPECT_EQ(end, kChartListSize - 1);
  EXPECT_EQ(static_cast<int>(Steps(0).size()), kChartListSize - 2);
  EXPECT_EQ(EndIndex(1), kChartListSize - 1);
}

TEST_F(StepChart, UserChartForcedForBothPlayers) {
  // Slot 3 holds 0x28: player 1's bit 3 and player 2's bit 1, which trade places within each half.
  // The song's own chart has steps in slots 0 to 7, so any use of it would change the counts
  // below.
  std::vector<uint8_t> user = ChartFile(0, 0, false, {0x00, 0x02, 0x00, 0x28});
  song.SetChart(0, ChartFile(0, 0, false, std::vector<uint8_t>(8, 0x01)));
  ASSERT_EQ(LoadStepChart(work.data(), 4000, user.data(), static_cast<int32_t>(user.size()),
                          song.Record(), 1),
            0);
  const auto s0 = Steps(0);
  ASSERT_EQ(s0.size(), 2u);
  EXPECT_EQ(s0[0]->position, 512);
  EXPECT_EQ(Panels(s0[0]), std::vector<int>({1}));  // user bit 1 is bit 3: panel 1
  EXPECT_EQ(Panels(s0[1]), std::vector<int>({3}));  // user bit 3 is bit 1: panel 3
  const auto s1 = Steps(1);
  ASSERT_EQ(s1.size(), 1u);
  EXPECT_EQ(s1[0]->position, 1536);
  EXPECT_EQ(Panels(s1[0]), std::vector<int>({1}));
}

TEST_F(StepChart, ChartKindByStyleAndDifficulty) {
  struct Case {
    uint8_t style, otherStyle, difficulty;
    int kind;
  };
  // The kind is a base of 0 for single and versus, 3 for six panels or 6 for double, plus
  // difficulty - 1: double at difficulty 3 is 6 + 2 = 8. Difficulty 5 gives 9 in either style
  // tried, and with single 0 and 4 fall back to kind 0.
  const Case cases[] = {
      {kStyleSingle, 0, 1, 0},
      {kStyleVersus, 0, 3, 2},
      {kStyleSixPanels, 0, 2, 4},
      {kStyleDouble, 0, 3, 8},
      {kStyleDoubleSecond, kStyleDouble, 1, 6},
      {kStyleNone, kStyleSixPanels, 1, 3},
      {kStyleSingle, 0, 5, 9},
      {kStyleDouble, 0, 5, 9},
      {kStyleSingle, 0, 4, 0},
      {kStyleSingle, 0, 0, 0},
  };
  for (const Case& c : cases) {
    playerRecords[0].settings.style = c.style;
    playerRecords[1].settings.style = c.otherStyle;
    playerRecords[0].settings.difficulty = c.difficulty;
    EXPECT_EQ(ChartKindForPlayer(0, nullptr, nullptr), c.kind)
        << int(c.style) << "/" << int(c.otherStyle) << "/" << int(c.difficulty);
  }
}

TEST_F(StepChart, RandomFilesNeverOverrunTheListsOrTheTable) {
  // A fixed seed makes every run use the same files, so a failing round can be repeated. The low 8
  // bits are shifted out because they have short cycles in this kind of generator.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> timing(12 + next() % 200), chart(24 + next() % 3000);
    for (uint8_t& b : timing) b = static_cast<uint8_t>(next());
    for (uint8_t& b : chart) b = static_cast<uint8_t>(next());
    // Group and difficulty are set to match the slot; otherwise most random charts would be
    // refused before their steps were read.
    chart[12] = 0;
    chart[13] = 0;
    song.SetTiming(timing);
    song.SetChart(0, chart);
    // Gives 0 to 15, so values outside the valid 1 to 13 are tried too.
    playerRecords[0].settings.arrowRemap = static_cast<uint8_t>(next() % 16);
    work.assign(4000, 0);
    // The result is not checked, since either outcome must leave lists that end properly.
    Load();
    for (int p = 0; p < 2; ++p) {
      const int end = EndIndex(p);
      ASSERT_GE(end, 1);
      // Only the upper bound is checked, because negative values are the codes of entries without
      // a step.
      for (int i = 0; i < end; ++i) ASSERT_LT(chartEntries[p][i].stepRow, kStepRowCount);
    }
    // The play core runs over whatever was built, the clock jumping about.
    if (round % 10 == 0) {
      play_harness::Sim sim;
      sim.Install();
      playLinks.PlaySound = [](int) {};
      for (PlayerRecord& r : playerRecords) {
        r.takesPart = 1;
        r.joinState = static_cast<uint8_t>(next() % 2);
      }
      sessionGlobals.scene = kScenePlay;
      StartPlay();
      for (int f = 0; f < 40; ++f) {
        sim.presses.insert({0, static_cast<int>(next() % 4)});
        sim.Frame(static_cast<int>(next() % 400));
      }
      // The simulation put its own links in place. They are dropped while it still exists, and the
      // song and the time-shift callback are put back for the next round's load.
      ResetPlayLinks();
      song.Install();
      playLinks.SystemDataByte = AdjustByte;
    }
  }
}

// Timing rows far out in the 32-bit range (a damaged file) are bounded where the chart is
// loaded, and the position the core interpolates stays in the chart range even where the rows'
// times run backwards: the play field, which works with four times the position for the life
// gauge's wave, draws every frame without overflowing.
TEST_F(StepChart, PositionsFromTheFileStayInTheChartRange) {
  // In turn: a last row close to the 32-bit maximum, a first row close to the minimum, and times
  // that run backwards from 30000 to 1.
  const std::vector<std::vector<chart_fixture::Tempo>> timings = {
      {{0, 1}, {0x7FFFFF00, 2}},
      {{-0x7FFFFFFF, 0}, {0, 600}},
      {{0, 30000}, {0x40000000, 1}, {0x7FFFFFFF, 2}},
  };
  for (const auto& rows : timings) {
    play_harness::ResetForPlay(false);
    song.SetTiming(TimingFile(rows));
    song.SetChart(0, ChartFile(0, 0, false, std::vector<uint8_t>(16, 0x01)));
    song.Install();
    ASSERT_EQ(Load(), 0);
    // The end entry is included, as its position comes from the timing rows as well.
    for (int i = 0; i <= EndIndex(0); ++i) {
      EXPECT_LE(std::abs(chartEntries[0][i].position), kChartPositionLimit) << i;
    }
    play_harness::Sim sim;
    sim.Install();
    StartPlay();
    PlayerRecord& r = playerRecords[0];
    r.fieldVisible = 1;
    r.displayedLife = r.life;  // the gauge's wave is drawn from the first frame
    for (int f = 0; f < 30; ++f) {
      sim.Frame(f < 10 ? -3000 : 700);
      // The position is widened before std::abs because the lowest 32-bit value has no positive
      // counterpart in 32 bits. The bound is twice the chart limit, so the interpolated position
      // may run past the last row, but not without end.
      EXPECT_LE(std::abs(static_cast<int64_t>(r.displayPosition)), 2 * kChartPositionLimit) << f;
    }
  }
  ResetPlayLinks();
}
