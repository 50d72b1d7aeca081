// The PC three-choice menu and the development road into the debug menu and the information
// overlay, on the headless host with the demo data. Frames along the way are written as PNG
// (build/<preset>/pictures/e2e_overlay_*.png) and measured. Like the front-end run, the key
// script is a list of steps, each a condition on the running screen and the key it then taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/attract.h"
#include "frontend/main_menu.h"
#include "frontend/style_select.h"
#include "gameplay/play/player_records.h"
#include "overlays/debug_menu.h"
#include "overlays/info_overlay.h"
#include "overlays/overlay_links.h"
#include "platform/dinput8/dik_codes.h"
#include "platform/host/entry.h"
#include "platform/host/headless_host.h"
#include "platform/win_window.h"
#include "runtime/entry/game_state.h"
#include "runtime/entry/program_entry.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/fades.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/screen_links.h"
#include "tests/e2e/frame_checks.h"
#include "tests/support/fresh_program_fixture.h"
#include "vrgl/app.h"
#include "workout/pc_menu.h"

namespace {

namespace fs = std::filesystem;

struct Step {
  const char* what;
  std::function<bool()> ready;
  std::function<int()> key;  // the key to tap, or -1 for none
  const char* picture;
};

struct KeyRun {
  std::vector<Step> steps;
  size_t next = 0;
  int held = -1;
  uint32_t lastFrame = 0xFFFFFFFFu;
  std::vector<std::string> pictures;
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
int ScreenState() {
  return mainGameModeContext.screen.state;
}

// Once per frame, from whichever screen reads input.
void Drive() {
  const uint32_t frame = vrgl_app.frameCount.load();
  if (frame == run.lastFrame) return;
  run.lastFrame = frame;
  if (run.held >= 0) {
    Host()->SetKey(run.held, false);
    run.held = -1;
    return;
  }
  if (run.next >= run.steps.size()) {
    if (!run.closeAsked) {
      run.closeAsked = true;
      Host()->PushEvent({host::EventType::CloseRequested, 0});
    }
    return;
  }
  // Steps without a key run on in the same frame; a tap ends the frame's steps.
  while (run.next < run.steps.size()) {
    const Step& s = run.steps[run.next];
    if (!s.ready()) return;
    if (s.picture != nullptr) {
      fs::create_directories(PictureDir());
      const std::string path = PictureDir() + "/e2e_overlay_" + s.picture + ".png";
      if (Host()->WriteLastFramePng(path)) run.pictures.push_back(s.picture);
    }
    const int key = s.key ? s.key() : -1;
    ++run.next;
    if (key >= 0) {
      Host()->SetKey(key, true);
      run.held = key;
      return;
    }
  }
}

void Spy() {
  ScreenLinks& l = screenLinks;
  l.RunAttract = [](void* r) {
    Drive();
    RunAttract(r);
  };
  l.RunMainMenu = [] {
    Drive();
    return RunMainMenu();
  };
  l.EnterMainMenu = [] {
    run.screens.push_back(1);
    EnterMainMenu();
  };
  l.PcMenuInit = [] {
    run.screens.push_back(16);
    PcMenuInit();
  };
  l.PcMenuInput = [] {
    Drive();
    return PcMenuInput();
  };
  l.RunStyleSelect = [](void* c) {
    Drive();
    return RunStyleSelect(c);
  };
  // The debug menu and the information overlay read the pad-word view every frame.
  overlayLinks.ReadPadWords = [](int p) {
    Drive();
    return ReadPadWords(p);
  };
}

int Tap(int key) {
  return key;
}

using testsupport::CountLuma;
// Light and dark side by side: lettering.
bool ShowsLettering(int x, int y, int w, int h) {
  return CountLuma(x, y, w, h, 170, 255) > 200 && CountLuma(x, y, w, h, 0, 90) > 200;
}

// Steps that walk the main menu's cursor down to the item with this result and take it.
void AddMenuWalk(std::vector<Step>& steps, int result, int screenAfter) {
  for (int i = 0; i < 16; ++i) {
    steps.push_back({"menu walk",
                     [screenAfter] {
                       return ScreenState() == screenAfter ||
                              (ScreenState() == 1 && mainMenuState.fade == 0 &&
                               mainMenuState.slide == 0 && mainMenuState.idleFrames > 12);
                     },
                     [result, screenAfter]() -> int {
                       if (ScreenState() == screenAfter) return -1;
                       return MenuItemResult(mainMenuState.cursor) == result ? DIK_RETURN
                                                                             : DIK_DOWN;
                     },
                     nullptr});
  }
}

void AddTitle(std::vector<Step>& steps) {
  steps.push_back(
      {"title",
       [] {
         return ScreenState() == 0 &&
                reinterpret_cast<AttractRecord*>(mainGameModeContext.screen.work)->state == 4 &&
                sessionGlobals.screenFrame == 100;
       },
       [] { return Tap(DIK_RETURN); }, nullptr});
}

bool PcMenuReady() {
  return ScreenState() == 16 && pcMenu.cursor >= 0 && pcMenu.itemOffsets[0] == -16 &&
         pcMenu.titleX == -60;
}

class OverlayFrameE2eTest : public testsupport::FreshProgramTest {
 protected:
  OverlayFrameE2eTest() : FreshProgramTest({.playRecords = false, .dancers = true}) {}
  void SetUp() override {
    FreshProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ResetAttract();
    ResetMainMenu();
    ResetStyleSelect();
    run = KeyRun{};
    Spy();
  }
  void Start(uint32_t frames, const char* commandLine) {
    host::HeadlessConfig config;
    config.frameLimit = frames;
    InstallHost(config);
    EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(commandLine), SW_SHOW), 0);
  }
};

