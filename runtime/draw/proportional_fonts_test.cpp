/*
 * Draws short strings through the PC, scaled and scheme text functions and checks the fields of
 * the packets they leave behind, then checks the width functions against sums worked out by hand.
 * A chain reads in the reverse of linking order, so the last character drawn has the lowest index
 * among the glyphs. Tests that draw more than once call SetUp again in between, so that the next
 * chain holds just the new packets.
 */
#include "runtime/draw/proportional_fonts.h"

#include <gtest/gtest.h>

#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/entry/game_state.h"

namespace {

using testsupport::Packet;

class ProportionalFontTest : public testsupport::PacketCaptureTest {};

TEST_F(ProportionalFontTest, PcTextGlyphWidthsAdvancesAndPage) {
  DrawPcText(-50, 12, "Hi", 2);
  std::vector<Packet> chain = Chain(0);
  ASSERT_EQ(chain.size(), 3u);
  // The draw-mode packet, linked last, comes first: page (192, 256).
  ASSERT_TRUE(chain[0].IsDrawMode());
  // 0x13 is page column 192 / 64 = 3 plus 0x10 for the page row at 256.
  EXPECT_EQ(chain[0].DrawModeWord(), 0x13u);
  // 'H' was linked first, so it lies at the end of the chain, behind 'i'.
  const SPRT& h = chain[2].Sprt();
  const SPRT& i = chain[1].Sprt();
  EXPECT_EQ(h.x0, -50);
  EXPECT_EQ(h.y0, 12);
  EXPECT_EQ(h.w, 10);
  EXPECT_EQ(h.h, 16);
  EXPECT_EQ(h.u0, 80);  // (192 mod 64) * 4 + 80
  EXPECT_EQ(h.v0, 16);
  EXPECT_EQ(h.clut, (242 << 6) | (944 >> 4));
  // 'H' advances 10, so 'i' starts at -50 + 10; the text width is the sum 10 + 6.
  EXPECT_EQ(i.x0, -40);
  EXPECT_EQ(i.w, 6);
  EXPECT_EQ(PcTextWidth("Hi"), 16);
}

TEST_F(ProportionalFontTest, PcGlyphTableEdges) {
  struct Case {
    int character, u, v, advance, sprite;
  } cases[] = {
      {'B', 192, 0, 11, 10},  // odd advance: the sprite drops the lowest bit
      {'M', 160, 16, 12, 12}, {'\\', 64, 112, 10, 10}, {'|', 16, 112, 7, 6},
      {' ', 0, 0, 8, 8},      {200, 0, 0, 8, 8},       {'\t', 0, 0, 8, 8},
  };
  for (const Case& c : cases) {
    // The -1 values would show up an output that PcFontGlyph left unwritten.
    int u = -1, v = -1, a = -1;
    PcFontGlyph(c.character, &u, &v, &a);
    EXPECT_EQ(u, c.u) << c.character;
    EXPECT_EQ(v, c.v) << c.character;
    EXPECT_EQ(a, c.advance) << c.character;
    SetUp();
    // Where char is signed, 200 turns negative here and must still draw as the blank glyph 8 wide.
    const char text[2] = {static_cast<char>(c.character), 0};
    DrawPcText(0, 0, text, 0);
    EXPECT_EQ(Chain(0)[1].Sprt().w, c.sprite) << c.character;
  }
}

TEST_F(ProportionalFontTest, PcTextCentresOnTheScreenWithStateFlags) {
  GetControlState()->textDepth = 7;
  GetMainState()->textBrightness = 90;
  // The x argument of 100 does not enter the centred position: the width 21 is halved to 10 and
  // the text starts at -10. Entry 7 and grey 90 come from the two state records, not from
  // arguments.
  DrawPcTextEx(100, 0, "AB", kTextCentre | kTextStateDepth | kTextStateGrey, 896, 128, 944, 240);
  std::vector<Packet> chain = Chain(7);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[2].Sprt().x0, -10);  // width 10 + 11
  EXPECT_EQ(chain[2].Sprt().r0, 90);
  EXPECT_EQ(chain[2].Sprt().u0, 176);       // (896 mod 64) * 4 + 176
  EXPECT_EQ(chain[2].Sprt().v0, 128);       // line 128 + 0
  EXPECT_EQ(chain[0].DrawModeWord(), 14u);  // 896 >> 6, upper page row
}

TEST_F(ProportionalFontTest, SchemeColours) {
  struct Case {
    int size, scheme, brightness;
    int r, g, b, glyph;
  } cases[] = {
      {0, 4, 0, 50, 128, 200, 16},   {0, 0, 0, 200, 200, 220, 16}, {0, 15, 0, 200, 200, 220, 16},
      {-1, 1, 0, 200, 200, 100, 16}, {1, 14, 0, 227, 48, 150, 32}, {-3, 2, 0, 0, 0, 0, 8},
  };
  for (const Case& c : cases) {
    SetUp();
    // Scheme 15 gives the same colour as scheme 0. Sizes 0 and -1 give a 16-pixel cell, 1 doubles
    // it and -3 halves it.
    DrawSchemeText("A", 0, 0, c.size, c.scheme, 3);
    ASSERT_EQ(Chain(3).size(), 1u);
    const POLY_FT4& q = Chain(3)[0].Quad();
    EXPECT_EQ(q.r0, c.r) << c.scheme;
    EXPECT_EQ(q.g0, c.g) << c.scheme;
    EXPECT_EQ(q.b0, c.b) << c.scheme;
    EXPECT_EQ(q.x1 - q.x0, c.glyph) << c.size;
  }
}

