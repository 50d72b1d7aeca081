#include "gameplay/play/play_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "gameplay/play/arrow_palettes.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/testdata/field_reset.h"
#include "pc_psx/system_stubs.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"

namespace {

// One arrow, flash or receptor quad of the field as drawn.
struct FieldQuad {
  int x, y, w, h;  // the screen rectangle its corners span
  int brightness;
  uint16_t clut;
  bool additive;
};

struct Row {
  int32_t position;
  int16_t stepRow;
  int16_t time = 0;
  int16_t judged = kUnjudged;
};

class PlayField : public testsupport::PacketCaptureTest {
 protected:
  void SetUp() override {
    PacketCaptureTest::SetUp();
    field_test::ResetForField();
    sessionGlobals.scene = kScenePlay;
    GetMainState()->playVariant = 0;
    ResetArrowPaletteSlots();
    Join(0, kStyleSingle);
    for (PlayerRecord& r : playerRecords) r.settings.modifiers = 0;
  }
  void TearDown() override {
    ResetPlayLinks();
    PacketCaptureTest::TearDown();
  }

  static void Join(int p, uint8_t style) {
    PlayerRecord& r = playerRecords[p];
    r.settings.style = style;
    r.takesPart = r.fieldVisible = 1;
  }
  // Player p's chart list: the rows between the first and the end entry.
  static void Chart(int p, const std::vector<Row>& rows) {
    ChartEntry* list = chartEntries[p];
    list[0] = ChartEntry{0,         kRowFirst, static_cast<int16_t>(rows.size() + 1), 0, kUnjudged,
                         kUnjudged, -1};
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      list[i + 1] = ChartEntry{r.position, r.stepRow, -1, r.time, r.judged, kUnjudged, -1};
    }
    list[rows.size() + 1] = ChartEntry{1 << 20, kRowEnd, 0, 30000, kUnjudged, kUnjudged, -1};
  }
  // The quads of the field's entry, in drawing order.
  std::vector<FieldQuad> Quads() const {
    std::vector<FieldQuad> out;
    for (const testsupport::Packet& k : Only(5, &testsupport::Packet::IsQuad)) {
      const POLY_FT4& q = k.Quad();
      const int xs[4] = {q.x0, q.x1, q.x2, q.x3}, ys[4] = {q.y0, q.y1, q.y2, q.y3};
      const int x0 = *std::min_element(xs, xs + 4), y0 = *std::min_element(ys, ys + 4);
      out.push_back({x0, y0, *std::max_element(xs, xs + 4) - x0, *std::max_element(ys, ys + 4) - y0,
                     q.r0, q.clut, (q.code & 2) != 0});
    }
    return out;
  }
  // The notes of a frame of player p (receptors and flashes left out).
  std::vector<FieldQuad> Notes(int p = 0) {
    NewFrame();
    DrawStepNotes(6, 0, p);
    return Quads();
  }
  void NewFrame() {
    SetPacketBuffer(buffer_.data(), buffer_.size());
    std::memset(table_, 0, sizeof table_);
  }
  static uint16_t ArrowClut(int slot) {
    const ImageDescriptor* d = GetImageDescriptor(FindImageIndex("ARROW_16"));
    return GetClut(d->clutX + slot, d->clutY);
  }
};

// A row at chart position r of a chart at position c lies at y = floor((r - c) / 32) - 86.
TEST_F(PlayField, RowsLieByChartPositionThirtyTwoPixelsABeat) {
  struct Case {
    int32_t chart, row;
    bool drawn;
    int y;
  };
  const Case cases[] = {
      {0, 0, true, -86},     {0, 1024, true, -54},        {5000, 5000 + 512, true, -70},
      {0, 6656, false, 122}, {0, 6496, true, 117},        {2304, 0, false, -158},
      {2112, 0, true, -152}, {2144, 0, false, -153},      {0, 31, true, -86},
      {33, 0, true, -88},    {100000, 100000, true, -86},
  };
  for (const Case& c : cases) {
    Chart(0, {{c.row, 0}});
    playerRecords[0].chartPosition = c.chart;
    const std::vector<FieldQuad> q = Notes();
    ASSERT_EQ(q.size(), c.drawn ? 1u : 0u) << c.chart << " " << c.row;
    if (!c.drawn) continue;
    EXPECT_EQ(q[0].y, c.y) << c.chart << " " << c.row;
    EXPECT_EQ(q[0].x, -152);
    EXPECT_EQ(q[0].w, 32);
  }
}

