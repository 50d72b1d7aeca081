/*
 * Runs the builders against a captured ordering table and reads the packets back as the GPU would
 * walk them. Chain(slot) lists a slot in drawing order, so the packet added last comes first and
 * back() is the one added first. Tests that loop over cases or frames clear table_ before
 * building, so that a chain holds the packets of one round.
 */
#include "runtime/draw/prim_builders.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/draw/testdata/packet_capture.h"

namespace {

using testsupport::Packet;

// Adds to the capture fixture a reset of the wipe counter, a global that would otherwise carry its
// value into the next test.
class PrimBuildersTest : public testsupport::PacketCaptureTest {
 protected:
  void TearDown() override {
    ResetShutterWipe();
    PacketCaptureTest::TearDown();
  }
  // Reinterprets the packet's bytes without checking its kind, as does G3, so the caller has to
  // know which shape it built.
  static const POLY_G4& G4(const Packet& k) { return *reinterpret_cast<const POLY_G4*>(k.p); }
  static const POLY_G3& G3(const Packet& k) { return *reinterpret_cast<const POLY_G3*>(k.p); }
  // Red is the low byte, as in the builders' colour words: (64, 128, 128) gives 0x808040.
  static uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return r | g << 8 | b << 16; }
};

TEST_F(PrimBuildersTest, ColourCodeTakesTheKindsCodeAndFlags) {
  struct Case {
    uint32_t rgb;
    int semi, kind;
    uint32_t word;
  };
  // For example, 0x808080 with semi on kind 2 is 0x2C with both flag bits, 0x2F. 0x7F8080 is one
  // step off the exact grey, so kind 7 gets the semi-transparent bit alone, 0x62.
  const Case cases[] = {
      {0x808080, 0, 0, 0x65808080}, {0x808080, 1, 2, 0x2F808080},
      {0x7F8080, 1, 7, 0x627F8080}, {0xFF808080, 0, 0, 0x65808080},  // top byte ignored
      {0x000000, 0, 6, 0x38000000}, {0x102030, 0, 11, 0x5C102030},
      {0x102030, 0, 12, 0},         {0x102030, 1, -1, 0},  // no such kind: nothing to draw
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakePrimColourCode(c.rgb, c.semi, c.kind), c.word) << c.kind << " " << c.rgb;
}

TEST_F(PrimBuildersTest, DrawModeWordsByPlaceDepthAndBlend) {
  AddDrawTPageAt(640, 256, 3, 1);
  AddDrawModePrim(896, 0, 3, 0);
  // Blend 6 is 2 in two bits, so the word holds 0x200 for dithering, 0x40 for the blend, 1 for the
  // page column and 0x800 for y bit 9: 0xA41.
  AddDrawTPageAt(64, 512, 3, 6);  // the blend is taken in two bits, VRAM y bit 9 moves to bit 11
  AddQuarterBlendModePrim(3);
  std::vector<uint32_t> words;
  for (const Packet& k : Chain(3)) {
    ASSERT_TRUE(k.IsDrawMode());
    // DrawModeWord is compared without the command byte elsewhere in these tests, so the byte is
    // put back to compare whole words.
    words.push_back(k.DrawModeWord() | 0xE1000000u);
  }
  // Reverse order of the calls. The last entry belongs to the first call: column 640 / 64 = 10,
  // 0x10 for y 256, 0x20 for blend 1 and 0x200 for dithering make 0x23A.
  EXPECT_EQ(words, (std::vector<uint32_t>{0xE1000060, 0xE1000A41, 0xE100028E, 0xE100023A}));
}

TEST_F(PrimBuildersTest, SlotsDrawInReverseOrderAndASpriteFollowsItsDrawMode) {
  // u and v are deliberately wider than a byte, to show that the high part is dropped.
  SpritePrimParams s{-20,   10,    32,     16, MakePrimColourCode(0x808080, 0, kPrimSprt),
                     0x1C3, 0x2A5, 0x7801, 5};
  SPRT* sprite = AddSpritePrim(s);
  ASSERT_NE(sprite, nullptr);
  // Added after the sprite to the same slot, which makes it the packet in force when the sprite is
  // drawn.
  AddDrawTPageAt(768, 0, 5, 0);
  const std::vector<Packet> chain = Chain(5);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_TRUE(chain[0].IsDrawMode());
  // Dithering 0x200 plus page column 768 / 64 = 12.
  EXPECT_EQ(chain[0].DrawModeWord(), 0x20Cu);
  ASSERT_TRUE(chain[1].IsSprt());
  const SPRT& p = chain[1].Sprt();
  EXPECT_EQ(p.code, 0x65);
  EXPECT_EQ(p.r0, 0x80);
  EXPECT_EQ(p.x0, -20);
  EXPECT_EQ(p.y0, 10);
  EXPECT_EQ(p.w, 32);
  EXPECT_EQ(p.h, 16);
  EXPECT_EQ(p.u0, 0xC3);  // low bytes of u and v
  EXPECT_EQ(p.v0, 0xA5);
  EXPECT_EQ(p.clut, 0x7801);
}

