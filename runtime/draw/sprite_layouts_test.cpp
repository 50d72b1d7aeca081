#include "runtime/draw/sprite_layouts.h"

#include <gtest/gtest.h>

#include "pc_psx/geometry.h"
#include "runtime/draw/sprite_layers.h"

namespace {

class SpriteLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSpriteLayers(); }
  void TearDown() override { ResetSpriteLayers(); }
  static const SpriteQuad& Q(int layer, int i) { return SpriteLayers[layer].quads[i]; }
  // A layer showing an 8-bit 320 x 240 picture at VRAM (480, 0) with its palette at (320, 242).
  static void Picture(int layer) {
    SpriteLayerSetTexRect(layer, 960, 0, 320, 240, 1);
    SpriteLayerSetClut(layer, 320, 242);
    SpriteLayerSetColour(layer, 128, 128, 128);
  }
};

void ExpectRect(const SpriteQuad& q, int x0, int y0, int x1, int y1, const char* what) {
  EXPECT_EQ(q.x0, x0) << what;
  EXPECT_EQ(q.y0, y0) << what;
  EXPECT_EQ(q.x1, x1) << what;
  EXPECT_EQ(q.y1, y0) << what;
  EXPECT_EQ(q.x2, x0) << what;
  EXPECT_EQ(q.y2, y1) << what;
  EXPECT_EQ(q.x3, x1) << what;
  EXPECT_EQ(q.y3, y1) << what;
}

TEST_F(SpriteLayoutTest, EveryTypeBuildsItsQuadCountWithinTheCapacity) {
  struct Case {
    int type, onLayer0, onLayer7;
  } cases[] = {{1, 40, 40}, {2, 48, 48}, {3, 48, 48},   {4, 40, 40},  {5, 4, 4},    {6, 48, 48},
               {7, 90, 64}, {8, 0, 0},   {9, 5, 5},     {10, 80, 64}, {11, 48, 48}, {12, 48, 48},
               {13, 0, 0},  {14, 1, 1},  {16, 192, 64}, {17, 40, 40}, {18, 0, 0}};
  for (const Case& c : cases) {
    for (int layer : {0, 7}) {
      Picture(layer);
      SpriteLayerSetType(layer, c.type);
      EXPECT_EQ(SpriteLayers[layer].count, layer == 0 ? c.onLayer0 : c.onLayer7)
          << "type " << c.type << " layer " << layer;
      SpriteLayerSetType(layer, kLayoutResetLayer);
    }
  }
}

TEST_F(SpriteLayoutTest, ANewLayoutTakesTheLayersPaletteColourAndBlend) {
  Picture(2);
  SpriteLayerSetBlend(2, 1);
  SpriteLayerSetType(2, 12);
  for (int i : {0, 47}) {
    EXPECT_EQ(Q(2, i).clut, (242 << 6) | 20) << i;
    EXPECT_EQ(Q(2, i).r, 128) << i;
    EXPECT_EQ(Q(2, i).code & 2, 2) << i;
    EXPECT_EQ((Q(2, i).tpage >> 5) & 3, 1) << i;
  }
  // Layout type 4 adds the frame's palette row: p0 = 13 in a sheet two frames wide is frame 1
  // (the cell right of the first) with palette row + 5.
  SpriteLayerSetType(3, 4);
  SpriteLayerSetTexRect(3, 960, 0, 320, 240, 1);
  SpriteLayerSetClut(3, 320, 242);
  SpriteLayerSetParam(3, 1, 2);
  SpriteLayerSetParam(3, 0, 13);
  SpriteLayerRefresh(3);
  EXPECT_EQ(Q(3, 0).clut, (247 << 6) | 20);
  EXPECT_EQ(Q(3, 0).u0, (960 + 64) & 0x7F);
  EXPECT_EQ(Q(3, 0).tpage & 0xF, (1024 >> 1) >> 6);
  // Every second block row mirrored, the cell repeated in each 64 x 64 block.
  EXPECT_EQ(Q(3, 5).u0, Q(3, 0).u0 + 63);
  EXPECT_EQ(Q(3, 5).u1, Q(3, 0).u0);
  ExpectRect(Q(3, 0), -160, -120, -96, -88, "first group, first row");
  ExpectRect(Q(3, 20), -160, -88, -96, -56, "second group, first row");
  ExpectRect(Q(3, 39), 96, 104, 160, 120, "the last, 16 high");
  EXPECT_EQ(Q(3, 35).v2 - Q(3, 35).v0, 15);
  // A sheet of no frames across is taken as one: frame 1 is then the cell below the first.
  SpriteLayerSetParam(3, 1, 0);
  SpriteLayerRefresh(3);
  EXPECT_EQ(Q(3, 0).u0, 960 & 0x7F);
  EXPECT_EQ(Q(3, 0).v0, 64);
}

