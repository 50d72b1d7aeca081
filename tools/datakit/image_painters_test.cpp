#include "tools/datakit/image_painters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "frontend/select_sheet.h"
#include "pc_psx/testdata/gpu_fixture.h"
#include "platform/d3dx/d3dx8.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/image_drawers.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/entry/game_state.h"

namespace {

// Pixels of a decoded picture as 0xRRGGBB, top row first.
std::vector<uint32_t> Decoded(const Bytes& bmp, BmpImage* image) {
  EXPECT_TRUE(DecodeBmp(bmp.data(), bmp.size(), 0xFFF800F8u, image));
  std::vector<uint32_t> out = image->pixels;
  for (uint32_t& p : out) p &= 0xFFFFFFu;
  return out;
}

TEST(ImagePainters, EveryDirectoryPictureHasItsSizeDepthAndALegiblePlate) {
  std::set<std::vector<uint32_t>> seen;
  int pictures = 0;
  for (int i = 1; i < kImageNameCount; ++i) {
    PictureSpec spec;
    if (!DirectorySpec(i, &spec)) continue;
    const ImageDescriptor* d = GetImageDescriptor(i);
    ASSERT_NE(d, nullptr) << spec.name;
    if (d != GetImageDescriptor(i - 1) || i == 1) ++pictures;
    Picture p = PaintPicture(spec);
    Bytes bmp = PictureBmp(p);
    BmpImage image;
    std::vector<uint32_t> pixels = Decoded(bmp, &image);
    EXPECT_EQ(image.width, d->w) << spec.name;
    EXPECT_EQ(image.height, d->h) << spec.name;
    EXPECT_EQ(image.bitsPerPixel, d->colourMode == 0 ? 4 : 8) << spec.name;
    // The same spec paints the same bytes.
    EXPECT_EQ(PictureBmp(PaintPicture(spec)), bmp) << spec.name;
    seen.insert(pixels);
    // A picture of its own painter may have clear texels and no name; the plates below.
    if (KitPainters().Find(spec) != nullptr) continue;
    // Nothing transparent, no colour stored as VRAM's transparent black.
    for (uint32_t c : p.palette) {
      EXPECT_NE(c, kKeyColour) << spec.name;
      EXPECT_GE(std::max({c >> 16 & 255, c >> 8 & 255, c & 255}), 8u) << spec.name;
    }
    // The name is printed where the picture is large enough for it: white texels.
    size_t white = 0;
    for (uint32_t c : pixels) white += c == 0xF8F8F8u;
    if (d->w >= 64 && d->h >= 16) {
      EXPECT_GT(white, 20u) << spec.name;
    }
  }
  // Pictures that share a descriptor share a picture; every other one is told apart.
  EXPECT_GE(seen.size(), 200u);
}

TEST(ImagePainters, SheetsShowTheirFramesApart) {
  PictureSpec spec;
  ASSERT_TRUE(DirectorySpec(FindImageIndex("a86_boss"), &spec));
  ASSERT_EQ(spec.cellWidth, 64);
  ASSERT_EQ(spec.cellHeight, 48);
  // The plate of a sheet (the backgrounds' own painter draws this one otherwise).
  Picture p = PaintPicture(spec, PainterRegistry{});
  // Frame borders on every cell edge; two frames differ by their numbers.
  for (int x : {0, 64, 128, 192, 256}) EXPECT_NE(p.At(x, 20), p.At(x + 5, 20)) << x;
  auto cell = [&](int cx, int cy) {
    std::vector<uint8_t> out;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) out.push_back(p.At(cx * 64 + x, cy * 48 + y));
    }
    return out;
  };
  EXPECT_NE(cell(0, 0), cell(1, 0));
  EXPECT_NE(cell(1, 0), cell(1, 1));
}

void PaintRed(const PictureSpec&, Picture& p) {
  std::fill(p.indices.begin(), p.indices.end(), 3);
  p.palette.assign(p.palette.size(), 0xC00000u);
}
void PaintBlue(const PictureSpec&, Picture& p) {
  std::fill(p.indices.begin(), p.indices.end(), 3);
  p.palette.assign(p.palette.size(), 0x0000C0u);
}

