/*
 * Exercises the texture-page cache on a real graphics device from the headless fixture, along with
 * the palette helpers on plain images. Pages are made from small BMPs, then looked up, recoloured
 * through LoadImage, and evicted by newer pages, released areas or a growing display. The checks
 * read the list order, the slot counts and the textures' kept images, so they depend on the
 * cache's internal state as well as its results.
 */
#include "pc_psx/texture_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc_psx/ordering_table.h"
#include "pc_psx/testdata/gpu_fixture.h"
#include "pc_psx/testdata/test_bmp.h"
#include "pc_psx/vram.h"
#include "vrgl/graphic.h"
#include "vrgl/texture.h"

namespace {

// Gives each test an open device and a 16x8 image with a 16-entry grey palette. The base SetUp
// must run first because it clears the cache and the VRAM blocks before the device is opened.
class TexturePageTest : public testsupport::GpuEmulationTest {
 protected:
  void SetUp() override {
    GpuEmulationTest::SetUp();
    GraphicSettings s;
    // More than the 256 page slots, so the full-pool test runs out of pages before it runs out of
    // textures.
    s.textureCount = 300;
    ASSERT_TRUE(OpenGraphics(s));
    std::vector<uint8_t> indexes(16 * 8);
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<uint8_t>(i & 15);
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 16; ++i) palette.push_back(0xFF000000u | (i * 0x101010u));
    image = testbmp::Make8(16, 8, indexes, palette, 16);
  }
  // The rectangle is the page's area in VRAM and need not match the image, which is 16x8
  // throughout.
  TexturePage* Page(int x, int y, int w, int h) {
    // Each page gets its own image copy, so each has its own name.
    images.push_back(image);
    return CreateTexturePageFromImage(x, y, w, h, images.back().data(),
                                      static_cast<uint32_t>(images.back().size()));
  }
  // Assembles the little-endian bytes of entry i in the texture's kept image, whose palette starts
  // at byte 54.
  static uint32_t PaletteEntry(const Texture* t, int i) {
    const uint8_t* p = t->image + 54 + 4 * i;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }
  std::vector<uint8_t> image;
  // Holding every buffer until the test ends keeps its address from being reused, and page names
  // come from addresses.
  std::vector<std::vector<uint8_t>> images;
};

TEST_F(TexturePageTest, PagesAreFoundByTexturePageAndTexel) {
  images.reserve(8);
  TexturePage* p = Page(320, 256, 8, 8);  // 8-bit: 16 texels across 8 columns
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 1);
  EXPECT_EQ(p->x1, 328);
  EXPECT_EQ(TexturePageList, p);
  const uint16_t tpage8 = (1 << 7) | 16 | 5;
  EXPECT_EQ(TexturePageFor(tpage8, 0, 0), p);
  EXPECT_EQ(TexturePageFor(tpage8, 15, 7), p);
  // Two 8-bit texels share a column, so u = 16 lands on column 328, which is x1 and already
  // outside.
  EXPECT_EQ(TexturePageFor(tpage8, 16, 0), nullptr);
  EXPECT_EQ(TexturePageFor(tpage8, 0, 8), nullptr);
  const uint16_t tpage16 = (2 << 7) | 16 | 5;
  // At 16 bits each texel is a column, so u = 7 is the last one inside.
  EXPECT_EQ(TexturePageFor(tpage16, 7, 0), p);
  EXPECT_EQ(TexturePageFor(tpage16, 8, 0), nullptr);
  const uint16_t tpage4 = 16 | 5;
  // At 4 bits, 31 >> 2 = 7 is still inside, while 32 >> 2 = 8 is not.
  EXPECT_EQ(TexturePageFor(tpage4, 31, 0), p);
  EXPECT_EQ(TexturePageFor(tpage4, 32, 0), nullptr);
  // The first texture's CLUT follows from the page position, with 320 / 16 = 20 in its low bits.
  EXPECT_EQ(p->textures[0]->id, TexturePageTextureId((256 << 6) | 20, 320, 256));
}