TEST_F(SpriteLayoutTest, ScrollingGridMovesItsLastRowToThePageBelow) {
  SpriteLayerSetTexRect(0, 960, 0, 320, 240, 1);
  SpriteLayerSetType(0, 1);
  // Unscrolled: columns of 64 texels, each in its own 128-texel page half.
  EXPECT_EQ(Q(0, 0).u0, 64);
  EXPECT_EQ(Q(0, 0).u1, 128);
  EXPECT_EQ(Q(0, 0).tpage, 0x80 | 0x60 | 7);
  EXPECT_EQ(Q(0, 1).u0, 0);
  EXPECT_EQ(Q(0, 1).tpage & 0xF, 8);
  ExpectRect(Q(0, 39), 96, 104, 160, 120, "last cell");
  SpriteLayerSetParam(0, 1, 40);
  SpriteLayerRefresh(0);
  const SpriteQuad& last = Q(0, 35);
  EXPECT_EQ(last.v0, 40);
  EXPECT_EQ(last.v2, 56);
  EXPECT_EQ(last.tpage & 0x10, 0x10);  // page row 256
  EXPECT_EQ(Q(0, 0).v0, 40);
  EXPECT_EQ(Q(0, 0).tpage & 0x10, 0);
}

TEST_F(SpriteLayoutTest, LargeGridCoversTheWholeDisplay) {
  SpriteLayerSetTexRect(0, 1280, 0, 640, 480, 1);
  SpriteLayerSetType(0, 17);
  ExpectRect(Q(0, 0), -320, -240, -192, -176, "first");
  ExpectRect(Q(0, 39), 192, 208, 320, 240, "last");
  EXPECT_EQ(Q(0, 0).u1 - Q(0, 0).u0, 128);
  EXPECT_EQ(Q(0, 39).v0, 448 & 0xFF);  // line 448 of the picture, in the lower page row
  EXPECT_EQ(Q(0, 39).v2, 224);
  EXPECT_EQ(Q(0, 39).tpage & 0x10, 0x10);
}

TEST_F(SpriteLayoutTest, QuartersSlideTurnAndShear) {
  SpriteLayerSetTexRect(2, 0, 0, 320, 240, 1);
  SpriteLayerSetType(2, 5);
  ExpectRect(Q(2, 0), -160, -120, 0, 0, "top-left, whole picture");
  ExpectRect(Q(2, 3), 0, 0, 160, 120, "bottom-right, whole picture");
  EXPECT_EQ(Q(2, 1).u0, 160 & 0x7F);
  EXPECT_EQ(Q(2, 2).v0, 120);
  SpriteLayerSetParam(2, 0, 4096);
  SpriteLayerRefresh(2);
  ExpectRect(Q(2, 0), -320, -120, -160, 0, "slid left");
  ExpectRect(Q(2, 1), 160, -120, 320, 0, "slid right");
  SpriteLayerSetParam(2, 0, 0);
  SpriteLayerSetParam(2, 2, 1);
  SpriteLayerRefresh(2);
  ExpectRect(Q(2, 0), -160, -120, 0, 0, "turning split at rest");  // a = d = 160
  SpriteLayerSetParam(2, 2, 2);
  SpriteLayerSetParam(2, 0, 2048);
  SpriteLayerRefresh(2);
  ExpectRect(Q(2, 0), -320, -120, -160, 0, "sheared");
  ExpectRect(Q(2, 1), -160, -120, 0, 0, "sheared");
  SpriteLayerSetParam(2, 2, 3);
  SpriteLayerRefresh(2);
  EXPECT_EQ(SpriteLayers[2].count, 0);
}

