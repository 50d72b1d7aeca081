/*
 * Draws text through each printer and checks the packets captured from the ordering table entry. A
 * chain is read in drawing order, the reverse of linking, so the last character of a string comes
 * first and indexes count back from the end of the text. Where packets carry draw modes, each
 * glyph's draw-mode packet stands directly before its sprite. Tests that draw several times call
 * SetUp again, because their packet counts hold only for an empty chain.
 */
#include "runtime/draw/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/entry/game_state.h"

namespace {

using testsupport::Packet;

class FixedTextTest : public testsupport::PacketCaptureTest {
 protected:
  // The characters a menu-font chain shows, read back from each sprite's slot and the
  // draw-mode packet in force before it.
  std::string MenuText(int entry) const {
    // The result is in drawing order, so "A B" reads back as "BA"; gaps link no sprite and are
    // missing from it.
    std::string s;
    uint32_t page = 0;
    for (const Packet& k : Chain(entry)) {
      if (k.IsDrawMode()) {
        page = k.DrawModeWord();
        continue;
      }
      const SPRT& sp = k.Sprt();
      // Reverses the slot arithmetic of DrawText16: page 16 with u0 = 0 and v0 = 240 gives slot
      // 48, which is 'P'.
      int slot = static_cast<int>(page - 16) * 16 + sp.u0 / 16 + (sp.v0 == 240 ? 48 : 0);
      s += static_cast<char>(32 + slot);
    }
    return s;
  }
};

// The cases cover enlarging, reducing and the zero scale. A positive scale multiplies the 16-texel
// glyph and the 32-line step, and a negative one divides them, so -2 gives 8 and 16.
TEST_F(FixedTextTest, SystemTextScalesGlyphsAdvanceAndLines) {
  struct Case {
    int scale, size, advance, line;
  } cases[] = {{1, 16, 16, 32},
               {2, 32, 32, 64},
               {-2, 8, 8, 16},
               {-1, 16, 16, 32},
               {0, 16, 16, 32}};  // 0 would divide by zero: taken as -1
  for (const Case& c : cases) {
    SetUp();
    DrawSystemText("AB\nC", 10, 20, c.scale, 3, 4);
    std::vector<Packet> quads = Chain(4);
    ASSERT_EQ(quads.size(), 3u) << c.scale;
    // Drawing order is the reverse of linking: C, B, A.
    const POLY_FT4& a = quads[2].Quad();
    const POLY_FT4& b = quads[1].Quad();
    const POLY_FT4& cq = quads[0].Quad();
    EXPECT_EQ(a.x0, 10);
    EXPECT_EQ(a.y0, 20);
    EXPECT_EQ(a.x3 - a.x0, c.size) << c.scale;
    EXPECT_EQ(a.y3 - a.y0, c.size) << c.scale;
    EXPECT_EQ(b.x0, 10 + c.advance) << c.scale;
    EXPECT_EQ(cq.x0, 10) << c.scale;
    EXPECT_EQ(cq.y0, 20 + c.line) << c.scale;
    // Brightness 128, palette row 3 of the font's CLUT at (256, 256), 4-bit page (256, 256).
    EXPECT_EQ(a.r0, 128);
    EXPECT_EQ(a.clut, (259 << 6) | (256 >> 4));
    EXPECT_EQ(a.tpage, 0x14);
  }
}

// The accepted range is 32..125, so '}' and the space are its two ends and '~' and 31 lie just
// outside.
TEST_F(FixedTextTest, SystemCharGlyphCellsAndCharactersWithout) {
  DrawSystemChar('}', 0, 0, 256, 256, 100, 2, 1);
  DrawSystemChar('~', 0, 0, 256, 256, 100, 2, 1);
  DrawSystemChar(31, 0, 0, 256, 256, 100, 2, 1);
  DrawSystemChar(' ', 0, 0, 256, 256, 100, 2, 1);
  std::vector<Packet> quads = Chain(2);
  ASSERT_EQ(quads.size(), 2u);  // '}' and the space; '~' and 31 have no glyph
  // The space was linked last and is drawn first, so '}' is the second quad.
  const POLY_FT4& q = quads[1].Quad();
  EXPECT_EQ(q.u0, 81);  // glyph 93: column 5, row 13
  EXPECT_EQ(q.v0, 208);
  EXPECT_EQ(q.u3, 96);
  EXPECT_EQ(q.v3, 223);
  EXPECT_EQ(q.g0, 100);
  // A character without a glyph still advances in a string.
  SetUp();
  DrawSystemText("A~B", 0, 0, 1, 0, 0);
  std::vector<Packet> text = Chain(0);
  ASSERT_EQ(text.size(), 2u);
  // 'B' stands two advances of 16 from the start, and as the last one linked it is the first in
  // the chain.
  EXPECT_EQ(text[0].Quad().x0, 32);
}

TEST_F(FixedTextTest, MenuTextSlotsPagesAndCentring) {
  DrawText16(0, 5, "A B", kTextCentre);
  std::vector<Packet> chain = Chain(0);
  ASSERT_EQ(chain.size(), 4u);  // two glyphs, each after its draw-mode packet
  EXPECT_TRUE(chain[0].IsDrawMode());
  // The total width of 40 puts 'A' at -20, and 'B' follows at -20 + 16 + 8 = 4.
  EXPECT_EQ(chain[3].Sprt().x0, -20);  // widths 16 + 8 + 16
  EXPECT_EQ(chain[1].Sprt().x0, 4);
  EXPECT_EQ(chain[1].Sprt().y0, 5);
  EXPECT_EQ(MenuText(0), "BA");

  SetUp();
  // The low flag bits choose the palette row: 3 moves the CLUT line from 480 to 483.
  DrawText16(7, 0, "P", 3);
  chain = Chain(0);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0].DrawModeWord(), 16u);  // slot 48: first of the second row, column 0
  const SPRT& p = chain[1].Sprt();
  EXPECT_EQ(p.u0, 0);
  EXPECT_EQ(p.v0, 240);
  EXPECT_EQ(p.w, 16);
  EXPECT_EQ(p.h, 16);
  EXPECT_EQ(p.x0, 7);
  EXPECT_EQ(p.clut, (483 << 6) | (256 >> 4));
  EXPECT_EQ(p.r0, 128);
}

