#include "runtime/draw/overlay_fonts.h"

#include <gtest/gtest.h>

#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/entry/game_state.h"

namespace {

using testsupport::Packet;

class OverlayFontTest : public testsupport::PacketCaptureTest {
 protected:
  void SetUp() override {
    PacketCaptureTest::SetUp();
    ResetOverlayFontWords();
  }
  void TearDown() override {
    ResetOverlayFontWords();
    PacketCaptureTest::TearDown();
  }
  // The sprites of entry 0 in the order they were linked (left to right).
  std::vector<SPRT> Sprites() const {
    std::vector<SPRT> out;
    for (const Packet& k : Only(0, &Packet::IsSprt)) out.insert(out.begin(), k.Sprt());
    return out;
  }
};

TEST_F(OverlayFontTest, Type1KerningAdvancesAndEvenWidths) {
  struct Case {
    const char* text;
    int secondX, width, firstSprite;
  } cases[] = {
      {"AT", 19, 32, 16},  // A 16 + 3
      {"TA", 9, 25, 14},   // T 13 - 4; the odd width rounds up
      {"AA", 16, 32, 16},  // no pair
      {"1x", 10, 25, 10}, {"3x", 14, 29, 14},
      {"7x", 13, 28, 14}, {"*x", 6, 21, 6},  // no glyph: the blank cell, 6
  };
  for (const Case& c : cases) {
    SetUp();
    PropFont1DrawTextRec(0, 0, c.text, 0);
    std::vector<SPRT> s = Sprites();
    ASSERT_EQ(s.size(), 2u) << c.text;
    EXPECT_EQ(s[1].x0, c.secondX) << c.text;
    EXPECT_EQ(s[0].w, c.firstSprite) << c.text;
    EXPECT_EQ(PropFont1Width(c.text), c.width) << c.text;
  }
}

TEST_F(OverlayFontTest, Type1CentresOnItsKernedWidthAtTheBoundWords) {
  PropFont1DrawTextOpt(50, 3, "AT", kTextCentre | 1);
  std::vector<Packet> chain = Chain(0);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0].DrawModeWord(), 14u);  // page of (896, 0)
  const SPRT& a = chain[2].Sprt();
  EXPECT_EQ(a.x0, -16);
  EXPECT_EQ(a.u0, 176);  // (896 mod 64) * 4 + 176
  EXPECT_EQ(a.v0, 0);
  EXPECT_EQ(a.clut, (113 << 6) | (944 >> 4));
  // The records overlay's second font sits on line 128 of its page.
  SetUp();
  PropFont2DrawTextRec(0, 0, "a", 0);
  EXPECT_EQ(Sprites()[0].v0, 128 + 48);
}

TEST_F(OverlayFontTest, Type2ClippedDrawsOnlyInsideItsBand) {
  // Advances: 'I' 6, 'M' 12.
  PropFont2DrawTextSys(0, 0, "x", 0, 896, 128, 944, 240);
  ASSERT_EQ(Sprites().size(), 1u);
  SetUp();
  PropFont2DrawTextClipped(40, 0, "IIIII", 0, 896, 128, 944, 240);
  std::vector<SPRT> s = Sprites();
  ASSERT_EQ(s.size(), 3u);  // the glyphs at 40 and 46 are skipped but advance
  EXPECT_EQ(s[0].x0, 52);
  SetUp();
  PropFont2DrawTextClipped(218, 0, "MMM", 0, 896, 128, 944, 240);
  s = Sprites();
  ASSERT_EQ(s.size(), 2u);  // at 218 and 230; 242 is outside
  EXPECT_EQ(s[1].x0, 230);
  SetUp();
  PropFont2DrawTextClipped(219, 0, "MM", 0, 896, 128, 944, 240);
  EXPECT_EQ(Sprites().size(), 1u);  // the second glyph at 231 is not drawn
}

TEST_F(OverlayFontTest, Type3NarrowAndDefaults) {
  EXPECT_EQ(PropFont3Width("12", 1), 13);
  EXPECT_EQ(PropFont3Width("12", 0), 15);
  EXPECT_EQ(PropFont3Width(" \x80", 0), 14);  // the space 6, an unlisted character 8
  PropFont3DrawTextRec(0, 0, "12", 0, 1);
  std::vector<SPRT> s = Sprites();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].x0, 5);
  EXPECT_EQ(s[0].w, 6);
  EXPECT_EQ(s[0].h, 12);
  EXPECT_EQ(s[0].u0, 24);  // (832 mod 64) * 4 + 24
  EXPECT_EQ(s[1].w, 8);    // advance 9 drops its lowest bit
}

TEST_F(OverlayFontTest, NonstopEditorPrintersNeedItsWords) {
  PropFont1DrawTextNso(0, 0, "AB", 0);
  PropFont2DrawTextNso(60, 0, "AB", 0);
  EXPECT_TRUE(Chain(0).empty());
  FontWords words = {832, 0, 880, 112};
  NsoFontWords = &words;
  PropFont1DrawTextNso(0, 0, "AB", 0);
  PropFont2DrawTextNso(60, 0, "AB", 0);
  EXPECT_EQ(Sprites().size(), 4u);
  EXPECT_EQ(GetPropFont2WidthNso("AB"), 21);
  EXPECT_EQ(GetPropFont1WidthNso("AT"), 32);
}

