// The chart loader on the densest chart of the demo folder, and one play-core frame for two
// computer-played sides in the middle of that chart (judging, presses, life, score).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gameplay/play/play_core.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/step_chart.h"
#include "gameplay/play/testdata/chart_fixture.h"
#include "gameplay/play/testdata/play_harness.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_table.h"

namespace {

namespace fs = std::filesystem;

// Work area of the chart loader. Its size is repeated as 4000 in each LoadStepChart call, so the
// two must change together.
std::vector<uint8_t> work(4000, 0);
chart_fixture::FakeSong fixtureSong;
// Set by PrepareSongs, to a demo song or to the generated one.
const SongRecord* densest = nullptr;

// Counts the entries with a step row of zero or more, passing over other negative ones. It stops
// at the end mark or, if there is none, at the end of the list.
int StepRowCount(int player) {
  int n = 0;
  for (int i = 0; i < kChartListSize && chartEntries[player][i].stepRow != kRowEnd; ++i)
    n += chartEntries[player][i].stepRow >= 0 ? 1 : 0;
  return n;
}

// Called again before each benchmark's load, because PrepareSongs does its work only once and play
// may have changed the records since.
void UseSingleManiac() {
  for (PlayerRecord& r : playerRecords) {
    r.settings.style = kStyleSingle;
    r.settings.difficulty = kDifficultyManiac;
    r.takesPart = 1;
    r.joinState = 0;
  }
}

// The demo folder beside the benchmark when the build made one; else a generated chart of
// the same format with a step on every sixteenth.
void PrepareSongs() {
  static bool done = false;
  if (done) return;
  done = true;
  play_harness::ResetForPlay(true);
  UseSingleManiac();
  char exe[PATH_MAX] = {};
  // readlink writes no terminating zero; the zeroed array and the one byte held back supply it.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  const fs::path demo = n > 0 ? fs::path(exe).parent_path() / "demo" : fs::path();
  if (!demo.empty() && fs::exists(demo / "data.bin")) {
    fs::current_path(demo);
    if (OpenDataArchive() == 1) {
      ResetMusicDatabase();
      for (int i = 0; i < kBuiltInSongCount; ++i) {
        MusicDatabase.songs[i].packSlot = -1;
        SongTable.songs[i] = &MusicDatabase.songs[i];
      }
      SongTable.count = kBuiltInSongCount;
      // Each load overwrites the lists of the one before, so the rows are counted right after it.
      // Starting from -1 lets even a chart without steps be chosen, and on a tie the earlier song
      // stays.
      int most = -1;
      for (int i = 0; i < kBuiltInSongCount; ++i) {
        LoadStepChart(work.data(), 4000, nullptr, 0, SongTable.songs[i], 0);
        if (StepRowCount(0) > most) {
          most = StepRowCount(0);
          densest = SongTable.songs[i];
        }
      }
      return;
    }
  }
  std::vector<uint8_t> steps(1800);
  // The bytes cycle through 0x11, 0x22, 0x44 and 0x88, the same bit in both halves, so no step is
  // empty.
  for (size_t j = 0; j < steps.size(); ++j) steps[j] = static_cast<uint8_t>(0x11u << (j % 4));
  fixtureSong.SetTiming(chart_fixture::TimingFile({{0, 0}, {1800 * 256, 18000}}));
  fixtureSong.SetChart(2, chart_fixture::ChartFile(0, 2, true, steps));
  fixtureSong.Install();
  densest = fixtureSong.Record();
}

void BM_LoadDensestChart(benchmark::State& state) {
  PrepareSongs();
  UseSingleManiac();
  for (auto _ : state) {
    LoadStepChart(work.data(), 4000, nullptr, 0, densest, 0);
    benchmark::DoNotOptimize(chartEntries[0][1]);
  }
  state.counters["rows"] = StepRowCount(0);
}
BENCHMARK(BM_LoadDensestChart)->Unit(benchmark::kMicrosecond);

void BM_UpdatePlayTwoPlayers(benchmark::State& state) {
  PrepareSongs();
  UseSingleManiac();
  LoadStepChart(work.data(), 4000, nullptr, 0, densest, 0);
  play_harness::Sim sim;
  sim.Install();
  // Set after Install so that it stands: sounds asked for during play do nothing.
  playLinks.PlaySound = [](int) {};
  StartPlay();
  // Falls back to row 1 so that the time below is read from a valid entry.
  const int endRow = playerRecords[0].endRow > 0 ? playerRecords[0].endRow : 1;
  const int endTime = chartEntries[0][endRow].time;
  while (sim.position < endTime / 2) sim.Frame(2);
  // Snapshot of the middle of the song, played forward and restored every quarter song.
  static PlayerRecord savedPlayers[kPlayerCount];
  static ChartEntry savedLists[kPlayerCount][kChartListSize];
  std::memcpy(static_cast<void*>(savedPlayers), playerRecords, sizeof savedPlayers);
  std::memcpy(static_cast<void*>(savedLists), chartEntries, sizeof savedLists);
  const int32_t start = sim.position;
  for (auto _ : state) {
    // Play stays in the third quarter of the chart and never reaches its end. With an end time of
    // 18000 it starts at about 9000 and goes back once 4500 further on. The copies are made with
    // the timer paused.
    if (sim.position > start + endTime / 4) {
      state.PauseTiming();
      std::memcpy(static_cast<void*>(playerRecords), savedPlayers, sizeof savedPlayers);
      std::memcpy(static_cast<void*>(chartEntries), savedLists, sizeof savedLists);
      sim.position = start;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sim.Frame(2));
  }
  // The restores wind these counts back too, so this is the state of the records at the end, not a
  // total over all iterations.
  state.counters["judged"] = playerRecords[0].judgedRows + playerRecords[1].judgedRows;
}
BENCHMARK(BM_UpdatePlayTwoPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace
