/*
 * Drives the picture drawers into a private packet buffer and a 32-entry ordering table, then
 * reads the linked POLY_FT4 quads back to check positions, texture coordinates, pages and counts.
 * The fixture resets the image directory and the deferred queue before a test and then calls
 * NewFrame, which empties the table and hands the buffer out afresh. Tests call NewFrame again
 * wherever earlier quads must not mix with new ones. Quads obtained before such a call must not be
 * read after it, because their storage is reused.
 */
#include "runtime/draw/image_drawers.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"

namespace {

class ImageDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetImageDirectory();
    ResetDeferredPrims();
    NewFrame();
  }
  // The deferred queue lives outside the fixture, so copies left by a test would otherwise reach
  // whatever runs next.
  void TearDown() override { ResetDeferredPrims(); }
  void NewFrame() {
    SetPacketBuffer(buffer, sizeof buffer);
    CurrentOrderingTable = table;
    // Each entry ends in null instead of leading to its neighbour, so a walk from one entry meets
    // that entry's quads and nothing else.
    for (GsOT_TAG& e : table) setaddr(&e, nullptr);
  }
  // The entry's quads in the order they were linked (the chain read backwards).
  std::vector<POLY_FT4*> Linked(int entry) {
    std::vector<POLY_FT4*> out;
    // Packets are linked at the head, so the walk meets the newest first; inserting each at the
    // front restores the order of emission.
    for (void* p = getaddr(&table[entry]); p != nullptr; p = getaddr(p))
      out.insert(out.begin(), static_cast<POLY_FT4*>(p));
    return out;
  }
  static const ImageDescriptor* Image(const char* name) {
    return GetImageDescriptor(FindImageIndex(name));
  }
  alignas(8) uint8_t buffer[48000] = {};
  GsOT_TAG table[32] = {};
};

// The low four bits of a texture page word count 64-unit steps of VRAM x, and bit 4 selects the
// lower 256 lines.
int PageX(const POLY_FT4* p) {
  return (p->tpage & 0xF) * 64;
}
int PageY(const POLY_FT4* p) {
  return (p->tpage & 0x10) != 0 ? 256 : 0;
}

TEST_F(ImageDrawerTest, TitleColumnsCoverTheScreenInThreeBands) {
  const ImageDescriptor* title = Image("title_25");
  // Three bands of ten columns raise the count from 7 to 37. An 8-bit page is 128 texels wide, so
  // u is 0 or 64 here, u + 64 stays at or below 128, and no column needs the split at 256.
  EXPECT_EQ(DrawBackgroundColumns(7, 31, 128, title), 37);
  std::vector<POLY_FT4*> q = Linked(31);
  ASSERT_EQ(q.size(), 30u);
  EXPECT_EQ(PageX(q[0]), 640);
  EXPECT_EQ(q[0]->u0, 0);
  EXPECT_EQ(q[0]->u1, 64);
  EXPECT_EQ(PageX(q[1]), 640);
  EXPECT_EQ(q[1]->u0, 64);
  EXPECT_EQ(q[1]->u1, 128);
  EXPECT_EQ(PageX(q[2]), 704);
  EXPECT_EQ(q[2]->u0, 0);
  for (int k = 0; k < 30; ++k) {
    const POLY_FT4* p = q[static_cast<size_t>(k)];
    EXPECT_EQ(p->code, 0x2C);
    EXPECT_EQ(p->r0, 128);
    EXPECT_EQ(p->clut, (480 << 6) | (640 >> 4));
    // Bits 7 and 8 of the page word hold the colour mode; 1 is 8-bit.
    EXPECT_EQ((p->tpage >> 7) & 3, 1);
    EXPECT_EQ(p->x0, (k % 10) * 64 - 320) << k;
    EXPECT_EQ(p->x1, p->x0 + 64) << k;
    EXPECT_EQ(p->u2, p->u0);
    EXPECT_EQ(p->v1, p->v0);
  }
  // Band 0: lines 0..255 of the first page row on screen lines -240..15.
  EXPECT_EQ(q[0]->y0, -240);
  EXPECT_EQ(q[0]->y2, 15);
  EXPECT_EQ(q[0]->v0, 0);
  EXPECT_EQ(q[0]->v2, 255);
  EXPECT_EQ(PageY(q[0]), 0);
  // Band 1: the next page row, v 0..224, on lines 16..240.
  EXPECT_EQ(q[10]->y0, 16);
  EXPECT_EQ(q[10]->y2, 240);
  EXPECT_EQ(q[10]->v0, 0);
  EXPECT_EQ(q[10]->v2, 224);
  EXPECT_EQ(PageY(q[10]), 256);
  // Band 2: line 255 alone between lines 15 and 16.
  EXPECT_EQ(q[20]->y0, 15);
  EXPECT_EQ(q[20]->y2, 16);
  EXPECT_EQ(q[20]->v0, 255);
  EXPECT_EQ(q[20]->v2, 255);
  EXPECT_EQ(PageY(q[20]), 0);
}

