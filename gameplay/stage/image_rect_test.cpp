/*
 * Checks DrawImageRect through the packets it leaves behind. The fixture points the packet cursor
 * and the ordering table at its own memory, Place gives one directory picture a size and position,
 * and the tests read the quads back in the order they were written.
 */
#include "gameplay/stage/image_rect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pc_psx/gpu_packets.h"
#include "pc_psx/system_stubs.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"

namespace {

constexpr int kImage = 220;  // any directory picture; the tests give it their own place

// Owns the memory that the draw code reaches through two globals. TearDown clears both globals
// before the members they point into are destroyed.
class ImageRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetImageDirectory();
    packets.assign(sizeof(POLY_FT4) * 16, 0);
    std::memset(table, 0, sizeof table);
    for (GsOT_TAG& t : table) termPrim(&t);
    PacketCursor = packets.data();
    CurrentOrderingTable = table;
  }
  void TearDown() override {
    PacketCursor = nullptr;
    CurrentOrderingTable = nullptr;
    ResetImageDirectory();
  }
  void Place(int mode, int x, int y, int w, int h) {
    ImageDescriptor* d = GetImageDescriptor(kImage);
    d->colourMode = static_cast<uint8_t>(mode);
    d->x = static_cast<int16_t>(x);
    d->y = static_cast<int16_t>(y);
    d->w = static_cast<int16_t>(w);
    d->h = static_cast<int16_t>(h);
    d->clutX = 16;
    d->clutY = 490;
  }
  // The cursor moves on by one POLY_FT4 for each quad, so its distance from the start counts them.
  int Count() const { return static_cast<int>((PacketCursor - packets.data()) / sizeof(POLY_FT4)); }
  const POLY_FT4& Quad(int i) const { return reinterpret_cast<const POLY_FT4*>(packets.data())[i]; }

  std::vector<uint8_t> packets;
  GsOT_TAG table[32];
};

// A piece: screen x0..x1 and y0..y1, the texels it samples and its page.
struct Piece {
  // The screen edges x1 and y1 lie one past the piece, while u1 and v1 are the last texel inside
  // it: 128 texels from 0 end at 127.
  int x0, x1, y0, y1, u0, u1, v0, v1, pageX, pageY;
};
struct Case {
  const char* what;
  int mode, x, y, w, h;  // the picture
  int sx, sy, sw, sh;    // the screen rectangle
  std::vector<Piece> pieces;
};

TEST_F(ImageRectTest, PiecesFollowThePagesAndShareTheRectangle) {
  const Case cases[] = {
      {"a 4-bit picture in one page, halved",
       0,
       1792,
       0,
       256,
       80,
       -80,
       8,
       128,
       40,
       {{-80, 48, 8, 48, 0, 255, 0, 79, 448, 0}}},
      {"an 8-bit picture over two pages",
       1,
       640,
       64,
       256,
       64,
       -120,
       -60,
       240,
       48,
       {{-120, 0, -60, -12, 0, 127, 64, 127, 320, 0}, {0, 120, -60, -12, 0, 127, 64, 127, 384, 0}}},
      {"a start inside a page",
       1,
       700,
       0,
       100,
       20,
       0,
       0,
       200,
       20,
       {{0, 136, 0, 20, 60, 127, 0, 19, 320, 0}, {136, 200, 0, 20, 0, 31, 0, 19, 384, 0}}},
      {"a picture over a page row",
       2,
       70,
       200,
       40,
       100,
       0,
       0,
       40,
       50,
       {{0, 40, 0, 28, 6, 45, 200, 255, 64, 0}, {0, 40, 28, 50, 6, 45, 0, 43, 64, 256}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rewinds the cursor and clears the packets, so that Count and Quad start from zero for each
    // case.
    SetUp();
    Place(c.mode, c.x, c.y, c.w, c.h);
    DrawImageRect(kImage, c.sx, c.sy, c.sw, c.sh, 5, 128, 0);
    ASSERT_EQ(Count(), static_cast<int>(c.pieces.size()));
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      const Piece& p = c.pieces[i];
      const POLY_FT4& q = Quad(static_cast<int>(i));
      EXPECT_EQ(q.code, 0x2C) << i;
      EXPECT_EQ(q.x0, p.x0) << i;
      EXPECT_EQ(q.x3, p.x1) << i;
      EXPECT_EQ(q.y0, p.y0) << i;
      EXPECT_EQ(q.y3, p.y1) << i;
      EXPECT_EQ(q.u0, p.u0) << i;
      EXPECT_EQ(q.u3, p.u1) << i;
      EXPECT_EQ(q.v0, p.v0) << i;
      EXPECT_EQ(q.v3, p.v1) << i;
      EXPECT_EQ(q.tpage, GetTPage(c.mode, 0, p.pageX, p.pageY)) << i;
      EXPECT_EQ(q.clut, GetClut(16, 490)) << i;
      EXPECT_EQ(q.r0, 128) << i;
    }
  }
}

TEST_F(ImageRectTest, FlagOneAddsAndTheBrightnessTints) {
  Place(0, 1792, 0, 256, 80);
  DrawImageRect(kImage, 0, 0, 160, 60, 3, 40, 1);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Quad(0).code, 0x2E) << "semi-transparent";
  // Bits 5 and 6 of a texture page word hold the blend rate.
  EXPECT_EQ((Quad(0).tpage >> 5) & 3, 1) << "the additive rate";
  EXPECT_EQ(Quad(0).g0, 40);
  // Linked into its depth's entry.
  EXPECT_EQ(getaddr(&table[3]), &Quad(0));
}

TEST_F(ImageRectTest, NothingForAnUnknownPictureAnEmptyRectangleOrABadDepth) {
  Place(1, 640, 0, 256, 64);
  DrawImageRect(0, 0, 0, 100, 100, 1, 128, 0);
  DrawImageRect(5000, 0, 0, 100, 100, 1, 128, 0);
  DrawImageRect(kImage, 0, 0, 0, 100, 1, 128, 0);
  DrawImageRect(kImage, 0, 0, 100, -4, 1, 128, 0);
  DrawImageRect(kImage, 0, 0, 100, 100, 32, 128, 0);
  DrawImageRect(kImage, 0, 0, 100, 100, -1, 128, 0);
  // Now the rectangle and depth are in range and the picture itself has no width.
  Place(1, 640, 0, 0, 64);
  DrawImageRect(kImage, 0, 0, 100, 100, 1, 128, 0);
  // Nothing rewinds the cursor between the calls, so one count covers them all.
  EXPECT_EQ(Count(), 0);
}

}  // namespace