TEST_F(TexturePageTest, OneTexturePerClutWithItsPaletteFromVram) {
  TexturePage* p = Page(320, 256, 8, 8);
  ASSERT_NE(p, nullptr);
  uint16_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = static_cast<uint16_t>(i + 1);
  colours[3] = 0;  // the colour key
  // Sixteen pixels at (16, 500) fill exactly the one block that CLUT (500 << 6) | 1 names.
  RECT r = {16, 500, 16, 1};
  LoadImage(&r, colours, 0);
  const uint16_t clut = (500 << 6) | 1;
  Texture* t = TextureForClut(p, clut);
  ASSERT_NE(t, nullptr);
  // The page's first texture carries the CLUT of its own position, so this one needs a new
  // texture.
  EXPECT_NE(t, p->textures[0]);
  EXPECT_EQ(p->count, 2);
  EXPECT_EQ(t->id & 0x7FFF, clut);
  EXPECT_EQ(PaletteEntry(t, 0), VramPixelToBlock(1));
  EXPECT_EQ(PaletteEntry(t, 3), kVramColourKey);
  // A second request finds the same texture by its id, and the count stays at 2.
  EXPECT_EQ(TextureForClut(p, clut), t);
  EXPECT_EQ(p->count, 2);
  // A CLUT over an empty block gives white entries.
  Texture* blank = TextureForClut(p, (10 << 6) | 3);
  EXPECT_EQ(PaletteEntry(blank, 5), 0xFFFFFFFFu);

  // New colours at the CLUT reach the texture at once.
  colours[0] = 0x7C00;
  LoadImage(&r, colours, 0);
  // No lookup happens in between: the write handler alone must have rewritten the palette.
  EXPECT_EQ(PaletteEntry(t, 0), VramPixelToBlock(0x7C00));
}

TEST_F(TexturePageTest, ResetReconnectsTheCacheToVramWrites) {
  images.reserve(2);
  TexturePage* p = Page(320, 256, 8, 8);
  ASSERT_NE(p, nullptr);
  const uint16_t clut = (500 << 6) | 1;
  Texture* t = TextureForClut(p, clut);
  ASSERT_NE(t, nullptr);
  SetVramWriteHandler(nullptr);  // as a VRAM test leaves it
  // Releases the page and its textures and installs the write handler again, so both page and
  // texture are made anew below.
  ResetTexturePages();
  p = Page(320, 256, 8, 8);
  ASSERT_NE(p, nullptr);
  t = TextureForClut(p, clut);
  ASSERT_NE(t, nullptr);
  uint16_t colours[16] = {0x7C00};
  RECT r = {16, 500, 16, 1};
  LoadImage(&r, colours, 0);
  // Would still show the old colour if the reset had left the handler null.
  EXPECT_EQ(PaletteEntry(t, 0), VramPixelToBlock(0x7C00));
}

TEST_F(TexturePageTest, CoveredPagesAreEvicted) {
  images.reserve(8);
  TexturePage* old = Page(512, 0, 64, 64);
  TexturePage* part = Page(600, 0, 64, 64);
  // Columns run from 512 to 576 for old, 600 to 664 for part and 512 to 592 for cover, so only old
  // lies within cover. Old and cover share a corner but come from different buffers, so creating
  // cover does not replace old.
  TexturePage* cover = Page(512, 0, 80, 64);  // covers old wholly, part only partly
  ASSERT_TRUE(old && part && cover);
  // Taken before the sweep, because eviction clears the page's texture array.
  Texture* oldTexture = old->textures[0];
  EvictCoveredTexturePages();
  EXPECT_EQ(TexturePageList, cover);
  EXPECT_EQ(cover->next, part);
  EXPECT_EQ(part->next, nullptr);
  EXPECT_EQ(old->count, 0);  // its slot is free again
  EXPECT_EQ(oldTexture->pTexture, nullptr);
  // Old was the first page made after the reset, so its slot is also the lowest free one.
  EXPECT_EQ(FreeTexturePageSlot(), old);
}