TEST_F(PrimBuildersTest, OnlySemiTransparentShapesAddTheirBlendRule) {
  struct Case {
    const char* name;
    bool semi;
    uint8_t drawModeFlag;
    size_t packets;
  };
  const Case cases[] = {
      {"opaque, flag set", false, 1, 1},
      {"semi, flag set", true, 1, 2},
      {"semi, flag clear", true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the slots between cases; without it the chains would grow and the packet counts
    // below would fail.
    std::memset(table_, 0, sizeof table_);
    // Blend 3 in the rectangle and 1 in the triangle below give different words, 0x260 and 0x220,
    // so a mix-up of the two would show.
    RectPrimParams r{1, 2, 3, 4, MakePrimColourCode(0x404040, c.semi, kPrimTile), 3, 9};
    ASSERT_NE(AddRectPrim(r), nullptr);
    // The rectangle always gets its rule when blended; the flag is the triangles' own.
    const size_t rectPackets = c.semi ? 2u : 1u;
    ASSERT_EQ(Chain(9).size(), rectPackets);
    if (c.semi) {
      EXPECT_EQ(Chain(9)[0].DrawModeWord(), 0x260u);
    }

    TriPrimParams t{0,
                    0,
                    10,
                    0,
                    0,
                    10,
                    MakePrimColourCode(0x202020, c.semi, kPrimPolyG3),
                    0xAA112233,
                    0xBB445566,
                    10,
                    1,
                    c.drawModeFlag};
    ASSERT_NE(AddGouraudTriPrim(t), nullptr);
    const std::vector<Packet> chain = Chain(10);
    ASSERT_EQ(chain.size(), c.packets);
    if (c.packets == 2) {
      EXPECT_EQ(chain[0].DrawModeWord(), 0x220u);
    }
    // back() is the triangle whether or not a draw mode was linked in front of it.
    const POLY_G3& g = G3(chain.back());
    // The vertex colours are copied whole, their top bytes too.
    uint32_t c1, c2;
    std::memcpy(&c1, &g.r1, 4);
    std::memcpy(&c2, &g.r2, 4);
    EXPECT_EQ(c1, 0xAA112233u);
    EXPECT_EQ(c2, 0xBB445566u);
    EXPECT_EQ(g.x1, 10);
    EXPECT_EQ(g.y2, 10);
  }
}

TEST_F(PrimBuildersTest, SpriteQuadRecordCornersAndEightBitTexelSums) {
  // Chosen so that both texture sums pass 255: 200 + 100 wraps to 44 and 250 + 10 wraps to 4,
  // while the screen corners add up plainly to 92 and 54.
  SpriteQuadParams q{
      -8,     4,    100, 50, 200, 250, 100, 10, MakePrimColourCode(0x808080, 1, kPrimPolyFT4),
      0x7802, 0x8A, 2};
  ASSERT_NE(AddSpriteQuadRecord(q), nullptr);
  const std::vector<Packet> chain = Chain(2);
  // A single packet although the quad is semi-transparent, as its page word travels with it.
  ASSERT_EQ(chain.size(), 1u);
  const POLY_FT4& p = chain[0].Quad();
  EXPECT_EQ(p.code, 0x2F);
  EXPECT_EQ((std::vector<int>{p.x0, p.y0, p.x1, p.y1, p.x2, p.y2, p.x3, p.y3}),
            (std::vector<int>{-8, 4, 92, 4, -8, 54, 92, 54}));
  EXPECT_EQ((std::vector<int>{p.u0, p.v0, p.u1, p.v1, p.u2, p.v2, p.u3, p.v3}),
            (std::vector<int>{200, 250, 44, 250, 200, 4, 44, 4}));
  EXPECT_EQ(p.clut, 0x7802);
  EXPECT_EQ(p.tpage, 0x8A);
}

// Packets a builder must not write: out of the slots, without a code, past the buffer.
TEST_F(PrimBuildersTest, BadSlotsKindsAndFullBuffersDropThePacket) {
  const uint32_t tile = MakePrimColourCode(0, 1, kPrimTile);
  // One below the range, one past it and one far out. The rectangle's 16-bit slot field turns
  // 40000 into a negative number, while the quad's 32-bit field keeps it, so both bounds are
  // exercised.
  for (int slot : {-1, 32, 40000}) {
    RectPrimParams r{0, 0, 8, 8, tile, 0, static_cast<int16_t>(slot)};
    EXPECT_EQ(AddRectPrim(r), nullptr) << slot;
    SpriteQuadParams q{};
    q.colourCode = MakePrimColourCode(0x808080, 0, kPrimPolyFT4);
    q.otSlot = slot;
    EXPECT_EQ(AddSpriteQuadRecord(q), nullptr) << slot;
    AddDrawTPageAt(0, 0, slot, 0);
    AddQuarterBlendModePrim(slot);
  }
  // Kind 12 yields a zero word, so the packet is refused although slot 4 is valid.
  RectPrimParams badKind{0, 0, 8, 8, MakePrimColourCode(0, 0, 12), 0, 4};
  EXPECT_EQ(AddRectPrim(badKind), nullptr);
  // A refusal must come before any buffer space is taken.
  EXPECT_EQ(BytesUsed(), 0u);
  EXPECT_TRUE(All().empty());

  // The frame's own buffer: a blended rectangle needs its tile and its draw mode.
  uint8_t* const end = PacketBuffers[1] + kPacketBufferSize;
  SetPacketBuffer(PacketBuffers[1], kPacketBufferSize);
  // Four bytes short of a tile with its draw mode: the tile would fit alone, yet the pair must be
  // refused as a whole.
  PacketCursor = end - (sizeof(TILE) + sizeof(DR_TPAGE) - 4);
  RectPrimParams r{0, 0, 8, 8, tile, 0, 4};
  const uint32_t dropped = DroppedPackets;
  EXPECT_EQ(AddRectPrim(r), nullptr);
  // The refused pair counts as one drop, and the cursor and the slot stay as they were.
  EXPECT_EQ(DroppedPackets, dropped + 1);
  EXPECT_EQ(PacketCursor, end - (sizeof(TILE) + sizeof(DR_TPAGE) - 4));
  EXPECT_TRUE(Chain(4).empty());
  // An exact fit must succeed and leave the cursor on the buffer's end.
  PacketCursor = end - (sizeof(TILE) + sizeof(DR_TPAGE));
  EXPECT_NE(AddRectPrim(r), nullptr);
  EXPECT_EQ(PacketCursor, end);
  EXPECT_EQ(Chain(4).size(), 2u);
  // With no bytes left even a lone draw mode is dropped and counted.
  AddQuarterBlendModePrim(4);
  EXPECT_EQ(PacketCursor, end);
  EXPECT_EQ(DroppedPackets, dropped + 2);

  // The first buffer's end is its own, wherever the second lies.
  SetPacketBuffer(PacketBuffers[0], kPacketBufferSize);
  // Room for exactly one blended rectangle, so the second call is refused at this buffer's own
  // end.
  PacketCursor = PacketBuffers[0] + kPacketBufferSize - sizeof(TILE) - sizeof(DR_TPAGE);
  EXPECT_NE(AddRectPrim(r), nullptr);
  EXPECT_EQ(AddRectPrim(r), nullptr);

  // With no buffer at all the builders refuse too.
  SetPacketBuffer(nullptr, 0);
  EXPECT_EQ(AddRectPrim(r), nullptr);
  AddQuarterBlendModePrim(4);
  // The two blended rectangles that succeeded, one in each buffer, at two packets apiece.
  EXPECT_EQ(Chain(4).size(), 4u);
}

// The bar wipe, call by call after a reset: the tiles it draws and its result.
TEST_F(PrimBuildersTest, BarWipeByCounter) {
  struct Frame {
    int call;  // 1-based, after the reset
    size_t bars;
    int firstLeft, firstWidth;  // the leftmost bar drawn
    bool done;
  };
  // Call n works with counter n - 1. On call 12 bar 0 is skipped at 22 wide, so the leftmost is
  // bar 1, 20 wide from -300. On call 46 bar 34 is the skipped one, which signals the end; by call
  // 47 it is 24 wide and all 35 are drawn.
  const Frame frames[] = {
      {1, 0, 0, 0, false},       {2, 1, -311, 2, false},    {3, 2, -312, 4, false},
      {12, 10, -300, 20, false},  // bar 0 is 22 wide on this frame and left out
      {13, 11, -322, 24, false}, {45, 34, -354, 88, false}, {46, 34, -355, 90, true},
      {47, 35, -356, 92, false},
  };
  ResetShutterWipe();
  int call = 0;
  for (const Frame& f : frames) {
    bool done = false;
    // Steps through the calls between two listed frames as well; clearing the table before each
    // step leaves just the latest frame's bars in slot 27.
    while (call < f.call) {
      std::memset(table_, 0, sizeof table_);
      done = StepShutterWipe();
      ++call;
    }
    SCOPED_TRACE(f.call);
    const std::vector<Packet> bars = Chain(27);
    EXPECT_EQ(bars.size(), f.bars);
    EXPECT_EQ(done, f.done);
    // The first call draws nothing, and back() on an empty vector would be undefined.
    if (bars.empty()) continue;
    // The first bar added is drawn last.
    const TILE& first = bars.back().Tile();
    EXPECT_EQ(first.code, 0x60);
    EXPECT_EQ(first.x0, f.firstLeft);
    EXPECT_EQ(first.w, f.firstWidth);
    EXPECT_EQ(first.y0, -240);
    EXPECT_EQ(first.h, 480);
  }
}

// The curtain by level: each quad's left and right edges and its left and right colours.
TEST_F(PrimBuildersTest, FadeCurtainByLevel) {
  struct Quad {
    int left, top, right, bottom;
    uint32_t leftRgb, rightRgb;
  };
  const uint32_t tint = Rgb(64, 128, 128);
  struct Case {
    int level;
    std::vector<Quad> quads;  // in the order added
  };
  // The band 100..340 becomes -140..100 in centred coordinates. Level 127 is the first stage
  // complete, its fringe already past the right border; 200 has the second stage's edge at 320 -
  // 362 = -42.
  const Case cases[] = {
      {0, {}},
      {-5, {}},
      {64, {{-320, -140, 2, 100, 0, 0}, {2, -140, 34, 100, 0, tint}}},
      {127, {{-320, -140, 320, 100, 0, 0}, {320, -140, 352, 100, 0, tint}}},
      {200,
       {{-320, -140, 320, 100, 0, 0},
        {-42, -240, 320, -140, 0, 0},
        {-74, -240, -42, -140, tint, 0},
        {-42, 100, 320, 240, 0, 0},
        {-74, 100, -42, 240, tint, 0}}},
      {300,  // past the end: the whole screen
       {{-320, -140, 320, 100, 0, 0},
        {-320, -240, 320, -140, 0, 0},
        {-352, -240, -320, -140, tint, 0},
        {-320, 100, 320, 240, 0, 0},
        {-352, 100, -320, 240, tint, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    std::memset(table_, 0, sizeof table_);
    DrawFadeCurtain(6, c.level, 100, 340);
    std::vector<Packet> chain = Chain(6);
    // The quads are opaque, so a draw-mode packet in the chain would break this count.
    ASSERT_EQ(chain.size(), c.quads.size());
    for (size_t i = 0; i < c.quads.size(); ++i) {
      // Indexed from the back, because the chain runs opposite to the order the quads were added.
      const POLY_G4& g = G4(chain[chain.size() - 1 - i]);
      const Quad& q = c.quads[i];
      EXPECT_EQ(g.code, 0x38) << i;
      // Vertices 0 and 3 are opposite corners and fix the whole rectangle.
      EXPECT_EQ((std::vector<int>{g.x0, g.y0, g.x3, g.y3}),
                (std::vector<int>{q.left, q.top, q.right, q.bottom}))
          << i;
      // Vertices 0 and 2 form the left edge, 1 and 3 the right, so the gradient must run purely
      // sideways.
      EXPECT_EQ(Rgb(g.r0, g.g0, g.b0), q.leftRgb) << i;
      EXPECT_EQ(Rgb(g.r2, g.g2, g.b2), q.leftRgb) << i;
      EXPECT_EQ(Rgb(g.r1, g.g1, g.b1), q.rightRgb) << i;
      EXPECT_EQ(Rgb(g.r3, g.g3, g.b3), q.rightRgb) << i;
    }
  }
}

}  // namespace