TEST_F(ImageDrawerTest, FourBitColumnsEndingAtAPageEdgeAreSplit) {
  const ImageDescriptor* backdrop = Image("gslbk_16");
  ASSERT_EQ(backdrop->x, 2560);
  // A 4-bit page holds 256 texels, so the columns at 192 and 448 both start at u 192 and would end
  // at 256. Each becomes two quads in all three bands: 30 + 2 x 3 = 36.
  EXPECT_EQ(DrawBackgroundColumnsAt(0, 30, 100, 5, -3, backdrop), 36);
  std::vector<POLY_FT4*> q = Linked(30);
  ASSERT_EQ(q.size(), 36u);
  // Column c = 192 (u 192): a 63-pixel quad to u 255, then a 1-pixel one at u 255.
  const POLY_FT4* main = q[3];
  const POLY_FT4* strip = q[4];
  EXPECT_EQ(main->u0, 192);
  EXPECT_EQ(main->u1, 255);
  EXPECT_EQ(main->x0, 192 - 320 + 5);
  EXPECT_EQ(main->x1, main->x0 + 63);
  EXPECT_EQ(main->y0, -243);
  EXPECT_EQ(strip->x0, main->x0 + 63);
  EXPECT_EQ(strip->x1, main->x0 + 64);
  EXPECT_EQ(strip->u0, 255);
  EXPECT_EQ(strip->u1, 255);
  // 2752 / 4 = 688, rounded down to a multiple of 64, gives page x 640.
  EXPECT_EQ(PageX(main), (2560 + 192) / 4 & 0xFFC0);
}

TEST_F(ImageDrawerTest, RectanglesAreCutAtColumnsAndPageRows) {
  const ImageDescriptor* title = Image("title_25");
  // Screen corner (-320, -240) is the picture's first texel, so 640 texels from there fall into
  // exactly ten 64-texel columns.
  EXPECT_EQ(DrawImage(0, 31, 128, -320, -240, 640, 52, title), 10);
  std::vector<POLY_FT4*> q = Linked(31);
  ASSERT_EQ(q.size(), 10u);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(q[static_cast<size_t>(k)]->x0, -320 + 64 * k);
    EXPECT_EQ(q[static_cast<size_t>(k)]->x1 - q[static_cast<size_t>(k)]->x0, 64);
    EXPECT_EQ(q[static_cast<size_t>(k)]->y2 - q[static_cast<size_t>(k)]->y0, 52);
  }

  // From picture line 200, 100 lines: 55 lines to v 255, the strip of line 255, 44 lines of
  // the next page row.
  NewFrame();
  EXPECT_EQ(DrawImage(0, 20, 128, -320, -40, 64, 100, title), 3);
  q = Linked(20);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0]->v0, 200);
  EXPECT_EQ(q[0]->v2, 255);
  EXPECT_EQ(q[0]->y0, -40);
  EXPECT_EQ(q[0]->y2, 15);
  EXPECT_EQ(q[1]->v0, 255);
  EXPECT_EQ(q[1]->v2, 255);
  EXPECT_EQ(q[1]->y0, 15);
  EXPECT_EQ(q[1]->y2, 16);
  EXPECT_EQ(q[2]->v0, 0);
  EXPECT_EQ(q[2]->v2, 44);
  EXPECT_EQ(q[2]->y0, 16);
  EXPECT_EQ(q[2]->y2, 60);
  EXPECT_EQ(PageY(q[2]), 256);

  // A 4-bit piece reaching both page edges: the main quad, a column, a line and the corner.
  NewFrame();
  const ImageDescriptor* backdrop = Image("gslbk_16");
  // 192 + 64 and 200 + 56 both come to 256, so both cuts apply and the piece takes four quads.
  EXPECT_EQ(DrawImagePiece(0, 10, 128, 192, 200, 64, 56, 0, 0, backdrop), 4);
  q = Linked(10);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[0]->u1, 255);
  EXPECT_EQ(q[0]->v2, 255);
  EXPECT_EQ(q[1]->u0, 255);
  EXPECT_EQ(q[2]->v0, 255);
  EXPECT_EQ(q[3]->x0, q[0]->x1);
  EXPECT_EQ(q[3]->y0, q[0]->y2);
  EXPECT_EQ(q[3]->x1, q[0]->x1 + 1);

  NewFrame();
  // An empty or negative size hands the count back unchanged, not -1, so a caller's running total
  // survives it.
  EXPECT_EQ(DrawImage(3, 10, 128, 0, 0, 0, 40, title), 3);
  EXPECT_EQ(DrawImage(3, 10, 128, 0, 0, 40, -1, title), 3);
  EXPECT_TRUE(Linked(10).empty());
}