TEST_F(TexturePageTest, AnUploadFromTheSameBufferToTheSamePlaceIsANewPicture) {
  // One scratch buffer, as the select screens use for every picture they upload.
  std::vector<uint8_t> scratch = image;
  // Fills the scratch buffer with a picture of a single index and uploads it. Both the address and
  // the size stay the same, so the page name does too.
  auto upload = [&](int x, int y, uint8_t index) {
    std::vector<uint8_t> pixels(16 * 8, index);
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 16; ++i) palette.push_back(0xFF000000u | (i * 0x110000u));
    const std::vector<uint8_t> picture = testbmp::Make8(16, 8, pixels, palette, 16);
    std::copy(picture.begin(), picture.end(), scratch.begin());  // same size, same buffer
    return CreateTexturePageFromImage(x, y, 8, 8, scratch.data(),
                                      static_cast<uint32_t>(scratch.size()));
  };
  const uint8_t* buffer = scratch.data();
  TexturePage* first = upload(640, 256, 3);
  TexturePage* other = upload(704, 256, 5);  // the same buffer, another place: kept
  ASSERT_TRUE(first && other);
  // The last value repeats the first picture, so returning to an earlier image is covered as well.
  const uint8_t shown[] = {7, 9, 3};
  for (uint8_t index : shown) {
    TexturePage* page = upload(640, 256, index);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(scratch.data(), buffer);
    EvictCoveredTexturePages();
    // Column 10 * 64 = 640 and row 256, read as 16-bit.
    const uint16_t tpage16 = (2 << 7) | 16 | 10;
    ASSERT_EQ(TexturePageFor(tpage16, 0, 0), page) << int(index);
    const Texture* t = page->textures[0];
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->pTexture, nullptr) << int(index);  // alive, not released with the old page
    // The image is 16 bytes wide and needs no row padding, so its last byte is a pixel, and every
    // pixel holds the uploaded index.
    EXPECT_EQ(t->image[t->imageSize - 1], index) << int(index);  // the new picture's pixels
    int pagesHere = 0;
    for (TexturePage* p = TexturePageList; p != nullptr; p = p->next)
      pagesHere += p->x0 == 640 && p->y0 == 256;
    // Each upload must have replaced the page before it instead of stacking another at the same
    // place.
    EXPECT_EQ(pagesHere, 1);
  }
  const uint16_t tpageOther = (2 << 7) | 16 | 11;
  TexturePage* kept = TexturePageFor(tpageOther, 0, 0);
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept->textures[0]->pTexture, nullptr);
  // The scratch buffer now holds index 3, so reading 5 shows that the texture keeps its own copy
  // of the image.
  EXPECT_EQ(kept->textures[0]->image[kept->textures[0]->imageSize - 1], 5);
}

TEST_F(TexturePageTest, PagesInsideTheDisplayAreKeptBelowColumn256) {
  images.reserve(8);
  DISPENV disp;
  SetDefDispEnv(&disp, 0, 240, 320, 240);
  PutDispEnv(&disp);
  TexturePage* kept = Page(0, 256, 255, 200);
  // Also inside the display, which spans columns 0 to 320 and rows 240 to 480, but it starts at
  // column 256 and so is not protected.
  TexturePage* gone = Page(256, 256, 64, 200);
  ASSERT_TRUE(kept && gone);
  // Covers both pages, leaving the display rule as the only thing that can save one.
  ReleaseVramArea(0, 0, 1024, 512);
  EXPECT_EQ(TexturePageList, kept);
  EXPECT_EQ(kept->next, nullptr);
  EXPECT_EQ(gone->count, 0);
}

TEST_F(TexturePageTest, ReleasingAnAreaRemovesThePagesInsideIt) {
  images.reserve(8);
  TexturePage* inside = Page(512, 256, 128, 128);
  // Ends exactly at (1024, 512), the far corner of the released area; touching the edge still
  // counts as inside.
  TexturePage* inside2 = Page(900, 400, 124, 112);
  // Starts 12 columns left of the area, so it is only partly inside and stays.
  TexturePage* outside = Page(500, 256, 64, 64);
  TexturePage* upper = Page(512, 0, 64, 64);
  ASSERT_TRUE(inside && inside2 && outside && upper);
  ReleaseVramArea(512, 256, 512, 256);
  EXPECT_EQ(inside->count, 0);
  EXPECT_EQ(inside2->count, 0);
  EXPECT_EQ(TexturePageList, upper);
  EXPECT_EQ(upper->next, outside);
  EXPECT_EQ(outside->next, nullptr);
  // The links must be whole after the pages behind it and the temporary area have been taken out.
  EXPECT_EQ(outside->prev, upper);
}

