/*
 * Fills layers with known quads, draws them into a local packet buffer and ordering table, and
 * reads the linked packets back to check their kind, order and fields. Other tests look straight
 * at the quads and records after a setter. The layers, queue and game state are globals, so the
 * fixture clears them before and after each test. Calling NewFrame within a test swaps in an empty
 * table and rewinds the buffer while layers and queue stay, which is how the tests span several
 * frames.
 */
#include "runtime/draw/sprite_layers.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"

namespace {

class SpriteLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSpriteLayers();
    ResetDeferredPrims();
    ResetGameStateRecords();
    NewFrame();
  }
  void TearDown() override {
    ResetSpriteLayers();
    ResetDeferredPrims();
    ResetGameStateRecords();
  }
  // Earlier packet pointers go stale here, because the next draw writes over the same buffer.
  void NewFrame() {
    SetPacketBuffer(buffer, sizeof buffer);
    CurrentOrderingTable = table;
    for (GsOT_TAG& e : table) setaddr(&e, nullptr);
  }
  // The entry's packets in drawing order.
  std::vector<void*> Chain(int entry) {
    std::vector<void*> out;
    // An entry without packets has a null address and gives an empty vector.
    for (void* p = getaddr(&table[entry]); p != nullptr; p = getaddr(p)) out.push_back(p);
    return out;
  }
  // An owner-filled layer of n quads, quad i a 16 x 16 sprite at x = 16 i showing texels
  // (i, 0)..(i + 16, 16) of a 4-bit page, with its CLUT and colour i.
  void FillLayer(int layer, int n) {
    // The type has to come before the count, since choosing the owner-filled type sets the count
    // to 0.
    SpriteLayerSetType(layer, kLayoutOwnerFilled);
    SpriteLayerSetCount(layer, n);
    for (int i = 0; i < n; ++i) {
      SpriteQuadSetRect(layer, i, 16 * i, 0, 16, 16);
      // The texel size equals the 16 x 16 rectangle, so these quads are emitted as SPRTs; the
      // blend of -1 makes them opaque.
      SpriteQuadSetUV(layer, i, i, 0, 16, 16, 0, -1);
      SpriteQuadSetClut(layer, i, 0, 480);
      SpriteQuadSetColour(layer, i, i, i, i);
    }
    // The tests therefore look for the packets in Chain(7).
    SpriteLayerSetDepth(layer, 7);
  }
  alignas(8) uint8_t buffer[32768] = {};
  GsOT_TAG table[32] = {};
};

// A SPRT is linked with its draw-mode packet after it; the draw mode comes first in the chain.
std::vector<int> SpriteColours(const std::vector<void*>& chain) {
  std::vector<int> out;
  for (void* p : chain) {
    // Dropping bit 1 accepts both 0x64 and 0x66, opaque and semi-transparent sprites, and passes
    // over the draw-mode packets.
    if ((getcode(p) & ~2) == 0x64) out.push_back(static_cast<SPRT*>(p)->r0);
  }
  return out;
}

TEST_F(SpriteLayerTest, QuadsAreEmittedFromTheStartAroundTheCount) {
  FillLayer(2, 5);
  SpriteLayerSetStart(2, 3);
  SpriteLayerDraw(2);
  // The last emitted is drawn first: 3, 4, 0, 1, 2 emitted, the chain reads them backwards.
  EXPECT_EQ(SpriteColours(Chain(7)), (std::vector<int>{2, 1, 0, 4, 3}));
  // Five sprites, each with its own draw-mode packet.
  EXPECT_EQ(Chain(7).size(), 10u);
}

TEST_F(SpriteLayerTest, QuadsWithoutAPaletteAreNotDrawnAndAClutOfZeroWritesNothing) {
  FillLayer(3, 4);
  // Position (0, 0) gives quad 1 a CLUT word of 0, so its colour 1 is absent from the chain.
  SpriteQuadSetClut(3, 1, 0, 0);
  SpriteLayerDraw(3);
  EXPECT_EQ(SpriteColours(Chain(7)), (std::vector<int>{3, 2, 0}));

  // This differs from the stored position and is stored, yet the quads keep the palette from
  // FillLayer.
  SpriteLayerSetClut(3, 0, 0);
  EXPECT_EQ(SpriteLayers[3].quads[0].clut, 480 << 6);
  SpriteLayerSetClut(3, 32, 481);
  // The x of 32 counts in steps of 16, giving 2 in the low bits.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(SpriteLayers[3].quads[i].clut, (481 << 6) | 2);
}

