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
#include "runtime/draw/sprite_text.h"
#include "runtime/draw/testdata/demo_frame.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/texture_sets.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/boot_images.h"
#include "runtime/saves/system_data.h"
#include "runtime/songs/song_record.h"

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
    if (IsSkipped() || HasFatalFailure()) return;
    play_harness::ResetForPlay(false);
    sim.Install();
    ResetImageDirectory();
    ResetSystemData();
    ResetVramUploadQueue();
    SetUpWhitePatch();
    GetMainState()->screenWidth = 320;
    GetMainState()->screenHeight = 240;
    // The display set-up's fonts (the white patch lies in the page of the menu font), then the
    // stage's pictures.
    TexTransSub2(&BootImageListHolder);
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

// Fields drawn from hand-made chart lists at a fixed chart position: the six-panel system, a
// versus pair, double play and a battle.
class StillFields : public PlayFieldPictures {
 protected:
  // Rows on the given panels every half beat from one beat ahead.
  static void Rows(int p, const std::vector<int>& panels) {
    ResetStepRowTable();
    ChartEntry* list = chartEntries[p];
    const int n = static_cast<int>(panels.size());
    list[0] = ChartEntry{0, kRowFirst, static_cast<int16_t>(n + 1), 0, kUnjudged, kUnjudged, -1};
    for (int i = 0; i < n; ++i) {
      list[i + 1] = ChartEntry{1024 + 512 * i,
                               static_cast<int16_t>(panels[static_cast<size_t>(i)]),
                               -1,
                               static_cast<int16_t>(100 + 20 * i),
                               kUnjudged,
                               kUnjudged,
                               -1};
    }
    list[n + 1] = ChartEntry{1 << 20, kRowEnd, 0, 30000, kUnjudged, kUnjudged, -1};
  }
  void Draw(const std::string& name) {
    Sim::NewDrawFrame();
    ++sessionGlobals.flowFrame;
    DrawPlayScreen();
    ServiceVramUploads();
    DrawOrderingTableOnScreen(&Sim::orderingTable[31], 320, 240);
    ASSERT_TRUE(vrgl_graphic.Render());
    frame_ = headless->LastFrame();
    for (uint32_t& p : frame_) p &= 0x00FFFFFFu;
    Dump(name);
  }
};

TEST_F(StillFields, SixPanelsVersusDoubleAndBattle) {
  // The six-panel system: six receptors, the diagonal cells for the upper panels.
  GetMainState()->playVariant = 1;
  TransferCommonTextures(&PlayCommonListHolder, 0);
  playerRecords[0].settings.style = kStyleSixPanels;
  InitPlayFieldGraphics();
  Rows(0, {0, 4, 1, 2, 6, 3, 4, 0, 6, 3});
  Draw("six_panels");
  for (int panel : {0, 1, 2, 3, 4, 6})
    EXPECT_GT(LitAt(GetLaneX(0, panel) + 4, -84, 24, 28), 150) << panel;

  // Versus: both sides, player 2 from x = 24, its gauge mirrored on the right.
  GetMainState()->playVariant = 0;
  TransferCommonTextures(&PlayCommonListHolder, 0);
  for (int p = 0; p < 2; ++p) {
    PlayerRecord& r = playerRecords[p];
    r.settings.style = kStyleVersus;
    r.takesPart = r.fieldVisible = 1;
    r.life = r.displayedLife = static_cast<int16_t>(p == 0 ? 800 : 300);
    r.combo = p == 0 ? 27 : 5;
    r.judgementShown = static_cast<int16_t>(p == 0 ? 2 : 4);
    r.judgementTimer = 10;
    ChosenChart[p].choice = static_cast<uint8_t>(p == 0 ? 3 : 2);
  }
  InitPlayFieldGraphics();
  Rows(0, {0, 1, 2, 3, 1, 2});
  Rows(1, {3, 2, 1, 0, 2, 1});
  Draw("versus");
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_GT(LitAt(-152 + 32 * lane + 4, -84, 24, 28), 150) << lane;
    EXPECT_GT(LitAt(24 + 32 * lane + 4, -84, 24, 28), 150) << lane;
  }
  EXPECT_GT(LitAt(40, -108, 110, 18), 300);  // player 2's gauge

  // Double: eight lanes across the middle.
  playerRecords[0].settings.style = kStyleDouble;
  playerRecords[1].settings.style = kStyleDoubleSecond;
  Rows(0, {0, 4, 1, 5, 2, 6, 3, 7});
  Draw("double");
  for (int lane = 0; lane < 8; ++lane)
    EXPECT_GT(LitAt(-128 + 32 * lane + 4, -84, 24, 28), 150) << lane;

  // Battle: both players' rows rise in the centre column and part to their lanes.
  for (PlayerRecord& r : playerRecords) {
    r.settings.style = kStyleVersus;
    r.settings.difficulty = kDifficultyBattle;
  }
  sessionGlobals.scene = kSceneStageEnd;  // the lanes fully apart
  InitPlayFieldGraphics();
  Rows(0, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1});
  Rows(1, {3, 2, 1, 0, 3, 2, 1, 0, 3, 2});
  Draw("battle");
  EXPECT_GT(LitAt(-80, 80, 32, 32), 150);  // the centre column low on the screen
}