// A large-font glyph's quad runs from the first texel of its cell to the last, so it shows the
// cell's first 17 columns and 7 rows: every glyph lies in those, and capitals fill their rows.
TEST(ImagePainters, LargeFontGlyphsLieInThePartOfTheirCellsAQuadShows) {
  const TexImageDesc& sheet = WheelVariantListHolder->images[1];
  PictureSpec spec;
  spec.entry = sheet.entry;
  spec.width = kSheetWidth;
  spec.height = kSheetHeight;
  spec.bits = 4;
  spec.paletteRows = 16;
  Picture p = PaintPicture(spec);
  ASSERT_EQ(p.width, kSheetWidth);
  for (int g = 1; g < kLargeGlyphCount; ++g) {
    const char c = static_cast<char>(32 + g);
    const int u = kLargeGlyphW * (g / 16), v = kLargeGlyphTop + kLargeGlyphH * (g % 16);
    auto inked = [&](int x0, int y0, int w, int h) {
      int n = 0;
      for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) n += p.At(x, y) != 0;
      }
      return n;
    };
    EXPECT_EQ(inked(u, v + kLargeGlyphH - 1, kLargeGlyphW, 1), 0) << c << ": last row";
    EXPECT_EQ(inked(u + kLargeGlyphW - 1, v, 1, kLargeGlyphH), 0) << c << ": last column";
    EXPECT_GT(inked(u, v, kLargeGlyphW, kLargeGlyphH), 0) << c;
    if (c >= 'A' && c <= 'Z') {
      EXPECT_GT(inked(u, v, kLargeGlyphW, 1), 0) << c << ": top";
      EXPECT_GT(inked(u, v + kLargeGlyphH - 2, kLargeGlyphW, 1), 0) << c << ": foot";
    }
  }
}

TEST(ImagePainters, AnEntryPainterComesBeforeTheNamesAndDuplicatesAreReported) {
  PainterRegistry r;
  r.ByName("GAMEN_25", PaintRed);
  r.ByEntry(1967, PaintBlue);
  PictureSpec spec;
  ASSERT_TRUE(DirectorySpec(160, &spec));
  EXPECT_EQ(r.Find(spec), &PaintRed);
  EXPECT_EQ(PaintPicture(spec, r).palette[3], 0xC00000u);
  spec.entry = 1967;
  EXPECT_EQ(r.Find(spec), &PaintBlue);
  spec.name.clear();
  spec.entry = 5;
  EXPECT_EQ(r.Find(spec), nullptr);
  EXPECT_TRUE(r.Duplicates().empty());
  r.ByName("GAMEN_25", PaintBlue);
  r.ByEntry(1967, PaintRed);
  EXPECT_EQ(r.Duplicates(), (std::vector<std::string>{"GAMEN_25", "1967"}));
  EXPECT_EQ(r.Find(spec), nullptr);
  EXPECT_TRUE(KitPainters().Duplicates().empty());
}

// The pictures of an archive as the texture transfers read them.
const ArchiveBuilder* source = nullptr;
uint32_t SourceSize(int entry) {
  return entry >= 0 && static_cast<uint32_t>(entry) < source->Count() && source->IsSet(entry)
             ? static_cast<uint32_t>(source->Get(static_cast<uint32_t>(entry)).size())
             : 0;
}
bool SourceRead(int entry, void* buffer, uint32_t size) {
  if (size != SourceSize(entry)) return false;
  std::memcpy(buffer, source->Get(static_cast<uint32_t>(entry)).data(), size);
  return true;
}
const TextureEntrySource kArchiveSource = {SourceSize, SourceRead};

