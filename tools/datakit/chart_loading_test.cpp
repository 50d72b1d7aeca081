// The demo charts read back through the game's own chart loader, from the demo data.bin.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/song_chart_table.h"
#include "gameplay/play/step_chart.h"
#include "runtime/songs/music_database.h"
#include "tools/datakit/chart_gen.h"
#include "tools/datakit/demo_catalog.h"
#include "tools/datakit/testdata/demo_data_bin.h"

namespace {

// The song row that the SongChartEntry hook answers for. The hook ignores the row it is handed, so
// a test must set this before it calls LoadStepChart.
int currentRow = 0;

// Stands in for the game's archive reader. An entry's size is the gap between its offset and the
// next one, so the table needs one offset more than there are entries. A bad index, an entry
// larger than the buffer or one that ends past the archive gives -1 and copies nothing.
int32_t ReadDemoEntry(int entry, uint8_t* buffer, int32_t capacity) {
  if (entry < 0 || entry >= static_cast<int>(kDataArchiveEntries)) return -1;
  uint32_t from = DataArchiveOffsets[entry];
  int32_t size = static_cast<int32_t>(DataArchiveOffsets[entry + 1] - from);
  if (size > capacity || from + size > kit_test::DemoDataBin().size()) return -1;
  std::memcpy(buffer, kit_test::DemoDataBin().data() + from, static_cast<size_t>(size));
  return size;
}

// Gives each test fresh play state. The hooks are installed after the resets so that no reset can
// undo them, and TearDown drops them again so they do not reach other tests.
class DemoChartLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlayLinks();
    ResetPlayerRecords();
    ResetPlayModeFlags();
    ResetSessionGlobals();
    ResetChartLists();
    playLinks.IsBaseGameSong = [](const SongRecord* s) { return s != nullptr; };
    playLinks.SongChartEntry = [](int, int slot) { return SongChartEntry(currentRow, slot); };
    playLinks.ReadDataBinEntry = ReadDemoEntry;
  }
  void TearDown() override { ResetPlayLinks(); }
};

// Player settings that pick each chart kind.
void SetPlayersFor(int kind) {
  int group = kChartKinds[kind].group;
  for (PlayerRecord& p : playerRecords) {
    p.settings.chartChoice = -1;
    p.settings.arrowRemap = 1;
    // The setting is one above the chart kind's difficulty, so difficulty 0 is set as 1; group 4
    // uses the fixed value 5.
    p.settings.difficulty = static_cast<uint8_t>(group == 4 ? 5 : kChartKinds[kind].difficulty + 1);
  }
  uint8_t style = group == 2   ? kStyleDouble
                  : group == 3 ? kStyleSixPanels
                  : group == 4 ? kStyleVersus
                               : kStyleSingle;
  playerRecords[0].settings.style = style;
  // The second player joins in groups 0 and 4 only; in the others player 0 plays alone.
  playerRecords[1].settings.style = group == 0 || group == 4 ? style : kStyleNone;
}

// Steps the loader should make for a player from the chart's bytes.
int ExpectedSteps(const Bytes& chart, int player, bool wholeByte) {
  // Repeats the triplet countdown of the loader's walk without its checks. An opener adds no step
  // itself, and the next three slots count as ordinary steps.
  int32_t slots = GetI32(chart, 8) - 16;
  int steps = 0;
  int triplet = 0;
  for (int32_t j = 0; j < slots; ++j) {
    if (triplet > 0) --triplet;
    uint8_t b = chart[24 + j];
    if (b == 0) continue;
    if (((b >> (4 * player)) & 15) == 15 && triplet == 0) {
      triplet = 4;
      continue;
    }
    // A whole-byte chart counts any filled slot, while a half-byte chart skips a slot where this
    // player's nibble is empty.
    if (wholeByte || ((b >> (4 * player)) & 15) != 0) ++steps;
  }
  return steps;
}