// The play screen's overlays: the stage intro's title, the lead-in's opening bars, the danger
// background, the clear stamp and the game over.
TEST_F(StillFields, OverlaysOfTheStage) {
  LoadSpriteFontWidths();  // as the main game mode does when it starts
  static SongRecord song{};
  song.title = "DEMO SONG (EXTENDED MIX)";
  sessionGlobals.songRecord = &song;
  InitPlayFieldGraphics();
  SetUpPlayScreen();
  Rows(0, {0, 1, 2, 3, 1, 2});

  sessionGlobals.scene = 1;  // stage intro
  Draw("intro");
  EXPECT_GT(LitAt(-100, -24, 200, 40), 300);  // the title and subtitle

  sessionGlobals.scene = 2;  // lead-in: the bars open from the top row down
  sessionGlobals.screenFrame = 12;
  playerRecords[0].displayPosition = -3000;
  Draw("lead_in");

  // Low life with OVER DURING SONG on: the danger background and its band.
  sessionGlobals.scene = kScenePlay;
  SetOptionByte(kOptDangerDisplay, 1);
  playerRecords[0].life = playerRecords[0].displayedLife = 60;
  playerRecords[0].displayPosition = 4000;
  Draw("danger");
  int red = 0;  // the tiles' dark red stripes fill the background
  for (int y = 2 * (30 + 120); y < 2 * (70 + 120); ++y) {
    for (int x = 2 * (-150 + 160); x < 2 * (-110 + 160); ++x) {
      const uint32_t c = At(x, y);
      red += (c >> 16 & 255) > 30 && (c >> 16 & 255) > 2 * (c >> 8 & 255);
    }
  }
  EXPECT_GT(red, 1500);

  // Stage end without a game over: the clear stamp wiped in, then the closing bars.
  SetOptionByte(kOptDangerDisplay, 0);
  playerRecords[0].life = playerRecords[0].displayedLife = 800;
  sessionGlobals.scene = kSceneStageEnd;
  sessionGlobals.screenFrame = 60;
  Draw("clear");
  EXPECT_GT(LitAt(-100, -40, 200, 60), 2000);
  sessionGlobals.screenFrame = 130;
  Draw("closing");

  // After a game over: the field frozen and whitening, the stamps zooming in.
  sessionGlobals.gameOver = 1;
  sessionGlobals.screenFrame = 14;
  Draw("game_over_field");
  sessionGlobals.screenFrame = 48;
  Draw("game_over");
  EXPECT_GT(LitAt(-100, -28, 200, 40), 2000);
}

// Low life: the first segment of the gauge lit from below in proportion to the life, and the
// frame's green and blue fading so it reads red.
TEST_F(StillFields, TheGaugeAtLowLife) {
  InitPlayFieldGraphics();
  Rows(0, {0, 1, 2, 3});
  PlayerRecord& r = playerRecords[0];
  r.musicTime = 200;
  std::vector<int> lit;
  std::vector<uint32_t> frameColour;
  for (int life : {1, 30, 50, 800}) {
    r.life = r.displayedLife = static_cast<int16_t>(life);
    r.lifeVelocity = 0;
    Draw("gauge_" + std::to_string(life));
    // The first segment's cell (x -143..-138, y -106..-93): its bright red texels.
    int red = 0;
    for (int y = 2 * (-106 + 120); y < 2 * (-92 + 120); ++y) {
      for (int x = 2 * (-143 + 160); x < 2 * (-137 + 160); ++x) red += (At(x, y) >> 16 & 255) > 120;
    }
    lit.push_back(red);
    // The frame's left edge, beside the segments.
    frameColour.push_back(At(2 * (-153 + 160), 2 * (-100 + 120)));
  }
  // More of the segment lights as the life rises, the whole cell once a segment is full.
  EXPECT_GT(lit[0], 0);
  EXPECT_GT(lit[1], lit[0] + 20);
  EXPECT_GT(lit[2], lit[1] + 20);
  EXPECT_GT(lit[3], lit[2]);
  // The frame is red at life 1 and grey at 800.
  auto green = [](uint32_t c) { return static_cast<int>(c >> 8 & 255); };
  auto redOf = [](uint32_t c) { return static_cast<int>(c >> 16 & 255); };
  EXPECT_GT(redOf(frameColour[0]), 3 * green(frameColour[0]) + 20);
  EXPECT_LT(std::abs(redOf(frameColour[3]) - green(frameColour[3])), 20);
}

}  // namespace