TEST_F(SpriteLayerTest, BlendTurnsOpaqueKeepingTheRateAndBack) {
  FillLayer(2, 2);
  // The layer starts at -8, whose complement 7 is not 2, so the page words are rebuilt along with
  // the semi-transparency bits.
  SpriteLayerSetBlend(2, 2);
  EXPECT_EQ(SpriteLayers[2].blend, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(SpriteLayers[2].quads[i].code & 2, 2);
    EXPECT_EQ((SpriteLayers[2].quads[i].tpage >> 5) & 3, 2);  // the new rate in the page words
  }
  SpriteLayerSetBlend(2, -1);
  // ~2 is -3: opaque, with rate 2 remembered.
  EXPECT_EQ(SpriteLayers[2].blend, -3);
  EXPECT_EQ(SpriteLayers[2].quads[0].code & 2, 0);
  // Restoring the kept rate sets the bits again and leaves the texture words alone.
  SpriteLayers[2].quads[0].tpage = 0x0F;
  SpriteLayerSetBlend(2, 2);
  EXPECT_EQ(SpriteLayers[2].blend, 2);
  EXPECT_EQ(SpriteLayers[2].quads[0].code & 2, 2);
  // The marker 0x0F would have been replaced if the texture coordinates had been rebuilt.
  EXPECT_EQ(SpriteLayers[2].quads[0].tpage, 0x0F);
  // A semi-transparent quad keeps its code bit through the emission.
  SpriteLayerDraw(2);
  // Index 0 is the draw-mode packet; the sprite code 0x64 with bit 1 set is 0x66.
  EXPECT_EQ(getcode(Chain(7)[1]), 0x66);
}

TEST_F(SpriteLayerTest, BackgroundLayersDimWithTheBackground) {
  struct Case {
    int layer;
    uint8_t dim;
    uint8_t option;
    int grey;
  } cases[] = {
      {0, 0, 11, 200},  {0, 1, 11, 138},                   // 25 + 4 x 11 = 69 percent
      {1, 1, 11, 138},  {2, 1, 11, 200}, {1, 1, 20, 170},  // at most 15: 85 percent
      {0, 1, 0xF0, 50},  // a negative option counts as 0: 25 percent
  };
  SetSystemDataDefaults();
  ASSERT_EQ(BackgroundDimOption(), 11);
  for (const Case& c : cases) {
    NewFrame();
    GetControlState()->backgroundDim = c.dim;
    SetOptionByte(kOptBgBrightness, c.option);
    FillLayer(c.layer, 1);
    SpriteQuadSetColour(c.layer, 0, 200, 200, 200);
    SpriteLayerDraw(c.layer);
    ASSERT_EQ(Chain(7).size(), 2u);
    // The grey is 200 scaled by the percentage: 69 gives 138, 85 gives 170 and 25 gives 50. Layer
    // 2 keeps 200 while the background is dimmed.
    EXPECT_EQ(static_cast<SPRT*>(Chain(7)[1])->r0, c.grey) << c.layer << " " << int{c.dim};
    SpriteLayerSetType(c.layer, kLayoutResetLayer);
  }
  ResetSystemData();
}

TEST_F(SpriteLayerTest, UnscaledRectangleBecomesASpriteUnderItsDrawMode) {
  FillLayer(2, 1);
  SpriteQuadSetUV(2, 0, 3968, 286, 16, 16, 0, 1);
  SpriteLayerDraw(2);
  std::vector<void*> chain = Chain(7);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(static_cast<DR_TPAGE*>(chain[0])->code[0], 0xE1000000u | 0x3F);
  auto* s = static_cast<SPRT*>(chain[1]);
  EXPECT_EQ(s->code, 0x66);
  EXPECT_EQ(s->u0, 128);
  EXPECT_EQ(s->v0, 30);
  EXPECT_EQ(s->w, 16);
  EXPECT_EQ(s->h, 16);
  EXPECT_EQ(s->clut, 480 << 6);
}

