#include "gameplay/stage/bg_machinery.h"

#include <gtest/gtest.h>

#include "runtime/draw/image_directory.h"

namespace {

class BgMachinery : public ::testing::Test {
 protected:
  void SetUp() override { bgAnimState = {0, 0, 0, 0}; }
  void TearDown() override { bgAnimState = {0, 0, 0, -1}; }
};

ImageDescriptor Picture(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t cellW, uint8_t cellH) {
  ImageDescriptor d{};
  d.x = x;
  d.y = y;
  d.w = w;
  d.h = h;
  d.colourMode = 1;
  d.cellWidth = cellW;
  d.cellHeight = cellH;
  return d;
}

}  // namespace

TEST_F(BgMachinery, CurveByChartPositionOrFrames) {
  struct Case {
    uint8_t flags;
    int8_t rate;
    int32_t pos, stepStart, frameNow, frameStart;
    int32_t want;
  };
  const Case cases[] = {
      {0x00, 16, 5000, 4096, 0, 0, 904},       // chart units since the step began
      {0x00, 32, 5000, 4096, 0, 0, 1808},      // scaled by rate / 16
      {0x00, -16, 4196, 4096, 0, 0, -100},     // a negative rate runs backwards
      {0x01, 16, 0, 0, 110, 100, 640},         // 64 a game frame
      {0x21, 16, 0, 0, 4200, 4100, 104 * 64},  // frames counted from 4096
      {0x20, 16, 6000, 5000, 0, 0, 1904},      // from the bar before the step
      {0x30, 16, 6000, 5000, 0, 0, 6000},      // from the two-bar boundary
      {0x02, 32, 5120, 4096, 0, 0, 4096},      // eased: half a cosine turn at 1024
      {0x02, 32, 4608, 4096, 0, 0, 2048},      // a quarter turn
      {0x02, -32, 5120, 4096, 0, 0, -4096},    // negated for a negative rate
      {0x04, 16, 1000, 0, 0, 0, 768},          // stepped to multiples of 256
      {0x08, 16, 1000, 0, 0, 0, 512},          // of 512
      {0x0C, 16, 1000, 0, 0, 0, 0},            // of 1024
      {0x40, 16, 100, 0, 0, 0, 1124},          // offset by 1024
      {0xC2, 32, 4096, 4096, 0, 0, 3072},      // offset on the eased value
  };
  for (const Case& c : cases) {
    bgAnimState = {c.pos, c.stepStart, c.frameNow, c.frameStart};
    EXPECT_EQ(BgCurveValue(c.flags, c.rate), c.want) << std::hex << int{c.flags};
  }
}

TEST_F(BgMachinery, CurveSurvivesExtremeClocks) {
  bgAnimState = {0x7FFFFFFF, static_cast<int32_t>(0x80000000u), 0x7FFFFFFF, -1};
  for (int flags = 0; flags < 256; ++flags) {
    for (int rate : {-128, -1, 0, 1, 127}) {
      BgCurveValue(static_cast<uint8_t>(flags), static_cast<int8_t>(rate));
    }
  }
}

TEST_F(BgMachinery, EnvelopeShapes) {
  struct Case {
    uint8_t flags;
    int32_t a;
    int32_t frame;
    int32_t want;  // of b = 1000
  };
  const Case cases[] = {
      {0x00, 123, 0, 1000},
      {0x01, 2048, 0, 500},
      {0x01, -5, 0, 0},
      {0x01, 10000, 0, 1000},
      {0x02, 512, 0, 500},
      {0x03, 1024, 0, 500},
      {0x03, 2048, 0, 1000},
      {0x03, 3072, 0, 500},
      {0x03, 4096 + 1024, 0, 500},
      {0x04, 0, 0, 500},
      {0x04, 1024, 0, 1000},
      {0x04, 3072, 0, 0},
      {0x05, 0, 1, 1000},
      {0x05, 0, 2, 0},
      {0x0F, 0, 3, 1000},
      {0x10, 0, 1, 906},
      {0x10, 0, 2, 1000},
      {0x20, 256, 0, 500},
      {0x20, 600, 0, 0},
      {0x20, 1024 + 256, 0, 500},
      {0x30, 1024, 0, 1000},
      {0x30, 3072, 0, 500},
      {0x41, 1024, 0, 750},
      {0x40, 0, 0, 0},
  };
  for (const Case& c : cases) {
    bgAnimState.frameNow = c.frame;
    EXPECT_EQ(BgEnvelope(c.flags, c.a, 1000), c.want)
        << std::hex << int{c.flags} << std::dec << " a " << c.a;
  }
}