TEST_F(ImageDrawerTest, TheCountIsABudgetOfTheRectangleDrawers) {
  const ImageDescriptor* title = Image("title_25");
  struct Case {
    int count;
    int w;
    int expected;
    size_t drawn;
  } plain[] = {
      {256, 64, -1, 0},  {-1, 64, -1, 0}, {255, 64, 256, 1},  // one piece may pass 255
      {255, 128, -1, 1},                                      // the second is refused
      {250, 640, -1, 6},
  };
  // These rectangles need one quad per 64-texel column. Starting at 250, pieces are accepted at
  // counts 250 to 255, which draws six; the seventh sees 256 and turns the result into -1, while
  // the six stay linked.
  for (const Case& c : plain) {
    NewFrame();
    EXPECT_EQ(DrawImageTiledEx(c.count, 31, 128, -320, -240, c.w, 52, 0, 0, title), c.expected)
        << c.count << " " << c.w;
    EXPECT_EQ(Linked(31).size(), c.drawn) << c.count << " " << c.w;
  }
  NewFrame();
  EXPECT_EQ(DrawImagePiece(300, 31, 128, 0, 0, 64, 52, 0, 0, title), -1);
  EXPECT_TRUE(Linked(31).empty());
  // The deferred drawer tests the count once, then draws every piece.
  EXPECT_EQ(DrawImageDeferred(256, 31, 128, -320, -240, 640, 52, title), -1);
  // Entry 31 was left empty by the refused call above, so the ten quads counted below all come
  // from this one.
  EXPECT_EQ(DrawImageDeferredEx(250, 31, 128, -320, -240, 640, 52, 0, 0, title), 260);
  EXPECT_EQ(Linked(31).size(), 10u);
  // The deferred piece drawer has no budget test at all, so even 999 is simply raised by one.
  EXPECT_EQ(DrawImageDeferredPiece(999, 30, 128, 0, 0, 64, 52, 0, 0, title), 1000);
}

TEST_F(ImageDrawerTest, TheDrawOffsetMovesPiecesNotTexels) {
  const ImageDescriptor* title = Image("title_25");
  DrawImageTiledEx(0, 31, 128, -320, -240, 640, 52, 0, 0, title);
  std::vector<POLY_FT4*> still = Linked(31);
  // A second table entry keeps the two runs apart. NewFrame would not do here, since it would let
  // the moved quads overwrite the ones `still` points to.
  DrawImageTiledEx(0, 30, 128, -320, -240, 640, 52, 640, 0, title);
  std::vector<POLY_FT4*> moved = Linked(30);
  ASSERT_EQ(moved.size(), still.size());
  for (size_t k = 0; k < moved.size(); ++k) {
    EXPECT_GE(moved[k]->x0, 320) << k;
    EXPECT_EQ(moved[k]->x0, still[k]->x0 + 640);
    EXPECT_EQ(moved[k]->u0, still[k]->u0);
    EXPECT_EQ(moved[k]->tpage, still[k]->tpage);
  }
}

TEST_F(ImageDrawerTest, ADeferredPieceIsDrawnNowAndAgainInTheNextFrame) {
  const ImageDescriptor* title = Image("title_25");
  EXPECT_EQ(DrawImageDeferred(0, 12, 90, -320, -240, 64, 52, title), 1);
  ASSERT_EQ(Linked(12).size(), 1u);
  // Copied by value because NewFrame reuses the buffer this quad lies in.
  POLY_FT4 now = *Linked(12)[0];
  // A flush in the same frame must not bring the copy out yet. It appears at the flush after
  // NewFrame, and in entry 31 although the piece was drawn into entry 12.
  FlushDeferredPrims();
  EXPECT_TRUE(Linked(31).empty());
  NewFrame();
  FlushDeferredPrims();
  ASSERT_EQ(Linked(31).size(), 1u);
  const POLY_FT4* again = Linked(31)[0];
  EXPECT_EQ(again->x0, now.x0);
  EXPECT_EQ(again->v2, now.v2);
  EXPECT_EQ(again->r0, 90);
  EXPECT_EQ(again->tpage, now.tpage);
}

TEST_F(ImageDrawerTest, AnIndexOutsideTheTableOrNoPictureDrawsNothing) {
  const ImageDescriptor* title = Image("title_25");
  EXPECT_EQ(DrawBackgroundColumns(4, 32, 128, title), 4);
  EXPECT_EQ(DrawImage(4, -1, 128, 0, 0, 64, 64, title), 4);
  EXPECT_EQ(DrawImageDeferred(4, 40, 128, 0, 0, 64, 64, title), 4);
  EXPECT_EQ(DrawImage(4, 31, 128, 0, 0, 64, 64, nullptr), 4);
  // With a valid table index the count can stay at 4 only if the lookup returns null for 164.
  EXPECT_EQ(DrawBackgroundColumns(4, 31, 128, GetImageDescriptor(164)), 4);
  // The cursor still at the start shows that no packet was even allocated, which an empty chain
  // alone would not prove.
  EXPECT_EQ(PacketCursor, buffer);
}

}  // namespace
