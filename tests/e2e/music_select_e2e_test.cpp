// Choosing what to play, end to end on the headless host: the real program from the title into
// a game, the dancer select, the group wheel and the difficulty select steered by scripted key
// presses, until the
// chosen song's stage is loaded and playing; once with a built-in song, once with the demo
// pack's song as the edition. The dancer select's and the wheel's frames are dumped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/dancer_select.h"
#include "frontend/difficulty_select.h"
#include "frontend/music_wheel.h"
#include "frontend/style_select.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/game_session.h"
#include "gameplay/session/session_links.h"
#include "platform/host/entry.h"
#include "platform/host/headless_host.h"
#include "platform/win_window.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/frame_tick.h"
#include "runtime/entry/game_state.h"
#include "runtime/entry/music_folder.h"
#include "runtime/entry/program_entry.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/screen_placeholders.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "tests/e2e/game_folder.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"
#include "vrgl/input.h"
#include "workout/ranking_options.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFrameLimit = 4000;

// What the run wants and what it saw.
struct Chooser {
  host::HeadlessHost* host = nullptr;
  std::string script;
  int wantGroup = 0;
  int wantIndex = 0;
  int (*runDancerSelect)() = nullptr;
  int (*runMusicSelect)(void*) = nullptr;
  int (*runDifficultySelect)() = nullptr;
  void (*drawPlayScreen)() = nullptr;
  uint32_t nextPress = 0;  // no press before this frame
  bool dancerChosen = false;
  bool songChosen = false;
  bool chartChosen = false;
  const SongRecord* played = nullptr;
  int playFrames = 0;
  int dumps = 0;
};
Chooser chooser;

// Hands the host the script's lines still to come; `dropTaps` leaves out the pending Start taps
// of the way into the game.
void Reload(bool dropTaps = false) {
  std::string left;
  size_t from = 0;
  while (from < chooser.script.size()) {
    const size_t end = chooser.script.find('\n', from);
    const std::string line = chooser.script.substr(from, end - from);
    const bool tap = line.find(" tap SPACE") != std::string::npos;
    if (std::stoul(line) >= chooser.host->FrameNumber() && !(dropTaps && tap)) left += line + "\n";
    from = end + 1;
  }
  chooser.script = left;
  std::string error;
  EXPECT_TRUE(chooser.host->LoadScript(left, &error)) << error;
}

void Press(const std::string& key) {
  const uint32_t at = chooser.host->FrameNumber() + 1;
  chooser.script += std::to_string(at) + " tap " + key + "\n" + std::to_string(at) + " dump\n";
  Reload();
  chooser.nextPress = at + 4;
  ++chooser.dumps;
}

int SteerTheDancerSelect() {
  const int rc = chooser.runDancerSelect();
  if (!chooser.dancerChosen && dancerSelect.phase == DancerPhase::Browse &&
      chooser.host->FrameNumber() >= chooser.nextPress) {
    chooser.dancerChosen = true;
    Press("SPACE");
  }
  return rc;
}

// In the wheel's browse phase: down to the wanted group, right to the wanted song, Start.
int SteerTheWheel(void* list) {
  const int rc = chooser.runMusicSelect(list);
  if (chooser.songChosen || musicWheelScreen.phase != WheelPhase::Browse ||
      chooser.host->FrameNumber() < chooser.nextPress) {
    return rc;
  }
  const MusicWheelState& w = *musicWheel;
  if (w.currentGroup < chooser.wantGroup) {
    Press("DOWN");
  } else if (w.songIndex != chooser.wantIndex) {
    Press("RIGHT");
  } else {
    chooser.songChosen = true;
    Press("SPACE");
  }
  return rc;
}

// Start on the standard chart under the cursor once the opening curtain is up.
int SteerTheDifficultySelect() {
  const int rc = chooser.runDifficultySelect();
  if (!chooser.chartChosen && difficultySelect.intro[0] == 0 &&
      chooser.host->FrameNumber() >= chooser.nextPress) {
    chooser.chartChosen = true;
    Press("SPACE");
  }
  return rc;
}

// The play screen's frames: the song being played, and the run ends after a second of it.
void WatchThePlay() {
  chooser.drawPlayScreen();
  if (sessionGlobals.scene != kScenePlay) return;
  chooser.played = sessionGlobals.songRecord;
  if (++chooser.playFrames == 30) {
    const uint32_t at = chooser.host->FrameNumber() + 1;
    std::string error;
    EXPECT_TRUE(chooser.host->LoadScript(
        std::to_string(at) + " dump\n" + std::to_string(at + 1) + " close\n", &error));
  }
}

