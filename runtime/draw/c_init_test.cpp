/*
 * Runs both transfer functions against a small in-memory picture source and reads the outcome from
 * the shared page list, the block table and the last report line. Each test starts from the
 * two-image list built in SetUp and may change it, because the transfer reads the list through
 * holder_ at every call. The page list and block table are global, so they are cleared before and
 * after each test.
 */
#include "runtime/draw/c_init.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pc_psx/ordering_table.h"
#include "pc_psx/testdata/test_bmp.h"
#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "runtime/draw/testdata/memory_texture_source.h"
#include "tests/support/headless_fixture.h"
#include "vrgl/graphic.h"
#include "vrgl/report.h"

namespace {

using memory_texture_source::entries;
using memory_texture_source::kMemorySource;

// A list of two 16x16 8-bit images at (512, 0) and (600, 0), with colour blocks of one row of
// 16 entries each at (0, 500) and (16, 501).
class TimTransTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    vrgl_report.Reset();
    vrgl_report.SetMode(0);  // on, no sink: the last line stays readable
    ResetGpuEmulation();
    ResetTexturePages();
    FreeVramBlocks();
    GraphicSettings s;
    s.showDialog = 0;
    s.fullScreen = 0;
    s.textureCount = 64;
    ASSERT_TRUE(vrgl_graphic.Init(s));
    entries.clear();
    // Transfers look up their data through this global pointer, so it must point at the memory
    // source before a test places anything.
    TextureDataSource = &kMemorySource;
    std::vector<uint8_t> indexes(16 * 16, 1);
    std::vector<uint32_t> palette(16, 0xFF204060u);
    entries[100] = testbmp::Make8(16, 16, indexes, palette, 16);
    entries[101] = testbmp::Make8(16, 16, indexes, palette, 16);
    // One row of 16 colours at 4 bytes each, which matches the 16 x 1 size in the block record
    // below.
    entries[200] = std::vector<uint8_t>(16 * 4, 0x11);
    entries[201] = std::vector<uint8_t>(16 * 4, 0x22);
    images_[0] = Image(100, 512, 0);
    images_[1] = Image(101, 600, 0);
    // The zeroed third record has w and h 0 and so ends the image list; blocks_[2] does the same
    // for the colours.
    images_[2] = {};
    blocks_[0] = {0, 500, 16, 1, 200};
    blocks_[1] = {16, 501, 16, 1, 201};
    blocks_[2] = {};
    list_ = {images_, blocks_};
    holder_ = &list_;
  }
  void TearDown() override {
    // The source is a global that outlives the fixture, so later tests would read from the memory
    // entries if it were not put back.
    TextureDataSource = &kDataBinTextureSource;
    entries.clear();
    ResetTexturePages();
    FreeVramBlocks();
    ResetGraphic();
    ResetGpuEmulation();
    vrgl_report.Reset();
    HeadlessTest::TearDown();
  }
  static TexImageDesc Image(int entry, int x, int y) {
    TexImageDesc d = {};
    d.x = static_cast<int16_t>(x);
    d.y = static_cast<int16_t>(y);
    // The width is in 16-bit VRAM words: 16 texels of 8 bits fill 8 words.
    d.w = 8;
    d.h = 16;
    d.entry = entry;
    return d;
  }
  // Compares only the top left corner, so a page of another size at the same place also matches.
  static bool PageAt(int x, int y) {
    for (TexturePage* p = TexturePageList; p != nullptr; p = p->next) {
      if (p->x0 == x && p->y0 == y) return true;
    }
    return false;
  }
  // The table has one slot for each 16-entry step of x on each line: (80, 503) is slot 503 * 64 +
  // 5 = 32197.
  static bool BlockAt(int x, int y) { return VramBlockTable[(y << 6) | (x >> 4)] != nullptr; }
  std::string LastLine() const { return vrgl_report.Text(); }

  TexImageDesc images_[3];
  VramBlockDesc blocks_[3];
  TexTransList list_;
  TexTransList* holder_;
};

TEST_F(TimTransTest, RelativePlacementMovesImageAndColours) {
  // Image 1 goes to (600 + 32, 0 + 16) and its colours to (16 + 64, 501 + 2).
  Tim_Trans(&holder_, 32, 16, 64, 2, 1);
  EXPECT_TRUE(PageAt(632, 16));
  EXPECT_TRUE(BlockAt(80, 503));
  EXPECT_FALSE(PageAt(512, 0));
}