TEST_F(PlayField, LanesPerPlayerStyleAndSystem) {
  struct Case {
    uint8_t style1, style2;
    int variant;
    int16_t scene;
    int player, panel, x;
  };
  const Case cases[] = {
      {1, 0, 0, kScenePlay, 0, 0, -152},
      {1, 0, 0, kScenePlay, 0, 3, -56},
      {0, 1, 0, kScenePlay, 1, 0, 24},
      {5, 5, 0, kScenePlay, 1, 3, 120},
      {2, 7, 0, kScenePlay, 0, 0, -128},
      {2, 7, 0, kScenePlay, 0, 7, 96},
      {2, 7, 0, 36, 1, 0, 24},
      {10, 0, 1, kScenePlay, 0, 0, -84},
      {10, 0, 1, kScenePlay, 0, 4, -57},
      {10, 0, 1, kScenePlay, 0, 6, 25},
      {10, 0, 1, kScenePlay, 0, 5, -161},
      {1, 0, 1, kScenePlay, 0, 3, 30},
      {1, 0, 1, kScenePlay, 0, 4, -161},
      {1, 0, 1, 36, 0, 1, -120},
  };
  for (const Case& c : cases) {
    playerRecords[0].settings.style = c.style1;
    playerRecords[1].settings.style = c.style2;
    GetMainState()->playVariant = static_cast<uint8_t>(c.variant);
    sessionGlobals.scene = c.scene;
    EXPECT_EQ(GetLaneX(c.player, c.panel), c.x)
        << int{c.style1} << " " << int{c.style2} << " " << c.variant << " " << c.panel;
  }
}

TEST_F(PlayField, PlayerTwoAloneOnTheRightAndDoubleSkipsTheSecondSide) {
  playerRecords[0].settings.style = kStyleNone;
  Join(1, kStyleSingle);
  Chart(1, {{0, 0}});
  NewFrame();
  DrawPlayField();
  std::vector<FieldQuad> q = Quads();
  // Four receptors from x = 24, and the note in the left lane of them.
  int leftmost = 999;
  for (const FieldQuad& f : q) leftmost = std::min(leftmost, f.x);
  EXPECT_EQ(leftmost, 24);
  EXPECT_EQ(q.size(), 5u);

  // Double: eight receptors from -128 for player 1; player 2 (style 7) draws nothing.
  Join(0, kStyleDouble);
  Join(1, kStyleDoubleSecond);
  Chart(1, {{0, 0}});
  NewFrame();
  DrawPlayField();
  q = Quads();
  ASSERT_EQ(q.size(), 8u);
  leftmost = 999;
  int rightmost = -999;
  for (const FieldQuad& f : q) {
    leftmost = std::min(leftmost, f.x);
    rightmost = std::max(rightmost, f.x);
  }
  EXPECT_EQ(leftmost, -128);
  EXPECT_EQ(rightmost, 96);
}

// Brightness of a row's arrow and of its white flash by appearance and height.
TEST_F(PlayField, AppearanceFadesByHeight) {
  struct Case {
    uint32_t appearance;
    int y;
    int arrow, flash;  // -1: no such quad
  };
  const Case cases[] = {
      {0, 40, 128, -1},
      {0, -86, 128, -1},
      {0, -87, 127, -1},
      {0, -100, 101, -1},
      {0, -150, 1, -1},
      {0, -152, 1, -1},
      // HIDDEN: normal from 38 down, the white flash over it up to 0, the flash alone to -38.
      {1, 60, 128, -1},
      {1, 38, 128, -1},
      {1, 19, 128, 90},
      {1, 0, 128, 128},
      {1, -19, -1, 90},
      {1, -38, -1, -1},
      {1, -60, -1, -1},
      // SUDDEN: gone from -10 down, white at -48, normal from -86 up.
      {2, 0, -1, -1},
      {2, -10, -1, -1},
      {2, -29, -1, 90},
      {2, -48, 128, 128},
      {2, -86, 128, -1},
      {2, -100, 128, -1},
      // STEALTH: nothing below the line; fades in from -86 to -106 and stays.
      {3, 40, -1, -1},
      {3, -85, -1, -1},
      {3, -86, 1, -1},
      {3, -96, 65, -1},
      {3, -106, 128, -1},
      {3, -140, 128, -1},
  };
  for (const Case& c : cases) {
    playerRecords[0].settings.modifiers = c.appearance;
    Chart(0, {{(c.y + 86) * 32, 0}});
    playerRecords[0].chartPosition = 0;
    int arrow = -1, flash = -1;
    for (const FieldQuad& q : Notes()) (q.additive ? flash : arrow) = q.brightness;
    EXPECT_EQ(arrow, c.arrow) << c.appearance << " y " << c.y;
    EXPECT_EQ(flash, c.flash) << c.appearance << " y " << c.y;
  }
}