class MusicSelectE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pendaro_music_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    game_ = dir_ + "/game";
    previous_ = fs::current_path();
    e2e::MakeGameFolder(game_);
    if (!fs::exists(game_ + "/data.bin") || fs::file_size(game_ + "/data.bin") < 1000) {
      GTEST_SKIP() << "the build made no demo folder";
    }
    fs::current_path(game_);
    setenv("PENDARO_LOCK_DIR", dir_.c_str(), 1);
    ResetMusicArchiveFolder();
    // The records a fresh process starts with: a play variant, player record or session
    // global left by another test would change the run.
    ResetGameStateRecords();
    ResetPlayModeFlags();
    ResetPlayerRecords();
    ResetSessionGlobals();
    ResetFrameTick();
    ResetRankingOptions();
    ResetScreenPlaceholders();
    vrgl_app.Reset();
    win::ResetWindowState();
    chooser = Chooser{};
    chooser.runDancerSelect = screenLinks.RunDancerSelect;
    screenLinks.RunDancerSelect = SteerTheDancerSelect;
    chooser.runMusicSelect = screenLinks.RunMusicSelect;
    screenLinks.RunMusicSelect = SteerTheWheel;
    chooser.runDifficultySelect = screenLinks.RunDifficultySelect;
    screenLinks.RunDifficultySelect = SteerTheDifficultySelect;
    // The way into the game: Start every few frames until the style select has taken it (the
    // logos refuse it, the title takes it, the menu's first item is the game, the style
    // select's first SINGLE); then the pending taps go.
    screenLinks.LeaveStyleSelect = [] {
      Reload(true);
      LeaveStyleSelect();
    };
    chooser.drawPlayScreen = playLinks.DrawPlayScreen;
    playLinks.DrawPlayScreen = WatchThePlay;
  }
  void TearDown() override {
    ResetScreenLinks();
    ResetSessionLinks();
    ResetPlayLinks();
    ResetMainGameMode();
    ResetGameSession();
    ResetVramUploadQueue();
    vrgl_audio.Release();
    vrgl_input.Release();
    host::Shutdown();
    ReleaseInstanceMutex();
    if (!previous_.empty()) fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  void Run(int group, int index) {
    chooser.wantGroup = group;
    chooser.wantIndex = index;
    host::HeadlessConfig config;
    config.frameLimit = kFrameLimit;
    config.dumpFolder = dir_ + "/frames";
    fs::create_directories(config.dumpFolder);
    auto h = std::make_unique<host::HeadlessHost>(config);
    chooser.host = h.get();
    host::Install(std::move(h));
    chooser.script.clear();
    for (uint32_t f = 90; f < 2000; f += 10) chooser.script += std::to_string(f) + " tap SPACE\n";
    std::string error;
    EXPECT_TRUE(chooser.host->LoadScript(chooser.script, &error)) << error;
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
    if (const char* keep = std::getenv("PENDARO_MUSIC_FRAMES")) {
      fs::copy(dir_ + "/frames", keep,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
  }
  int Frames() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_ + "/frames"))
      n += e.path().extension() == ".png";
    return n;
  }

  std::string dir_, game_;
  fs::path previous_;
};

TEST_F(MusicSelectE2eTest, ABuiltInSongChosenOnTheWheelIsPlayed) {
  // Group 3 (table slots 16..23), its second song: two groups down, one song right.
  Run(2, 1);
  EXPECT_TRUE(chooser.dancerChosen);
  EXPECT_TRUE(chooser.songChosen);
  ASSERT_NE(chooser.played, nullptr) << "no stage was played";
  EXPECT_EQ(chooser.played, GetSongByIndex(17));
  EXPECT_TRUE(IsBaseGameSong(chooser.played));
  EXPECT_GE(chooser.playFrames, 30);
  EXPECT_GE(Frames(), chooser.dumps);
}

TEST_F(MusicSelectE2eTest, TheDemoPacksSongChosenOnTheWheelIsPlayed) {
  // Without the base edition's archive the demo pack is the edition: its songs make the table.
  fs::remove(game_ + "/music/original_data.bin");
  Run(0, 1);
  ASSERT_NE(chooser.played, nullptr) << "no stage was played";
  EXPECT_FALSE(IsBaseGameSong(chooser.played));
  EXPECT_EQ(chooser.played, GetSongByIndex(1));
  EXPECT_STREQ(chooser.played->title, "Pack Sunset Run");
  EXPECT_GE(chooser.playFrames, 30);
}

}  // namespace
