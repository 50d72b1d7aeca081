// The demo's system pictures placed through the game's image-list transfers from the demo
// data.bin: every page is made, and the colour tables land in the emulated VRAM where the
// readers look for them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "pc_psx/ordering_table.h"
#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "runtime/draw/texture_transfer.h"
#include "tests/support/headless_fixture.h"
#include "tools/datakit/fonts.h"
#include "vrgl/graphic.h"

// Entry n runs from offset n up to offset n + 1, so 2596 offsets bound 2595 entries.
extern const uint32_t DataArchiveOffsets[2596];

namespace {

// Loaded on first use and kept for the whole run. If the file cannot be opened the vector stays
// empty, and DemoRead then refuses the entries the tests ask for.
const std::vector<uint8_t>& DemoData() {
  static const std::vector<uint8_t> data = [] {
    std::ifstream in(std::string(DATAKIT_DEMO_DIR) + "/data.bin", std::ios::binary | std::ios::ate);
    std::vector<uint8_t> d(in ? static_cast<size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(d.data()), static_cast<std::streamsize>(d.size()));
    return d;
  }();
  return data;
}

uint32_t DemoSize(int entry) {
  if (entry < 0 || entry >= 2595) return 0;
  return DataArchiveOffsets[entry + 1] - DataArchiveOffsets[entry];
}
// Copies an entry only if the caller asks for exactly its size and the loaded file reaches the
// entry's end, so a shortened data.bin gives false and not a read past the vector.
bool DemoRead(int entry, void* buffer, uint32_t size) {
  if (size != DemoSize(entry) || DataArchiveOffsets[entry + 1] > DemoData().size()) return false;
  std::memcpy(buffer, DemoData().data() + DataArchiveOffsets[entry], size);
  return true;
}
const TextureEntrySource kDemoSource = {DemoSize, DemoRead};

// Builds a descriptor for a picture with a 16-colour table. The clut word packs the table's row
// above bit 6 and its x in steps of 16 below: (128, 296) becomes 296 * 64 + 8 = 18952. clutX must
// therefore be a multiple of 16, or its low bits are lost from that word.
TexImageDesc Image(int entry, int x, int y, int w, int h, int clutX, int clutY, int rows) {
  TexImageDesc d = {};
  d.clut = static_cast<uint16_t>((clutY << 6) | (clutX >> 4));
  d.clutX = static_cast<uint16_t>(clutX);
  d.clutY = static_cast<uint16_t>(clutY);
  d.clutWidth = 16;
  d.clutRows = static_cast<uint16_t>(rows);
  d.x = static_cast<int16_t>(x);
  d.y = static_cast<int16_t>(y);
  d.w = static_cast<int16_t>(w);
  d.h = static_cast<int16_t>(h);
  d.entry = entry;
  return d;
}

// Reads a single 16-bit word back through StoreImage, the way to see what a transfer left in the
// emulated VRAM.
uint16_t VramWord(int x, int y) {
  RECT r = {static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1};
  uint16_t v = 0;
  StoreImage(&r, &v);
  return v;
}

// Pages, VRAM blocks, the emulated GPU and the texture source are shared by the whole process, so
// they are cleared before and after each test.
class DemoVramTransfer : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetGpuEmulation();
    ResetTexturePages();
    FreeVramBlocks();
    GraphicSettings s;
    s.showDialog = 0;
    s.fullScreen = 0;
    s.textureCount = 64;
    ASSERT_TRUE(vrgl_graphic.Init(s));
    // From here on, transfers read their entries from the demo file through DemoSize and DemoRead.
    TextureDataSource = &kDemoSource;
  }
  void TearDown() override {
    // Puts the usual source back, so that a later test in the same process does not read the demo
    // file.
    TextureDataSource = &kDataBinTextureSource;
    ResetTexturePages();
    FreeVramBlocks();
    ResetGraphic();
    ResetGpuEmulation();
    HeadlessTest::TearDown();
  }
};