TEST_F(OverlayFrameE2eTest, ThreeChoiceMenuLeadsBackToTheEditorAndIntoTheGame) {
  bool wipeHalf = false, slideShown = false, itemsLegible = false, styleReached = false;
  int pcMenusEntered = 0;
  std::vector<Step>& s = run.steps;
  AddTitle(s);
  AddMenuWalk(s, 10, 16);
  // The wipe: the top band covered from the left, its right part still shown, the lower half
  // black.
  s.push_back(
      {"wipe", [] { return ScreenState() == 16 && pcMenu.wipeCounter == 6; }, nullptr, "pc_wipe"});
  s.push_back({"wipe measured",
               [&] {
                 wipeHalf = CountLuma(0, 0, 200, 56, 0, 8) == 200 * 56 &&
                            CountLuma(440, 0, 200, 56, 0, 8) < 200 &&
                            CountLuma(0, 240, 640, 240, 0, 8) == 640 * 240;
                 return true;
               },
               nullptr, nullptr});
  s.push_back({"slide",
               [&] {
                 if (ScreenState() != 16 || pcMenu.cursor != kPcMenuArriving ||
                     pcMenu.itemOffsets[2] > 300)
                   return false;
                 slideShown = true;
                 return true;
               },
               nullptr, "pc_slide"});
  s.push_back({"menu",
               [&] {
                 if (!PcMenuReady()) return false;
                 // The three labels at 320x240 shown doubled: rows 43 lines apart from y 65.
                 itemsLegible = ShowsLettering(0, 2 * (120 - 55), 560, 48) &&
                                ShowsLettering(0, 2 * (120 - 12), 560, 48) &&
                                ShowsLettering(0, 2 * (120 + 31), 560, 48);
                 return true;
               },
               [] { return Tap(DIK_DOWN); }, "pc_menu"});
  s.push_back({"down", [] { return pcMenu.cursor == 1; }, [] { return Tap(DIK_DOWN); }, nullptr});
  s.push_back({"back item", [] { return pcMenu.cursor == 2 && pcMenu.itemOffsets[2] == -16; },
               [] { return Tap(DIK_RETURN); }, "pc_back"});
  // Item 2 went back to the main menu; now item 1, the nonstop-order editor, which is not in
  // this build: its failure leads back to the main menu.
  AddMenuWalk(s, 10, 16);
  s.push_back({"editor item", [] { return PcMenuReady(); }, [] { return Tap(DIK_DOWN); }, nullptr});
  s.push_back(
      {"editor", [] { return pcMenu.cursor == 1; }, [] { return Tap(DIK_RETURN); }, "pc_editor"});
  AddMenuWalk(s, 10, 16);
  s.push_back({"game item", [] { return PcMenuReady(); }, [] { return Tap(DIK_RETURN); }, nullptr});
  s.push_back({"style select",
               [&] {
                 if (styleSelect.phase != 5) return false;
                 styleReached = true;
                 return true;
               },
               nullptr, "pc_style"});
  Start(6000, "");
  EXPECT_EQ(run.next, run.steps.size()) << "stopped at " << run.steps[run.next].what;
  for (int st : run.screens) pcMenusEntered += st == 16 ? 1 : 0;
  EXPECT_EQ(pcMenusEntered, 3);
  // Main menu, PC menu, main menu (item 2), PC menu, main menu (the editor's failure), PC menu.
  ASSERT_GE(run.screens.size(), 6u);
  EXPECT_EQ(std::vector<int>(run.screens.begin(), run.screens.begin() + 6),
            (std::vector<int>{1, 16, 1, 16, 1, 16}));
  EXPECT_TRUE(wipeHalf);
  EXPECT_TRUE(slideShown);
  EXPECT_TRUE(itemsLegible);
  EXPECT_TRUE(styleReached);
}

