// The front end on the headless host with the demo data: the real start-up, the logos and the
// title, the main menu, the style select and on through the dancer select and the group wheel
// to the difficulty select by scripted keys, with the frames along the way
// written as PNG (build/<preset>/pictures/e2e_front_*.png) and measured; and the attract
// sequence left alone for minutes of game time.
//
// The key script is a list of steps, each a condition on the running screen and the key it
// then taps, so the run does not hang on frame numbers that other screens' timings move.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frontend/attract.h"
#include "frontend/dancer_select.h"
#include "frontend/difficulty_select.h"
#include "frontend/main_menu.h"
#include "frontend/music_select_list.h"
#include "frontend/music_wheel.h"
#include "frontend/style_select.h"
#include "gameplay/play/player_records.h"
#include "platform/dinput8/dik_codes.h"
#include "platform/host/entry.h"
#include "platform/host/headless_host.h"
#include "platform/win_window.h"
#include "runtime/entry/program_entry.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/screen_links.h"
#include "tests/e2e/frame_checks.h"
#include "tests/support/fresh_program_fixture.h"

namespace {

namespace fs = std::filesystem;

// One step of the key script: once `ready` holds, `key` is tapped (pressed for one frame) and
// the picture of the frame shown last is kept under `picture` (when given).
struct Step {
  const char* what;
  std::function<bool()> ready;
  int key;
  const char* picture;
};

struct KeyRun {
  std::vector<Step> steps;
  size_t next = 0;
  int held = -1;
  std::vector<std::string> pictures;
  std::vector<int> stylesChosen;
  std::vector<int> difficultiesChosen;
  std::vector<int> screens;  // screen states entered
  bool closeAsked = false;
};
KeyRun run;

host::HeadlessHost* Host() {
  return host::CurrentHeadless();
}

std::string PictureDir() {
  return (fs::path(PENDARO_BINARY_DIR) / "pictures").string();
}

// Once per game frame, from the screens' spies.
void Drive() {
  if (run.held >= 0) {
    Host()->SetKey(run.held, false);
    run.held = -1;
    return;  // a frame with nothing held between taps
  }
  if (run.next >= run.steps.size()) return;
  const Step& s = run.steps[run.next];
  if (!s.ready()) return;
  if (s.picture != nullptr) {
    fs::create_directories(PictureDir());
    const std::string path = PictureDir() + "/e2e_front_" + s.picture + ".png";
    if (Host()->WriteLastFramePng(path)) run.pictures.push_back(s.picture);
  }
  if (s.key >= 0) {
    Host()->SetKey(s.key, true);
    run.held = s.key;
  }
  ++run.next;
}

int ScreenState() {
  return mainGameModeContext.screen.state;
}

void (*enterSession)(void*) = nullptr;

void Spy() {
  ScreenLinks& l = screenLinks;
  enterSession = l.EnterGameSession;
  l.RunAttract = [](void* r) {
    Drive();
    RunAttract(r);
  };
  l.EnterAttract = [](void* r) {
    run.screens.push_back(0);
    EnterAttract(r);
  };
  l.EnterMainMenu = [] {
    run.screens.push_back(1);
    EnterMainMenu();
  };
  l.RunMainMenu = [] {
    Drive();
    return RunMainMenu();
  };
  l.EnterGameSession = [](void* c) {
    run.screens.push_back(2);
    enterSession(c);
  };
  l.RunStyleSelect = [](void* c) {
    Drive();
    return RunStyleSelect(c);
  };
  l.LeaveStyleSelect = [] {
    run.stylesChosen.push_back(sessionGlobals.style);
    LeaveStyleSelect();
  };
  l.RunDancerSelect = [] {
    Drive();
    return RunDancerSelect();
  };
  l.RunMusicSelect = [](void* list) {
    Drive();
    return RunMusicSelect(list);
  };
  l.RunDifficultySelect = [] {
    Drive();
    return RunDifficultySelect();
  };
  l.LeaveDifficultySelect = [] {
    LeaveDifficultySelect();
    for (const PlayerRecord& p : playerRecords)
      run.difficultiesChosen.push_back(p.settings.difficulty);
    // The script's last screen is over: end the run instead of idling out the frame limit.
    if (run.next >= run.steps.size() && !run.closeAsked) {
      run.closeAsked = true;
      Host()->PushEvent({host::EventType::CloseRequested, 0});
    }
  };
}

// The frame shown last: light and dark pixels side by side in a rectangle (lettering).
bool ShowsLettering(int x, int y, int w, int h) {
  const std::vector<uint32_t>& f = Host()->LastFrame();
  if (f.size() < 640u * 480u) return false;
  int light = 0, dark = 0;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      const uint32_t p = f[static_cast<size_t>(j) * 640 + i];
      const int l = static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
      light += l >= 140;
      dark += l <= 100;
    }
  }
  return light > 1500 && dark > 1500;
}

