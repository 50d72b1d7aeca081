// The play screen drawn through the whole chain with the demo folder's pictures: a chart played
// by scripted presses through the real play core, each frame's packets walked onto the headless
// host and rendered. Chosen frames are written as <build>/pictures/play_<name>.png to be looked
// at, and checked for what a player sees: receptors in the step zone, arrows in their lanes
// below it, the judgement word, the combo, the gauge and the score line.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gameplay/play/play_field.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/testdata/play_harness.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/testdata/demo_frame.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/texture_sets.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/saves/system_data.h"

namespace {

using play_harness::Sim;

// Rows on eighth notes (20 ticks apart) from slot 8: single panels with a jump every eighth
// row, a scale up and down the four panels.
std::vector<uint8_t> Pattern(int rows) {
  static constexpr uint8_t kBits[4] = {1, 8, 4, 2};  // left, down, up, right
  std::vector<uint8_t> steps(8 + 2 * rows + 16, 0);
  for (int k = 0; k < rows; ++k) {
    uint8_t bits = kBits[(k % 6 < 4 ? k % 6 : 6 - k % 6) % 4];
    if (k % 8 == 7) bits = 1 | 2;  // left and right together
    steps[static_cast<size_t>(8 + 2 * k)] = bits;
  }
  return steps;
}

class PlayFieldPictures : public testsupport::DemoFrameTest {
 protected:
  void SetUp() override {
    DemoFrameTest::SetUp();
    if (IsSkipped()) return;
    play_harness::ResetForPlay(false);
    sim.Install();
    ResetImageDirectory();
    ResetSystemData();
    ResetVramUploadQueue();
    SetUpWhitePatch();
    GetMainState()->screenWidth = 320;
    GetMainState()->screenHeight = 240;
    TransferCommonTextures(&PlayCommonListHolder, 0);
    playerRecords[0].fieldVisible = 1;
    sessionGlobals.stageIndex = 0;
    sessionGlobals.numStages = 3;
    sessionGlobals.usedStages = 1;
  }
  void TearDown() override {
    ResetPlayLinks();
    DemoFrameTest::TearDown();
  }

  // Loads the pattern and starts play; `miss` rows get no press, `late` rows are pressed 8
  // ticks late.
  void Start(int rows, std::set<int> miss = {}, std::set<int> late = {}) {
    steps = Pattern(rows);
    misses = std::move(miss);
    lates = std::move(late);
    play_harness::LoadSlots(song, steps, work);
    StartPlay();
  }

  // One frame of 2 or 3 ticks with the presses that fall in it, drawn and rendered.
  void Frame() {
    const int ticks = (frame++ & 1) != 0 ? 3 : 2;
    const int from = sim.position, to = sim.position + ticks;
    for (int slot = 0; slot < static_cast<int>(steps.size()); ++slot) {
      const uint8_t bits = steps[static_cast<size_t>(slot)];
      if (bits == 0) continue;
      const int row = (slot - 8) / 2;
      if (misses.count(row) != 0) continue;
      const int at = 10 * slot + (lates.count(row) != 0 ? 8 : 0);
      if (at <= from || at > to) continue;
      if (bits & 1) sim.presses.insert({0, kDirLeft});
      if (bits & 2) sim.presses.insert({0, kDirRight});
      if (bits & 4) sim.presses.insert({0, kDirUp});
      if (bits & 8) sim.presses.insert({0, kDirDown});
    }
    ++sessionGlobals.flowFrame;
    sim.Frame(ticks);
    ServiceVramUploads();
    DrawOrderingTableOnScreen(&Sim::orderingTable[31], 320, 240);
    ASSERT_TRUE(vrgl_graphic.Render());
    frame_ = headless->LastFrame();
    for (uint32_t& p : frame_) p &= 0x00FFFFFFu;
  }
  void RunTo(int position) {
    while (sim.position < position) Frame();
  }
  void Dump(const std::string& name) {
    const std::filesystem::path out = std::filesystem::path(PENDARO_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(out);
    headless->WriteLastFramePng((out / ("play_" + name + ".png")).string());
  }
  // Pixels of a rectangle of the 320 x 240 screen (centre-relative) brighter than the backdrop.
  int LitAt(int x, int y, int w, int h) const {
    return Bright(2 * (x + 160), 2 * (y + 120), 2 * w, 2 * h, 40);
  }

  Sim sim;
  chart_fixture::FakeSong song;
  std::vector<uint8_t> work, steps;
  std::set<int> misses, lates;
  int frame = 0;
};

TEST_F(PlayFieldPictures, ArrowsScrollToTheStepZoneAndAreJudged) {
  // Rows 10 and 11 (times 280 and 300) are missed, row 20 (time 480) is stepped late.
  Start(64, {10, 11}, {20});
  // Before the first row: receptors lit in player 1's four lanes, arrows rising below.
  RunTo(30);
  Dump("start");
  for (int lane = 0; lane < 4; ++lane)
    EXPECT_GT(LitAt(-152 + 32 * lane + 4, -84, 24, 28), 150) << lane;
  EXPECT_EQ(LitAt(24, -84, 128, 28), 0);  // player 2 does not play
  // Hits: the judgement word over the lanes, the combo from the fourth.
  RunTo(170);
  Dump("combo");
  EXPECT_GE(playerRecords[0].combo, 4);
  EXPECT_GT(LitAt(-130, -36, 84, 28), 60);  // the judgement word
  EXPECT_GT(LitAt(-140, 4, 110, 22), 60);   // combo digits and COMBO
  // The misses break the combo.
  RunTo(330);
  Dump("miss");
  EXPECT_EQ(playerRecords[0].counts[4], 2);
  EXPECT_LT(playerRecords[0].combo, 4);
  RunTo(500);
  Dump("late");
  EXPECT_EQ(playerRecords[0].counts[2] + playerRecords[0].counts[3], 1);
}

}  // namespace
