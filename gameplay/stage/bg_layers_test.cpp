#include "gameplay/stage/bg_layers.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"

namespace {

// A 320 x 240 8-bit sheet of cells w x h (0: the whole side).
ImageDescriptor Sheet(int cellW, int cellH) {
  ImageDescriptor d{};
  d.x = 960;
  d.y = 0;
  d.w = 320;
  d.h = 240;
  d.colourMode = 1;
  d.cellWidth = static_cast<uint8_t>(cellW);
  d.cellHeight = static_cast<uint8_t>(cellH);
  d.clutX = 320;
  d.clutY = 242;
  return d;
}

class BgLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSpriteLayers();
    bgAnimState = {0, 0, 0, 0};
  }
  void TearDown() override {
    ResetSpriteLayers();
    bgAnimState = {0, 0, 0, -1};
  }

  // Every slot on `image` at frame 0 (or the whole picture).
  static BgLayerJob Job(uint8_t type, const ImageDescriptor* image, int32_t S = 0,
                        bool whole = false) {
    BgLayerJob job{};
    job.layer = 0;
    job.type = type;
    job.S = S;
    job.V = 128;
    job.blend = -1;
    job.colourMode = 0;
    for (int k = 0; k < kBgRefCount; ++k) {
      job.refs[k] = whole ? BgImageRef{0, 255, 255, 0} : BgImageRef{0, 0, 0, 0};
      job.images[k] = image;
    }
    return job;
  }
  static int Count() { return SpriteLayers[0].count; }
  static const SpriteQuad& Q(int i) { return SpriteLayers[0].quads[i]; }
  static int Width(const SpriteQuad& q) { return q.x1 - q.x0; }
  static int Height(const SpriteQuad& q) { return q.y2 - q.y0; }
};

}  // namespace

TEST_F(BgLayers, SingleCellStripsEndAtTheCellsEdge) {
  // A 320-wide cell in strips of 106: the last strip is the two texels left.
  const ImageDescriptor whole = Sheet(0, 0);
  BuildBgLayer(Job(1, &whole));
  ASSERT_EQ(Count(), 4);
  const int xs[4] = {-160, -54, 52, 158}, ws[4] = {106, 106, 106, 2};
  // One texel inside, and one more where a strip ends on a 256-texel edge (960 + 320).
  const int texels[4] = {105, 105, 105, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Q(i).x0, xs[i]) << i;
    EXPECT_EQ(Width(Q(i)), ws[i]) << i;
    EXPECT_EQ(Q(i).y0, -120);
    EXPECT_EQ(Height(Q(i)), 240);
    // Texture one texel inside the strip.
    EXPECT_EQ(Q(i).u1 - Q(i).u0, texels[i]) << i;
    EXPECT_EQ(Q(i).clut, 242 << 6 | 320 >> 4);
  }
  // A small cell is one centred quad.
  const ImageDescriptor small = Sheet(64, 48);
  BuildBgLayer(Job(1, &small));
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Q(0).x0, 128 - 160);
  EXPECT_EQ(Q(0).y0, 96 - 120);
}

TEST_F(BgLayers, GridsOfCells) {
  struct Case {
    uint8_t type;
    int cw, ch;
    int count, strip;
    std::vector<int> columns, rows;  // left and top edges on the 320 x 240 screen
  };
  const Case cases[] = {
      {2, 64, 48, 16, 64, {8, 88, 168, 248}, {6, 66, 126, 186}},
      {2, 160, 120, 2, 80, {80, 160}, {60}},  // one cell in two strips
      {3, 64, 48, 25, 64, {-14, 57, 128, 199, 270}, {-14, 41, 96, 151, 206}},
  };
  for (const Case& c : cases) {
    const ImageDescriptor sheet = Sheet(c.cw, c.ch);
    BuildBgLayer(Job(c.type, &sheet));
    ASSERT_EQ(Count(), c.count) << int{c.type};
    std::set<int> xs, ys;
    for (int i = 0; i < Count(); ++i) {
      xs.insert(Q(i).x0 + 160);
      ys.insert(Q(i).y0 + 120);
      EXPECT_EQ(Width(Q(i)), c.strip);
    }
    EXPECT_EQ(xs, std::set<int>(c.columns.begin(), c.columns.end())) << int{c.type};
    EXPECT_EQ(ys, std::set<int>(c.rows.begin(), c.rows.end())) << int{c.type};
  }
}