TEST_F(SpriteLayerTest, ScaledOrTooWideQuadsBecomePolygonsWithBytesOfTexture) {
  FillLayer(2, 1);
  // A 17-pixel width over 16 texels needs scaling, which a SPRT cannot do.
  SpriteQuadSetRect(2, 0, 0, 0, 17, 16);  // one pixel wider than its texels
  SpriteLayerDraw(2);
  ASSERT_EQ(Chain(7).size(), 1u);
  auto* p = static_cast<POLY_FT4*>(Chain(7)[0]);
  EXPECT_EQ(p->code, 0x2C);
  EXPECT_EQ(p->x1, 17);
  EXPECT_EQ(p->u1, 16);

  NewFrame();
  // 300 does not fit the packet's byte and is expected to stop at 255 rather than wrap to 44.
  SpriteQuadSetUV(2, 0, 200, 0, 100, 16, 0, -1);  // u1 = 300
  SpriteQuadSetRect(2, 0, 0, 0, 50, 16);
  SpriteLayerDraw(2);
  p = static_cast<POLY_FT4*>(Chain(7)[0]);
  EXPECT_EQ(getcode(p), 0x2C);
  EXPECT_EQ(p->u0, 200);
  EXPECT_EQ(p->u1, 255);
  EXPECT_EQ(p->u3, 255);
}

TEST_F(SpriteLayerTest, TexturePageAndTexelWordsPerColourMode) {
  struct Case {
    int u, v, w, mode, blend;
    uint16_t tpage;
    int u0, u1, v0;
    bool flipped;
  } cases[] = {
      {3968, 286, 16, 0, 1, 0x3F, 128, 144, 30, false},  // column 15, page row 256, rate 1
      {1920, 0, 64, 1, -1, 0xEF, 0, 64, 0, false},       // 8-bit column 15, opaque: rate 3
      {700, 300, 10, 2, 2, 0x15A, 60, 70, 44, false},    // 16-bit, column 10
      {64, 0, 16, 0, -1, 0x60, 63, 79, 0, true},         // flipped: taken from u - 1
      {150, 0, -20, 1, 0, 0x81, 22, 2, 0, false},        // mirrored inside its page
      {130, 0, -20, 1, 0, 0x80, 130, 110, 0, false},     // mirrored across the page edge
      {10, 0, -20, 1, 0, 0x8F, 138, 118, 0, false},      // mirrored from the page on the left
  };
  for (const Case& c : cases) {
    // No FillLayer is needed: the quad setters check the capacity, so quad 0 can be written while
    // the count is 0.
    SpriteQuad& q = SpriteLayers[2].quads[0];
    if (c.flipped) {
      // Flipped, the left corner holds the higher texel: 63 + 16 = 79 on the left and 63 on the
      // right.
      SpriteQuadSetUVFlipped(2, 0, c.u, c.v, c.w, 16, c.mode, c.blend);
      EXPECT_EQ(q.u0, c.u0 + c.w) << c.u;
      EXPECT_EQ(q.u1, c.u0) << c.u;
    } else {
      SpriteQuadSetUV(2, 0, c.u, c.v, c.w, 16, c.mode, c.blend);
      EXPECT_EQ(q.u0, c.u0) << c.u;
      EXPECT_EQ(q.u1, c.u1) << c.u;
    }
    // For u 700 in 16-bit mode this is 0x100 for the mode, 0x40 for rate 2, 0x10 for the lower
    // page row and column 700 / 64 = 10, together 0x15A.
    EXPECT_EQ(q.tpage, c.tpage) << c.u;
    EXPECT_EQ(q.v0, c.v0) << c.u;
    EXPECT_EQ(q.v2, c.v0 + 16) << c.u;
    EXPECT_EQ(q.u2, q.u0) << c.u;
    EXPECT_EQ(q.u3, q.u1) << c.u;
    EXPECT_EQ(q.code & 2, c.blend >= 0 ? 2 : 0) << c.u;
  }
}

