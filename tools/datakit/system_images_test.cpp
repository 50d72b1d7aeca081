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
    {kKeyIconEntry, 912, 48, 4, 16},     // VRAM (0, 430) 228 x 48
    {kButtonIconEntry, 512, 48, 4, 16},  // VRAM (128, 382) 128 x 48
    {kKeyboardPictureEntry, 600, 206, 8, 256},
    {kButtonsPictureEntry, 256, 128, 8, 256},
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
    if (x.entry != kKeyboardPictureEntry) {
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