TEST_F(BgLayers, SmallCellsStopAtTheLayersCapacity) {
  const ImageDescriptor tiny = Sheet(4, 4);
  for (uint8_t type : {2, 3, 18, 19, 20, 21, 22, 39, 40}) {
    BuildBgLayer(Job(type, &tiny, 1024));
    EXPECT_EQ(Count(), kBgLayerQuads) << int{type};
  }
}

TEST_F(BgLayers, CellsOfNoSizeDrawNothing) {
  ImageDescriptor empty = Sheet(0, 0);
  empty.w = 0;
  empty.h = 0;
  for (int type = 0; type <= 41; ++type) {
    BuildBgLayer(Job(static_cast<uint8_t>(type), &empty, 3000));
    if (type == 0 || (type >= 1 && type <= 9) || type == 17 || (type >= 18 && type <= 22)) {
      EXPECT_EQ(Count(), 0) << type;
    }
  }
}

TEST_F(BgLayers, SpriteCountsFollowTheCellArea) {
  struct Case {
    uint8_t type;
    int cw, ch;
    int quads;
  };
  const Case cases[] = {
      {4, 64, 48, 16}, {4, 40, 40, 30},  {4, 16, 16, 32}, {4, 160, 120, 2 * 2},
      {4, 0, 0, 0},    {5, 64, 48, 16},  {6, 64, 48, 26}, {6, 80, 80, 12},
      {8, 16, 16, 26}, {7, 160, 120, 5}, {9, 0, 0, 5},    {6, 160, 120, 4 * 2},
  };
  for (const Case& c : cases) {
    const ImageDescriptor sheet = Sheet(c.cw, c.ch);
    BuildBgLayer(Job(c.type, &sheet, 500));
    EXPECT_EQ(Count(), c.quads) << int{c.type} << " " << c.cw << "x" << c.ch;
  }
}

TEST_F(BgLayers, BouncingSpritesStayOnTheScreen) {
  const ImageDescriptor sheet = Sheet(40, 40);
  for (int32_t S : {0, 777, 40000}) {
    BuildBgLayer(Job(4, &sheet, S));
    ASSERT_EQ(Count(), 30);
    for (int i = 0; i < Count(); ++i) {
      EXPECT_GE(Q(i).x0, -160 - 40) << S;
      EXPECT_LE(Q(i).x0, 162) << S;
    }
  }
  // They move with the curve.
  BuildBgLayer(Job(4, &sheet, 0));
  const int before = Q(0).x0;
  BuildBgLayer(Job(4, &sheet, 512));
  EXPECT_NE(Q(0).x0, before);
}

// Slots whose pictures have other cells: each sprite takes its own slot's cell size, the count
// and the motion still come from slot 0.
TEST_F(BgLayers, ManySpritesTakeEachSlotsOwnCell) {
  const ImageDescriptor big = Sheet(64, 48), small = Sheet(16, 24), wide = Sheet(160, 32);
  for (uint8_t type : {4, 5}) {
    SCOPED_TRACE(int{type});
    BgLayerJob job = Job(type, &big, 500);
    job.images[1] = &small;
    job.images[2] = &wide;
    BuildBgLayer(job);
    // 49152 / (64 x 48) = 16 sprites, drawn from 15 down; slot 2's 160-wide cell in strips.
    std::vector<std::pair<int, int>> sizes;  // per sprite: width drawn, height
    int q = 0;
    for (int i = 15; i >= 0; --i) {
      const int k = i & 3;
      const ImageDescriptor* image = k == 1 ? &small : (k == 2 ? &wide : &big);
      int width = 0;
      const int h = Height(Q(q));
      while (q < Count() && width < image->cellWidth) {
        EXPECT_EQ(Height(Q(q)), image->cellHeight) << "sprite " << i;
        // The texture stays inside the slot's own cell.
        EXPECT_LE(Q(q).u1 - Q(q).u0, image->cellWidth) << "sprite " << i;
        EXPECT_LE(Q(q).v2 - Q(q).v0, image->cellHeight) << "sprite " << i;
        width += Width(Q(q++));
      }
      sizes.push_back({width, h});
    }
    EXPECT_EQ(q, Count());
    for (size_t n = 0; n < sizes.size(); ++n) {
      const int k = (15 - static_cast<int>(n)) & 3;
      const int wantW = k == 1 ? 16 : (k == 2 ? 160 : 64), wantH = k == 1 ? 24 : (k == 2 ? 32 : 48);
      EXPECT_EQ(sizes[n], std::make_pair(wantW, wantH)) << "sprite " << 15 - n;
    }
  }
}