TEST_F(SpriteLayerTest, WaveGridTakesItsPageBaseFromTheLeftEdge) {
  SpriteLayerSetType(2, kLayoutOwnerFilled);
  SpriteLayerSetCount(2, 48);
  int32_t us[63], vs[63];
  for (int k = 0; k < 63; ++k) {
    // The lattice has 9 points per row, so k % 9 is the column and k / 9 the row.
    us[k] = 200 + 10 * (k % 9);  // columns 200, 210, ..
    vs[k] = 256 + 20 * (k / 9);
  }
  us[9] = 100;  // row 1, column 0 lies left of row 0's: its base rules quad 0
  SpriteLayerSetWaveGrid(2, us, vs, 1, 1);
  const SpriteQuad& q0 = SpriteLayers[2].quads[0];
  EXPECT_EQ(q0.u0, 200 - 0);  // base 0 from us[9] = 100
  EXPECT_EQ(q0.u2, 100);
  EXPECT_EQ(q0.u1, 210);
  EXPECT_EQ(q0.u3, 210);
  EXPECT_EQ(q0.v0, 0);
  EXPECT_EQ(q0.v2, 20);
  // 0x80 is 8-bit mode, 0x20 rate 1 and 0x10 the page row at 256; the column is 0 because the base
  // is 0.
  EXPECT_EQ(q0.tpage, 0x80 | 0x20 | 0x10);
  const SpriteQuad& q1 = SpriteLayers[2].quads[1];  // base 128 from us[1] = 210
  // 210 less the base of 128 is 82; base 128 is VRAM x 64, hence page column 1 in the word below.
  EXPECT_EQ(q1.u0, 210 & 0x7F);
  EXPECT_EQ(q1.u1, 220 - 128);
  EXPECT_EQ(q1.u2, 210 & 0x7F);
  EXPECT_EQ(q1.u3, 220 - 128);
  EXPECT_EQ(q1.tpage, 0x80 | 0x20 | 0x10 | 1);
  EXPECT_EQ(q1.code & 2, 2);
}

TEST_F(SpriteLayerTest, OwnersStayWithinTheCapacity) {
  SpriteLayerSetType(5, kLayoutOwnerFilled);
  EXPECT_EQ(SpriteLayerSetCount(5, 10), 2);
  FillLayer(6, 1);
  SpriteQuad before = SpriteLayers[6].quads[0];
  // Layer 5 holds two quads, so indices 2 to 7 must be ignored. Layer 6 is compared afterwards to
  // show that no write spilled over into its first quad.
  for (int q = 2; q < 8; ++q) {
    SpriteQuadSetRect(5, q, 99, 99, 9, 9);
    SpriteQuadSetColour(5, q, 1, 2, 3);
    SpriteQuadSetClut(5, q, 16, 16);
  }
  SpriteQuadSetRect(5, -1, 99, 99, 9, 9);
  EXPECT_EQ(SpriteLayers[6].quads[0].x0, before.x0);
  EXPECT_EQ(SpriteLayers[6].quads[0].clut, before.clut);
  EXPECT_EQ(SpriteLayers[6].quads[0].r, before.r);
}

TEST_F(SpriteLayerTest, ADepthOutsideTheTableDrawsNothing) {
  FillLayer(2, 1);
  for (int depth : {-1, 32, 200}) {
    SpriteLayerSetDepth(2, depth);
    SpriteLayerDraw(2);
  }
  // A cursor still at the start of the buffer means that no packet space was taken for the undrawn
  // quads.
  EXPECT_EQ(PacketCursor, buffer);
  // 31 is the last valid entry, where the sprite and its draw mode appear again.
  SpriteLayerSetDepth(2, 31);
  SpriteLayerDraw(2);
  EXPECT_EQ(Chain(31).size(), 2u);
}