TexImageDesc ListImage(const PictureSpec& s, int32_t entry) {
  TexImageDesc d = {};
  d.clut = static_cast<uint16_t>((s.clutY << 6) | ((s.clutX >> 4) & 0x3F));
  d.clutX = static_cast<uint16_t>(s.clutX);
  d.clutY = static_cast<uint16_t>(s.clutY);
  d.clutWidth = s.bits == 4 ? 16 : 256;
  d.clutRows = 1;
  d.x = static_cast<int16_t>(s.vramX);
  d.y = static_cast<int16_t>(s.vramY);
  int shift = s.bits == 4 ? 2 : 1;
  d.w = static_cast<int16_t>((s.width + (1 << shift) - 1) >> shift);
  d.h = static_cast<int16_t>(s.height);
  d.entry = entry;
  return d;
}

class ListPictures : public testsupport::GpuEmulationTest {
 protected:
  void SetUp() override {
    GpuEmulationTest::SetUp();
    GraphicSettings s;
    s.textureCount = 64;
    ASSERT_TRUE(OpenGraphics(s));
    TextureDataSource = &kArchiveSource;
  }
  void TearDown() override {
    TextureDataSource = &kDataBinTextureSource;
    source = nullptr;
    GpuEmulationTest::TearDown();
  }
};

uint16_t VramWord(int x, int y) {
  RECT r = {static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1};
  uint16_t v = 0;
  StoreImage(&r, &v);
  return v;
}

// Each directory picture, put in a list at its descriptor's place, lands there with its palette.
TEST_F(ListPictures, DirectoryPicturesLoadWhereTheDirectorySays) {
  ArchiveBuilder archive(2595);
  source = &archive;
  // Entries no painter claims (the step charts'), so each picture gets its directory name's.
  int32_t entry = 2100;
  for (int i = 1; i < kImageNameCount; ++i, ++entry) {
    PictureSpec spec;
    if (!DirectorySpec(i, &spec) || spec.clutX == 0) continue;  // unplaced fonts
    TexImageDesc images[2] = {ListImage(spec, entry), {}};
    TexTransList list = {images, nullptr};
    AddListPictures(archive, list, {spec.name});
    ASSERT_TRUE(archive.IsSet(static_cast<uint32_t>(entry))) << spec.name;
    TexTransList* holder = &list;
    ResetTexturePages();
    FreeVramBlocks();
    ASSERT_EQ(TexTransSub2(&holder), 1);
    int mode = spec.bits == 4 ? 0 : 1;
    uint16_t tpage =
        static_cast<uint16_t>((mode << 7) | (spec.vramX / 64) | ((spec.vramY / 256) << 4));
    uint8_t u = static_cast<uint8_t>((spec.vramX % 64) << (2 - mode));
    uint8_t v = static_cast<uint8_t>(spec.vramY % 256);
    TexturePage* page = TexturePageFor(tpage, u, v);
    ASSERT_NE(page, nullptr) << spec.name;
    EXPECT_EQ(page->x0, spec.vramX) << spec.name;
    EXPECT_EQ(page->y0, spec.vramY) << spec.name;
    EXPECT_EQ(page->h, spec.height) << spec.name;
    Picture p = PaintPicture(spec);
    // The palette's text colour at its role's place: entry 15 of 16, 255 of 256.
    int textEntry = spec.bits == 4 ? 15 : 255;
    EXPECT_EQ(VramWord(spec.clutX + textEntry, spec.clutY) & 0x7FFF,
              VramPixelFromBlock(p.palette[static_cast<size_t>(textEntry)]) & 0x7FFF)
        << spec.name;
  }
  EXPECT_TRUE(archive.Conflicts().empty());
}