TEST_F(PlayField, RowsHitPerfectOrGreatLeaveAtOnceOthersKeepScrolling) {
  struct Case {
    int16_t judged;
    bool drawn;
  };
  // The row's time is 500.
  const Case cases[] = {{kUnjudged, true}, {kNoTime, true}, {500, false}, {498, false},
                        {502, false},      {494, false},    {505, false}, {493, true},
                        {506, true},       {509, true},     {512, true}};
  for (const Case& c : cases) {
    Chart(0, {{0, 0, 500, c.judged}});
    EXPECT_EQ(Notes().size(), c.drawn ? 1u : 0u) << c.judged;
  }
}

TEST_F(PlayField, ColourByPlaceInTheBeat) {
  struct Case {
    int option;  // STEP MARK COLORS: 0 TYPE 1, 1 TYPE 2
    int32_t fraction;
    int colour;
  };
  const Case cases[] = {{1, 0, 0},   {1, 256, 1}, {1, 768, 1}, {1, 512, 2}, {1, 128, 3},
                        {1, 640, 3}, {0, 0, 0},   {0, 256, 1}, {0, 512, 2}, {0, 768, 3},
                        {0, 36, 1},  {0, 35, 0},  {0, 1000, 0}};
  for (const Case& c : cases) {
    SetOptionByte(kOptStepMarkColors, static_cast<uint8_t>(c.option));
    playerRecords[0].settings.modifiers = 0x10;
    Chart(0, {{4096 + c.fraction, 0}});
    playerRecords[0].chartPosition = 4096;
    const std::vector<FieldQuad> q = Notes();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].clut, ArrowClut(16 * c.colour)) << c.option << " " << c.fraction;
  }
  // FLAT: every arrow in the first colour.
  playerRecords[0].settings.modifiers = 0;
  Chart(0, {{4096 + 512, 0}});
  EXPECT_EQ(Notes()[0].clut, ArrowClut(0));
}

TEST_F(PlayField, BattleRowsRiseInTheCentreAndShareTheirColour) {
  Join(1, kStyleSingle);
  for (PlayerRecord& r : playerRecords) r.settings.difficulty = kDifficultyBattle;
  sessionGlobals.scene = kSceneStageEnd;  // spread 4096: the lanes 69 apart
  // Player 1's row on the left panel at y = 100, 58 and -22; player 2's link to the first.
  Chart(0, {{186 * 32, 0}, {144 * 32, 0}, {64 * 32, 0}});
  Chart(1, {{186 * 32, 3}});
  chartEntries[0][1].link = 1;
  chartEntries[1][1].link = 1;
  const std::vector<FieldQuad> q = Notes(0);
  ASSERT_EQ(q.size(), 3u);
  std::vector<FieldQuad> byY = q;
  std::sort(byY.begin(), byY.end(),
            [](const FieldQuad& a, const FieldQuad& b) { return a.y < b.y; });
  EXPECT_EQ(byY[2].x, -64);                   // below 58: the centre column
  EXPECT_EQ(byY[1].x, -64);                   // at 58: leaving it
  EXPECT_EQ(byY[0].x, GetBattleLaneX(0, 0));  // at -22: in the lanes
  EXPECT_EQ(byY[0].x, -133);
  // The row player 2 shares (right for left is a flip) takes the shared palette (slot 8).
  EXPECT_EQ(byY[2].clut, ArrowClut(ArrowPaletteSlots[8]));
  EXPECT_EQ(byY[0].clut, ArrowClut(ArrowPaletteSlots[0]));
}

// A column that holds 35 or more quads ends the walk at once; a row adds up to two, so the
// column never passes 36.
TEST_F(PlayField, AFullColumnEndsTheWalk) {
  playerRecords[0].settings.modifiers = 1;  // HIDDEN: a flash alone above 0, both from 0 down
  std::vector<Row> rows;
  for (int y = -37; y <= -4; ++y) rows.push_back({(y + 86) * 32, 0});  // 34 one-quad rows
  for (int y = 0; y < 20; ++y) rows.push_back({(y + 86) * 32, 0});     // two quads each
  rows.push_back({(30 + 86) * 32, 1});  // a later row on another panel
  Chart(0, rows);
  const std::vector<FieldQuad> q = Notes();
  EXPECT_EQ(q.size(), 36u);
  for (const FieldQuad& f : q) EXPECT_EQ(f.x, -152);
}