TEST_F(SpriteLayoutTest, ClockWipeSweepsQuarterByQuarter) {
  SpriteLayerSetTexRect(2, 0, 0, 320, 240, 1);
  SpriteLayerSetType(2, 9);  // 0 .. 512: one eighth of a turn
  const SpriteQuad& q = Q(2, 0);
  EXPECT_EQ(q.x0, 0);
  EXPECT_EQ(q.y0, 0);
  EXPECT_EQ(q.x1, 160);
  EXPECT_EQ(q.y1, 0);
  EXPECT_EQ(q.x2, 120);
  EXPECT_EQ(q.y2, 120);
  EXPECT_EQ(q.x3, 160);
  EXPECT_EQ(q.y3, 120);
  for (int i = 1; i < 5; ++i) ExpectRect(Q(2, i), 0, 0, 0, 0, "collapsed");
  // Texels follow the screen from corner 0 at the centre.
  EXPECT_EQ(q.u0, 160 & 0x7F);
  EXPECT_EQ(q.v0, 120);
  EXPECT_EQ(q.u1 - q.u0, 160);
  EXPECT_EQ(q.v2 - q.v0, 120);

  SpriteLayerSetParam(2, 1, 4096);
  SpriteLayerRefresh(2);
  int whole = 0;
  for (int i = 0; i < 5; ++i) {
    const SpriteQuad& w = Q(2, i);
    if (w.x0 == 0 && w.x1 == 0 && w.x2 == 0 && w.x3 == 0 && w.y1 == 0 && w.y2 == 0) continue;
    ++whole;
  }
  EXPECT_EQ(whole, 4);
  // The first quarter reaches the bottom-right corner of the screen.
  EXPECT_EQ(Q(2, 0).x3, 160);
  EXPECT_EQ(Q(2, 0).y3, 120);
  SpriteLayerSetParam(2, 1, 0);
  SpriteLayerRefresh(2);
  for (int i = 0; i < 5; ++i) ExpectRect(Q(2, i), 0, 0, 0, 0, "nothing to sweep");
}

TEST_F(SpriteLayoutTest, TilesInRowsCheckerboardsAndAWrappingGrid) {
  SpriteLayerSetTexRect(2, 0, 0, 32, 24, 0);
  SpriteLayerSetType(2, 10);
  ExpectRect(Q(2, 0), -160, -120, -120, -90, "first tile");
  ExpectRect(Q(2, 63), 120, 90, 160, 120, "the 64th");
  ExpectRect(Q(2, 64), 0, 0, 0, 0, "collapsed");
  ExpectRect(Q(2, 79), 0, 0, 0, 0, "collapsed");
  EXPECT_EQ(Q(2, 0).u1, 32);
  EXPECT_EQ(Q(2, 0).v2, 24);
  // Mirrors by the bits of p7: tile 1 across, tile 2 upside down.
  SpriteLayerSetParam(2, 7, (1 << 1) | (1 << (2 + 16)));
  SpriteLayerRefresh(2);
  EXPECT_EQ(Q(2, 1).u0, 31);
  EXPECT_EQ(Q(2, 1).u1, 0);
  EXPECT_EQ(Q(2, 2).v0, 23);
  EXPECT_EQ(Q(2, 2).v2, 0);
  EXPECT_EQ(Q(2, 17).u0, 31);  // bit (17 & 15)
  ExpectRect(Q(2, 0), -160, -120, -120, -90, "textures only");
  // Checkerboard: every second tile, the rows shifted by one.
  SpriteLayerSetParam(2, 6, 1);
  SpriteLayerRefresh(2);
  ExpectRect(Q(2, 0), -120, -120, -80, -90, "odd row start");
  ExpectRect(Q(2, 1), -40, -120, 0, -90, "two tiles on");
  ExpectRect(Q(2, 4), -160, -90, -120, -60, "the next row starts at the left");
  // Wrapping grid of 40 x 30: 9 x 9 cells from one cell above and left of the screen, moved 10
  // to the right.
  SpriteLayerSetParam(2, 6, 3);
  SpriteLayerSetParam(2, 2, 10);
  SpriteLayerRefresh(2);
  ExpectRect(Q(2, 0), -190, -150, -150, -120, "wrapped by 10");
  ExpectRect(Q(2, 8), 130, -150, 170, -120, "the row's last, past the right edge");
  ExpectRect(Q(2, 9), -190, -120, -150, -90, "the next row");
  // Steps of 0 do not hang; the tiles stop at 80.
  SpriteLayerSetParam(2, 6, 0);
  SpriteLayerSetParam(2, 0, 0);
  SpriteLayerSetParam(2, 1, 0);
  SpriteLayerRefresh(2);
  EXPECT_EQ(SpriteLayers[2].count, 80);
}