TEST_F(OverlayFrameE2eTest, DebugMenuEarnsAndReadsAnInformationMessage) {
  bool menuLegible = false, listShown = false, windowShown = false;
  auto menuReady = [] {
    return GetMainState()->mode == 32 && debugMenu.state == kDebugMenu &&
           debugMenu.frameCounter >= 10;
  };
  auto infoAt = [](int task) {
    return debugMenu.state == 72 && infoOverlay.runner.currentTask == task && GetInfoState() == 2 &&
           infoOverlay.frameCounter >= 12 && Shutter->mode == kShutterOpen &&
           Fade->mode == kFadeFull;
  };
  std::vector<Step>& s = run.steps;
  s.push_back({"debug menu",
               [&] {
                 if (!menuReady()) return false;
                 menuLegible = ShowsLettering(40, 40, 300, 260);
                 return true;
               },
               [] { return Tap(DIK_UP); }, "debug_menu"});
  s.push_back({"D INFO", [&] { return menuReady() && debugMenu.cursor == 20; },
               [] { return Tap(DIK_RETURN); }, nullptr});
  s.push_back({"earn", [] { return debugMenu.state == 169 && debugMenu.frameCounter >= 10; },
               [] { return Tap(DIK_RETURN); }, nullptr});
  s.push_back({"earned", [] { return debugMenu.lastResult == 1 && debugMenu.frameCounter >= 10; },
               [] { return Tap(DIK_ESCAPE); }, "debug_dinfo"});
  for (int i = 0; i < 12; ++i) {
    s.push_back({"to INFO", [&] { return debugMenu.state == 72 || menuReady(); },
                 []() -> int {
                   if (debugMenu.state == 72) return -1;
                   return debugMenu.cursor == 7 ? DIK_RETURN : DIK_DOWN;
                 },
                 nullptr});
  }
  s.push_back({"list",
               [&] {
                 if (!infoAt(1) || infoOverlay.animationFrames < 70) return false;
                 listShown =
                     infoOverlay.entryCount == 13 && CountLuma(0, 0, 640, 480, 170, 255) > 2000;
                 return true;
               },
               [] { return Tap(DIK_DOWN); }, "info_list"});
  // Message 0 is earned and announced from the start; message 1 is new.
  s.push_back({"message 1", [&] { return infoAt(1) && infoOverlay.cursorRow == 1; },
               [] { return Tap(DIK_RETURN); }, nullptr});
  s.push_back({"window",
               [&] {
                 if (!infoAt(2)) return false;
                 windowShown =
                     infoOverlay.shownEntry == 1 && CountLuma(0, 0, 640, 480, 170, 255) > 2000;
                 return true;
               },
               [] { return Tap(DIK_ESCAPE); }, "info_window"});
  s.push_back(
      {"list again", [&] { return infoAt(1); }, [] { return Tap(DIK_ESCAPE); }, "info_read"});
  s.push_back({"menu again", [&] { return menuReady(); }, [] { return Tap(DIK_ESCAPE); }, nullptr});
  // Out of the debug menu into the game, then OPTIONS: leaving it runs the auto-save.
  AddTitle(s);
  AddMenuWalk(s, 12, 12);
  s.push_back({"saved", [] { return ScreenState() == 1 && mainMenuState.idleFrames > 20; }, nullptr,
               nullptr});
  Start(6000, "--debug-menu");
  EXPECT_EQ(run.next, run.steps.size()) << "stopped at " << run.steps[run.next].what;
  EXPECT_TRUE(menuLegible);
  EXPECT_TRUE(listShown);
  EXPECT_TRUE(windowShown);
  // system.opt: message 1 read and announced, message 2 still new.
  std::ifstream in("system.opt", std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  SystemData saved{};
  ASSERT_TRUE(SystemDataFromBytes(bytes.data(), bytes.size(), saved));
  EXPECT_EQ(saved.unlockWords[0], 0xFFFFu);
  EXPECT_EQ(saved.unlockWords[1], 0xFFFFu);
  EXPECT_NE(saved.unlockWords[2] & 0xFFFF0000u, 0u);
  EXPECT_EQ(saved.unlockWords[2] & 0xFFFFu, 0xFFFFu);
  EXPECT_EQ(saved.unlockWords[8], 0u);
}

}  // namespace