using testsupport::CountLuma;

// A 24 x 18 button icon: a light label and edge on a dark face, not a flat box.
bool ShowsButtonIcon(int x, int y) {
  return CountLuma(x, y, 24, 18, 140, 255) > 12 && CountLuma(x, y, 24, 18, 0, 60) > 24 * 18 / 2;
}

class FrontEndE2eTest : public testsupport::FreshProgramTest {
 protected:
  // A whole run of the program in this process: no dancer of an earlier run's device. The play
  // records are left as they are, as this run has always started from them.
  FrontEndE2eTest() : FreshProgramTest({.playRecords = false, .dancers = true}) {}
  void SetUp() override {
    FreshProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ResetAttract();
    ResetMainMenu();
    ResetStyleSelect();
    run = KeyRun{};
    Spy();
  }
  host::HeadlessHost* Start(uint32_t frames) {
    host::HeadlessConfig config;
    config.frameLimit = frames;
    host::HeadlessHost* raw = InstallHost(config);
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
    return raw;
  }
};

TEST_F(FrontEndE2eTest, FromStartUpThroughTheTitleAndTheMenuToTheDifficultySelect) {
  auto attractState = [] {
    return reinterpret_cast<AttractRecord*>(mainGameModeContext.screen.work)->state;
  };
  bool logoLegible = false, titleLegible = false, menuLegible = false, styleLegible = false,
       difficultyLegible = false, iconsShown = false, stageTextInside = false;
  int difficultyFrames = 0, trickDark = 0, trickLight = 0, panelEdgeBlack = -1;
  int medalAfterBasic = 0, medalGap = -1;
  // The first player's dancer picture (100 x 160 at (45, 184)) after each move: a checksum of
  // its pixels and how many of them are near white.
  struct Shown {
    int choice = -1;
    uint64_t sum = 0;
    int white = 0;
  };
  Shown dancer[5];
  int dancerFrames = 0, lastChoice = -1;
  auto dancerShown = [&](int k) -> std::function<bool()> {
    return [&, k] {
      if (dancerSelect.phase != DancerPhase::Browse) return false;
      // A few frames after the move, so the frame shown last has the new picture.
      if (dancerSelect.choice[0] != lastChoice) {
        lastChoice = dancerSelect.choice[0];
        dancerFrames = 0;
      }
      if (++dancerFrames < 4) return false;
      const std::vector<uint32_t>& f = Host()->LastFrame();
      Shown& s = dancer[k];
      s.choice = dancerSelect.choice[0];
      for (int y = 184; y < 344; ++y) {
        for (int x = 45; x < 145; ++x) {
          const uint32_t p = f[static_cast<size_t>(y) * 640 + x] & 0xFFFFFFu;
          s.sum = s.sum * 1099511628211ull + p;
          s.white += ((p >> 16) & 255) > 235 && ((p >> 8) & 255) > 235 && (p & 255) > 235;
        }
      }
      return true;
    };
  };
  run.steps = {
      // The first logo, held: start does nothing yet.
      {"logo",
       [&] {
         if (ScreenState() != 0 || attractState() != 0 || attractGlobals.logoStep != 3 ||
             sessionGlobals.screenFrame != 60)
           return false;
         logoLegible = ShowsLettering(60, 120, 520, 240);
         return true;
       },
       DIK_RETURN, "logo"},
      // The title, fully shown: start opens the menu.
      {"title",
       [&] {
         if (ScreenState() != 0 || attractState() != 4 || sessionGlobals.screenFrame != 100)
           return false;
         titleLegible = ShowsLettering(40, 120, 560, 130);
         return true;
       },
       DIK_RETURN, "title"},
      // The menu faded in: down once, then back up to GAME START.
      {"menu",
       [&] {
         if (ScreenState() != 1 || mainMenuState.fade != 0 || mainMenuState.slide != 0 ||
             mainMenuState.idleFrames < 60)
           return false;
         menuLegible = ShowsLettering(216, 44, 208, 320);
         return true;
       },
       DIK_DOWN, "menu"},
      {"menu down", [] { return mainMenuState.cursor == 2 && mainMenuState.idleFrames > 10; },
       DIK_UP, "menu_endless"},
      {"game start", [] { return mainMenuState.cursor == 0 && mainMenuState.idleFrames > 10; },
       DIK_RETURN, nullptr},
      // The style select browsing: up to VERSUS, then start.
      {"style",
       [&] {
         if (styleSelect.phase != 5 || styleSelect.cursor != 0) return false;
         styleLegible = ShowsLettering(180, 0, 280, 110);
         return true;
       },
       DIK_UP, "style_single"},
      {"versus", [] { return styleSelect.phase == 5 && styleSelect.cursor == 3; }, DIK_RETURN,
       "style_versus"},
      // The dancer select: right twice and back; each choice shows its own picture, back on a
      // slot the same picture again, never the white face of a released texture.
      {"dancer", dancerShown(0), DIK_RIGHT, "dancer_first"},
      {"dancer right", dancerShown(1), DIK_RIGHT, "dancer_right"},
      {"dancer right again", dancerShown(2), DIK_LEFT, "dancer_right_again"},
      {"dancer left", dancerShown(3), DIK_LEFT, nullptr},
      {"dancer back", dancerShown(4), DIK_RETURN, "dancer_back"},
      // The group wheel: the stage text at the top right ends clear of the screen's edge.
      {"wheel",
       [&] {
         if (musicWheelScreen.phase != WheelPhase::Browse) return false;
         stageTextInside =
             CountLuma(480, 8, 140, 24, 140, 255) > 100 && CountLuma(624, 0, 16, 40, 140, 255) == 0;
         // The first song's BASIC medal stands right after BASIC's rating (x 441..465, y 438),
         // with a clear gap before TRICK's foot icon at x 483.
         medalAfterBasic = CountLuma(441, 440, 24, 20, 120, 255);
         medalGap = CountLuma(467, 438, 14, 24, 120, 255);
         return true;
       },
       DIK_RETURN, "wheel"},
      // The difficulty select with its curtain open: both versus panels; down to TRICK, start.
      {"difficulty",
       [&] {
         // The curtain has run (the wheel's frames see the records of no difficulty select).
         if (difficultyPlayers[0].fadeCounter != 255 || ++difficultyFrames < 10) return false;
         difficultyLegible =
             ShowsLettering(-286 + 320, 100, 236, 200) && ShowsLettering(50 + 320, 100, 236, 200);
         // Button icon 1 beside each panel, after the caution picture went up over its place.
         iconsShown =
             ShowsButtonIcon(-286 + 8 + 320, 134 + 240) && ShowsButtonIcon(50 + 8 + 320, 134 + 240);
         return true;
       },
       DIK_DOWN, "difficulty"},
      {"trick",
       [&] {
         if (difficultyPlayers[0].cursor != kEntryTrick || difficultySelect.arrowFlash[1] != 0)
           return false;
         // "TRICK" on the cursor bar (x 92, y 232, 70 x 16): its letters light against a dark
         // middle of the bar, not red on orange.
         trickDark = CountLuma(92, 230, 72, 20, 0, 60);
         trickLight = CountLuma(92, 230, 72, 20, 110, 255);
         // The option line's black box (x 15, y 269, 80 x 50) stands behind the panel's rows.
         panelEdgeBlack = CountLuma(36, 272, 56, 44, 0, 12);
         return true;
       },
       DIK_RETURN, "difficulty_trick"},
  };
  Start(4000);
  EXPECT_EQ(run.next, run.steps.size()) << "stopped at " << run.steps[run.next].what;
  ASSERT_GE(run.screens.size(), 3u);
  EXPECT_EQ(run.screens[0], 0);
  EXPECT_EQ(run.screens[1], 1);
  EXPECT_EQ(run.screens[2], 2);
  EXPECT_TRUE(logoLegible);
  EXPECT_TRUE(titleLegible);
  EXPECT_TRUE(menuLegible);
  EXPECT_TRUE(styleLegible);
  ASSERT_FALSE(run.stylesChosen.empty());
  EXPECT_EQ(run.stylesChosen.front(), kStyleVersus);
  EXPECT_TRUE(difficultyLegible);
  EXPECT_TRUE(iconsShown);
  EXPECT_TRUE(stageTextInside);
  EXPECT_EQ(run.difficultiesChosen, (std::vector<int>{kDifficultyTrick, kDifficultyBasic}));
  EXPECT_EQ(run.pictures.size(), 13u);
  EXPECT_GT(trickDark, 72 * 20 / 3) << trickLight;
  EXPECT_GT(trickLight, 150) << trickDark;
  EXPECT_LT(panelEdgeBlack, 56 * 44 / 10);
  EXPECT_GT(medalAfterBasic, 40) << medalGap;
  EXPECT_LT(medalGap, 10) << medalAfterBasic;
  EXPECT_NE(dancer[0].choice, dancer[1].choice);
  EXPECT_NE(dancer[1].choice, dancer[2].choice);
  EXPECT_EQ(dancer[3].choice, dancer[1].choice);
  EXPECT_EQ(dancer[4].choice, dancer[0].choice);
  for (const Shown& s : dancer) EXPECT_LT(s.white, 100 * 160 / 4) << s.choice;
  EXPECT_NE(dancer[0].sum, dancer[1].sum);
  EXPECT_NE(dancer[1].sum, dancer[2].sum);
  EXPECT_NE(dancer[0].sum, dancer[2].sum);
  EXPECT_EQ(dancer[3].sum, dancer[1].sum);
  EXPECT_EQ(dancer[4].sum, dancer[0].sum);
}