TEST_F(SpriteLayoutTest, AnyCellGridStopsAtTheCapacity) {
  SpriteLayerSetTexRect(6, 0, 0, 320, 240, 1);
  SpriteLayerSetType(6, 16);
  EXPECT_EQ(SpriteLayers[6].count, 96);
  ExpectRect(Q(6, 15), 140, -120, 160, -100, "row 0 ends after 16 cells");
  ExpectRect(Q(6, 16), -160, -100, -140, -80, "row 1");
  ExpectRect(Q(6, 95), 140, -20, 160, 0, "sixth row, last cell");
  EXPECT_EQ(Q(6, 16).v0, 20);
  EXPECT_EQ(Q(6, 1).u0, 20);
  EXPECT_EQ(Q(6, 1).u1, 40);
  // Cells of no size are taken as one texel: still bounded by the layer.
  SpriteLayerSetParam(6, 0, 0);
  SpriteLayerSetParam(6, 1, -5);
  SpriteLayerRefresh(6);
  EXPECT_EQ(SpriteLayers[6].count, 96);
  ExpectRect(Q(6, 1), -159, -120, -158, -119, "one by one");
}

TEST_F(SpriteLayoutTest, MirroredQuartersAndHalves) {
  SpriteLayerSetTexRect(2, 0, 0, 320, 240, 1);
  SpriteLayerSetType(2, 2);
  ExpectRect(Q(2, 0), -160, -120, -120, -80, "first cell");
  // Column 7 mirrors column 0, row 5 mirrors row 0.
  EXPECT_EQ(Q(2, 0).u0, 0);
  EXPECT_EQ(Q(2, 0).u1, 80);
  EXPECT_EQ(Q(2, 7).u1, (0 - 1) & 0x7F);
  EXPECT_EQ(Q(2, 7).u0, 127 + 80);
  EXPECT_EQ(Q(2, 0).v0, 0);
  EXPECT_EQ(Q(2, 40).v2, 0);  // the -1 would make the low byte 255: dropped
  EXPECT_EQ(Q(2, 40).v0, 80);
  SpriteLayerSetType(2, 3);
  EXPECT_EQ(Q(2, 1).u0, 40);
  EXPECT_EQ(Q(2, 1).u1, 80);
  EXPECT_EQ(Q(2, 47).u0, 280 & 0x7F);
}