TEST_F(BgLayers, PullDownLine) {
  const ImageDescriptor whole = Sheet(0, 0);
  struct Case {
    int32_t S;
    int line;
  };
  for (const Case& c : {Case{0, 1}, Case{2056, 239}, Case{4096 + 1024, 120}, Case{3000, 129}}) {
    BuildBgLayer(Job(23, &whole, c.S, true));
    ASSERT_EQ(Count(), 10) << c.S;
    for (int col = 0; col < 5; ++col) {
      const SpriteQuad& above = Q(2 * col);
      const SpriteQuad& below = Q(2 * col + 1);
      EXPECT_EQ(above.x0, -160 + 64 * col);
      EXPECT_EQ(above.y0, -120);
      EXPECT_EQ(Height(above), c.line) << c.S;
      EXPECT_EQ(below.y0, -120 + c.line) << c.S;
      EXPECT_EQ(Height(below), 240 - c.line) << c.S;
    }
  }
}

TEST_F(BgLayers, SpiralFillsThenEmptiesFromTheOutside) {
  const ImageDescriptor sheet = Sheet(64, 48);  // 5 x 5 cells
  struct Case {
    int32_t S;
    int drawn;
    bool firstShown;
  };
  const Case cases[] = {{0, 0, false},     {1024, 13, true},  {2047, 25, true},
                        {2048, 24, false}, {3072, 11, false}, {4095, 0, false}};
  for (const Case& c : cases) {
    BuildBgLayer(Job(17, &sheet, c.S));
    EXPECT_EQ(Count(), c.drawn) << c.S;
    bool corner = false;
    for (int i = 0; i < Count(); ++i) corner |= Q(i).x0 == -160 && Q(i).y0 == -120;
    EXPECT_EQ(corner, c.firstShown) << c.S;
  }
  // The walk: along the top, down the right, back along the bottom, up the left, inwards.
  BuildBgLayer(Job(17, &sheet, 2047));
  const std::pair<int, int> walk[] = {{0, 0},     {64, 0},    {128, 0},   {192, 0},   {256, 0},
                                      {256, 48},  {256, 96},  {256, 144}, {256, 192}, {192, 192},
                                      {128, 192}, {64, 192},  {0, 192},   {0, 144},   {0, 96},
                                      {0, 48},    {64, 48},   {128, 48},  {192, 48},  {192, 96},
                                      {192, 144}, {128, 144}, {64, 144},  {64, 96},   {128, 96}};
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(Q(i).x0 + 160, walk[i].first) << i;
    EXPECT_EQ(Q(i).y0 + 120, walk[i].second) << i;
  }
}

TEST_F(BgLayers, FieldStartsAtTheDepthWrap) {
  const ImageDescriptor sheet = Sheet(64, 64);
  for (uint8_t type = 10; type <= 16; ++type) {
    BuildBgLayer(Job(type, &sheet));
    EXPECT_EQ(Count(), 32) << int{type};
  }
  BuildBgLayer(Job(10, &sheet, 0));
  EXPECT_EQ(SpriteLayers[0].start, 0);
  // g = 1000: depth (1000 + 64 i) AND 2047 wraps at sprite 17.
  BuildBgLayer(Job(10, &sheet, 4000));
  EXPECT_EQ(SpriteLayers[0].start, 17);
}

TEST_F(BgLayers, WallsAtNaturalSizeAndWithGaps) {
  const ImageDescriptor sheet = Sheet(64, 48);
  // Zoom 1024 is the natural size: a 5 x 5 wall of 64 x 48 tiles.
  BuildBgLayer(Job(18, &sheet, 1024));
  ASSERT_EQ(Count(), 25);
  std::set<std::pair<int, int>> at;
  for (int i = 0; i < 25; ++i) at.insert({Q(i).x0 + 160, Q(i).y0 + 120});
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) EXPECT_TRUE(at.count({64 * c, 48 * r})) << c << "," << r;
  }
  // Gaps: none at S = 0, a quarter of the tile at S = 1024.
  BuildBgLayer(Job(20, &sheet, 0));
  EXPECT_EQ(Width(Q(0)), 64);
  BuildBgLayer(Job(20, &sheet, 1024));
  ASSERT_EQ(Count(), 25);
  EXPECT_EQ(Width(Q(0)), 32);
  EXPECT_EQ(Height(Q(0)), 48);
  EXPECT_EQ((Q(0).x0 + 160) % 64, 16);
  BuildBgLayer(Job(22, &sheet, 1024));
  EXPECT_EQ(Height(Q(0)), 24);
  // The mirrored wall turns every odd tile's texture round.
  BuildBgLayer(Job(40, &sheet));
  ASSERT_EQ(Count(), 25);
  int mirrored = 0;
  for (int i = 0; i < Count(); ++i) mirrored += Q(i).u0 > Q(i).u1 ? 1 : 0;
  EXPECT_GT(mirrored, 0);
  EXPECT_LT(mirrored, 25);
}