TEST_F(PlayField, ReceptorsShrinkAtAPressAndGrowBack) {
  struct Case {
    int16_t pressed;
    int32_t now;
    int size;
  };
  const Case cases[] = {{kNoTime, 100, 32}, {100, 100, 24}, {100, 103, 26},
                        {100, 106, 28},     {100, 109, 30}, {100, 112, 32}};
  for (const Case& c : cases) {
    playerRecords[0].heldPressTime[2] = c.pressed;
    playerRecords[0].musicTime = c.now;
    NewFrame();
    DrawReceptors(7, 0, 0);
    const std::vector<FieldQuad> q = Quads();
    ASSERT_EQ(q.size(), 4u);
    // Emitted from the last panel down, so drawn from the first: the up receptor is the third.
    const FieldQuad& up = q[2];
    EXPECT_EQ(up.w, c.size) << c.pressed << " " << c.now;
    EXPECT_EQ(up.x, -88 + (32 - c.size) / 2);
    EXPECT_EQ(up.y, -86 + (32 - c.size) / 2);
    EXPECT_FALSE(up.additive);
  }
}

TEST_F(PlayField, StepFlashesGrowFadeAndEmptyAfterTenFrames) {
  Chart(0, {{0, 2}});
  sessionGlobals.flowFrame = 100;
  PushStepFlagsHistory(0, 1, 1);
  EXPECT_EQ(StepFlashRings[0].cursor, &StepFlashRings[0].records[1]);
  std::vector<int> sizes, reds, xs;
  for (uint32_t f = 100; f <= 111; ++f) {
    sessionGlobals.flowFrame = f;
    NewFrame();
    DrawStepFlashes(6, 0, 0);
    const std::vector<FieldQuad> q = Quads();
    if (q.empty()) break;
    ASSERT_EQ(q.size(), 1u);
    EXPECT_TRUE(q[0].additive);
    xs.push_back(q[0].x);
    sizes.push_back(q[0].w);
    reds.push_back(q[0].brightness);
  }
  // t = 22 (f - 100) / 10: 0, 2, 4, 6, 8, 11, 13, 15, 17, 19, 22; size 32 + 5t/4 grown about
  // the lane's top-left by 5t/8; red min(128, (22 - t)^2 / 2); at t = 22 it is black, after
  // that gone.
  EXPECT_EQ(sizes, (std::vector<int>{32, 34, 37, 39, 42, 45, 48, 50, 53, 55, 59}));
  EXPECT_EQ(xs, (std::vector<int>{-88, -89, -90, -91, -93, -94, -96, -97, -98, -99, -101}));
  EXPECT_EQ(reds, (std::vector<int>{128, 128, 128, 128, 98, 60, 40, 24, 12, 4, 0}));
  EXPECT_EQ(StepFlashRings[0].records[1].frame, 0u);
}

TEST_F(PlayField, AFullFlashRingOverwritesTheOldest) {
  Chart(0, {{0, 0}, {0, 1}});
  for (int k = 0; k < 12; ++k) {
    sessionGlobals.flowFrame = 50 + k;
    PushStepFlagsHistory(0, 1 + (k & 1), 2);
  }
  // Pushes start after the first record and wrap: the twelfth went to the third record.
  EXPECT_EQ(StepFlashRings[0].cursor, &StepFlashRings[0].records[2]);
  EXPECT_EQ(StepFlashRings[0].records[2].frame, 61u);
  EXPECT_EQ(StepFlashRings[0].records[1].frame, 60u);
  EXPECT_EQ(StepFlashRings[0].records[0].frame, 59u);
  EXPECT_EQ(StepFlashRings[0].records[3].frame, 52u);
  EXPECT_EQ(StepFlashRings[0].records[2].panels[1], 1);
  // Entries outside the list push nothing.
  PushStepFlagsHistory(0, -1, 1);
  PushStepFlagsHistory(0, kChartListSize, 1);
  PushStepFlagsHistory(2, 1, 1);
  EXPECT_EQ(StepFlashRings[0].cursor, &StepFlashRings[0].records[2]);
}