TEST_F(SpriteLayerTest, ColourIsWrittenOnlyWhenItChangesAndLiesInRange) {
  FillLayer(2, 2);
  SpriteLayerSetColour(2, 10, 20, 30);
  EXPECT_EQ(SpriteLayers[2].quads[1].g, 20);
  // Changes one quad behind the layer's back, so that a skipped write can be told from a repeated
  // one.
  SpriteQuadSetColour(2, 1, 1, 1, 1);
  SpriteLayerSetColour(2, 10, 20, 30);  // unchanged: the quad keeps its own colour
  EXPECT_EQ(SpriteLayers[2].quads[1].g, 1);
  SpriteLayerInvalidateColour(2);
  // The same colour as before, written this time because the stored channels are -1.
  SpriteLayerSetColour(2, 10, 20, 30);
  EXPECT_EQ(SpriteLayers[2].quads[1].g, 20);
  SpriteLayerSetColour(2, 300, 0, 0);  // stored, not written
  EXPECT_EQ(SpriteLayers[2].r, 300);
  // One channel out of range holds back all three, so the quad keeps the 10 from the last valid
  // colour.
  EXPECT_EQ(SpriteLayers[2].quads[1].r, 10);
}

TEST_F(SpriteLayerTest, LayerResetAndOwnerTypeClearTheLayer) {
  FillLayer(4, 3);
  SpriteLayerSetParam(4, 2, 77);
  SpriteLayerSetType(4, kLayoutResetLayer);
  const SpriteLayerRecord& l = SpriteLayers[4];
  // Type 19 is a request and is not kept; the layer ends up as type 0.
  EXPECT_EQ(l.type, 0);
  EXPECT_EQ(l.count, 0);
  // The reset of one layer leaves -1 here, unlike ResetSpriteLayers, which sets 0.
  EXPECT_EQ(l.u, -1);
  EXPECT_EQ(l.clutX, -1);
  EXPECT_EQ(l.blend, -8);
  EXPECT_EQ(l.params[2], 0);
  SpriteLayerDraw(4);  // type 0: not drawn
  EXPECT_EQ(PacketCursor, buffer);
}

// Gives the queue tests a suite name of their own on the same fixture.
class DeferredQueueTest : public SpriteLayerTest {};

TEST_F(DeferredQueueTest, APacketQueuedNowIsDrawnInTheNextFrameAtTheBack) {
  FillLayer(2, 1);
  SpriteQuadSetColour(2, 0, 77, 77, 77);
  QueueDeferredSpriteQuad(2, 0);
  // The first flush only moves the entry from state 1 to 0x80.
  FlushDeferredPrims();
  EXPECT_TRUE(Chain(31).empty());  // not in the frame that queued it
  NewFrame();
  // The second flush links the packet and frees its entry, so the third below finds nothing to
  // draw.
  FlushDeferredPrims();
  ASSERT_EQ(Chain(31).size(), 1u);
  auto* p = static_cast<POLY_FT4*>(Chain(31)[0]);
  EXPECT_EQ(getcode(p), 0x2C);
  EXPECT_EQ(p->r0, 77);
  EXPECT_EQ(p->x1, 16);
  EXPECT_EQ(p->clut, 480 << 6);
  NewFrame();
  FlushDeferredPrims();  // drawn once only
  EXPECT_TRUE(Chain(31).empty());
}

TEST_F(DeferredQueueTest, TheSixtyFifthPacketWithinTwoFramesIsDropped) {
  FillLayer(2, 1);
  for (int i = 0; i < 40; ++i) {
    SpriteQuadSetColour(2, 0, i, 0, 0);
    QueueDeferredSpriteQuad(2, 0);
  }
  // These 40 entries are now waiting to be linked and still occupy their places, leaving 24 free
  // for the next loop.
  FlushDeferredPrims();
  NewFrame();
  for (int i = 40; i < 70; ++i) {
    SpriteQuadSetColour(2, 0, i, 0, 0);
    QueueDeferredSpriteQuad(2, 0);
  }
  FlushDeferredPrims();
  // This flush links the first 40 and promotes the 24 that found room, numbers 40 to 63.
  EXPECT_EQ(Chain(31).size(), 40u);
  NewFrame();
  FlushDeferredPrims();
  std::vector<void*> second = Chain(31);
  ASSERT_EQ(second.size(), 24u);
  // Entries are linked in queue order, each at the head, so the last one accepted is at the front
  // of the chain and the first at the back.
  EXPECT_EQ(static_cast<POLY_FT4*>(second.front())->r0, 63);  // 64..69 were dropped
  EXPECT_EQ(static_cast<POLY_FT4*>(second.back())->r0, 40);
}

}  // namespace