TEST_F(BgLayers, WaveGridMovesOnlyItsInnerPoints) {
  const ImageDescriptor whole = Sheet(0, 0);
  BuildBgLayer(Job(25, &whole, 0, true));
  ASSERT_EQ(Count(), 48);
  std::vector<SpriteQuad> flat(SpriteLayers[0].quads, SpriteLayers[0].quads + 48);
  BuildBgLayer(Job(25, &whole, 256, true));  // rsin(4 S) = 4096
  for (int q = 0; q < 48; ++q) {
    EXPECT_EQ(Q(q).x0, -160 + 40 * (q % 8));
    EXPECT_EQ(Q(q).y0, -120 + 40 * (q / 8));
    EXPECT_EQ(Width(Q(q)), 40);
  }
  // Corner 0 of quad 0 is a border point; corner 3 of quad 0 is the inner point (1, 1).
  EXPECT_EQ(Q(0).u0, flat[0].u0);
  EXPECT_EQ(Q(0).v0, flat[0].v0);
  EXPECT_NE(Q(0).u3, flat[0].u3);
  // The last quad's bottom-right corner is the lattice's corner.
  EXPECT_EQ(Q(47).u3, flat[47].u3);
}

TEST_F(BgLayers, WallpaperCoversTheScreen) {
  const ImageDescriptor sheet = Sheet(64, 48);
  for (uint8_t type : {32, 33, 34}) {
    BuildBgLayer(Job(type, &sheet, 1500));
    EXPECT_EQ(Count(), 6 * 6) << int{type};
    int left = 1000, top = 1000;
    for (int i = 0; i < Count(); ++i) {
      left = std::min<int>(left, Q(i).x0);
      top = std::min<int>(top, Q(i).y0);
    }
    EXPECT_LE(left, -160) << int{type};
    EXPECT_LE(top, -120) << int{type};
  }
}

TEST_F(BgLayers, LayoutTypesHandTheLayerToItsLayout) {
  const ImageDescriptor sheet = Sheet(80, 80);
  // Kaleidoscopes take the texture page that holds the cell, the mirrors and the single quad
  // the cell one texel inside, the turning squares the selected cell of at most 80 x 80.
  struct Case {
    uint8_t type;
    int layout, quads;
    int u, v, w, h;  // the layer's texture rectangle
  };
  const Case cases[] = {
      {35, 6, 48, 896, 0, 256, 256}, {36, 7, 90, 896, 0, 256, 256}, {37, 2, 48, 961, 1, 79, 79},
      {38, 3, 48, 961, 1, 79, 79},   {41, 11, 48, 960, 0, 79, 79},  {255, 1, 40, 961, 1, 79, 79},
  };
  for (const Case& c : cases) {
    BuildBgLayer(Job(c.type, &sheet, 2000));
    const SpriteLayerRecord& l = SpriteLayers[0];
    EXPECT_EQ(l.type, c.layout) << int{c.type};
    EXPECT_EQ(SpriteLayerSetCount(0, -1), c.quads) << int{c.type};
    EXPECT_EQ(l.u, c.u) << int{c.type};
    EXPECT_EQ(l.v, c.v) << int{c.type};
    EXPECT_EQ(l.w, c.w) << int{c.type};
    EXPECT_EQ(l.h, c.h) << int{c.type};
    EXPECT_EQ(l.clutX, 320) << int{c.type};
    EXPECT_EQ(l.clutY, 242) << int{c.type};
  }
  // The kaleidoscopes turn and zoom with curve 1; the turning squares take it whole.
  BuildBgLayer(Job(35, &sheet, 2000));
  EXPECT_EQ(SpriteLayers[0].params[0], 500);
  EXPECT_EQ(SpriteLayers[0].params[1], 0x8000);
  EXPECT_EQ(SpriteLayers[0].params[3], 4096 - 1000);
  BuildBgLayer(Job(41, &sheet, 2000));
  EXPECT_EQ(SpriteLayers[0].params[0], 2000);
}

TEST_F(BgLayers, TypesPast41KeepTheLayersQuads) {
  const ImageDescriptor sheet = Sheet(64, 48);
  BuildBgLayer(Job(2, &sheet));
  const int count = Count();
  const int x = Q(5).x0;
  BuildBgLayer(Job(100, &sheet, 9999));
  EXPECT_EQ(Count(), count);
  EXPECT_EQ(Q(5).x0, x);
}