TEST_F(DemoVramTransfer, SystemPicturesBecomePagesAtTheirPlaces) {
  std::vector<TexImageDesc> images = {
      Image(kMenuFontEntry, 0, 480, 192, 32, 256, 480, 1),
      Image(kSystemFontEntry, 256, 256, 24, 256, 256, 256, 1),
      Image(kPcFontEntry, 192, 256, 56, 128, 192, 256, 1),
      Image(kKeyIconEntry, 0, 430, 228, 48, 0, 480, 1),
      Image(kButtonIconEntry, 128, 382, 128, 48, 0, 481, 1),
  };
  for (int k = 0; k < kScaledFontStrips; ++k) {
    // Strips are 16 rows high and start 20 rows apart, each with its palette addressed at its own
    // corner; strip 2 starts at row 296.
    images.push_back(
        Image(kScaledFontFirstEntry + k, 128, 256 + 20 * k, 64, 16, 128, 256 + 20 * k, 1));
  }
  images.push_back(TexImageDesc{});
  // The pointer is taken after the last push_back, since a growing vector may move its elements.
  TexTransList list = {images.data(), nullptr};
  TexTransList* holder = &list;
  ASSERT_EQ(1, TexTransSub2(&holder));
  for (size_t i = 0; i + 1 < images.size(); ++i) {
    const TexImageDesc& d = images[i];
    // A 4-bit page (tpage depth 0) is found at its corner's texel.
    uint16_t tpage = static_cast<uint16_t>((d.x / 64) | ((d.y / 256) << 4));
    // Four 4-bit texels fit in a VRAM word, so u is four times the word offset within the 64-word
    // page. For the key icons at (0, 430) the page is 16, u is 0 and v is 174.
    uint8_t u = static_cast<uint8_t>((d.x % 64) * 4);
    uint8_t v = static_cast<uint8_t>(d.y % 256);
    TexturePage* page = TexturePageFor(tpage, u, v);
    ASSERT_NE(nullptr, page) << "entry " << d.entry;
    EXPECT_EQ(d.x, page->x0) << "entry " << d.entry;
    EXPECT_EQ(d.y, page->y0) << "entry " << d.entry;
  }
  // The scaled font's strip 2 carries its palette to (128, 296): entry 0 the key, the rest ink.
  EXPECT_EQ(0x7C1F, VramWord(128, 296));
  // Column 143 is 128 + 15, the last of the strip's sixteen colours.
  EXPECT_NE(0x7C1F, VramWord(143, 296));
}

TEST_F(DemoVramTransfer, PaletteBlocksAndTheMenuFontRows) {
  // Each block is 16 words wide with one palette per row; the all-zero record ends the list.
  VramBlockDesc blocks[] = {{256, 256, 16, 8, static_cast<uint32_t>(kSystemFontPaletteEntry)},
                            {192, 256, 16, 1, static_cast<uint32_t>(kPcFontPaletteEntry)},
                            {256, 480, 16, 16, static_cast<uint32_t>(kMenuFontBlockEntry)},
                            {0, 0, 0, 0, 0}};
  // The menu font picture brings a one-row palette to the same corner as its sixteen-row block, so
  // the two are sent together here.
  TexImageDesc images[] = {Image(kMenuFontEntry, 0, 480, 192, 32, 256, 480, 1), TexImageDesc{}};
  TexTransList list = {images, blocks};
  TexTransList* holder = &list;
  ASSERT_EQ(1, TexTransSub2(&holder));
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(0x7C1F, VramWord(256, 256 + row)) << "system font palette " << row;
    // The mask drops the top bit, which is not part of the colour, so the last ink must be
    // something other than black.
    EXPECT_NE(0, VramWord(271, 256 + row) & 0x7FFF) << "system font palette " << row;
  }
  EXPECT_EQ(0x7C1F, VramWord(192, 256));
  // Setting the lowest bit of each 5-bit channel lets 30 pass as well as 31: 0x7BDE becomes
  // 0x7FFF.
  EXPECT_EQ(0x7FFF, VramWord(207, 256) | 0x0421) << "the PC font's brightest ink is near white";
  // The menu font's colour block gives its sixteen palette rows.
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(0x7C1F, VramWord(256, 480 + row)) << row;
    EXPECT_NE(0x7C1F, VramWord(271, 480 + row)) << row;
  }
  EXPECT_NE(VramWord(271, 481), VramWord(271, 482)) << "each row has a colour of its own";
}

}  // namespace