TEST_F(ListPictures, ColourBlocksTakeTheirPicturesPaletteRows) {
  ArchiveBuilder archive(2595);
  source = &archive;
  PictureSpec arrow;
  ASSERT_TRUE(DirectorySpec(FindImageIndex("arrow_16"), &arrow));
  TexImageDesc images[3] = {ListImage(arrow, 1967), {}, {}};
  images[0].clutRows = 4;
  // An image of no directory picture, 8-bit 64 x 16 words, and blocks for both palettes.
  images[1] = images[0];
  images[1].x = 100;
  images[1].y = 300;
  images[1].w = 64;
  images[1].h = 16;
  images[1].clutWidth = 256;
  images[1].clutX = 0;
  images[1].clutY = 300;
  images[1].clutRows = 1;
  images[1].entry = 1968;
  images[2] = TexImageDesc{};
  VramBlockDesc blocks[3] = {{800, 496, 16, 4, 1980}, {400, 400, 16, 2, 1981}, {0, 0, 0, 0, 0}};
  TexTransList list = {images, blocks};
  AddListPictures(archive, list);
  AddListPictures(archive, list);  // the same list again writes nothing new
  EXPECT_TRUE(archive.Conflicts().empty());
  ASSERT_TRUE(archive.IsSet(1968));
  BmpImage unnamed;
  Decoded(archive.Get(1968), &unnamed);
  EXPECT_EQ(unnamed.width, 128);
  EXPECT_EQ(unnamed.height, 16);
  // Four rows of sixteen entries each, the rows' hues apart.
  const Bytes& rows = archive.Get(1980);
  ASSERT_EQ(rows.size(), 4u * 16 * 4);
  EXPECT_NE(std::memcmp(rows.data() + 4 * 5, rows.data() + 64 + 4 * 5, 4), 0);
  EXPECT_EQ(archive.Get(1981).size(), 2u * 16 * 4);

  TexTransList* holder = &list;
  ASSERT_EQ(TexTransSub2(&holder), 1);
  Picture p = PaintPicture([&] {
    PictureSpec s = arrow;
    s.entry = 1967;
    s.paletteRows = 4;
    return s;
  }());
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(VramWord(800 + 7, 496 + row) & 0x7FFF,
              VramPixelFromBlock(p.palette[static_cast<size_t>(16 * row + 7)]) & 0x7FFF)
        << row;
  }
}

// A screen built from the kit's pictures through the sprite layers and drawn on the headless
// host: a background picture, a label sheet, scaled arrows, a blended banner and a plain
// rectangle from the white patch. Written beside the demo folder as kit_screen.png.
class KitScreen : public ListPictures {
 protected:
  // The device again with pools for a busy frame, and the archive the pictures go into.
  bool OpenWithPools(int quads) {
    ResetGraphic();
    GraphicSettings s;
    s.texQuad2DCount = s.colQuad2DCount = s.colTri2DCount = s.colLine2DCount = quads;
    s.textureCount = 64;
    source = &archive;
    return OpenGraphics(s);
  }
  void BeginFrame() {
    SetPacketBuffer(packets, sizeof packets);
    CurrentOrderingTable = ot;
    ClearOTagR(ot, 32);
  }
  ArchiveBuilder archive{2595};
  alignas(8) uint8_t packets[16384] = {};
  GsOT_TAG ot[32] = {};
  // The picture of directory `name`, placed by a list through the archive.
  // The directory picture as its default plate (opaque, edge to edge, blending where it is
  // flagged), placed in VRAM.
  Picture Place(ArchiveBuilder& archive, const char* name, int32_t entry) {
    static const PainterRegistry plates;
    PictureSpec spec;
    EXPECT_TRUE(DirectorySpec(FindImageIndex(name), &spec)) << name;
    TexImageDesc images[2] = {ListImage(spec, entry), {}};
    TexTransList list = {images, nullptr};
    AddListPictures(archive, list, {spec.name}, plates);
    TexTransList* holder = &list;
    EXPECT_EQ(TexTransSub2(&holder), 1);
    spec.entry = entry;
    return PaintPicture(spec, plates);
  }
  uint32_t At(int sx, int sy) const {
    // Screen (sx, sy) of the 320x240 screen is a 2x2 block of the 640x480 frame.
    const std::vector<uint32_t>& f = headless->LastFrame();
    return f[static_cast<size_t>(2 * (sy + 120) + 1) * 640 +
             static_cast<size_t>(2 * (sx + 160) + 1)] &
           0xFFFFFFu;
  }
};

uint32_t Texel(const Picture& p, int x, int y) {
  return p.palette[p.indices[static_cast<size_t>(y) * p.width + x]];
}

