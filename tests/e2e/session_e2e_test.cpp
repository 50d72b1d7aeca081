// A demo song played from the game session's start to its results by pad presses on the
// headless host: Start on the title, the session's caution and round selection, then every
// arrow of the chart pressed on its beat through the keyboard script, and Start on the results.
// The presses go into the host's input script a frame ahead as the chart comes up; the whole
// script is kept and played again by the real executable, which must end with the same files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/dancer_select.h"
#include "frontend/difficulty_select.h"
#include "frontend/music_wheel.h"
#include "frontend/style_select.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/results_screen.h"
#include "gameplay/session/session_links.h"
#include "platform/host/entry.h"
#include "platform/host/headless_host.h"
#include "platform/win_window.h"
#include "runtime/entry/program_entry.h"
#include "runtime/screens/screen_links.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_record.h"
#include "tests/support/fresh_program_fixture.h"
#include "tests/support/run_program.h"
#include "vrgl/app.h"

namespace {

namespace fs = std::filesystem;

// Player 1's arrow keys by panel: left, down, up, right.
constexpr const char* kPanelKeys[4] = {"S", "D", "E", "F"};
constexpr uint32_t kFrameLimit = 5000;

// The presses the run has made so far, and what it saw.
struct Player {
  host::HeadlessHost* host = nullptr;
  std::vector<std::pair<uint32_t, std::string>> script;
  std::set<int> pressedRows;
  std::vector<std::string> held;  // keys pressed for the game frame about to run
  void (*drawPlayScreen)() = nullptr;
  int (*resultsStep)() = nullptr;
  void (*roundInit)(RoundContext*) = nullptr;
  int (*runDancerSelect)() = nullptr;
  int (*runMusicSelect)(void*) = nullptr;
  int (*runDifficultySelect)() = nullptr;
  bool dancerChosen = false, songChosen = false, chartChosen = false;
  int rounds = 0;
  uint32_t firstPlayFrame = 0;
  bool resultsLeft = false;
  bool startScheduled = false;
  int rows = 0;  // step rows of player 1's chart
  uint32_t resultsFrame = 0;
  std::vector<uint32_t> settledPicture;  // the results as last shown before Start
  int pictureWidth = 0;
  int counts[6] = {};
  int judgedRows = 0, maxCombo = 0, grade = 0;
  uint32_t score = 0;
};
Player player;

// The host idles more than once between some game frames, so a key goes down for the next game
// frame and comes up only when the game frame after it has begun.
void ReleaseHeldKeys();

// Adds lines and hands the host every line still to come.
void Schedule(uint32_t frame, const std::string& action) {
  player.script.push_back({frame, action});
  std::string text;
  const uint32_t now = player.host->FrameNumber();
  for (const auto& [f, a] : player.script) {
    if (f >= now) text += std::to_string(f) + " " + a + "\n";
  }
  std::string error;
  EXPECT_TRUE(player.host->LoadScript(text, &error)) << error;
}

void ReleaseHeldKeys() {
  for (const std::string& key : player.held) Schedule(player.host->FrameNumber(), "up " + key);
  player.held.clear();
}

// After each play frame: every step row whose time the next frame's clock reaches is pressed in
// that frame. The clock moves about 2.5 ticks a frame; a row within 1.25 ticks of the next frame
// is hit at the heart of its PERFECT window.
void PressTheComingRows() {
  player.drawPlayScreen();
  ReleaseHeldKeys();
  if (sessionGlobals.scene != 2 && sessionGlobals.scene != 4) return;
  const PlayerRecord& r = playerRecords[0];
  if (sessionGlobals.scene == 4 && player.firstPlayFrame == 0) {
    player.firstPlayFrame = player.host->FrameNumber();
    Schedule(player.firstPlayFrame + 300, "dump");
    Schedule(player.firstPlayFrame + 900, "dump");
  }
  const uint32_t next = player.host->FrameNumber();
  for (int i = r.firstUnjudgedRow; i < kChartListSize; ++i) {
    const ChartEntry& e = chartEntries[0][i];
    if (e.stepRow == kRowEnd) break;
    const int ahead4 = 4 * (e.time - r.musicTime);  // quarter ticks
    if (ahead4 > 15) break;
    if (e.stepRow < 0 || e.judged != kUnjudged || player.pressedRows.count(i) != 0) continue;
    if (ahead4 < -8) continue;  // gone by: a press now would only land on a later row
    player.pressedRows.insert(i);

    for (int panel = 0; panel < 4; ++panel) {
      if (stepRowTable.rows[e.stepRow][panel] != 1) continue;
      Schedule(next, std::string("down ") + kPanelKeys[panel]);
      player.held.push_back(kPanelKeys[panel]);
    }
  }
}

// Each results frame: pictures of the screen rolling and settled, then Start once it may leave.
int WatchTheResults() {
  const int rc = player.resultsStep();
  ReleaseHeldKeys();
  const uint32_t now = player.host->FrameNumber();
  if (player.resultsFrame == 0) {
    player.resultsFrame = now;
    Schedule(now + 125, "dump");
    const PlayerRecord& r = playerRecords[0];
    for (int k = 0; k < 6; ++k) player.counts[k] = r.counts[k];
    player.judgedRows = r.judgedRows;
    player.maxCombo = r.maxCombo;
    player.grade = r.grade;
    player.score = r.score;
  }
  if (!player.startScheduled && ResultsSettled != 0 && ResultsSparkleTimer > 12) {
    player.startScheduled = true;
    player.settledPicture = player.host->LastFrame();
    player.pictureWidth = player.host->LastFrameWidth();
    Schedule(now, "dump");
    Schedule(now, "down RETURN");
    player.held.push_back("RETURN");
  }
  return rc;
}

// The dancer select and the group wheel take Start once they accept it: the first dancer and
// the table's first song.
int ChooseTheDancer() {
  const int rc = player.runDancerSelect();
  if (!player.dancerChosen && dancerSelect.phase == DancerPhase::Browse) {
    player.dancerChosen = true;
    Schedule(player.host->FrameNumber() + 1, "tap SPACE");
  }
  return rc;
}
int ChooseTheSong(void* list) {
  const int rc = player.runMusicSelect(list);
  if (!player.songChosen && musicWheelScreen.phase == WheelPhase::Browse) {
    player.songChosen = true;
    Schedule(player.host->FrameNumber() + 1, "tap SPACE");
  }
  return rc;
}

// The difficulty select takes Start on BASIC once its opening curtain is up.
int ChooseTheChart() {
  const int rc = player.runDifficultySelect();
  if (!player.chartChosen && difficultySelect.intro[0] == 0) {
    player.chartChosen = true;
    Schedule(player.host->FrameNumber() + 1, "tap SPACE");
  }
  return rc;
}

// The second round selection is the next stage's: the run ends there.
void CountRounds(RoundContext* round) {
  player.roundInit(round);
  if (++player.rounds == 2) {
    player.resultsLeft = true;
    Schedule(player.host->FrameNumber() + 1, "close");
  }
}

class SessionE2eTest : public testsupport::FreshProgramTest {
 protected:
  void SetUp() override {
    FreshProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::copy(game_, dir_ + "/replay", fs::copy_options::recursive);
    ResetMusicWheel();  // the wheel keeps the song a run before this one ended on
    player = Player{};
    player.drawPlayScreen = playLinks.DrawPlayScreen;
    playLinks.DrawPlayScreen = PressTheComingRows;
    player.resultsStep = sessionLinks.RunLoadJobStep;
    sessionLinks.RunLoadJobStep = WatchTheResults;
    player.roundInit = sessionLinks.RoundMachineInit;
    sessionLinks.RoundMachineInit = CountRounds;
    player.runDancerSelect = screenLinks.RunDancerSelect;
    screenLinks.RunDancerSelect = ChooseTheDancer;
    player.runMusicSelect = screenLinks.RunMusicSelect;
    screenLinks.RunMusicSelect = ChooseTheSong;
    player.runDifficultySelect = screenLinks.RunDifficultySelect;
    screenLinks.RunDifficultySelect = ChooseTheChart;
  }
  void Run() {
    host::HeadlessConfig config;
    config.frameLimit = kFrameLimit;
    config.dumpFolder = dir_ + "/frames";
    fs::create_directories(config.dumpFolder);
    player.host = InstallHost(config);
    // Start every few frames until the style select has taken it: the logos refuse it, the
    // title takes it, the main menu's first item is the game, the style select's first SINGLE.
    for (uint32_t f = 90; f < 2000; f += 10) Schedule(f, "tap SPACE");
    screenLinks.LeaveStyleSelect = [] {
      const uint32_t now = player.host->FrameNumber();
      std::erase_if(player.script, [&](const auto& line) {
        return line.first > now && line.second == "tap SPACE";
      });
      Schedule(now, "up SPACE");
      LeaveStyleSelect();
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

void Put32(std::string& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>(v >> (8 * k) & 255);
}
uint32_t Get32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + k])) << (8 * k);
  return v;
}
void Put16(std::string& b, size_t at, uint32_t v) {
  for (int k = 0; k < 2; ++k) b[at + k] = static_cast<char>(v >> (8 * k) & 255);
}

