// A whole demo stage run headless through the real program, rendering included, on one core:
// start-up, the title, the session's caution and round selection, then the stage's lead-in and
// play to its end, the longest demo song danced by the computer. The time measured is the
// stage's, from its lead-in to its stage end; the counters give the stage's length in seconds,
// the rate against real time and the time a 90-second stage takes at that rate. Argument 1 is
// the stage as it is set up (the dancers shown); 0 the same with CHARACTER DISPLAY off.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "gameplay/play/play_core.h"
#include "gameplay/play/play_field.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/game_session.h"
#include "gameplay/session/session_links.h"
#include "gameplay/stage/dancer_layer.h"
#include "gameplay/stage/dancers.h"
#include "platform/host/entry.h"
#include "platform/host/headless_host.h"
#include "platform/win_window.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/frame_tick.h"
#include "runtime/entry/game_state.h"
#include "runtime/entry/music_folder.h"
#include "runtime/entry/program_entry.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/round_machine.h"
#include "runtime/screens/screen_links.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_record.h"
#include "runtime/songs/song_table.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"
#include "vrgl/input.h"
#include "workout/pc_menu.h"
#include "workout/ranking_options.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct StageRun {
  host::HeadlessHost* host = nullptr;
  bool dancers = true;
  Clock::time_point start, end;
  int playFrames = 0;
  bool ended = false;
  void (*startPlay)() = nullptr;
  void (*recordSongResult)() = nullptr;
  void (*drawPlayScreen)() = nullptr;
};
StageRun run;

// The song whose chart lasts longest at its tempo.
const SongRecord* LongestSong() {
  const SongRecord* best = nullptr;
  int64_t most = -1;
  for (int i = 0; i < SongTable.count; ++i) {
    const SongRecord* song = SongTable.songs[i];
    if (song == nullptr) continue;
    const int bpm = std::max(EstimateSongTempo(song), 1);
    const int64_t length = static_cast<int64_t>(song->chartLength) * 240 * 1000 / bpm;
    if (length > most) {
      most = length;
      best = song;
    }
  }
  return best;
}

fs::path DemoFolder() {
  char exe[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  return n > 0 ? fs::path(exe).parent_path() / "demo" : fs::path();
}

// The links, the game mode and the session at their start, and the upload queue empty.
void ResetProgramLinks() {
  ResetScreenLinks();
  ResetSessionLinks();
  ResetPlayLinks();
  ResetMainGameMode();
  ResetGameSession();
  ResetVramUploadQueue();
}

void BM_WholeDemoStage(benchmark::State& state) {
  const fs::path demo = DemoFolder();
  if (demo.empty() || !fs::exists(demo / "data.bin")) {
    state.SkipWithError("the build made no demo folder");
    return;
  }
  // One core for everything the run starts.
  cpu_set_t before, one;
  sched_getaffinity(0, sizeof before, &before);
  CPU_ZERO(&one);
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &before)) {
      CPU_SET(c, &one);
      break;
    }
  }
  sched_setaffinity(0, sizeof one, &one);
  const fs::path previous = fs::current_path();
  double stageSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    char tmpl[] = "/tmp/pendaro_stage_bench_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    fs::copy(demo, dir + "/game", fs::copy_options::recursive);
    fs::current_path(dir + "/game");
    setenv("PENDARO_LOCK_DIR", dir.c_str(), 1);
    // The program as at start-up, whatever ran before in this process: the play-core benchmark
    // leaves its own links (no dance stage among them) and a chart half played, the dancer
    // frames both players taking part and the dancers loaded.
    ResetProgramLinks();
    ResetMusicArchiveFolder();
    ResetGameStateRecords();
    ResetPlayModeFlags();
    ResetPlayerRecords();
    ResetSessionGlobals();
    ResetChartLists();
    ResetPlayCore();
    ResetPlayFieldState();
    ResetChosenCharts();
    ResetDancerState();
    ResetDancerLayer();
    ResetFrameTick();
    ResetRankingOptions();
    ResetPcMenu();
    vrgl_app.Reset();
    win::ResetWindowState();

    run = StageRun{};
    run.dancers = state.range(0) != 0;
    // The menu's game with nobody joined: the computer dances the stage.
    // Start taken at once (the logos refuse it), the menu's game, the selects decided at once.
    screenLinks.IsAttractStartEnabled = [] { return 1; };
    screenLinks.RunMainMenu = [] { return 1; };
    screenLinks.RunStyleSelect = [](void*) {
      sessionGlobals.style = kStyleSingle;  // the style select's SINGLE, without its pictures
      sessionGlobals.playMode = 1;
      return kSelectDone;
    };
    screenLinks.RunDancerSelect = [] { return kSelectDone; };
    screenLinks.RunDifficultySelect = [] { return kSelectDone; };
    screenLinks.RunMusicSelect = [](void*) {
      if (!run.dancers) SetOptionByte(kOptCharacterDisplay, 0);
      sessionGlobals.songIndex = static_cast<int16_t>(GetSongKey(LongestSong()));
      return kSelectDone;
    };
    run.startPlay = sessionLinks.StartPlay;
    sessionLinks.StartPlay = [] {
      run.start = Clock::now();
      run.startPlay();
    };
    run.drawPlayScreen = playLinks.DrawPlayScreen;
    playLinks.DrawPlayScreen = [] {
      ++run.playFrames;
      run.drawPlayScreen();
    };
    run.recordSongResult = sessionLinks.RecordSongResult;
    sessionLinks.RecordSongResult = [] {
      run.end = Clock::now();
      run.ended = true;
      run.recordSongResult();
      std::string error;
      run.host->LoadScript(std::to_string(run.host->FrameNumber() + 1) + " close\n", &error);
    };

    host::HeadlessConfig config;
    config.frameLimit = 6000;
    auto h = std::make_unique<host::HeadlessHost>(config);
    run.host = h.get();
    host::Install(std::move(h));
    std::string error;
    run.host->LoadScript("90 tap SPACE\n", &error);
    WinMain(nullptr, nullptr, nullptr, SW_SHOW);

    ResetProgramLinks();
    vrgl_audio.Release();
    vrgl_input.Release();
    host::Shutdown();
    ReleaseInstanceMutex();
    fs::current_path(previous);
    fs::remove_all(dir);
    if (!run.ended) {
      state.SkipWithError("the stage did not end");
      break;
    }
    wallSeconds = std::chrono::duration<double>(run.end - run.start).count();
    state.SetIterationTime(wallSeconds);
    stageSeconds = run.playFrames / 30.0;
  }
  sched_setaffinity(0, sizeof before, &before);
  if (stageSeconds > 0 && wallSeconds > 0) {
    state.counters["stage_s"] = stageSeconds;
    state.counters["x_realtime"] = stageSeconds / wallSeconds;
    state.counters["per_90s_stage_s"] = wallSeconds * 90.0 / stageSeconds;
  }
}
BENCHMARK(BM_WholeDemoStage)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