bool Near(uint32_t a, uint32_t b, int tolerance = 8) {
  for (int s = 0; s < 24; s += 8) {
    int d = static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// The screen shows texel (x, y) or, at a sharp edge, one of its neighbours, after `blend`.
template <typename Blend>
bool ShowsTexel(uint32_t shown, const Picture& p, int x, int y, Blend blend) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      int tx = std::clamp(x + dx, 0, p.width - 1), ty = std::clamp(y + dy, 0, p.height - 1);
      if (Near(shown, blend(Texel(p, tx, ty)))) return true;
    }
  }
  return false;
}
bool ShowsTexel(uint32_t shown, const Picture& p, int x, int y) {
  return ShowsTexel(shown, p, x, y, [](uint32_t c) { return c; });
}

TEST_F(KitScreen, PicturesDrawnThroughTheLayersShowTheirTexels) {
  ASSERT_TRUE(OpenWithPools(64));
  Picture backdrop = Place(archive, "adc_ligh", 100);  // 320 x 240 at VRAM (480, 0)
  Picture labels = Place(archive, "gmslc", 101);       // 128 x 192 at VRAM (960, 0)
  Picture arrow = Place(archive, "arrow_16", 102);
  Picture banner = Place(archive, "dangr", 103);
  Place(archive, "ac1616", 104);  // the page under the white patch
  ASSERT_TRUE(archive.Conflicts().empty());
  SetUpWhitePatch();
  ResetSpriteLayers();
  ResetGameStateRecords();

  // Layer 0: the backdrop in three page-wide columns, unscaled (SPRTs).
  const ImageDescriptor* d = GetImageDescriptor(FindImageIndex("adc_ligh"));
  SpriteLayerSetType(0, kLayoutOwnerFilled);
  SpriteLayerSetCount(0, 3);
  const int columns[4] = {0, 64, 192, 320};
  for (int k = 0; k < 3; ++k) {
    int w = columns[k + 1] - columns[k];
    SpriteQuadSetRect(0, k, -160 + columns[k], -120, w, 240);
    SpriteQuadSetUV(0, k, d->x + columns[k], d->y, w, 240, 1, -1);
    SpriteQuadSetClut(0, k, d->clutX, d->clutY);
    SpriteQuadSetColour(0, k, 128, 128, 128);
  }
  SpriteLayerSetDepth(0, 31);
  // Layer 2: the label sheet's top-left 96 x 64, four arrows at double size, the banner added.
  const ImageDescriptor* g = GetImageDescriptor(FindImageIndex("gmslc"));
  const ImageDescriptor* a = GetImageDescriptor(FindImageIndex("arrow_16"));
  const ImageDescriptor* b = GetImageDescriptor(FindImageIndex("dangr"));
  SpriteLayerSetType(2, kLayoutOwnerFilled);
  SpriteLayerSetCount(2, 6);
  SpriteQuadSetRect(2, 0, 40, -100, 96, 64);
  SpriteQuadSetUV(2, 0, g->x, g->y, 96, 64, 1, -1);
  SpriteQuadSetClut(2, 0, g->clutX, g->clutY);
  for (int k = 0; k < 4; ++k) {
    SpriteQuadSetRect(2, 1 + k, -150 + 72 * k, 20, 64, 64);
    SpriteQuadSetUV(2, 1 + k, a->x, a->y, 32, 32, 0, -1);
    SpriteQuadSetClut(2, 1 + k, a->clutX, a->clutY);
  }
  SpriteQuadSetRect(2, 5, -64, 90, 128, 32);
  SpriteQuadSetUV(2, 5, b->x, b->y, 128, 32, 0, 1);
  SpriteQuadSetClut(2, 5, b->clutX, b->clutY);
  for (int k = 0; k < 6; ++k) SpriteQuadSetColour(2, k, 128, 128, 128);
  SpriteLayerSetDepth(2, 20);
  // Layer 3: a red rectangle from the white patch.
  SpriteLayerSetType(3, kLayoutOwnerFilled);
  SpriteLayerSetCount(3, 1);
  SpriteQuadSetRect(3, 0, -150, -100, 60, 40);
  SpriteQuadSetUV(3, 0, WhitePatch.x, WhitePatch.y, 8, 8, 0, -1);
  SpriteQuadSetClut(3, 0, WhitePatch.clutX, WhitePatch.clutY);
  SpriteQuadSetColour(3, 0, 128, 0, 0);
  SpriteLayerSetDepth(3, 10);

  BeginFrame();
  for (int layer : {0, 2, 3}) SpriteLayerDraw(layer);
  DrawOrderingTableOnScreen(&ot[31]);
  ASSERT_TRUE(vrgl_graphic.Render());
  ASSERT_EQ(headless->LastFrameWidth(), 640);
  EXPECT_TRUE(headless->WriteLastFramePng(std::string(DATAKIT_DEMO_DIR) + "/../kit_screen.png"));

  // The backdrop, its border, its name's white and its gradient, in all three columns.
  EXPECT_TRUE(ShowsTexel(At(-160, -120), backdrop, 0, 0));
  EXPECT_TRUE(ShowsTexel(At(159, 119), backdrop, 319, 239));
  const int open[][2] = {{-130, -110}, {-50, -110}, {100, -110}, {-130, -30}, {-50, -30},
                         {100, -30},   {-100, 0},   {150, 0},    {-130, 100}, {150, 100}};
  for (const auto& pt : open) {
    EXPECT_TRUE(ShowsTexel(At(pt[0], pt[1]), backdrop, pt[0] + 160, pt[1] + 120))
        << pt[0] << " " << pt[1];
  }
  // The label sheet, unscaled on top of the backdrop.
  for (int y : {-90, -70, -45}) {
    EXPECT_TRUE(ShowsTexel(At(50, y), labels, 10, y + 100)) << y;
  }
  // Arrows at twice their size: screen pixel 2k shows texel k.
  for (int k : {2, 5, 15, 29}) {
    EXPECT_TRUE(ShowsTexel(At(-150 + 2 * k, 20 + 2 * k), arrow, k, k)) << k;
    EXPECT_TRUE(ShowsTexel(At(66 + 2 * k, 20 + 2 * k), arrow, k, k)) << k;
  }
  // The banner adds its colours to the backdrop, saturating.
  auto add = [](uint32_t x, uint32_t y) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) out |= std::min(255u, ((x >> s) & 255) + ((y >> s) & 255)) << s;
    return out;
  };
  for (int x : {-60, 0, 50}) {
    // Row 3 of the banner: its gradient above the lettering.
    uint32_t under = Texel(backdrop, x + 160, 213);
    EXPECT_TRUE(ShowsTexel(At(x, 93), banner, x + 64, 3, [&](uint32_t c) { return add(under, c); }))
        << x << " " << std::hex << At(x, 93) << " " << under;
    EXPECT_FALSE(ShowsTexel(At(x, 93), banner, x + 64, 3)) << x << ": blended, not opaque";
  }
  // The white patch draws exactly the quad's colour.
  uint32_t red = At(-120, -80);
  EXPECT_GE(red >> 16, 240u);
  EXPECT_LE((red >> 8) & 255, 8u);
  EXPECT_LE(red & 255, 8u);
}

