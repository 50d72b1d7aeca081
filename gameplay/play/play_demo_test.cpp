// Whole songs of the demo game folder, loaded from its data.bin and played through the play
// core against a simulated music clock: one side by scripted presses, the other by itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "gameplay/play/play_core.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/step_chart.h"
#include "gameplay/play/testdata/play_harness.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_table.h"
#include "tests/support/demo_data.h"

namespace {

namespace fs = std::filesystem;

// Works inside the demo folder because the archive is opened without a path. The song table is
// pointed at the built-in songs of the database before the harness is reset.
class DemoSongPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path demo = fs::path(PENDARO_BINARY_DIR) / "demo";
    if (!fs::exists(demo / "data.bin")) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
    previous_ = fs::current_path();
    fs::current_path(demo);
    ResetDataArchives();
    ASSERT_EQ(OpenDataArchive(), 1);
    ResetSongTable();
    ResetMusicDatabase();
    for (int i = 0; i < kBuiltInSongCount; ++i) {
      MusicDatabase.songs[i].packSlot = -1;
      SongTable.songs[i] = &MusicDatabase.songs[i];
    }
    SongTable.count = kBuiltInSongCount;
    play_harness::ResetForPlay(true);
    sim.Install();
  }
  void TearDown() override {
    // previous_ stays empty when SetUp skipped, and TearDown still runs then. The archives are
    // closed before the working folder is put back.
    if (!previous_.empty()) {
      CloseArchives();
      ResetDataArchives();
      ResetSongTable();
      ResetMusicDatabase();
      fs::current_path(previous_);
    }
    ResetPlayLinks();
  }

  play_harness::Sim sim;
  fs::path previous_;
};

// Returns indexes into chartEntries, not ticks or positions. Markers have a negative step row and
// are passed over, and the scan ends at kRowEnd or at the list's size.
std::vector<int> StepRows(int player) {
  std::vector<int> rows;
  for (int i = 0; i < kChartListSize && chartEntries[player][i].stepRow != kRowEnd; ++i)
    if (chartEntries[player][i].stepRow >= 0) rows.push_back(i);
  return rows;
}

}  // namespace

// The expected counts, combo and score are worked out from the planned offsets alone and then
// compared with what the play core recorded.
TEST_F(DemoSongPlay, ScriptedSideAndComputerSideThroughAWholeSong) {
  std::vector<uint8_t> work(4000, 0);
  playerRecords[1].joinState = 0;  // computer-played
  ASSERT_EQ(LoadStepChart(work.data(), 4000, nullptr, 0, SongTable.songs[0], 0), 0);
  const std::vector<int> rows = StepRows(0);
  ASSERT_GT(rows.size(), 40u);
  // Rows are timed in order.
  for (size_t k = 1; k < rows.size(); ++k)
    ASSERT_GE(chartEntries[0][rows[k]].time, chartEntries[0][rows[k - 1]].time);

  // Player 1's press for each row: offsets cycling through the judgements where the row has
  // room around it (no neighbour's window reaches the press); 99 means no press.
  const int kCycle[5] = {0, 4, -8, 11, 99};
  const int kLevelOf[5] = {0, 1, 2, 3, 4};
  std::vector<int> offset(rows.size(), 0), level(rows.size(), 0);
  int cycle = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    const int t = chartEntries[0][rows[k]].time;
    const bool roomBefore = k == 0 || t - chartEntries[0][rows[k - 1]].time >= 24;
    const bool roomAfter = k + 1 == rows.size() || chartEntries[0][rows[k + 1]].time - t >= 24;
    // Rows in a crowd keep offset 0 and level 0, so they are pressed exactly on time and do not
    // use up a step of the cycle.
    if (roomBefore && roomAfter) {
      offset[k] = kCycle[cycle % 5];
      level[k] = kLevelOf[cycle % 5];
      ++cycle;
    }
  }
  // Presses by music time.
  std::vector<std::vector<int>> pressesAt(40000);
  for (size_t k = 0; k < rows.size(); ++k) {
    if (offset[k] == 99) continue;
    const int t = chartEntries[0][rows[k]].time + offset[k];
    // The tick is an index into pressesAt, so it is checked before use.
    ASSERT_GT(t, 0);
    ASSERT_LT(t, 40000);
    pressesAt[t].push_back(rows[k]);
  }

  StartPlay();
  int rc = 0, frames = 0;
  while (rc != kPlayEnded && frames < 40000) {
    // Frame(1) moves the music to this tick, so the presses have to be queued before the call.
    const int t = sim.position + 1;
    for (int row : pressesAt[t]) {
      // The directions follow the panel order of a step row: left, down, up, right. A jump queues
      // several presses in the same frame.
      static constexpr int kDir[4] = {kDirLeft, kDirDown, kDirUp, kDirRight};
      for (int n = 0; n < 4; ++n)
        if (stepRowTable.rows[chartEntries[0][row].stepRow][n] == 1)
          sim.presses.insert({0, kDir[n]});
    }
    rc = sim.Frame(1);
    ++frames;
  }
  ASSERT_EQ(rc, kPlayEnded);

  // Scripted side: the counts, the combo breaks and the score the judgements give.
  int32_t want[5] = {};
  uint64_t score = 0;
  int32_t combo = 0, maxCombo = 0;
  // Order matters here: the bonus depends on the combo at each row, and GOOD, ALMOST and MISS all
  // set it to 0.
  for (size_t k = 0; k < rows.size(); ++k) {
    ++want[level[k]];
    if (level[k] <= 1) {
      ++combo;
      maxCombo = std::max(maxCombo, combo);
      score += (level[k] == 0 ? 777u : 555u) + 333u * combo;
    } else {
      combo = 0;
    }
  }
  const PlayerRecord& p1 = playerRecords[0];
  ASSERT_EQ(p1.failed, 0);
  for (int n = 0; n < 5; ++n) EXPECT_EQ(p1.counts[n], want[n]) << n;
  // Makes sure the song had enough free rows for the cycle to reach each judgement below PERFECT;
  // otherwise the comparison would prove little.
  for (int n = 1; n < 5; ++n) EXPECT_GT(want[n], 0) << n;
  EXPECT_EQ(p1.judgedRows, static_cast<int32_t>(rows.size()));
  EXPECT_EQ(p1.maxCombo, maxCombo);
  EXPECT_EQ(p1.combo, combo);
  EXPECT_EQ(p1.score, score);
  EXPECT_EQ(p1.grade, ComputeGrade(p1.counts, p1.judgedRows, 0));
  EXPECT_GT(p1.life, 0);

  // Computer side: every row it steps is PERFECT, the rest are misses, its combo stays
  // below 64, and the score is the formula's over that sequence.
  const PlayerRecord& p2 = playerRecords[1];
  // This side's hits and misses are not known beforehand, so they are read back from the judged
  // rows and the score is rebuilt from them.
  const std::vector<int> rows2 = StepRows(1);
  EXPECT_EQ(p2.counts[1] + p2.counts[2] + p2.counts[3], 0);
  EXPECT_EQ(p2.counts[0] + p2.counts[4], static_cast<int32_t>(rows2.size()));
  EXPECT_LT(p2.maxCombo, 64);
  uint64_t score2 = 0;
  combo = 0;
  for (int i : rows2) {
    if (chartEntries[1][i].judged == kNoTime) {
      combo = 0;
    } else {
      ++combo;
      score2 += 777u + 333u * combo;
    }
  }
  EXPECT_EQ(p2.score, score2);
}

// Loads each built-in song in four style pairs with a work buffer of 4000 bytes. A double chart is
// shared by the two records, the second one taking the second half's style, and player 0 must get
// at least one step in each case.
TEST_F(DemoSongPlay, EverySongsChartsLoadWithinTheLimits) {
  std::vector<uint8_t> work(4000, 0);
  struct Style {
    uint8_t style0, style1, difficulty;
  };
  const Style styles[] = {{kStyleSingle, kStyleSingle, 3},
                          {kStyleDouble, kStyleDoubleSecond, 3},
                          {kStyleSixPanels, kStyleNone, 3},
                          {kStyleVersus, kStyleVersus, 5}};
  for (int s = 0; s < kBuiltInSongCount; ++s) {
    for (const Style& st : styles) {
      playerRecords[0].settings.style = st.style0;
      playerRecords[1].settings.style = st.style1;
      playerRecords[0].settings.difficulty = playerRecords[1].settings.difficulty = st.difficulty;
      ASSERT_EQ(LoadStepChart(work.data(), 4000, nullptr, 0, SongTable.songs[s], 0), 0) << s;
      EXPECT_GT(StepRows(0).size(), 0u) << "song " << s << " style " << int(st.style0);
    }
  }
}