TEST_F(SpriteLayoutTest, RingsHexagonsAndInsetTiles) {
  SpriteLayerSetTexRect(2, 0, 0, 64, 64, 1);
  SpriteLayerSetType(2, 6);
  const SpriteQuad& ring1 = Q(2, 16);
  EXPECT_EQ(ring1.x0, 40);
  EXPECT_EQ(ring1.y0, 0);
  EXPECT_EQ(ring1.x1, 100);
  EXPECT_EQ(ring1.x2, (rcos(256) * 40) >> 12);
  EXPECT_EQ(ring1.y3, (rsin(256) * 100) >> 12);
  // Turning angle 512 at p0 = 0: P1 = (80, 0) turned by an eighth.
  EXPECT_EQ(Q(2, 0).u1, ((80 * 4096 * rcos(512)) >> 16) >> 8);
  EXPECT_EQ(Q(2, 0).u0, 0);  // the centre

  SpriteLayerSetType(2, 7);
  const SpriteQuad& t0 = Q(2, 0);
  EXPECT_EQ(t0.x0, -138 - 23);
  EXPECT_EQ(t0.y0, -80 - 40);
  EXPECT_EQ(t0.x1, -138 + 23);
  EXPECT_EQ(t0.x2, -138);
  EXPECT_EQ(t0.y3, -80);
  const SpriteQuad& t1 = Q(2, 1);  // odd: the other way about
  EXPECT_EQ(t1.x0, -138 + 46);
  EXPECT_EQ(t1.x1, -138 + 23);
  // Column 1's third hexagon, centred at y 120, puts triangles 2..4 at the top.
  const SpriteQuad& wrapped = Q(2, 18 + 12 + 3);
  EXPECT_EQ(wrapped.y2, -120);
  EXPECT_EQ(Q(2, 18 + 12 + 0).y2, 120);

  SpriteLayerSetType(2, 11);
  SpriteLayerSetParam(2, 3, 5);
  SpriteLayerRefresh(2);
  ExpectRect(Q(2, 0), -155, -115, -125, -85, "inset by p3");
  EXPECT_NE(Q(2, 0).u0, Q(2, 1).u0);  // a checkerboard of mirrored squares
  EXPECT_EQ(Q(2, 0).u0, Q(2, 9).u0);

  SpriteLayerSetType(2, 12);
  SpriteLayerSetParam(2, 0, 4);
  SpriteLayerSetParam(2, 1, 8);
  SpriteLayerRefresh(2);
  ExpectRect(Q(2, 9), -116, -72, -84, -48, "inset 4 across, 8 down");
}

TEST_F(SpriteLayoutTest, ScaledSpriteAndItsMirror) {
  SpriteLayerSetTexRect(5, 3200, 256, 64, 32, 0);
  SpriteLayerSetType(5, 14);
  ExpectRect(Q(5, 0), 640, 0, 704, 32, "off screen at first");
  SpriteLayerSetParam(5, 0, -50);
  SpriteLayerSetParam(5, 1, -20);
  SpriteLayerSetParam(5, 2, 8192);
  SpriteLayerSetParam(5, 3, 2048);
  SpriteLayerRefresh(5);
  ExpectRect(Q(5, 0), -50, -20, 78, -4, "twice as wide, half as high");
  EXPECT_EQ(Q(5, 0).u0, 128);
  EXPECT_EQ(Q(5, 0).u1, 192);
  EXPECT_EQ(Q(5, 0).tpage, (256 >> 4) | (3200 >> 2 >> 6) | 0x60);
  SpriteLayerSetParam(5, 7, 1);
  SpriteLayerRefresh(5);
  EXPECT_EQ(Q(5, 0).u0, 191);
  EXPECT_EQ(Q(5, 0).u1, 128);
}

TEST_F(SpriteLayoutTest, LazyTypeBuildsAtTheNextCountOrDraw) {
  Picture(2);
  SpriteLayerSetTypeLazy(2, 12);
  EXPECT_EQ(SpriteLayers[2].rebuild, 1);
  EXPECT_EQ(SpriteLayers[2].count, 0);
  EXPECT_EQ(SpriteLayerSetCount(2, 0), 48);
  EXPECT_EQ(SpriteLayers[2].rebuild, 0);
  EXPECT_EQ(Q(2, 10).clut, (242 << 6) | 20);
}

}  // namespace