TEST_F(DemoChartLoading, EveryChartLoadsWholeWithTimesOnTheTempoMap) {
  std::vector<DemoSong> songs = DemoSongs();
  std::vector<uint8_t> work(4000);
  for (int s = 0; s < kBuiltinSongCount; s += 3) {
    currentRow = s;
    SongPlan plan = MakeSongPlan(s);
    for (int kind = 0; kind < kChartKindCount; ++kind) {
      SetPlayersFor(kind);
      // Clears the lists of the previous kind, whose entries could otherwise be counted as steps
      // of this one.
      ResetChartLists();
      std::fill(work.begin(), work.end(), 0);
      ASSERT_EQ(0, LoadStepChart(work.data(), static_cast<int32_t>(work.size()), nullptr, 0,
                                 &MusicDatabase.songs[s], 0))
          << "song " << s << " kind " << kind;
      // Cuts the expected bytes straight out of the archive, so the comparison does not depend on
      // the reading hook.
      Bytes chart(kit_test::DemoDataBin().begin() +
                      DataArchiveOffsets[songs[s].chartEntries[kChartKinds[kind].builtinSlot]],
                  kit_test::DemoDataBin().begin() +
                      DataArchiveOffsets[songs[s].chartEntries[kChartKinds[kind].builtinSlot] + 1]);
      bool whole = kChartKinds[kind].group == 2 || kChartKinds[kind].group == 3;
      for (int player = 0; player < 2; ++player) {
        int steps = 0;
        int end = -1;
        // The lowest int16 value, so the first entry passes the order check whatever its time is.
        int16_t lastTime = -32768;
        for (int i = 0; i < kChartListSize; ++i) {
          const ChartEntry& e = chartEntries[player][i];
          ASSERT_GE(e.time, lastTime) << "song " << s << " kind " << kind << " entry " << i;
          lastTime = e.time;
          if (e.stepRow >= 0) {
            ++steps;
            EXPECT_GE(e.position, kLeadInBeats * kChartUnitsPerBeat);
            // The loader's step time, in whole ticks, is the tempo map's time truncated.
            EXPECT_NEAR(TimeAtPosition(plan, e.position), e.time, 1.0)
                << "song " << s << " kind " << kind;
          }
          if (e.stepRow == kRowEnd) {
            end = i;
            break;
          }
        }
        // Must stop the test when no end entry was found, since end would be -1 and is used as an
        // index next.
        ASSERT_GE(end, 0) << "the list has its end entry";
        EXPECT_EQ(plan.rows.back().position, chartEntries[player][end].position);
        // For whole-byte charts both players' lists are compared with the same count, taken from
        // the full bytes.
        EXPECT_EQ(ExpectedSteps(chart, whole ? 0 : player, whole), steps)
            << "song " << s << " kind " << kind << " player " << player << ": nothing was cut";
      }
    }
  }
}

TEST_F(DemoChartLoading, ExampleUserChartLoadsAsTheStepSource) {
  std::vector<DemoSong> songs = DemoSongs();
  currentRow = 0;
  Bytes user;
  {
    std::ifstream in(
        std::string(DATAKIT_DEMO_DIR) + "/data/music/" + songs[0].shortName + "/DEMOEDIT.ssq",
        std::ios::binary);
    user.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A file that cannot be opened also leaves the vector empty, so a missing example is reported
  // here.
  ASSERT_FALSE(user.empty());
  SetPlayersFor(0);
  std::vector<uint8_t> work(4000);
  // The user chart goes in as the third and fourth arguments, with 1 as the last argument where
  // the built-in charts pass 0.
  ASSERT_EQ(0, LoadStepChart(work.data(), 4000, user.data(), static_cast<int32_t>(user.size()),
                             &MusicDatabase.songs[0], 1));
  int steps = 0;
  // The size test comes first so that a list without an end entry is not read past its end.
  for (int i = 0; i < kChartListSize && chartEntries[0][i].stepRow != kRowEnd; ++i)
    steps += chartEntries[0][i].stepRow >= 0;
  EXPECT_EQ(ExpectedSteps(user, 0, false), steps);
}

}  // namespace