TEST_F(OverlayFontTest, Type1GlyphsForTheNonstopEditor) {
  struct Case {
    char c;
    PropGlyph want;
  } cases[] = {
      {'A', {176, 0, 16, 16}},
      {'1', {32, 0, 10, 10}},
      {'M', {192, 16, 22, 21}},
      {'.', {32, 96, 6, 6}},
      {'\\', {0, 112, 10, 10}},
      {' ', {0, 0, 0, 6}},  // the blank advances and draws nothing
      {'*', {0, 0, 0, 6}},  // characters the font lacks likewise
      {'\t', {0, 0, 0, 6}},
      {'\0', {0, 0, 0, 6}},
      {static_cast<char>(0xE9), {0, 0, 0, 6}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(k.c)));
    const PropGlyph g = PropFont1GlyphNso(k.c);
    EXPECT_EQ(g.u, k.want.u);
    EXPECT_EQ(g.v, k.want.v);
    EXPECT_EQ(g.width, k.want.width);
    EXPECT_EQ(g.advance, k.want.advance);
  }
  // A drawn glyph is the sprite the type-1 printer puts down for it.
  PropFont1DrawText(0, 0, "M", 0, 896, 0, 944, 112);
  ASSERT_EQ(Sprites().size(), 1u);
  const SPRT m = Sprites()[0];
  EXPECT_EQ(m.w, PropFont1GlyphNso('M').width);
  EXPECT_EQ(m.v0, PropFont1GlyphNso('M').v);
}

TEST_F(OverlayFontTest, SpriteNumberDigitsAndDimLeadingZeros) {
  GetMainState()->textBrightness = 100;
  DrawNumberRec(10, 20, 4070, 6, kTextStateGrey | 3, 1);
  std::vector<Packet> chain = Chain(0);
  ASSERT_EQ(chain.size(), 7u);
  EXPECT_EQ(chain[0].DrawModeWord(), 15u);  // page of (988, 0)
  std::vector<SPRT> s = Sprites();
  ASSERT_EQ(s.size(), 6u);
  const int digits[6] = {0, 0, 4, 0, 7, 0};
  const int grey[6] = {50, 50, 100, 100, 100, 100};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(s[static_cast<size_t>(k)].x0, 10 + 12 * k);
    EXPECT_EQ(s[static_cast<size_t>(k)].v0, digits[k] * 16) << k;
    EXPECT_EQ(s[static_cast<size_t>(k)].r0, grey[k]) << k;
    EXPECT_EQ(s[static_cast<size_t>(k)].u0, 112);  // (988 mod 64) * 4
    EXPECT_EQ(s[static_cast<size_t>(k)].clut, (243 << 6) | (992 >> 4));
  }
  // Zero keeps its last digit bright; centring starts at -6n; more digits than a word holds.
  SetUp();
  DrawSpriteNumber(0, 0, 0, 3, kTextCentre, 1, 988, 0, 992, 240);
  s = Sprites();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].x0, -18);
  EXPECT_EQ(s[0].r0, 64);
  EXPECT_EQ(s[2].r0, 128);
  SetUp();
  DrawSpriteNumber(0, 0, 4294967295u, 12, 0, 0, 988, 0, 992, 240);
  s = Sprites();
  ASSERT_EQ(s.size(), 12u);
  EXPECT_EQ(s[0].v0, 0);
  EXPECT_EQ(s[2].v0, 4 * 16);
  EXPECT_EQ(s[11].v0, 5 * 16);
}

TEST_F(OverlayFontTest, SpriteNumberFlagsAndNoDigits) {
  // No digits: no sprite, but the strip's page is still set.
  DrawSpriteNumber(0, 0, 123, 0, 0, 0, 988, 0, 992, 240);
  std::vector<Packet> chain = Chain(0);
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_TRUE(chain[0].IsDrawMode());
  EXPECT_EQ(chain[0].DrawModeWord(), 15u);
  // The text depth, the text brightness and the colour row below the given one.
  SetUp();
  GetControlState()->textDepth = 6;
  GetMainState()->textBrightness = 90;
  DrawSpriteNumber(40, 8, 42, 2, kTextStateDepth | kTextStateGrey | 5, 0, 988, 0, 992, 240);
  EXPECT_TRUE(Chain(0).empty());
  chain = Chain(6);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_TRUE(chain[0].IsDrawMode());
  const SPRT& first = chain[2].Sprt();  // linked first, drawn last
  EXPECT_EQ(first.x0, 40);
  EXPECT_EQ(first.y0, 8);
  EXPECT_EQ(first.v0, 4 * 16);
  EXPECT_EQ(first.r0, 90);
  EXPECT_EQ(first.clut, (245 << 6) | (992 >> 4));
  EXPECT_EQ(chain[1].Sprt().v0, 2 * 16);
}

}  // namespace