// The select backdrop through the column drawer (its 4-bit columns split at the page edges)
// and the title strip through the rectangle drawer with a draw offset, on the 640x480 display.
TEST_F(KitScreen, LargePicturesFillTheDisplayWithoutSeams) {
  ASSERT_TRUE(OpenWithPools(64));
  Picture backdrop = Place(archive, "gslbk_16", 100);
  Picture strip = Place(archive, "gslit_25", 101);
  ASSERT_TRUE(archive.Conflicts().empty());

  BeginFrame();
  EXPECT_EQ(DrawBackgroundColumns(0, 31, 128, GetImageDescriptor(FindImageIndex("gslbk"))), 36);
  const ImageDescriptor* gslit = GetImageDescriptor(FindImageIndex("gslit"));
  EXPECT_EQ(DrawImageTiledEx(0, 30, 128, -320, -240, 300, 24, 40, 30, gslit), 5);
  DrawOrderingTableOnScreen(&ot[31], 640, 480);
  ASSERT_TRUE(vrgl_graphic.Render());
  EXPECT_TRUE(
      headless->WriteLastFramePng(std::string(DATAKIT_DEMO_DIR) + "/../kit_screen_640.png"));
  const std::vector<uint32_t>& f = headless->LastFrame();
  auto at = [&](int x, int y) { return f[static_cast<size_t>(y) * 640 + x] & 0xFFFFFFu; };

  // The backdrop texel for texel under every sampled pixel: across the split columns (frame
  // x 255, 256 and 511, 512) and the page-row seam (lines 254..257).
  for (int x : {10, 254, 255, 256, 257, 500, 511, 512, 630}) {
    for (int y : {5, 254, 255, 256, 257, 470}) {
      if (x >= 40 && x < 340 && y >= 30 && y < 54) continue;  // under the strip
      EXPECT_TRUE(ShowsTexel(at(x, y), backdrop, x, y)) << x << " " << y;
    }
  }
  // The strip at its offset shows its own top-left texels.
  for (int x : {45, 150, 300}) {
    for (int y : {34, 45}) {
      EXPECT_TRUE(ShowsTexel(at(x, y), strip, x - 40, y - 30)) << x << " " << y;
    }
  }
}

