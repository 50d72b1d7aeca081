// Every screen that draws words, walked by keys on the real program with the demo data (the
// scenario "text-screens"): at each, the glyphs of the fonts the VRAM plan gives the screen must
// show their fonts, not a picture uploaded over them, and the pictures kept must show letters
// where the boxes have words: the main menu's quit box, and the auto-save's boxes after a save,
// after a failed one and its second question.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/draw/vram_plan.h"
#include "tests/support/scenario_run.h"
#include "tests/support/x_screen.h"

namespace {

using testsupport::ScenarioRun;
using testsupport::ScreenImage;

bool Inked(uint32_t p) {
  return (p >> 16 & 255) + (p >> 8 & 255) + (p & 255) > 150;
}

// The widths of the separate marks of a line of words: runs of columns with ink in the band,
// apart from their neighbours by at least one clear column. A word drawn as a solid block is one
// mark.
std::vector<int> Marks(const ScreenImage& im, int x0, int x1, int y0, int y1) {
  std::vector<int> marks;
  int run = 0;
  for (int x = x0; x <= x1; ++x) {
    bool ink = false;
    for (int y = y0; y < y1 && x < x1 && !ink; ++y) ink = Inked(im.At(x, y));
    if (ink) {
      ++run;
    } else if (run > 0) {
      marks.push_back(run);
      run = 0;
    }
  }
  return marks;
}

TEST(VramE2e, EveryScreenThatDrawsWordsReadsItsOwnFonts) {
  ScenarioRun run;
  if (!run.HasDemo()) GTEST_SKIP() << "the build made no demo folder";
  const auto r = run.Run("text-screens");
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;

  for (const auto& l : run.Lines("vram")) {
    ADD_FAILURE() << "on " << l.Str("screen") << " the " << l.Str("what") << " of the "
                  << l.Str("font") << " (" << l.Int("count") << ": " << l.Str("detail")
                  << ") are covered by " << l.Str("by");
  }
  // Every row of the plan was walked to, and the glyphs of each of its fonts were looked at;
  // apart from the rows of screens no keys reach yet.
  const std::map<std::string, std::string> notReachedYet = {
      {"list-type select", "the style select always goes on to the song list"},
      {"course select", "it follows the list-type select or the PC menu, not built"},
      {"stage song grid", "it follows the list-type select"},
      {"now loading", "no overlay is built: the executive gives up before the line shows"},
  };
  for (int i = 0; i < VramPlanCount; ++i) {
    const VramScreenPlan& row = VramPlan[i];
    if (notReachedYet.count(row.screen) != 0) continue;
    int checks = 0;
    for (const auto& l : run.Lines("vramcheck")) {
      if (l.Str("screen") != row.screen) continue;
      ++checks;
      EXPECT_EQ(l.Int("faults"), 0) << row.screen;
      if (row.fonts[0].font != 0) {
        EXPECT_GT(l.Int("glyphs"), 0) << row.screen;
      }
    }
    EXPECT_GT(checks, 0) << "the walk never reached \"" << row.screen << "\"";
  }

  // What a player reads: letters apart from one another, not blocks. The lines of each box,
  // as bands of the picture, and the marks each must show at least (a word drawn as a block
  // shows one; letters that touch share one, so fewer than the letters are asked for).
  struct Line {
    const char* picture;
    int x0, x1, y0, y1;
    int atLeast;
  };
  const Line lines[] = {
      {"quit box", 196, 444, 340, 362, 7},    // "QUIT GAME?"
      {"quit box", 196, 444, 368, 390, 1},    // "NO", highlighted
      {"quit box", 196, 444, 400, 422, 3},    // "YES"
      {"saved", 0, 640, 330, 352, 12},        // "Saved system data."
      {"save failed", 0, 640, 326, 341, 16},  // "Failed saving system data."
      {"save failed", 0, 640, 342, 357, 9},   // "Continue save?"
      {"save failed", 0, 640, 390, 410, 5},   // "YES" and "NO", NO highlighted
      {"not saved", 0, 640, 326, 341, 14},    // "File will not be saved. OK?"
      {"not saved", 0, 640, 342, 357, 4},     // "Yes/No"
      {"not saved", 0, 640, 390, 410, 5},     // "YES" and "NO"
  };
  for (const Line& l : lines) {
    const ScreenImage im = testsupport::ReadPng(run.OutFile(std::string(l.picture) + ".png"));
    ASSERT_EQ(im.width, 640) << l.picture;
    EXPECT_GE(static_cast<int>(Marks(im, l.x0, l.x1, l.y0, l.y1).size()), l.atLeast)
        << l.picture << ", the line at y " << l.y0;
  }
  // The highlighted "NO" of the quit box starts with its N, not with a sliver of the M before
  // it in the font; the failed save's "NO" is there, highlighted.
  const ScreenImage quit = testsupport::ReadPng(run.OutFile("quit box.png"));
  const std::vector<int> no = Marks(quit, 196, 444, 368, 390);
  ASSERT_FALSE(no.empty());
  EXPECT_GE(no.front(), 8);
  const ScreenImage failed = testsupport::ReadPng(run.OutFile("save failed.png"));
  int yellow = 0;
  for (int y = 390; y < 410; ++y)
    for (int x = 320; x < 640; ++x) {
      const uint32_t p = failed.At(x, y);
      yellow += (p >> 16 & 255) > 150 && (p >> 8 & 255) > 150 && (p & 255) < 100 ? 1 : 0;
    }
  EXPECT_GT(yellow, 40) << "the highlighted NO of the failed save's question";
}

}  // namespace
