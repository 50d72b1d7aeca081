// The real window: the game on the SDL host under a virtual X display, driven by key presses
// sent to its window as a keyboard would send them, from start-up through the title to the main
// menu. The screenshot of the menu is checked region by region against the same screen drawn
// by the headless host (which the other scenarios check in detail).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scenario_run.h"
#include "tests/support/virtual_display.h"
#include "tests/support/x_screen.h"

namespace {

using testsupport::ReadPng;
using testsupport::ScreenImage;

// Mean colour of each 80x80 cell of a 640x480 picture, channels apart.
struct Cells {
  static constexpr int kColumns = 8, kRows = 6;
  int mean[kRows][kColumns][3] = {};
};

Cells CellsOf(const ScreenImage& img) {
  Cells c;
  if (img.width != 640 || img.height != 480) return c;
  for (int r = 0; r < Cells::kRows; ++r) {
    for (int q = 0; q < Cells::kColumns; ++q) {
      long sum[3] = {};
      for (int y = r * 80; y < r * 80 + 80; ++y) {
        for (int x = q * 80; x < q * 80 + 80; ++x) {
          const uint32_t p = img.At(x, y);
          sum[0] += (p >> 16) & 0xFF;
          sum[1] += (p >> 8) & 0xFF;
          sum[2] += p & 0xFF;
        }
      }
      for (int k = 0; k < 3; ++k) c.mean[r][q][k] = static_cast<int>(sum[k] / 6400);
    }
  }
  return c;
}

// The cells that differ by more than `tolerance` in a channel, as "row,column" words.
std::vector<std::string> DifferentCells(const Cells& a, const Cells& b, int tolerance) {
  std::vector<std::string> out;
  for (int r = 0; r < Cells::kRows; ++r) {
    for (int q = 0; q < Cells::kColumns; ++q) {
      for (int k = 0; k < 3; ++k) {
        if (std::abs(a.mean[r][q][k] - b.mean[r][q][k]) > tolerance) {
          out.push_back(std::to_string(r) + "," + std::to_string(q));
          break;
        }
      }
    }
  }
  return out;
}

// Pixels brighter than black, so an empty or black screen never passes for a picture.
int LitCells(const Cells& c) {
  int lit = 0;
  for (const auto& row : c.mean) {
    for (const auto& cell : row) lit += cell[0] + cell[1] + cell[2] > 24 ? 1 : 0;
  }
  return lit;
}

// Grabs the screen until it looks like `want` (every cell within the tolerance) or the time is
// up; returns the last grab.
ScreenImage WaitForPicture(testsupport::XScreen& x, testsupport::RunningProgram& game,
                           const Cells& want, int tolerance, int timeoutMs, bool* matched) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  ScreenImage last;
  *matched = false;
  while (std::chrono::steady_clock::now() < deadline && game.Running()) {
    last = x.Grab();
    if (last.width == 640 && last.height == 480 &&
        DifferentCells(CellsOf(last), want, tolerance).empty()) {
      *matched = true;
      return last;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return last;
}

}  // namespace

TEST(WindowE2e, StartUpToTheMainMenuByKeysSentToTheWindow) {
  testsupport::VirtualDisplay display(640, 480);
  if (display.display().empty()) GTEST_SKIP() << "Xvfb is not installed";

  // The reference pictures from the headless host.
  testsupport::ScenarioRun reference;
  if (!reference.HasDemo()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  auto ref = reference.Run("title-to-menu");
  ASSERT_EQ(ref.exitCode, 0) << ref.stderrText;
  const Cells title = CellsOf(ReadPng(reference.OutFile("title.png")));
  const Cells menu = CellsOf(ReadPng(reference.OutFile("menu.png")));
  ASSERT_GT(LitCells(menu), 4) << "the headless menu is drawn";
  ASSERT_FALSE(DifferentCells(title, menu, 12).empty()) << "title and menu tell apart";

  testsupport::ScenarioRun window;  // only its fresh game folder
  testsupport::RunningProgram game(
      PENDARO_EXE, window.Game(), {"--sdl", "--frames", "5400"},
      // The X and D-Bus client libraries keep allocations to the end of the process; leaks
      // of our own code are checked by the headless runs.
      {"PENDARO_HOST=sdl", "DISPLAY=" + display.display(), "SDL_AUDIODRIVER=dummy",
       "PENDARO_LOCK_DIR=" + window.Game(), "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(game.Started());
  testsupport::XScreen x(display.display());
  ASSERT_TRUE(x.Ready()) << "no connection with XTEST to " << display.display();
  ASSERT_TRUE(x.WaitForWindow("Pendaro", 20000)) << game.Wait(1).stderrText;

  bool matched = false;
  ScreenImage shot = WaitForPicture(x, game, title, 16, 60000, &matched);
  ASSERT_TRUE(matched) << "the window never showed the title: "
                       << (WritePng(window.OutFile("title_seen.png"), shot)
                               ? window.OutFile("title_seen.png")
                               : std::string("(no picture)"));
  x.Key("space", true);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  x.Key("space", false);

  shot = WaitForPicture(x, game, menu, 16, 20000, &matched);
  const std::string saved = window.OutFile("menu_seen.png");
  WritePng(saved, shot);
  ASSERT_TRUE(matched) << "the window never showed the main menu; last screenshot " << saved
                       << "; cells apart: " << DifferentCells(CellsOf(shot), menu, 16).size();
  EXPECT_GT(LitCells(CellsOf(shot)), 4);
}