TEST_F(BgMachinery, FrameSelectionByTimeAndOffsetMode) {
  struct Case {
    BgImageRef ref;
    int32_t a;
    std::vector<int32_t> frames;  // for frameNow 0, 1, 2, ...
  };
  const Case cases[] = {
      // One frame per game frame, forward and backward.
      {{0x80, 3, 7, 0}, 0, {3, 4, 5, 6, 7, 3, 4}},
      {{0x80, 7, 3, 0}, 0, {7, 6, 5, 4, 3, 7, 6}},
      // A run of k + 1 = 5 frames around 10, starting at 10.
      {{0x80, 10, 0x80 + 64 + 4, 0}, 0, {10, 11, 12, 8, 9, 10}},
      // k = -2: frames 9..11 backward from 10.
      {{0x80, 10, 0x80 + 64 - 2, 0}, 0, {10, 9, 11, 10}},
      // Every second game frame.
      {{0x40, 3, 7, 0}, 0, {3, 3, 4, 4, 5}},
      // No time mode: the first frame throughout.
      {{0x00, 5, 2, 0}, 0, {5, 5, 5}},
      // The whole picture.
      {{0x80, 255, 255, 0}, 0, {-1, -1}},
      // Offset mode 2 shifts by the quad number, against the direction when last < first.
      {{0x20, 0, 4, 0}, 2, {2, 2}},
      {{0x20, 4, 0, 0}, 2, {0, 0}},
      // Offset mode 1 scatters: ((a + 3) ^ g) * (a | 1) = 6 for a = 0, g = 5.
      {{0x10, 0, 4, 0}, 0, {1, 1}},
  };
  for (const Case& c : cases) {
    for (size_t f = 0; f < c.frames.size(); ++f) {
      bgAnimState.frameNow = static_cast<int32_t>(f);
      EXPECT_EQ(BgFrameIndex(c.ref, c.a), c.frames[f])
          << int{c.ref.first} << ".." << int{c.ref.last} << " frame " << f;
    }
  }
}

TEST_F(BgMachinery, FramesSpreadOverOneBeat) {
  const BgImageRef ref{0xC0, 0, 3, 0};
  bgAnimState.stepStart = 4096;
  const int32_t want[][2] = {{0, 0}, {255, 0}, {256, 1}, {512, 2}, {1023, 3}, {1024, 0}};
  for (const auto& w : want) {
    bgAnimState.pos = 4096 + w[0];
    EXPECT_EQ(BgFrameIndex(ref, 0), w[1]) << w[0];
  }
  // Offset mode 3 scales the time: 10 * 160 >> 8 = 6 for a = 0.
  bgAnimState.frameNow = 10;
  EXPECT_EQ(BgFrameIndex(BgImageRef{0xB0, 0, 4, 0}, 0), 1);
}

TEST_F(BgMachinery, CellsOfASheet) {
  const ImageDescriptor sheet = Picture(960, 0, 320, 240, 64, 48);
  struct Case {
    int32_t f;
    BgCell of, grid;
  };
  const Case cases[] = {
      {0, {960, 0, 64, 48}, {960, 0, 64, 48}},
      {4, {1216, 0, 64, 48}, {1216, 0, 64, 48}},
      {5, {960, 48, 64, 48}, {960, 48, 64, 48}},
      {24, {1216, 192, 64, 48}, {1216, 192, 64, 48}},
      // Past the last row the grid wraps; the plain cell runs on below the picture.
      {25, {960, 240, 64, 48}, {960, 0, 64, 48}},
      {-1, {960, 0, 320, 240}, {960, 0, 320, 240}},
  };
  for (const Case& c : cases) {
    const BgCell of = BgCellOf(&sheet, c.f);
    EXPECT_EQ(of.u, c.of.u) << c.f;
    EXPECT_EQ(of.v, c.of.v) << c.f;
    EXPECT_EQ(of.w, c.of.w) << c.f;
    EXPECT_EQ(of.h, c.of.h) << c.f;
    int32_t columns = 0, rows = 0;
    const BgCell grid = BgCellGrid(&sheet, c.f, &columns, &rows);
    EXPECT_EQ(grid.u, c.grid.u) << c.f;
    EXPECT_EQ(grid.v, c.grid.v) << c.f;
    EXPECT_EQ(columns, 5);
    EXPECT_EQ(rows, 5);
  }
}

TEST_F(BgMachinery, CellWiderThanItsPictureIsTheWholeWidth) {
  const ImageDescriptor narrow = Picture(100, 20, 100, 50, 160, 0);
  const BgCell of = BgCellOf(&narrow, 3);
  EXPECT_EQ(of.u, 100);
  EXPECT_EQ(of.v, 20 + 150);
  EXPECT_EQ(of.w, 100);
  EXPECT_EQ(of.h, 50);
  int32_t columns = 0, rows = 0;
  const BgCell grid = BgCellGrid(&narrow, 3, &columns, &rows);
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(grid.v, 20);
  // Whole-width and whole-height codes.
  const ImageDescriptor strips = Picture(0, 256, 320, 240, 0, 24);
  const BgCell strip = BgCellOf(&strips, 3);
  EXPECT_EQ(strip.w, 320);
  EXPECT_EQ(strip.v, 256 + 72);
}

TEST_F(BgMachinery, TileSizes) {
  const int32_t cases[][2] = {{0, 0},    {40, 40},  {64, 64},  {128, 128}, {129, 43},
                              {160, 80}, {180, 60}, {192, 64}, {240, 80},  {256, 128},
                              {300, 60}, {310, 62}, {320, 80}, {384, 128}};
  for (const auto& c : cases) EXPECT_EQ(BgTileSize(c[0]), c[1]) << c[0];
}

TEST_F(BgMachinery, TextureRectangleOneTexelInside) {
  struct Case {
    BgCell cell, want;
  };
  const Case cases[] = {
      {{900, 0, 64, 48}, {901, 1, 63, 47}},
      {{192, 0, 64, 48}, {193, 1, 62, 47}},  // ends at a 256-texel edge
      {{0, 208, 64, 48}, {1, 209, 63, 46}},  // ends at a 256-line edge
      {{448, 192, 64, 64}, {449, 193, 62, 62}},
  };
  for (const Case& c : cases) {
    const BgCell t = BgInset(c.cell);
    EXPECT_EQ(t.u, c.want.u);
    EXPECT_EQ(t.v, c.want.v);
    EXPECT_EQ(t.w, c.want.w);
    EXPECT_EQ(t.h, c.want.h);
  }
}