// Layouts building their quads from pictures: the backdrop on the scrolling grid and a small
// picture tiled and scaled over it.
TEST_F(KitScreen, LayoutsShowTheirPicturesCellByCell) {
  ASSERT_TRUE(OpenWithPools(160));
  Picture backdrop = Place(archive, "adc_ligh", 100);
  Picture tile = Place(archive, "arrow_16", 101);
  ResetSpriteLayers();
  ResetGameStateRecords();
  auto layout = [](int layer, const char* name, int type) {
    const ImageDescriptor* d = GetImageDescriptor(FindImageIndex(name));
    SpriteLayerSetTexRect(layer, d->x, d->y, d->w, d->h, d->colourMode);
    SpriteLayerSetClut(layer, d->clutX, d->clutY);
    SpriteLayerSetColour(layer, 128, 128, 128);
    SpriteLayerSetType(layer, type);
  };
  layout(0, "adc_ligh", 1);
  layout(2, "arrow_16", 10);
  SpriteLayerSetDepth(0, 31);
  SpriteLayerSetDepth(2, 20);
  // Tiles of 64 x 48 every 80 x 60, so the backdrop shows between them.
  SpriteLayerSetParam(2, 0, 80);
  SpriteLayerSetParam(2, 1, 60);
  SpriteLayerSetParam(2, 4, 16);
  SpriteLayerSetParam(2, 5, 12);

  BeginFrame();
  SpriteLayerDraw(0);
  SpriteLayerDraw(2);
  DrawOrderingTableOnScreen(&ot[31]);
  ASSERT_TRUE(vrgl_graphic.Render());
  EXPECT_TRUE(headless->WriteLastFramePng(std::string(DATAKIT_DEMO_DIR) + "/../kit_layouts.png"));

  // Between the tiles, the backdrop texel for texel (the grid's cells are unscaled).
  for (int x : {-100, -20, 60, 140}) {
    for (int y : {-66, -6, 54}) {
      EXPECT_TRUE(ShowsTexel(At(x, y), backdrop, x + 160, y + 120)) << x << " " << y;
    }
  }
  // Each tile shows the whole small picture, scaled to 64 x 48: its centre at the tile's.
  for (int tx : {-160, -80, 0, 80}) {
    for (int ty : {-120, -60, 0, 60}) {
      EXPECT_TRUE(ShowsTexel(At(tx + 32, ty + 24), tile, 16, 16)) << tx << " " << ty;
      EXPECT_TRUE(ShowsTexel(At(tx + 8, ty + 6), tile, 4, 4)) << tx << " " << ty;
    }
  }
}

}  // namespace
