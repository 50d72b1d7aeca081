// The whole program on the headless host with the demo data and scripted Start presses: from
// start-up through the logos and the title to the main menu, and through every screen of the
// screen machine and every state of the round machine, the menu's decisions handed out in turn,
// with the real screens where they are built and the placeholders elsewhere. Spies wrapped
// around the screens note each screen entered with the state it was entered from.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/attract.h"
#include "frontend/main_menu.h"
#include "frontend/style_select.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/player_records.h"
#include "platform/host/entry.h"
#include "platform/host/headless_host.h"
#include "platform/win_window.h"
#include "runtime/draw/prim_builders.h"
#include "runtime/entry/game_state.h"
#include "runtime/entry/program_entry.h"
#include "runtime/saves/save_page.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/screens/round_machine.h"
#include "runtime/screens/screen_links.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/stage_grid.h"
#include "tests/support/fresh_program_fixture.h"
#include "workout/pc_menu.h"

namespace {

namespace fs = std::filesystem;

// Screen states entered, each with the state the machine left for it; round states entered.
std::vector<std::pair<int, int>> screensEntered;
std::vector<int> roundsEntered;
int listKindTurn = 0;
int menuFrames = 0;
int menuTurn = 0;
int pcMenuTurn = 0;

// Every main-menu decision once: the three play kinds, the overlay screens, the endless entry,
// the PC menu and back to the attract.
constexpr int kMenuTour[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

int ScreenState() {
  return mainGameModeContext.screen.state;
}
void NoteScreen(int state) {
  screensEntered.push_back({state, ScreenState()});
}

// A session that ends quickly, as a player who quits does: one round selection for the first
// stage and one for the second, then the display frozen. The real session plays whole songs,
// which this tour of the screens has no frames for (the session has its own scenario).
struct QuickSession {
  RoundContext round;
  int32_t roundsDone;
  int32_t roundRunning;
};
QuickSession* QuickOf(void* context) {
  return static_cast<QuickSession*>(context);
}
void StartQuickRound(QuickSession* s) {
  s->roundRunning = 1;
  RoundMachineInit(&s->round);
}
void EnterQuickSession(void* context) {
  QuickSession* s = QuickOf(context);
  *s = QuickSession{};
  sessionGlobals.stageIndex = 0;
  sessionGlobals.songIndex = -1;
  sessionGlobals.playMode = 0;
  sessionGlobals.style = kStyleSingle;
  playerRecords[0].joinState = 2;
  sessionGlobals.joinedMask = 1;
  // The session's pictures (the style select's among them), as the session loads them.
  StartLoadJob(7, kJobAsync);
  loadJobState.goAhead = 1;
  RunLoadJobToEnd();
  StartQuickRound(s);
}
int StepQuickSession(void* context) {
  QuickSession* s = QuickOf(context);
  if (s->roundRunning == 0) return 1;
  if (RoundMachineStep(&s->round) == 0) return 0;
  RoundMachineExit(&s->round);
  s->roundRunning = 0;
  if (++s->roundsDone >= 2) {
    FreezeDisplay();
    return 1;
  }
  sessionGlobals.stageIndex = static_cast<int16_t>(sessionGlobals.stageIndex + 1);
  StartQuickRound(s);
  return 0;
}
void LeaveQuickSession(void* context) {
  QuickSession* s = QuickOf(context);
  if (s->roundRunning != 0) RoundMachineExit(&s->round);
  s->roundRunning = 0;
  for (PlayerRecord& p : playerRecords) {
    p.joinState = 0;
    p.framesSinceJoin = 0;
  }
  sessionGlobals.stageIndex = -1;
  sessionGlobals.songIndex = -1;
}

void SpyOnTheScreens() {
  ScreenLinks& l = screenLinks;
  l.EnterAttract = [](void* r) {
    NoteScreen(0);
    EnterAttract(r);
  };
  l.EnterMainMenu = [] {
    NoteScreen(1);
    EnterMainMenu();
  };
  l.RunMainMenu = [] {
    ++menuFrames;
    const int decision = kMenuTour[menuTurn];
    menuTurn = (menuTurn + 1) % static_cast<int>(std::size(kMenuTour));
    return decision;
  };
  l.EnterGameSession = [](void* c) {
    NoteScreen(2);
    EnterQuickSession(c);
  };
  l.StepGameSession = StepQuickSession;
  l.LeaveGameSession = LeaveQuickSession;
  l.UploadCautionImages = [] {
    NoteScreen(7);
    return UploadCautionImages();
  };
  l.ResetShutterWipe = [] {
    NoteScreen(14);
    ResetShutterWipe();
  };
  l.EnterAutoSave = [] {
    NoteScreen(15);
    EnterAutoSave();
  };
  l.PcMenuInit = [] {
    NoteScreen(16);
    PcMenuInit();
  };
  // The information overlay waits for Select to leave; this run only visits the states, so it
  // reports done at once (it has runs of its own).
  l.OverlayMains[static_cast<int>(OverlayMode::Info)] = [] { return 1; };
  // Start alone would always take the first item: the menu's choices are handed out in turn
  // (game, nonstop-order editor, main menu), so every state behind it is reached.
  l.PcMenuInput = [] {
    static constexpr int kTour[] = {kPcMenuGame, kPcMenuNonstop, kPcMenuBack};
    const int choice = kTour[pcMenuTurn];
    pcMenuTurn = (pcMenuTurn + 1) % 3;
    return choice;
  };
  l.EnterStyleSelect = [](void* r) {
    roundsEntered.push_back(0);
    EnterStyleSelect(r);
  };
  // The dancer, music and difficulty selects wait for the players: here they decide at once,
  // the music select on the table's first song, the difficulty select on its standard charts.
  l.EnterDancerSelect = [] { roundsEntered.push_back(2); };
  l.RunDancerSelect = [] { return kSelectDone; };
  l.EnterMusicSelect = [](void*) { roundsEntered.push_back(sessionGlobals.scene == 16 ? 7 : 3); };
  l.RunMusicSelect = [](void*) {
    const SongRecord* song = GetFirstSong();
    sessionGlobals.songIndex = static_cast<int16_t>(song != nullptr ? GetSongKey(song) : -1);
    return kSelectDone;
  };
  l.EnterDifficultySelect = [] { roundsEntered.push_back(4); };
  l.RunDifficultySelect = [] { return kSelectDone; };
  // The list-type select hands out the three list kinds in turn (course, music with automatic
  // difficulty, the stage song grid); the course select decides at once.
  l.EnterListSelect = [](void*) { roundsEntered.push_back(5); };
  l.RunListSelect = [](void*) {
    static constexpr int kKinds[3] = {3, 4, 5};
    sessionGlobals.playMode = static_cast<uint8_t>(kKinds[listKindTurn++ % 3]);
    return kSelectDone;
  };
  l.LeaveListSelect = [] {};
  l.EnterCourseSelect = [](void*) { roundsEntered.push_back(6); };
  l.RunCourseSelect = [](void*) { return kSelectDone; };
  l.LeaveCourseSelect = [] {};
  l.EnterStageSongGrid = [](void* c) {
    roundsEntered.push_back(8);
    EnterStageSongGrid(c);
  };
  l.DrawScreenFrameLayer = [] {
    roundsEntered.push_back(9);
    DrawScreenFrameLayer();
  };
  l.LeaveDifficultySelect = [] {
    roundsEntered.push_back(10);
    for (PlayerRecord& p : playerRecords) p.settings.chartChoice = -1;
  };
}

class ScreensE2eTest : public testsupport::FreshProgramTest {
 protected:
  void SetUp() override {
    FreshProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    listKindTurn = 0;
    screensEntered.clear();
    roundsEntered.clear();
    menuFrames = 0;
    menuTurn = 0;
    pcMenuTurn = 0;
    ResetAttract();
    ResetMainMenu();
    ResetStyleSelect();
    SpyOnTheScreens();
  }
  host::HeadlessHost* Run(uint32_t frames, const std::string& script,
                          host::HeadlessHost** running = nullptr) {
    host::HeadlessConfig config;
    config.frameLimit = frames;
    config.audio = false;
    host::HeadlessHost* raw = InstallHost(config);
    if (running != nullptr) *running = raw;
    std::string error;
    EXPECT_TRUE(raw->LoadScript(script, &error)) << error;
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
    return raw;
  }
  // Start tapped every few frames for the whole run.
  static std::string StartTaps(uint32_t frames, uint32_t every) {
    std::string s;
    for (uint32_t f = every; f < frames; f += every) s += std::to_string(f) + " tap SPACE\n";
    return s;
  }
};

TEST_F(ScreensE2eTest, StartUpReachesTheTitleAndStartTheMainMenu) {
  // Start is not taken during the first two logos after start-up.
  Run(300, StartTaps(300, 5));
  ASSERT_FALSE(screensEntered.empty());
  EXPECT_EQ(GetMainState()->mode, 2);
  EXPECT_EQ(screensEntered.front().first, 0);
  EXPECT_EQ(ScreenState(), 0);

  SetUp();
  Run(1200, StartTaps(1200, 5));
  ASSERT_GE(screensEntered.size(), 2u);
  EXPECT_EQ(screensEntered[1], (std::pair<int, int>{1, 0}));
}

TEST_F(ScreensE2eTest, EveryScreenAndEveryRoundStateIsReached) {
  constexpr uint32_t kFrames = 6000;
  Run(kFrames, StartTaps(kFrames, 5));
  std::set<int> screens;
  for (auto [state, from] : screensEntered) {
    screens.insert(state);
    screens.insert(from);
  }
  // Every state but the unused one, including those only seen as the state left.
  EXPECT_EQ(screens, (std::set<int>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  const std::set<int> rounds(roundsEntered.begin(), roundsEntered.end());
  EXPECT_EQ(rounds, (std::set<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The sessions end frozen: shutter close, auto-save, main menu.
  bool closed = false;
  for (size_t i = 0; i + 2 < screensEntered.size(); ++i) {
    closed = closed || (screensEntered[i].first == 14 && screensEntered[i].second == 2 &&
                        screensEntered[i + 1].first == 15 && screensEntered[i + 2].first == 1);
  }
  EXPECT_TRUE(closed);
  EXPECT_GT(menuFrames, 14);
}

// The stage song grid reached through the real machines: once its cells have faded in, the
// frame shows the top band, the three columns of plates and the bottom band from the pictures
// its load job placed.
host::HeadlessHost* runningHost = nullptr;
bool closeAsked = false;

TEST_F(ScreensE2eTest, TheStageSongGridShowsItsPictures) {
  closeAsked = false;
  screenLinks.StepStageSongGrid = [](void* c) {
    const int result = StepStageSongGrid(c);
    // Frame 64: every cell is at full brightness and no input has been taken yet.
    if (sessionGlobals.screenFrame == 64 && !closeAsked) {
      closeAsked = true;
      runningHost->PushEvent({host::EventType::CloseRequested, 0});
    }
    return result;
  };
  constexpr uint32_t kFrames = 6000;
  host::HeadlessHost* h = Run(kFrames, StartTaps(kFrames, 5), &runningHost);
  ASSERT_TRUE(closeAsked) << "the grid was not reached";
  ASSERT_EQ(h->LastFrameWidth(), 640);
  const std::vector<uint32_t>& f = h->LastFrame();
  // Mean colour of a screen rectangle (640 x 480 pixels, top-left origin).
  auto mean = [&](int x0, int y0, int w, int hgt) {
    long sum[3] = {0, 0, 0};
    for (int y = y0; y < y0 + hgt; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        const uint32_t p = f[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
        sum[0] += (p >> 16) & 255;
        sum[1] += (p >> 8) & 255;
        sum[2] += p & 255;
      }
    }
    const long n = static_cast<long>(w) * hgt;
    return std::vector<long>{sum[0] / n, sum[1] / n, sum[2] / n};
  };
  const std::vector<long> band = mean(0, 0, 640, 90);
  EXPECT_GT(band[0] + band[1] + band[2], 120) << "top band";
  const std::vector<long> bottom = mean(0, 450, 640, 28);
  EXPECT_GT(bottom[0] + bottom[1] + bottom[2], 60) << "bottom band";
  // The first row's cells: BASIC (yellow), TRICK (red), MANIAC (green).
  const std::vector<long> basic = mean(100, 126, 136, 16);
  const std::vector<long> trick = mean(252, 126, 136, 16);
  const std::vector<long> maniac = mean(404, 126, 136, 16);
  EXPECT_GT(basic[0], basic[2] + 40);
  EXPECT_GT(basic[1], basic[2] + 40);
  EXPECT_GT(trick[0], trick[1] + 40);
  EXPECT_GT(maniac[1], maniac[0] + 40);
  // The same plates fill every row down to the tenth.
  const std::vector<long> last = mean(100, 396, 136, 16);
  EXPECT_NEAR(last[0], basic[0], 12);
  EXPECT_NEAR(last[2], basic[2], 12);
}

}  // namespace