TEST_F(ProportionalFontTest, BrightSchemesAddAFifthAndStayInRange) {
  struct Case {
    int scheme, brightness;
    int r, g, b;
  } cases[] = {
      {13, 25, 145, 145, 145}, {14, 25, 205, 205, 225},  // 14 is not known here
      {9, 100, 200, 200, 255},                           // 250 + 20 stops at 255
      {2, -128, 0, 0, 0},                                // 0 - 25 stops at 0
      {1, 200, 189, 189, 89},                            // 200 as a signed byte: -56, -11
  };
  for (const Case& c : cases) {
    SetUp();
    // A brightness of 25 adds 25 / 5 = 5 to each channel. For scheme 1 the base (200, 200, 100)
    // less 11 gives (189, 189, 89).
    DrawSchemeTextBright("W", 0, 0, 0, c.scheme, 0, c.brightness);
    const POLY_FT4& q = Chain(0)[0].Quad();
    EXPECT_EQ(q.r0, c.r) << c.scheme << "/" << c.brightness;
    EXPECT_EQ(q.g0, c.g) << c.scheme << "/" << c.brightness;
    EXPECT_EQ(q.b0, c.b) << c.scheme << "/" << c.brightness;
  }
}

TEST_F(ProportionalFontTest, ScaledTextAdvancesAndCells) {
  DrawScaledText("AM", 10, 0, 1, 0, 4, 128, 128, 128);
  std::vector<Packet> quads = Chain(4);
  ASSERT_EQ(quads.size(), 2u);
  const POLY_FT4& a = quads[1].Quad();
  const POLY_FT4& m = quads[0].Quad();
  EXPECT_EQ(a.x0, 10);
  EXPECT_EQ(a.x1 - a.x0, 16);
  EXPECT_EQ(m.x0, 26);  // A's entry 14 + 2
  EXPECT_EQ(m.x1 - m.x0, 16);
  EXPECT_EQ(m.u1 - m.u0, 17);  // M samples 18 texels across its cell
  // 'M' is glyph 45: strip 2, cell 13, with that strip's palette.
  EXPECT_EQ(m.u0, 208);
  EXPECT_EQ(m.v0, 40);
  EXPECT_EQ(m.clut, (296 << 6) | (128 >> 4));
  EXPECT_EQ(m.tpage, 0x12);

  SetUp();
  // At scale 2 the cell is 32 wide and 'A' advances 2 * 14 + 2 = 30. The newline returns to the
  // starting x and goes down 64.
  DrawScaledText("AM\nA", 0, 0, 2, 0, 4, 128, 128, 128);
  quads = Chain(4);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[2].Quad().x1, 32);
  EXPECT_EQ(quads[1].Quad().x0, 30);
  EXPECT_EQ(quads[0].Quad().x0, 0);
  EXPECT_EQ(quads[0].Quad().y0, 64);

  SetUp();
  DrawScaledText("AA", 0, 0, 0, 0, 4, 128, 128, 128);  // 0 counts as -1
  EXPECT_EQ(Chain(4)[0].Quad().x0, 16);
}

TEST_F(ProportionalFontTest, WidthsAndCharactersOutsideTheTables) {
  // Widths add 1 for each character where drawing adds 2: 14 + 1 + 17 + 1 = 33. At -2 the entries
  // are halved and rounded down: 7 + 1 + 8 + 1 = 17.
  EXPECT_EQ(ScaledTextWidth("AM", 1), 33);
  EXPECT_EQ(ScaledTextWidth("AM", -2), 17);
  EXPECT_EQ(ScaledTextWidth("AM", 0), 33);
  EXPECT_EQ(SchemeTextWidth("AM", 1), 2 * 14 + 1 + 2 * 17 + 1);
  EXPECT_EQ(ScaledTextWidthAlt("AM"), 9 + 11);
  // Outside 32..127 a character advances 0 and draws nothing, in width and in drawing.
  EXPECT_EQ(ScaledTextWidth("A\xC8M\x01", 1), 33);
  EXPECT_EQ(ScaledTextWidthAlt("A\n\xFFM"), 20);
  DrawScaledText("A\xC8M", 0, 0, 1, 0, 0, 128, 128, 128);
  ASSERT_EQ(Chain(0).size(), 2u);
  EXPECT_EQ(Chain(0)[0].Quad().x0, 16);
  // '~' and DEL have entries of 0 and no glyph: they advance 2 and draw nothing.
  SetUp();
  // The literal is split because a hex escape swallows the hex digits after it, so the 'A' would
  // otherwise become part of the escape.
  DrawScaledText(
      "~\x7F"
      "A",
      0, 0, 1, 0, 0, 128, 128, 128);
  ASSERT_EQ(Chain(0).size(), 1u);
  EXPECT_EQ(Chain(0)[0].Quad().x0, 4);
}

TEST_F(ProportionalFontTest, HighlightIsTheHalfSizeForm) {
  // The last character, 0xF0, draws nothing, which leaves three quads. The newline goes back to x
  // 5 and down 16, from 6 to 22.
  DrawSchemeTextHighlight("AB\nC\xF0", 5, 6, 2, 3);
  std::vector<Packet> quads = Chain(2);
  ASSERT_EQ(quads.size(), 3u);
  const POLY_FT4& a = quads[2].Quad();
  EXPECT_EQ(a.x1 - a.x0, 8);
  EXPECT_EQ(a.g0, 200);
  EXPECT_EQ(quads[1].Quad().x0, 13);  // table 2 entry of 'A'
  EXPECT_EQ(quads[0].Quad().x0, 5);
  EXPECT_EQ(quads[0].Quad().y0, 22);
}

}  // namespace