// Left alone, the attract sequence cycles through logos, title, dancer show and demo play.
// CI runs one whole cycle, back to the logos; PENDARO_ATTRACT_MINUTES=N runs N minutes of game
// time instead (ten for the full run).
host::HeadlessHost* attractHost = nullptr;
std::vector<int> attractStates;
bool attractOneCycle = true;

TEST_F(FrontEndE2eTest, AttractLoopRunsOnItsOwnWithoutAFault) {
  const char* minutes = std::getenv("PENDARO_ATTRACT_MINUTES");
  attractOneCycle = minutes == nullptr;
  const uint32_t gameFrames = 30u * 60u * static_cast<uint32_t>(minutes ? std::atoi(minutes) : 3);
  attractStates.clear();
  const std::vector<int> cycle = {0, 3, 4, 7, 6, 5, 8};
  screenLinks.RunAttract = [](void* r) {
    RunAttract(r);
    const int s = reinterpret_cast<AttractRecord*>(r)->state;
    if (attractStates.empty() || attractStates.back() != s) {
      attractStates.push_back(s);
      // Back at the logos after a whole cycle: enough for the short form.
      if (attractOneCycle && attractStates.size() == 8) {
        attractHost->PushEvent({host::EventType::CloseRequested, 0});
      }
    }
  };
  // Host frames run a little faster than game frames; the flow counter tells game time.
  attractHost = nullptr;
  host::HeadlessConfig config;
  config.frameLimit = gameFrames * 12 / 10 + 200;
  attractHost = InstallHost(config);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
  host::HeadlessHost* h = attractHost;
  if (!attractOneCycle) {
    EXPECT_GE(sessionGlobals.flowFrame, gameFrames);
  }
  EXPECT_EQ(ScreenState(), 0);  // still the attract
  EXPECT_TRUE(h->MessageBoxes().empty());
  // Every state of the cycle, in order, from the logos on.
  ASSERT_GT(attractStates.size(), cycle.size());
  for (size_t i = 0; i < attractStates.size(); ++i) {
    EXPECT_EQ(attractStates[i], cycle[i % cycle.size()]) << i;
  }
  // A cycle lasts under 2.5 minutes.
  if (!attractOneCycle) {
    EXPECT_GE(attractStates.size() / cycle.size(), gameFrames / 4500u);
  }
}

}  // namespace