TEST_F(TimTransTest, IndexMinusOneIsTheFirstImage) {
  Tim_Trans(&holder_, 0, 0, 0, 0, -1);
  EXPECT_TRUE(PageAt(512, 0));
  EXPECT_TRUE(BlockAt(0, 500));
}

TEST_F(TimTransTest, HighBitOfXPlacesAbsolutely) {
  // Bit 15 makes both positions absolute, so the list's own (512, 0) and (0, 500) take no part.
  Tim_Trans(&holder_, 0x8000 + 320, 100, 48, 300, 0);
  EXPECT_TRUE(PageAt(320, 100));
  EXPECT_TRUE(BlockAt(48, 300));
  EXPECT_FALSE(BlockAt(0, 500));
}

TEST_F(TimTransTest, ColoursSummingToTheOriginAreRefusedAfterTheImage) {
  Tim_Trans(&holder_, 0, 0, 0, -500, 0);
  EXPECT_TRUE(PageAt(512, 0));
  EXPECT_FALSE(BlockAt(0, 0));
  EXPECT_NE(LastLine().find("clutx=0 and cluty=0 in Tim_Trans() in C_INIT."), std::string::npos);
}

TEST_F(TimTransTest, BadListsTransferNothing) {
  struct Case {
    TexTransList* const* holder;
    const char* message;
  };
  TexTransList* none = nullptr;
  // The marker is tried both as the list pointer and, further down, as the holder itself.
  TexTransList* dead = kDeadTexTransList;
  TexTransList noImages = {nullptr, blocks_};
  TexTransList* noImagesHolder = &noImages;
  const Case cases[] = {
      {nullptr, "NULL was passed to Tim_Trans() in C_INIT."},
      {&none, "NULL was passed to Tim_Trans() in C_INIT."},
      {&dead, "dead link was passed to Tim_Trans() in C_INIT."},
      {reinterpret_cast<TexTransList* const*>(kDeadTexTransList),
       "dead link was passed to Tim_Trans() in C_INIT."},
      {&noImagesHolder, "No Tims passed to Tim_Trans() in C_INIT."},
  };
  for (const Case& c : cases) {
    Tim_Trans(c.holder, 0, 0, 0, 0, 0);
    EXPECT_NE(LastLine().find(c.message), std::string::npos) << c.message;
    // No case may place a page, so the list must still be empty after every pass.
    EXPECT_EQ(TexturePageList, nullptr) << c.message;
  }
}

TEST_F(TimTransTest, ListsWithoutColoursOrPastTheirEnd) {
  list_.blocks = nullptr;
  Tim_Trans(&holder_, 0, 0, 0, 0, 1);
  EXPECT_TRUE(PageAt(600, 0));
  EXPECT_EQ(LastLine().find("Tim_Trans"), std::string::npos);  // no message
  EXPECT_FALSE(BlockAt(16, 501));
  // An index past the end record names no image.
  Tim_Trans(&holder_, 0, 0, 0, 0, 5);
  // The one page left is that of the first call; index 5 added none.
  int pages = 0;
  for (TexturePage* p = TexturePageList; p != nullptr; p = p->next) ++pages;
  EXPECT_EQ(pages, 1);
}

TEST_F(TimTransTest, OnlyTimTransReleasesCoveredPages) {
  Tim_Trans(&holder_, 0, 0, 0, 0, 0);  // (512, 0)
  images_[1].x = 512;                  // the second image over the first
  Tim_TransNoRefresh(&holder_, 0, 0, 0, 0, 1);
  int pages = 0;
  for (TexturePage* p = TexturePageList; p != nullptr; p = p->next) ++pages;
  // Without the refresh both pages stay listed at the same corner.
  EXPECT_EQ(pages, 2);
  // Clears the first half's pages and blocks, so that the count below covers only the two
  // refreshing calls.
  FreeVramBlocks();
  ResetTexturePages();
  Tim_Trans(&holder_, 0, 0, 0, 0, 0);
  Tim_Trans(&holder_, 0, 0, 0, 0, 1);
  pages = 0;
  for (TexturePage* p = TexturePageList; p != nullptr; p = p->next) ++pages;
  EXPECT_EQ(pages, 1);
}

}  // namespace
