#include "tools/datakit/system_images.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/d3dx/d3dx8.h"
#include "runtime/entry/boot_images.h"
#include "tools/datakit/bmp_writer.h"

namespace {

struct Expected {
  int32_t entry;
  int width, height, bits;
  uint32_t colours;  // palette entries in the file
};

// Each picture's size and depth follow the VRAM place its reader gives it (4-bit texels are
// four to a VRAM word).
const Expected kImages[] = {
    {kMenuFontEntry, 768, 32, 4, 16},         // VRAM (0, 480) 192 x 32
    {kSystemFontEntry, 96, 256, 4, 16},       // VRAM (256, 256) 24 x 256
    {kPcFontEntry, 224, 128, 4, 16},          // VRAM (192, 256) 56 x 128
    {kScaledFontFirstEntry, 256, 16, 4, 16},  // VRAM (128, 256) 64 x 16
    {kScaledFontFirstEntry + 5, 256, 16, 4, 16},
    {kKeyIconEntry, 912, 48, 4, 16},     // VRAM (0, 430) 228 x 48
    {kButtonIconEntry, 512, 48, 4, 16},  // VRAM (128, 382) 128 x 48
    {kKeyboardPictureEntry, 600, 206, 8, 256},
    {kButtonsPictureEntry, 256, 128, 8, 256},
    {kDisplaySetupImageEntry, 16, 16, 8, 256},  // the menu font's sixteen palette rows
};

std::map<int32_t, Bytes> Images() {
  std::map<int32_t, Bytes> m;
  for (ImageEntry& e : MakeSystemImages()) m[e.entry] = std::move(e.content);
  return m;
}

TEST(SystemImages, EveryPictureDecodesWithItsSizeAndDepth) {
  std::map<int32_t, Bytes> images = Images();
  for (const Expected& x : kImages) {
    ASSERT_TRUE(images.count(x.entry)) << x.entry;
    const Bytes& bmp = images[x.entry];
    BmpImage img;
    ASSERT_TRUE(DecodeBmp(bmp.data(), bmp.size(), 0xFFF800F8u, &img)) << x.entry;
    EXPECT_EQ(x.width, img.width) << x.entry;
    EXPECT_EQ(x.height, img.height) << x.entry;
    EXPECT_EQ(x.bits, img.bitsPerPixel) << x.entry;
    EXPECT_EQ(x.colours, GetU32(bmp, 46)) << "colours used, entry " << x.entry;
    EXPECT_EQ(54u + 4 * x.colours, GetU32(bmp, 10)) << "pixels follow the palette at 54";
    // Glyphs or caps were drawn, and the key colour surrounds them.
    size_t keyed = 0;
    for (uint32_t p : img.pixels) keyed += p == 0;
    if (x.entry != kKeyboardPictureEntry && x.entry != kDisplaySetupImageEntry) {
      EXPECT_GT(keyed, img.pixels.size() / 10) << x.entry;
    }
    EXPECT_LT(keyed, img.pixels.size()) << x.entry;
    EXPECT_LE(x.colours, 1u << x.bits) << "a palette the texture loader takes";
  }
}

TEST(SystemImages, BootImagesAreTheEntriesTheKitDraws) {
  EXPECT_EQ(BootImages[0].entry, kDisplaySetupImageEntry);
  EXPECT_EQ(BootImages[1].entry, kMenuFontEntry);
  EXPECT_EQ(BootImages[2].entry, 0);  // the list's end
}

TEST(SystemImages, FontGlyphCellsHoldInk) {
  std::map<int32_t, Bytes> images = Images();
  BmpImage font;
  ASSERT_TRUE(DecodeBmp(images[kSystemFontEntry].data(), images[kSystemFontEntry].size(),
                        0xFFF800F8u, &font));
  // Glyph i = character - 32 at ((i / 16) * 16 + 1, (i % 16) * 16): 'A' and 'z' have ink, space
  // none.
  auto ink = [&](int i) {
    int n = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 15; ++x)
        n += font.pixels[((i % 16) * 16 + y) * font.width + (i / 16) * 16 + 1 + x] != 0;
    }
    return n;
  };
  EXPECT_GT(ink('A' - 32), 10);
  EXPECT_GT(ink('z' - 32), 10);
  EXPECT_EQ(0, ink(0));
}

TEST(SystemImages, PaletteBlocksAreRawVramRows) {
  std::map<int32_t, Bytes> images = Images();
  EXPECT_EQ(8u * 16 * 4, images[kSystemFontPaletteEntry].size());  // 16 x 8 block
  EXPECT_EQ(16u * 4, images[kPcFontPaletteEntry].size());          // 16 x 1 block
  // Entry 0 of each row is the colour key as a transfer stores it.
  EXPECT_EQ(0x00F800F8u, GetU32(images[kSystemFontPaletteEntry], 0));
  EXPECT_EQ(0x00F800F8u, GetU32(images[kSystemFontPaletteEntry], 64));
  EXPECT_NE(0x00F800F8u, GetU32(images[kPcFontPaletteEntry], 60));
}

TEST(BmpWriter, FourBitRowsArePaddedAndBottomUp) {
  std::vector<uint8_t> px = {1, 2, 3, 0, 0, 0};  // 3 x 2, top row 1 2 3
  Bytes bmp = MakeIndexedBmp(3, 2, 4, {0xF800F8, 0xFF0000, 0x00FF00, 0x0000FF}, px);
  ASSERT_EQ(54u + 16 + 8, bmp.size());
  EXPECT_EQ(0, bmp[54 + 16]);     // bottom row first
  EXPECT_EQ(0x12, bmp[54 + 20]);  // top row: pixels 1 and 2 in one byte
  EXPECT_EQ(0x30, bmp[54 + 21]);
  BmpImage img;
  ASSERT_TRUE(DecodeBmp(bmp.data(), bmp.size(), 0xFFF800F8u, &img));
  EXPECT_EQ(0xFFFF0000u, img.pixels[0]);
  EXPECT_EQ(0u, img.pixels[3]);  // the key colour is transparent
}

}  // namespace