TEST_F(SessionE2eTest, ADemoSongPlayedByPressesFromTheSessionToItsResults) {
  Run();
  ASSERT_TRUE(player.resultsLeft) << "the session did not come back to the round selection";
  const SongRecord* song = GetFirstSong();
  ASSERT_NE(song, nullptr);

  // Every step row pressed on its beat: all PERFECT, one unbroken combo, the best grade.
  const int n = static_cast<int>(player.pressedRows.size());
  ASSERT_GT(n, 50);
  EXPECT_EQ(player.counts[0], n);
  for (int k = 1; k < 6; ++k) EXPECT_EQ(player.counts[k], 0) << "count " << k;
  EXPECT_EQ(player.judgedRows, n);
  EXPECT_EQ(player.maxCombo, n);
  EXPECT_EQ(player.grade, 1);
  // A PERFECT scores 777 and 333 for each step of the combo it makes.
  const uint64_t expected = 777ull * n + 333ull * n * (n + 1) / 2;
  EXPECT_EQ(player.score, static_cast<uint32_t>(std::min<uint64_t>(expected, 999999999ull)));

  // The song's records.rec: the stage replaces the demo's record of the single basic chart (a
  // grade 2), the play count rises, the other slots stay.
  const std::string path = "/data/music/" + std::string(song->shortName) + "/records.rec";
  const std::string before = Bytes(dir_ + "/replay" + path);
  ASSERT_EQ(before.size(), 92u);
  ASSERT_GT(before[0x4E], 1);
  std::string want = before;
  Put32(want, 0x00, player.score);
  Put32(want, 0x24, Get32(before, 0x24) + 1);
  Put16(want, 0x28, song->id);
  Put16(want, 0x2A, static_cast<uint32_t>(n));
  Put16(want, 0x3C, static_cast<uint32_t>(n));
  want[0x4E] = 1;
  Put32(want, 0x58, song->key);
  EXPECT_EQ(Bytes(game_ + path), want);

  // Pictures of the field at two moments of the stage and of the results, rolling and settled.
  int pictures = 0;
  for (const auto& e : fs::directory_iterator(dir_ + "/frames"))
    pictures += e.path().extension() == ".png";
  EXPECT_GE(pictures, 4);
  if (const char* keep = std::getenv("PENDARO_SESSION_FRAMES")) {
    fs::copy(dir_ + "/frames", keep,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  // The settled results: the gold grade in its box, the top band's blue above the banner.
  ASSERT_EQ(player.pictureWidth, 640);
  auto count = [&](int x0, int y0, int w, int h, auto test) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        const uint32_t c = player.settledPicture[static_cast<size_t>(y) * 640 + x];
        n += test(c >> 16 & 255, c >> 8 & 255, c & 255) ? 1 : 0;
      }
    }
    return n;
  };
  const int gold = count(30, 325, 106, 40, [](uint32_t r, uint32_t g, uint32_t b) {
    return r > 180 && g > 120 && b < 120;
  });
  EXPECT_GT(gold, 400) << "the grade picture";
  const int blue =
      count(0, 0, 160, 20, [](uint32_t r, uint32_t, uint32_t b) { return b > r + 20 && b > 40; });
  EXPECT_GT(blue, 160 * 20 * 3 / 4) << "the top band";

  // The same presses from a script file, through the real executable, give the same files.
  if (const char* keep = std::getenv("PENDARO_SESSION_SCRIPT")) {
    std::ofstream(keep) << [&] {
      std::string text;
      for (const auto& [f, a] : player.script) text += std::to_string(f) + " " + a + "\n";
      return text;
    }();
  }
  std::ofstream(dir_ + "/presses.txt") << [&] {
    std::string text;
    for (const auto& [f, a] : player.script) text += std::to_string(f) + " " + a + "\n";
    return text;
  }();
  // The game of this process still holds the one-copy lock.
  ReleaseInstanceMutex();
  const testsupport::ProgramResult replay = testsupport::RunProgram(
      dir_ + "/replay",
      {"--headless", "--frames", std::to_string(kFrameLimit), "--input", dir_ + "/presses.txt"},
      {"PENDARO_LOCK_DIR=" + dir_});
  EXPECT_EQ(replay.exitCode, 0) << replay.stderrText;
  EXPECT_EQ(Bytes(dir_ + "/replay" + path), want);
  EXPECT_EQ(Bytes(dir_ + "/replay/system.opt"), Bytes(game_ + "/system.opt"));
}

}  // namespace