TEST_F(PlayField, BattleSharedFlashKeepsOnlyPanelsBothRowsHold) {
  for (PlayerRecord& r : playerRecords) r.settings.difficulty = kDifficultyBattle;
  stepRowTable.rows[9][0] = stepRowTable.rows[9][2] = 1;  // left and up
  Chart(0, {{0, 9}});
  Chart(1, {{0, 2}});
  chartEntries[0][1].link = 1;
  sessionGlobals.flowFrame = 5;
  PushStepFlagsHistory(0, 1, 3);
  const StepFlashRecord& r = *StepFlashRings[0].cursor;
  EXPECT_EQ(std::vector<int>(r.panels, r.panels + 8), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(PlayField, JudgementWordSizesByFrame) {
  struct Case {
    int16_t shown, timer;
    int x, y, w, h, brightness;
  };
  // Player 1's group centre is -88.
  const Case cases[] = {
      {1, 18, -88 - 56, -22 - 18, 112, 36, 224},   {1, 16, -88 - 48, -22 - 12, 96, 24, 160},
      {1, 15, -88 - 44, -22 - 9, 88, 18, 128},     {1, 5, -88 - 44, -22 - 9, 88, 18, 128},
      {2, 17, -88 - 39, -22 - 13, 78, 26, 128},    {2, 10, -88 - 33, -22 - 9, 66, 18, 128},
      {3, 18, -88 - 23, -22 - 9, 47, 18, 128},     {3, 10, -88 - 23, -22 - 9 + 8, 47, 18, 128},
      {4, 12, -88 - 40 + 3, -22 - 9, 80, 18, 128}, {4, 11, -88 - 40 + 1, -22 - 9, 80, 18, 128},
      {4, 8, -88 - 40 - 3, -22 - 9, 80, 18, 128},  {5, 6, -88 - 20, -22 - 9 + 12, 41, 18, 128},
      {6, 9, -88 - 24, -22 - 9 + 9, 48, 18, 128},
  };
  for (const Case& c : cases) {
    playerRecords[0].judgementShown = c.shown;
    playerRecords[0].judgementTimer = c.timer;
    ASSERT_EQ(DrawJudgementWord(6, 0, 0), 1) << c.shown << " " << c.timer;
    const SpriteQuad& q = SpriteLayers[6].quads[0];
    EXPECT_EQ(q.x0, c.x) << c.shown << " " << c.timer;
    EXPECT_EQ(q.y0, c.y) << c.shown << " " << c.timer;
    EXPECT_EQ(q.x1 - q.x0, c.w) << c.shown << " " << c.timer;
    EXPECT_EQ(q.y2 - q.y0, c.h) << c.shown << " " << c.timer;
    EXPECT_EQ(q.r, c.brightness) << c.shown << " " << c.timer;
  }
  // Rows 4 and 5 exchanged: ALMOST is the sheet's row 5, the miss its row 4.
  EXPECT_EQ(JudgementImageRow(4), 5);
  EXPECT_EQ(JudgementImageRow(5), 4);
  EXPECT_EQ(JudgementImageRow(1), 1);
  for (int16_t timer : {4, 0}) {
    playerRecords[0].judgementTimer = timer;
    EXPECT_EQ(DrawJudgementWord(6, 0, 0), 0);
  }
  playerRecords[0].judgementTimer = 18;
  for (int16_t shown : {0, 7, -1}) {
    playerRecords[0].judgementShown = shown;
    EXPECT_EQ(DrawJudgementWord(6, 0, 0), 0) << shown;
  }
}

TEST_F(PlayField, ComboShownFromFourAndCappedAt9999) {
  struct Case {
    int32_t combo;
    int16_t timer;
    int digits, height;
    std::vector<int> shown;  // digit rows of NM1220, thousands first
  };
  const Case cases[] = {
      {3, 0, 0, 0, {}},
      {4, 0, 1, 19, {4}},
      {100, 14, 3, 26, {1, 0, 0}},
      {101, 14, 3, 28, {1, 0, 1}},
      {101, 18, 3, 47, {1, 0, 1}},
      {2005, 0, 4, 28, {2, 0, 0, 5}},
      {123456, 0, 4, 28, {9, 9, 9, 9}},
  };
  const ImageDescriptor* nm = GetImageDescriptor(FindImageIndex("NM1220"));
  for (const Case& c : cases) {
    playerRecords[0].combo = c.combo;
    playerRecords[0].judgementTimer = c.timer;
    const int next = DrawComboCounter(7, 0, 0);
    if (c.digits == 0) {
      EXPECT_EQ(next, 0) << c.combo;
      continue;
    }
    ASSERT_EQ(next, c.digits + 1) << c.combo;
    std::vector<int> shown;
    for (int i = 0; i < c.digits; ++i) {
      const SpriteQuad& q = SpriteLayers[7].quads[i];
      EXPECT_EQ(q.y2 - q.y0, c.height) << c.combo;
      EXPECT_EQ(q.y0, 25 - c.height) << c.combo;
      shown.push_back((q.v0 - (nm->y & 255)) / 20);  // digit d at 20 d below the picture's top
    }
    EXPECT_EQ(shown, c.shown) << c.combo;
    // The last digit ends at the group's centre, the word COMBO starts 2 pixels after it.
    const SpriteQuad& last = SpriteLayers[7].quads[c.digits - 1];
    EXPECT_EQ(last.x1, -88) << c.combo;
    EXPECT_EQ(SpriteLayers[7].quads[c.digits].x0, -86) << c.combo;
  }
}

TEST_F(PlayField, GaugeSegmentsFollowDisplayedLife) {
  PlayerRecord& r = playerRecords[0];
  // A life of 1 shows one pixel of the first segment (filled from below), the rest empty.
  r.life = 1;
  r.displayedLife = 1;
  r.musicTime = 200;
  int n = DrawLifeGauge(6, 0, 0);
  ASSERT_EQ(n, 4);  // partial bright, partial faint, empty, frame
  EXPECT_EQ(SpriteLayers[6].quads[0].y0, -93);
  EXPECT_EQ(SpriteLayers[6].quads[0].y2 - SpriteLayers[6].quads[0].y0, 1);
  EXPECT_EQ(SpriteLayers[6].quads[2].x1 - SpriteLayers[6].quads[2].x0, 96);
  // Life 0: once displayedLife has fallen to 0, only the empty strip and the frame.
  r.life = 0;
  r.displayedLife = 200;
  r.lifeVelocity = 0;
  for (int f = 0; f < 40 && r.displayedLife != 0; ++f) DrawLifeGauge(6, 0, 0);
  EXPECT_EQ(r.displayedLife, 0);
  EXPECT_EQ(r.lifeVelocity, 0);
  n = DrawLifeGauge(6, 0, 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(SpriteLayers[6].quads[0].x1 - SpriteLayers[6].quads[0].x0, 102);
  // Full life: seventeen segments, no empty part, and the frame's brightness pulses.
  r.life = 1000;
  r.displayedLife = 1000;
  std::vector<int> frame;
  for (uint32_t f = 0; f < 16; f += 4) {
    sessionGlobals.flowFrame = f;
    ASSERT_EQ(DrawLifeGauge(6, 0, 0), 18);
    frame.push_back(SpriteLayers[6].quads[17].r);
  }
  EXPECT_EQ(frame, (std::vector<int>{128, 168, 198, 158}));
  // Player 2 in the four-panel system: the mirror image, filled from the right.
  playerRecords[1].life = 500;
  playerRecords[1].displayedLife = 500;
  playerRecords[1].musicTime = 200;
  DrawLifeGauge(6, 0, 1);
  EXPECT_EQ(SpriteLayers[6].quads[0].x0, 138);
}

// At low life the first segment fills from below in proportion to the life shown, and the
// frame turns red.
TEST_F(PlayField, GaugeAtLowLifeFillsTheFirstSegmentAndTintsTheFrame) {
  struct Case {
    int life;
    int full;    // full segments
    int rows;    // bright rows of the partial segment (0: none)
    int redOff;  // how much green and blue the frame loses
  };
  const Case cases[] = {
      {1, 0, 1, 126},  {4, 0, 1, 124},  {10, 0, 2, 116},  {30, 0, 7, 96},
      {50, 0, 11, 79}, {58, 0, 13, 72}, {59, 1, 0, 72},   {100, 1, 9, 41},
      {200, 3, 5, 2},  {500, 8, 7, 0},  {940, 15, 13, 0}, {999, 16, 13, 0},
  };
  PlayerRecord& r = playerRecords[0];
  r.musicTime = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.life);
    r.life = r.displayedLife = static_cast<int16_t>(c.life);
    r.lifeVelocity = 0;
    const int n = DrawLifeGauge(6, 0, 0);
    const SpriteQuad* q = SpriteLayers[6].quads;
    for (int k = 0; k < c.full; ++k) EXPECT_EQ(q[k].y2 - q[k].y0, 14) << "segment " << k;
    if (c.rows > 0) {
      // The bright rows sit on the segment's bottom edge, the faint rest above them.
      const SpriteQuad& bright = q[c.full];
      EXPECT_EQ(bright.x0, -143 + 6 * c.full);
      EXPECT_EQ(bright.y2 - bright.y0, c.rows);
      EXPECT_EQ(bright.y2, -92);
      EXPECT_EQ(q[c.full + 1].y2 - q[c.full + 1].y0, 14 - c.rows);
    }
    const SpriteQuad& frame = q[n - 1];
    EXPECT_EQ(frame.r, 128);
    EXPECT_EQ(frame.g, 128 - c.redOff);
    EXPECT_EQ(frame.b, 128 - c.redOff);
  }
}

TEST_F(PlayField, GaugeEasesTowardsLife) {
  PlayerRecord& r = playerRecords[0];
  r.life = 500;
  r.displayedLife = 1;
  std::vector<int> shown;
  for (int f = 0; f < 6; ++f) {
    DrawLifeGauge(6, 0, 0);
    shown.push_back(r.displayedLife);
  }
  // e += 8 (L - d), held at 1000; d += e / 128: seven a frame while far below the life.
  EXPECT_EQ(shown, (std::vector<int>{8, 15, 22, 29, 36, 43}));
  // Falling, the speed is held at -1600 (d -12 a frame) while life is left.
  r.life = 100;
  r.displayedLife = 600;
  r.lifeVelocity = 0;
  DrawLifeGauge(6, 0, 0);
  EXPECT_EQ(r.displayedLife, 588);
  EXPECT_EQ(r.lifeVelocity, -1550);
}

TEST_F(PlayField, GameOverFreezesTheArrowsThenTheyWhitenAndVanish) {
  Chart(0, {{1000 + (20 + 86) * 32, 0}});
  sessionGlobals.scene = kSceneStageEnd;
  sessionGlobals.gameOver = 1;
  std::vector<int> brightness;
  for (uint32_t f = 0; f <= 24; f += 4) {
    sessionGlobals.screenFrame = f;
    playerRecords[0].chartPosition = 1000 + static_cast<int32_t>(64 * f);  // the music runs on
    int b = 0;
    for (const FieldQuad& q : Notes()) {
      EXPECT_EQ(q.y, 20);  // frozen where it was at the first frame
      b = std::max(b, q.brightness + (q.additive ? 1000 : 0));
    }
    brightness.push_back(b);
  }
  // Frames 0..8 as it was; 12 and 16 white flashes over it, fading; 20 fainter; gone by 24.
  EXPECT_EQ(brightness[0], 128);
  EXPECT_EQ(brightness[2], 128);
  EXPECT_GT(brightness[3], 1000);
  EXPECT_LT(brightness[5], brightness[4]);
  EXPECT_EQ(brightness[6], 0);
  EXPECT_EQ(FrozenFieldPosition, 1000);
  // Leaving the scene releases the position.
  sessionGlobals.scene = kScenePlay;
  Notes();
  EXPECT_EQ(FrozenFieldPosition, 0);
}

TEST_F(PlayField, LabelAndBadgesFromTheChosenChartAndModifiers) {
  const ImageDescriptor* g = GetImageDescriptor(FindImageIndex("GMSLC_25"));
  auto row = [&](const SpriteQuad& q, int u, int pitch) {
    return ((g->y & 255) + q.v0 - (g->y & 255) - u) / pitch;
  };
  struct Case {
    uint8_t choice;
    uint32_t modifiers;
    uint8_t remap;
    int labelRow;                // -1 none
    std::vector<int> badgeRows;  // appearance, remap, colour (when shown)
  };
  const Case cases[] = {
      {1, 0, 1, 0, {8}},       {2, 0x10, 1, 1, {}},     {3, 0x14, 3, 2, {0, 7}},
      {0, 0x12, 2, 3, {5, 1}}, {1, 0x13, 9, 0, {6, 3}}, {1, 0x11, 5, 0, {4}},
  };
  for (const Case& c : cases) {
    ChosenChart[0].choice = c.choice;
    playerRecords[0].settings.modifiers = c.modifiers;
    playerRecords[0].settings.arrowRemap = c.remap;
    const int n = DrawChartLabelAndBadges(7, 0, 0);
    ASSERT_EQ(n, 1 + static_cast<int>(c.badgeRows.size())) << int{c.choice};
    EXPECT_EQ(row(SpriteLayers[7].quads[0], 1, 14), c.labelRow) << int{c.choice};
    EXPECT_EQ(SpriteLayers[7].quads[0].x0, c.choice == 0 ? -33 : -146);
    for (size_t b = 0; b < c.badgeRows.size(); ++b)
      EXPECT_EQ(row(SpriteLayers[7].quads[1 + b], 0, 11), c.badgeRows[b]) << int{c.choice};
  }
  // The six-panel system names the remaps of its own style.
  GetMainState()->playVariant = 1;
  playerRecords[0].settings.style = kStyleSixPanels;
  ChosenChart[0].choice = 1;
  playerRecords[0].settings.modifiers = 0x10;
  for (const auto& [remap, badge] :
       std::vector<std::pair<uint8_t, int>>{{2, 10}, {3, 9}, {4, 11}, {5, 12}, {7, 3}}) {
    playerRecords[0].settings.arrowRemap = remap;
    ASSERT_EQ(DrawChartLabelAndBadges(7, 0, 0), 2);
    EXPECT_EQ(row(SpriteLayers[7].quads[1], 0, 11), badge) << int{remap};
  }
  // Battle is player 1's label only; a chart shown by name has no label.
  GetMainState()->playVariant = 0;
  playerRecords[1].settings.style = kStyleSingle;
  ChosenChart[1].choice = 0;
  playerRecords[1].settings.modifiers = 0x10;
  EXPECT_EQ(DrawChartLabelAndBadges(7, 0, 1), 0);
  ChosenChart[1].choice = 2;
  playerRecords[1].settings.showUserChartName = 1;
  EXPECT_EQ(DrawChartLabelAndBadges(7, 0, 1), 0);
}

// A user chart's name: in ACXX12 where the stage places it (the scaled font's place is the
// gauge picture's and a background slot's in play), eight pixels high, in the row of its colour,
// and nothing drawn from the scaled font.
TEST_F(PlayField, AUserChartsNameIsInTheSpriteFontThePlayPicturesLeaveInPlace) {
  ResetSpriteText();
  for (int c : {'"', 'A', 'B'})
    ProportionalWidthTables[3][c - 32] = {static_cast<uint16_t>(c), 0, 12, 12};
  ImageDescriptor* font = GetImageDescriptor(236);
  ASSERT_NE(font, nullptr);
  font->x = 960 * 4;
  font->y = 256;
  font->clutX = 960;
  font->clutY = 384;
  std::snprintf(ChosenChart[0].name, sizeof ChosenChart[0].name, "AB   ");
  ChosenChart[0].choice = 4;
  ChosenChart[0].nameColour = 1;  // green
  NewFrame();
  playerRecords[0].settings.arrowRemap = 0;
  ASSERT_EQ(DrawChartLabelAndBadges(7, 0, 0), 4 + 1);  // "AB" in quotes, and the colour badge
  for (int q = 0; q < 4; ++q) {
    const SpriteQuad& quad = SpriteLayers[7].quads[q];
    EXPECT_EQ(quad.clut, (384 + 3) << 6 | 960 >> 4) << q;
    EXPECT_EQ(quad.tpage & 15, 960 / 64) << q;
    EXPECT_EQ(quad.y2 - quad.y0, 12 * (8 * 256 / 12) >> 8) << q;  // a 12-texel glyph at 8 of 12
  }
  EXPECT_EQ(SpriteLayers[7].quads[0].x0, -142);
  EXPECT_TRUE(Only(5, &testsupport::Packet::IsQuad).empty());
  EXPECT_TRUE(Only(5, &testsupport::Packet::IsSprt).empty());
  ResetSpriteText();
}

TEST_F(PlayField, FieldPartsByScene) {
  struct Case {
    int16_t scene;
    bool gauge, combo, label;
  };
  const Case cases[] = {{kScenePlay, true, true, true},
                        {kSceneAttractPlay, true, true, false},
                        {kSceneEndlessLoad, true, true, false},
                        {kSceneLesson, false, false, false},
                        {kSceneEditTestPlay, false, false, false},
                        {kSceneChallenge, true, true, true}};
  for (const Case& c : cases) {
    sessionGlobals.scene = c.scene;
    playerRecords[0].combo = 10;
    playerRecords[0].displayedLife = playerRecords[0].life = 500;
    NewFrame();
    DrawPlayField();
    // Layer 6: the gauge (nine segments, a partial, the empty part, the frame); layer 7: two
    // digits, COMBO, the label and the FLAT badge.
    EXPECT_EQ(SpriteLayers[6].count, c.gauge ? 12 : 0) << c.scene;
    EXPECT_EQ(SpriteLayers[7].count, (c.combo ? 3 : 0) + (c.label ? 2 : 0)) << c.scene;
    EXPECT_EQ(SpriteLayers[6].depth, 4);
    EXPECT_EQ(SpriteLayers[7].depth, 6);
  }
  // The challenge hides the receptors unless its byte is 1.
  sessionGlobals.scene = kSceneChallenge;
  NewFrame();
  DrawPlayField();
  EXPECT_EQ(Quads().size(), 0u);
  playModeFlags.fieldChallengeByte = 1;
  NewFrame();
  DrawPlayField();
  EXPECT_EQ(Quads().size(), 4u);
}

}  // namespace
