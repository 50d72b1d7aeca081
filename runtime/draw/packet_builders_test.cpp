/*
 * Checks the packet builders field by field and the order in which their packets hang in an entry.
 * The fixture gives each test its own packet buffer and ordering table through the shared globals.
 * A test then calls a builder and reads back the packet, the moved cursor, or the chain of the
 * entry.
 */
#include "runtime/draw/packet_builders.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PacketBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both globals must be set before a builder runs: without a table or a buffer it would return
    // null, and the tests read the packet without checking for that.
    SetPacketBuffer(buffer, sizeof buffer);
    CurrentOrderingTable = table;
  }
  // The entry's packets in drawing order.
  std::vector<void*> Chain(int entry) {
    std::vector<void*> out;
    // The table is zeroed and not chained with ClearOTagR, so a walk ends with the last packet of
    // its own entry and an unused entry gives an empty list.
    for (void* p = getaddr(&table[entry]); p != nullptr; p = getaddr(p)) out.push_back(p);
    return out;
  }
  // Packets are built in place here, so the array is aligned more strictly than its byte type
  // requires.
  alignas(8) uint8_t buffer[4096] = {};
  GsOT_TAG table[32] = {};
};

TEST_F(PacketBuilderTest, SpriteQuadFillsCornersUVsAndWords) {
  POLY_FT4* p =
      AddSpriteQuad(-10, 20, 30, 40, 704, 256, 16, 480, 200, 5, 100, 8, 128, 64, 255, 3, 0);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(p), buffer);
  EXPECT_EQ(PacketCursor, buffer + sizeof(POLY_FT4));
  EXPECT_EQ(p->code, 0x2C);
  EXPECT_EQ(p->r0, 128);
  EXPECT_EQ(p->g0, 64);
  EXPECT_EQ(p->b0, 255);
  EXPECT_EQ(p->x0, -10);
  EXPECT_EQ(p->y0, 20);
  EXPECT_EQ(p->x1, 20);
  EXPECT_EQ(p->y1, 20);
  EXPECT_EQ(p->x2, -10);
  EXPECT_EQ(p->y2, 60);
  EXPECT_EQ(p->x3, 20);
  EXPECT_EQ(p->y3, 60);
  EXPECT_EQ(p->u0, 200);
  EXPECT_EQ(p->u1, 43);  // 200 + 100 - 1 wraps
  EXPECT_EQ(p->v0, 5);
  EXPECT_EQ(p->v2, 12);
  EXPECT_EQ(p->u3, 43);
  EXPECT_EQ(p->v3, 12);
  // The CLUT word is y << 6 | x >> 4: 480 * 64 + 1 = 0x7801.
  EXPECT_EQ(p->clut, 0x7801);
  EXPECT_EQ(p->tpage, 0x1B);  // column 11 and the page-row bit
  EXPECT_EQ(Chain(3), std::vector<void*>{p});
}

TEST_F(PacketBuilderTest, MirroredQuadTurnsTheTexture) {
  // The width of 256 is the largest that still fits the byte coordinates: its last texel is 0 +
  // 256 - 1 = 255. After the turn, the top left corner shows texel (255, 15).
  POLY_FT4* p = AddSpriteQuadMirrored(0, 0, 16, 16, 0, 0, 0, 0, 0, 0, 256, 16, 128, 128, 128, 0, 2);
  EXPECT_EQ(p->u0, 255);
  EXPECT_EQ(p->v0, 15);
  EXPECT_EQ(p->u1, 0);
  EXPECT_EQ(p->v1, 15);
  EXPECT_EQ(p->u2, 255);
  EXPECT_EQ(p->v2, 0);
  EXPECT_EQ(p->u3, 0);
  EXPECT_EQ(p->v3, 0);
  EXPECT_EQ(p->tpage, 2 << 7);
}

TEST_F(PacketBuilderTest, TexturePageRateOnlyWithTheSignBit) {
  // The first two cases differ only in the sign bit, which lets the rate through. The fourth
  // combines column 15, y bit 9 as 0x800 and colour mode 1 as 0x80 into 0x88F.
  struct Case {
    int x, y;
    int32_t mode;
    uint16_t word;
  } cases[] = {{0, 0, 0x10, 0x00},
               {0, 0, static_cast<int32_t>(0x80000010u), 0x20},
               {0, 0, static_cast<int32_t>(0x80000012u), 0x120},
               {960, 512, 1, 0x88F},
               {704, 256, 0, 0x1B}};
  for (const Case& c : cases) EXPECT_EQ(SpriteQuadTPage(c.x, c.y, c.mode), c.word);
}

