/*
 * Checks the layout arithmetic against hand-worked pixels and texts, mostly where it changes: zoom
 * targets, strip edges, triplet rows, missing lanes and songs of one bar or none. Only the row
 * position test builds a chart model, as the other functions under test take plain values. The
 * lane cases sit in a table whose text names the one that fails.
 */
#include "practice/edit_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(EditLayoutTest, RowSpacingFollowsTheZoomScale) {
  int scale = 0;
  int frames = 0;
  // The loop ends when a step no longer changes the scale; 48 at 2 a frame takes 24 frames.
  while (scale != StepZoomScale(scale, 4)) {
    scale = StepZoomScale(scale, 4);
    ++frames;
  }
  EXPECT_EQ(scale, 48);
  EXPECT_EQ(frames, 24);
  const std::pair<int, int> spacings[] = {{0, 4}, {16, 8}, {32, 12}, {48, 16}, {8, 6}};
  for (auto [s, spacing] : spacings) EXPECT_EQ(RowSpacing(s), spacing) << s;
  EXPECT_EQ(StepZoomScale(48, 2), 46);
  EXPECT_EQ(StepZoomScale(17, 2), 16);
}

TEST(EditLayoutTest, RowsStandByPositionAndTriplets) {
  auto m = std::make_unique<EditChartModel>();
  ResetEditChartModel(*m, ChartKind::Single, 20, false);
  // With these two bytes, rows 33 to 35 become the twelfths of the beat at row 32: 0, 1024 / 3 =
  // 341 and 2048 / 3 = 682 past it. Row 36 is in the next beat and keeps its plain place.
  m->chart[32] = 0x0F;
  m->chart[34] = 0x01;
  EXPECT_EQ(RowDrawPosition(*m, 33), 32 * 256);
  EXPECT_EQ(RowDrawPosition(*m, 34), 32 * 256 + 341);
  EXPECT_EQ(RowDrawPosition(*m, 35), 32 * 256 + 682);
  EXPECT_EQ(RowDrawPosition(*m, 36), 36 * 256);
  EXPECT_EQ(RowY(20 * 256, 16 * 256, 0, 0), -60 + 16);
  EXPECT_EQ(RowY(20 * 256, 16 * 256, 48, 3), -60 + 64 + 3);
  EXPECT_TRUE(RowYVisible(-136));
  EXPECT_FALSE(RowYVisible(121));
  EXPECT_EQ(StepZoneY(false), -76);
  EXPECT_EQ(StepZoneY(true), -60);
}

TEST(EditLayoutTest, Lanes) {
  struct Case {
    const char* what;
    ChartKind kind;
    bool doubleArea;
    int rowBit, x;
  };
  // Each x is the side's base plus slot times 17: bit 3 on side 0 has slot 1, so -85 + 17 = -68.
  const Case cases[] = {
      {"normal side 0 left", ChartKind::Couple, false, 0, -85},
      {"normal side 0 down second", ChartKind::Couple, false, 3, -68},
      {"normal side 0 right last", ChartKind::Couple, false, 1, -34},
      {"normal side 1 left", ChartKind::Couple, false, 4, 16},
      {"double area side 0 up", ChartKind::Double, true, 2, -35},
      {"double area side 1 right", ChartKind::Double, true, 5, 51},
      {"single has no side 1", ChartKind::Single, false, 4, kNoLane},
      {"six-panel upper-left second", ChartKind::SixPanel, false, 4, -33},
      {"six-panel right last", ChartKind::SixPanel, false, 1, 35},
      {"six-panel has no bit 5", ChartKind::SixPanel, false, 5, kNoLane},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LaneX(c.kind, c.doubleArea, c.rowBit), c.x) << c.what;
  }
  int xs[4];
  ASSERT_EQ(LaneLineXs(ChartKind::Couple, false, xs), 4);
  EXPECT_EQ(xs[1], -16);
  ASSERT_EQ(LaneLineXs(ChartKind::Double, true, xs), 2);
  EXPECT_EQ(xs[0], -69);
  ASSERT_EQ(LaneLineXs(ChartKind::SixPanel, false, xs), 2);
  EXPECT_EQ(xs[1], 52);
}

TEST(EditLayoutTest, ScrollMarkerAndBarLabels) {
  EXPECT_EQ(ScrollMarkerY(16, 20), -78);
  EXPECT_EQ(ScrollMarkerY(320, 20), -78 + 150 * 304 / 304);
  EXPECT_EQ(ScrollMarkerY(168, 20), -78 + 75);
  EXPECT_EQ(ScrollMarkerY(16, 1), -78);  // a one-bar song
  EXPECT_EQ(ScrollMarkerY(16, 0), -78);
  char label[4];
  FormatBarLabel(16, false, label, sizeof label);
  EXPECT_EQ(std::string(label), "02");
  // Short bars have 12 rows: 36 / 12 + 1 = 4, while 36 is no multiple of 16.
  FormatBarLabel(36, true, label, sizeof label);
  EXPECT_EQ(std::string(label), "04");
  EXPECT_TRUE(IsBarRow(36, true));
  EXPECT_FALSE(IsBarRow(36, false));
}

TEST(EditLayoutTest, StatusValues) {
  EXPECT_STREQ(ChartKindWord(ChartKind::SixPanel), "6 PANEL");
  EXPECT_STREQ(ChartKindWord(ChartKind::Couple), "COUPLE");
  EXPECT_EQ(StatusLastBar(45, false), 45);
  EXPECT_EQ(StatusLastBar(45, true), 59);
  char text[8];
  // 930 is 12 whole seconds and 30 parts of 75: 3000 / 75 = 40.
  FormatBgmTime(75 * 12 + 30, text, sizeof text);
  EXPECT_EQ(std::string(text), "12.40");
  FormatBgmTime(5, text, sizeof text);
  EXPECT_EQ(std::string(text), "00.06");
}

}  // namespace
