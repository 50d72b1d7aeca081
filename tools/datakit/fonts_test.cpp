/*
 * Checks the generated font images against the tables that the drawing code reads. Both makers run
 * once, their output is kept in a map by entry number, and the tests decode images from that map
 * and count ink in chosen rectangles. The tests cover image sizes and colour blocks, the PC font's
 * sprite limits, the scaled font's widths and the packing of the proportional fonts.
 */
#include "tools/datakit/fonts.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/d3dx/d3dx8.h"
#include "runtime/draw/font_tables.h"
#include "tools/datakit/bmp_writer.h"

namespace {

std::map<int32_t, Bytes> Fonts() {
  std::map<int32_t, Bytes> m;
  for (auto make : {MakePacketFontImages, MakeSpriteFontImages}) {
    for (ImageEntry& e : make()) {
      // The expectation does not stop the run: a repeated entry is reported and then replaces the
      // earlier one.
      EXPECT_EQ(m.count(e.entry), 0u) << "entry " << e.entry << " made twice";
      m[e.entry] = std::move(e.content);
    }
  }
  return m;
}

// Built on first use and shared by all the tests, so the glyphs are drawn once per process; the
// map is const, so no test can disturb another.
const std::map<int32_t, Bytes>& Cached() {
  static const std::map<int32_t, Bytes> m = Fonts();
  return m;
}

BmpImage Decode(int32_t entry) {
  BmpImage img;
  const Bytes& bmp = Cached().at(entry);
  // The key is passed with full alpha. Keyed pixels must come back as 0, because Ink counts every
  // non-zero pixel.
  EXPECT_TRUE(DecodeBmp(bmp.data(), bmp.size(), 0xFFF800F8u, &img)) << entry;
  return img;
}

// Ink pixels (not the colour key) in a rectangle of a decoded image.
int Ink(const BmpImage& img, int x, int y, int w, int h) {
  // Only the right and bottom edges are clipped, so callers must pass non-negative x and y.
  int n = 0;
  for (int j = y; j < y + h && j < img.height; ++j) {
    for (int i = x; i < x + w && i < img.width; ++i) n += img.pixels[j * img.width + i] != 0;
  }
  return n;
}

TEST(FontImages, EachFontHasTheSizeAndDepthOfItsVramPlace) {
  struct Expected {
    int32_t entry;
    int width, height;
    uint32_t colours;
  };
  // The comments give places in VRAM units, each holding four 4-bit texels, so a place 192 wide
  // needs an image 768 wide.
  std::vector<Expected> expected = {
      {kMenuFontEntry, 768, 32, 16},       // (0, 480) 192 x 32
      {kSmallMenuFontEntry, 256, 24, 16},  // (192, 480) 64 x 24
      {kSystemFontEntry, 96, 256, 16},     // (256, 256) 24 x 256
      {kPcFontEntry, 224, 128, 16},        // (192, 256) 56 x 128
  };
  for (int k = 0; k < kScaledFontStrips; ++k)
    expected.push_back({kScaledFontFirstEntry + k, 256, 16, 16});
  for (const SpriteFontImage& f : SpriteFontImages)
    expected.push_back({f.imageEntry, f.w * 4, f.h, 16});
  for (const Expected& x : expected) {
    BmpImage img = Decode(x.entry);
    EXPECT_EQ(img.width, x.width) << x.entry;
    EXPECT_EQ(img.height, x.height) << x.entry;
    EXPECT_EQ(img.bitsPerPixel, 4) << x.entry;
    // Offset 46 is the colours-used field of a BMP: 14 bytes of file header plus 32 into the info
    // header.
    EXPECT_EQ(GetU32(Cached().at(x.entry), 46), x.colours) << x.entry;
    // At least a twentieth of the sheet must be ink, which catches a sheet left blank or nearly
    // so.
    EXPECT_GT(Ink(img, 0, 0, img.width, img.height), img.width * img.height / 20) << x.entry;
  }
  // Colour blocks: sixteen 16-colour CLUTs per font (one for id 9999), the key first.
  for (const SpriteFontImage& f : SpriteFontImages) {
    const Bytes& block = Cached().at(f.blockEntry);
    // Four bytes per colour, so a block of 16 rows is 1024 bytes. A wrong size stops the test
    // before the reads below.
    ASSERT_EQ(block.size(), static_cast<size_t>(f.clutRows) * 16 * 4) << f.id;
    EXPECT_EQ(GetU32(block, 0), 0x00F800F8u);
    EXPECT_NE(GetU32(block, 15 * 4), 0x00F800F8u);
  }
  EXPECT_EQ(Cached().at(kSystemFontPaletteEntry).size(), 8u * 16 * 4);
  EXPECT_EQ(Cached().at(kMenuFontBlockEntry).size(), 16u * 16 * 4);
  EXPECT_EQ(Cached().at(kSmallMenuFontBlockEntry).size(), 16u * 16 * 4);
  EXPECT_EQ(Cached().at(kPcFontPaletteEntry).size(), 16u * 4);
}

TEST(FontImages, PcGlyphsLieWithinTheSpriteTheirAdvanceGives) {
  BmpImage img = Decode(kPcFontEntry);
  for (const GlyphCell& g : PcFontCells) {
    const int sprite = g.advance & ~1;
    EXPECT_GT(Ink(img, g.u, g.v, sprite, 16), 3) << g.character;
    // An advance of 9 gives a sprite of 8, so columns 8 to 15 of the cell must be blank.
    EXPECT_EQ(Ink(img, g.u + sprite, g.v, 16 - sprite, 16), 0) << g.character;
  }
  EXPECT_EQ(Ink(img, 0, 0, 16, 16), 0) << "the blank cell of the space";
}

TEST(FontImages, ScaledGlyphsFillAboutTheirTableWidth) {
  // Starts at 1 because glyph 0 is the space, which has no ink to measure.
  for (int i = 1; i < 94; ++i) {
    const int character = 32 + i;
    BmpImage strip = Decode(kScaledFontFirstEntry + i / 16);
    const int u = (i % 16) * 16;
    // These starting values make the assertion below fail for a glyph without ink.
    int left = 99, right = -1;
    // 'N' starts after the two texels of its cell that 'M' samples.
    for (int x = character == 'N' ? 2 : 0; x < 16; ++x) {
      if (Ink(strip, u + x, 0, 1, 16) > 0) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    ASSERT_GE(right, left) << static_cast<char>(character);
    const int entry = ScaledFontWidths1[i];
    EXPECT_LE(right - left + 1, entry) << static_cast<char>(character);
    // These marks are naturally thin and FitGlyph stretches by at most 1.5, so they cannot be held
    // to half their entry.
    if (character != '\'' && character != ',' && character != '.' && character != '|' &&
        character != ':' && character != ';' && character != '`') {
      EXPECT_GE(right - left + 1, entry / 2) << static_cast<char>(character);
    }
  }
  // 'M' samples 18 texels and 'N' its whole cell: the two texels they share stay blank, so
  // neither shows a piece of the other (the highlighted "NO" once read "INO").
  BmpImage strip = Decode(kScaledFontFirstEntry + 2);
  // 'M' is glyph 45, cell 13 of strip 2, hence column 208; 'N' is cell 14, at 224, with its ink
  // from 226.
  EXPECT_GT(Ink(strip, 208, 0, 16, 16), 20);
  EXPECT_EQ(Ink(strip, 224, 0, 2, 16), 0);
  const int nInk = Ink(strip, 226, 0, 14, 16);
  EXPECT_GT(nInk, 20);
}

TEST(FontImages, SpriteFontRectanglesHoldTheirGlyphsApart) {
  const Bytes& widths = Cached().at(kSpriteFontWidthEntry);
  ASSERT_EQ(widths.size(), static_cast<size_t>(kSpriteFontWidthTableBytes));
  // Both lists must follow the order in which MakeSpriteFontImages writes its width tables.
  const int ids[kSpriteFontWidthTables] = {237, 238, 239, 236, 240};
  const int heights[kSpriteFontWidthTables] = {16, 20, 32, 12, 16};
  for (int t = 0; t < kSpriteFontWidthTables; ++t) {
    const SpriteFontImage* font = nullptr;
    for (const SpriteFontImage& f : SpriteFontImages)
      if (f.id == ids[t]) font = &f;
    ASSERT_NE(font, nullptr);
    BmpImage img = Decode(font->imageEntry);
    struct R {
      int u, v, w, h;
    };
    std::vector<R> rects;
    for (int c = 33; c < 127; ++c) {
      // Each table has 96 records of four 16-bit values, u, v, w and h. 'A' in table 1 is record
      // 96 + 33, at byte 1032.
      const size_t at = static_cast<size_t>(t * 96 + c - 32) * 8;
      R r = {static_cast<int>(GetU16(widths, at)), static_cast<int>(GetU16(widths, at + 2)),
             static_cast<int>(GetU16(widths, at + 4)), static_cast<int>(GetU16(widths, at + 6))};
      // A zero width marks a character the font does not hold; its record was left empty.
      if (r.w == 0) continue;
      EXPECT_EQ(r.h, heights[t]) << t << " " << static_cast<char>(c);
      EXPECT_LE(r.u + r.w, img.width) << t << " " << static_cast<char>(c);
      EXPECT_LE(r.v + r.h, img.height) << t << " " << static_cast<char>(c);
      EXPECT_GT(Ink(img, r.u, r.v, r.w, r.h), 0) << t << " " << static_cast<char>(c);
      for (const R& o : rects) {
        // Edges may touch, since lines of glyphs are packed directly below one another.
        bool apart = r.u + r.w <= o.u || o.u + o.w <= r.u || r.v + r.h <= o.v || o.v + o.h <= r.v;
        EXPECT_TRUE(apart) << t << " " << static_cast<char>(c);
      }
      rects.push_back(r);
    }
    // Text fonts have every printable character; the number font its digits and signs.
    EXPECT_EQ(rects.size(), t == 2 ? 18u : 94u) << t;
    // The space advances without a glyph.
    EXPECT_GT(GetU16(widths, static_cast<size_t>(t * 96) * 8 + 4), 0u) << t;
  }
}

}  // namespace