TEST_F(PacketBuilderTest, NegativeIndexGivesSemiTransparentCodesInTheSameEntry) {
  // The sign bit is set and the entry is 5, so the packets must land in entry 5 with the
  // semi-transparent codes.
  const int32_t index = static_cast<int32_t>(0x80000005u);
  POLY_FT4* q = AddSpriteQuad(0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, index, 0);
  TILE* t = AddTile(0, 0, 1, 1, 0, 0, 0, 128, index);
  SPRT* s = AddSprt(0, 0, 1, 1, 0, 0, 0, 0, 128, index);
  AddDrawTPage(0x1B, index);
  // AddDrawTPage returns nothing, so its packet is found as the last one before the cursor.
  auto* d = reinterpret_cast<DR_TPAGE*>(PacketCursor - sizeof(DR_TPAGE));
  EXPECT_EQ(q->code, 0x2E);
  EXPECT_EQ(t->code, 0x62);
  EXPECT_EQ(s->code, 0x66);
  EXPECT_EQ(d->code[0], 0xE100001Bu);
  EXPECT_EQ(getcode(d), 0xE1);
  // Linked last, drawn first.
  EXPECT_EQ(Chain(5), (std::vector<void*>{d, s, t, q}));
  EXPECT_EQ(Chain(0).size(), 0u);
}

TEST_F(PacketBuilderTest, TileBrightnessScalesTheColour) {
  struct Case {
    int brightness;
    uint8_t r, g, b;
  } cases[] = {
      {128, 200, 100, 2}, {64, 100, 50, 1}, {0, 0, 0, 0}, {256, 0, 0, 0}, {255, 142, 199, 3}};
  for (const Case& c : cases) {
    TILE* t = AddTile(1, 2, 3, 4, 200, 100, 2, c.brightness, 7);
    EXPECT_EQ(t->r0, c.r) << c.brightness;
    EXPECT_EQ(t->g0, c.g) << c.brightness;
    EXPECT_EQ(t->b0, c.b) << c.brightness;
    EXPECT_EQ(t->w, 3);
    EXPECT_EQ(t->h, 4);
  }
}

TEST_F(PacketBuilderTest, SprtCarriesGreyAndClut) {
  // Entry 31 is the last one in the table, so this also covers the upper bound of the range test.
  SPRT* s = AddSprt(-160, -120, 64, 32, 8, 9, 960, 511, 90, 31);
  EXPECT_EQ(s->r0, 90);
  EXPECT_EQ(s->g0, 90);
  EXPECT_EQ(s->b0, 90);
  EXPECT_EQ(s->x0, -160);
  EXPECT_EQ(s->u0, 8);
  EXPECT_EQ(s->v0, 9);
  // CLUT columns are counted in steps of 16, so x 960 becomes 60.
  EXPECT_EQ(s->clut, (511 << 6) | 60);
  EXPECT_EQ(s->w, 64);
  EXPECT_EQ(Chain(31), std::vector<void*>{s});
}

// Within its entry the marker is walked after what is linked later and before what was linked
// earlier: the earlier packets (and all nearer entries) draw in front of the 3D scene.
TEST_F(PacketBuilderTest, FrontOf3DMarkerSplitsItsEntry) {
  SPRT* inFront = AddSprt(0, 0, 8, 8, 0, 0, 0, 0, 128, 27);
  AddFrontOf3DMarker(27);
  SPRT* behind = AddSprt(0, 0, 8, 8, 0, 0, 0, 0, 128, 27);
  const std::vector<void*> chain = Chain(27);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0], behind);
  EXPECT_EQ(getcode(chain[1]), 0xFF);
  EXPECT_EQ(chain[2], inFront);
  // The marker takes only a bare P_TAG from the buffer, between the two sprites.
  EXPECT_EQ(PacketCursor, buffer + 2 * sizeof(SPRT) + sizeof(P_TAG));
}

}  // namespace