TEST_F(TexturePageTest, DisplayGrowthEvicts) {
  images.reserve(8);
  DISPENV small;
  SetDefDispEnv(&small, 0, 0, 320, 240);
  PutDispEnv(&small);
  TexturePage* a = Page(640, 0, 32, 32);
  // Has the same rectangle as a but its own buffer, so both pages exist until a sweep runs.
  TexturePage* b = Page(640, 0, 32, 32);
  ASSERT_TRUE(a && b);
  PutDispEnv(&small);  // no growth: nothing happens
  EXPECT_EQ(a->count, 1);
  DISPENV large;
  SetDefDispEnv(&large, 0, 0, 640, 480);
  PutDispEnv(&large);
  // The larger display triggers the sweep, and the older of the two equal pages goes.
  EXPECT_EQ(a->count, 0);
  EXPECT_EQ(TexturePageList, b);
}

TEST_F(TexturePageTest, FullPoolRefusesAPage) {
  images.reserve(kTexturePagePoolSize + 1);
  for (int i = 0; i < kTexturePagePoolSize; ++i) {
    // Sixteen columns by sixteen rows give every page its own corner, the last at (960, 480).
    ASSERT_NE(Page((i % 16) * 64, (i / 16) * 32, 8, 8), nullptr) << i;
  }
  EXPECT_EQ(Page(0, 0, 8, 8), nullptr);
}

TEST(TexturePalette, PaletteSizeIsBoundedByTheImage) {
  std::vector<uint8_t> indexes(4, 0);
  std::vector<uint32_t> palette(256, 0);
  std::vector<uint8_t> img = testbmp::Make8(2, 2, indexes, palette, 0);
  // The header's colour count is 0, so the size follows from the 8 bits per pixel.
  EXPECT_EQ(BmpPaletteSize(img.data(), img.size()), 256u);
  img[46] = 20;  // colours used
  EXPECT_EQ(BmpPaletteSize(img.data(), img.size()), 20u);
  img[46] = 0xFF;
  img[47] = 0xFF;
  // The field now reads 0xFFFF and is cut to 256.
  EXPECT_EQ(BmpPaletteSize(img.data(), img.size()), 256u);
  // The shortened size leaves 43 bytes for the palette, which is ten whole entries and three spare
  // bytes.
  EXPECT_EQ(BmpPaletteSize(img.data(), 54 + 4 * 10 + 3), 10u);
  // Too short to reach the palette at byte 54, so the answer is 0 before the header is looked at.
  EXPECT_EQ(BmpPaletteSize(img.data(), 40), 0u);
  img[14] = 12;  // not the 40-byte header
  EXPECT_EQ(BmpPaletteSize(img.data(), img.size()), 0u);
}

TEST(TexturePalette, ImagePaletteGoesIntoBlocksRowByRow) {
  // There is no fixture here, so the shared VRAM blocks are cleared by hand before and after.
  FreeVramBlocks();
  std::vector<uint8_t> indexes(4, 0);
  std::vector<uint32_t> palette;
  for (uint32_t i = 0; i < 48; ++i) palette.push_back(0xFF000000u | i);
  std::vector<uint8_t> img = testbmp::Make8(2, 2, indexes, palette, 48);
  const uint16_t clut = (500 << 6) | 2;
  CopyImagePaletteToVram(img.data(), img.size(), clut, 24, 2);  // 2 blocks a row, 2 rows
  ASSERT_NE(VramBlockTable[clut], nullptr);
  EXPECT_EQ(VramBlockTable[clut]->pixel[0], 0xFF000000u);
  // The second block of the first row takes entries 16 to 31.
  EXPECT_EQ(VramBlockTable[clut + 1]->pixel[15], 0xFF000000u | 31);
  // The second row starts 64 blocks on and takes the remaining entries, 32 to 47.
  EXPECT_EQ(VramBlockTable[clut + 64]->pixel[0], 0xFF000000u | 32);
  // This block is fetched before the copy notices that the 48 entries are used up, so it exists
  // but keeps its zero pixels.
  ASSERT_NE(VramBlockTable[clut + 65], nullptr);
  EXPECT_EQ(VramBlockTable[clut + 65]->pixel[0], 0u);  // past the palette: untouched
  FreeVramBlocks();
}

}  // namespace