// Both state records are set to values that differ from the defaults. "X" without flags must
// ignore them and use entry 0 and grey 128, while "Y" must take entry 6 and grey 40.
TEST_F(FixedTextTest, FlagsTakeDepthAndGreyFromTheStateRecords) {
  GetControlState()->textDepth = 6;
  GetMainState()->textBrightness = 40;
  DrawText16(0, 0, "X", 0);
  DrawText16(0, 0, "Y", kTextStateDepth | kTextStateGrey);
  ASSERT_EQ(Chain(0).size(), 2u);
  EXPECT_EQ(Chain(0)[1].Sprt().r0, 128);
  ASSERT_EQ(Chain(6).size(), 2u);
  EXPECT_EQ(Chain(6)[1].Sprt().r0, 40);
  EXPECT_EQ(MenuText(6), "Y");
}

// The digit counts cover padding, cutting off, 0 and 11 as ten digits, and 0x104, of which only
// the low byte counts.
TEST_F(FixedTextTest, DecimalAndHexNumbers) {
  struct Case {
    uint32_t value;
    int digits;
    const char* shown;
  } cases[] = {{1234, 6, "001234"},
               {1234, 2, "34"},
               {1234, 0, "0000001234"},
               {1234, 0x104, "1234"},
               {4294967295u, 11, "4294967295"},
               {0, 1, "0"}};
  for (const Case& c : cases) {
    SetUp();
    DrawNumber16(0, 0, c.value, c.digits, 0);
    std::string shown = MenuText(0);
    // MenuText returns the last digit first, so the string is reversed before it is compared.
    EXPECT_EQ(std::string(shown.rbegin(), shown.rend()), c.shown) << c.value << "/" << c.digits;
  }
  SetUp();
  // Depth 9 and brightness 10 are decoys: the hex text must still land in entry 0 with grey 128,
  // and the depth must end as 0.
  GetControlState()->textDepth = 9;
  GetMainState()->textBrightness = 10;
  DrawHex16(0, 0, 0x1A2F, 4);
  std::string hex = MenuText(0);
  EXPECT_EQ(std::string(hex.rbegin(), hex.rend()), "1A2F");
  EXPECT_EQ(Chain(0)[1].Sprt().r0, 128);
  EXPECT_EQ(GetControlState()->textDepth, 0);
  SetUp();
  DrawHex16(0, 0, 0xDEADBEEF, 0);
  hex = MenuText(0);
  EXPECT_EQ(std::string(hex.rbegin(), hex.rend()), "DEADBEEF");
}

TEST_F(FixedTextTest, FontRecordCellsColumnsAndPages) {
  const FontRecord font = {896, 16, 944, 112};
  struct Case {
    uint32_t flags;
    int w, h;
  } cases[] = {{0x0000, 8, 8},  {0x0100, 12, 12}, {0x0200, 16, 16},
               {0x0300, 8, 12}, {0x0700, 8, 8},   {0x0400, 0, 0}};
  for (const Case& c : cases) {
    SetUp();
    // The added 2 is the palette row, which moves the CLUT line from 112 to 114.
    DrawTextFont(&font, 10, 0, "a b", c.flags | 2);
    std::vector<Packet> sprites = Only(0, &Packet::IsSprt);
    if (c.w == 0) {
      EXPECT_TRUE(Chain(0).empty()) << c.flags;
      continue;
    }
    ASSERT_EQ(sprites.size(), 2u) << c.flags;
    const SPRT& a = sprites[1].Sprt();
    const SPRT& b = sprites[0].Sprt();
    EXPECT_EQ(a.w, c.w);
    EXPECT_EQ(a.h, c.h);
    EXPECT_EQ(b.x0, 10 + c.w + c.w / 2) << "a space is half a cell";
    // 'a' is glyph 65: column 4, row 1.
    const int column = 896 + 4 * (c.w / 4);
    EXPECT_EQ(a.u0, (column & 0x3F) * 4) << c.flags;
    EXPECT_EQ(a.v0, (16 + c.h) & 0xFF) << c.flags;
    EXPECT_EQ(a.clut, (114 << 6) | (944 >> 4));
    // Packet 2 is the draw mode of 'a', after the two packets of 'b'; all the tested columns lie
    // in page 14.
    EXPECT_EQ(Chain(0)[2].DrawModeWord(), static_cast<uint32_t>(column / 64));
  }
  SetUp();
  // 0x3000 asks for centring as well as for no draw-mode packets.
  DrawTextFont(&font, 0, 0, "ab c", 0x3000 | 0x0300);
  std::vector<Packet> chain = Chain(0);
  ASSERT_EQ(chain.size(), 3u) << "0x1000: no draw-mode packets";
  EXPECT_EQ(chain[2].Sprt().x0, -14);  // centred on x: width 8 + 8 + 4 + 8 = 28
  // 'c' follows two cells of 8 and a gap of 4: -14 + 20 = 6.
  EXPECT_EQ(chain[0].Sprt().x0, 6);
  SetUp();
  DrawNumberFont(&font, 0, 0, 7, 3, 0x0300);
  // The value 7 with three digits is padded to "007", so three sprites appear.
  EXPECT_EQ(Only(0, &Packet::IsSprt).size(), 3u);
}

}  // namespace
