#include "runtime/draw/sprite_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "pc_psx/testdata/fake_archive.h"
#include "runtime/draw/font_tables.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/draw/vram_upload_queue.h"

namespace {

using testsupport::Packet;

class SpriteTextTest : public testsupport::PacketCaptureTest {
 protected:
  void SetUp() override {
    PacketCaptureTest::SetUp();
    ResetSpriteLayers();
    ResetImageDirectory();
    ResetSpriteText();
    // The debug row waits while a display-mode change is pending.
    ResetVramUploadQueue();
    SetUpWhitePatch();
    SpriteLayerSetType(kLayer, kLayoutOwnerFilled);
    SpriteLayerSetCount(kLayer, 0);
  }
  void TearDown() override {
    ResetSpriteText();
    ResetImageDirectory();
    ResetSpriteLayers();
    PacketCaptureTest::TearDown();
  }
  static const SpriteQuad& Q(int i) { return SpriteLayers[kLayer].quads[i]; }
  // Texel column of a quad's left edge from its page word and in-page u.
  static int TexelU(const SpriteQuad& q, int mode) {
    return ((q.tpage & 15) * 64 << (2 - mode)) + q.u0;
  }
  static int TexelV(const SpriteQuad& q) { return ((q.tpage & 16) << 4) + q.v0; }
  // The characters quads [from, to) of a style-0 text show (AC0808: 32 glyphs to a line).
  static std::string Style0Text(int from, int to) {
    const ImageDescriptor* d = GetImageDescriptor(228);
    std::string s;
    for (int i = from; i < to; ++i) {
      const int col = (TexelU(Q(i), 0) - d->x) / 8, row = (TexelV(Q(i)) - d->y) / 8;
      s += static_cast<char>(32 + col + 32 * row);
    }
    return s;
  }
  static constexpr int kLayer = 2;
  static constexpr uint32_t kStyle0 = 0x00100800;  // style 0, cells 8 x 15 on screen
};

TEST_F(SpriteTextTest, FixedStyleCellsAdvancesAndTexels) {
  const ImageDescriptor* d = GetImageDescriptor(228);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DrawText(kLayer, 3, 10, 20, "A B", kStyle0 | 0x03000000), 5);
  const SpriteQuad& a = Q(3);
  const SpriteQuad& b = Q(4);
  EXPECT_EQ(a.x0, 10);
  EXPECT_EQ(a.y0, 20);
  EXPECT_EQ(a.x3 - a.x0, 8);
  EXPECT_EQ(a.y3 - a.y0, 15);
  EXPECT_EQ(b.x0, 26) << "the space advances a cell";
  // 'A' is glyph 33: column 1, row 1 of 8 x 8 cells; 8 x 7 texels.
  EXPECT_EQ(TexelU(a, 0), d->x + 8);
  EXPECT_EQ(TexelV(a), d->y + 8);
  EXPECT_EQ(a.u1 - a.u0, 8);
  EXPECT_EQ(a.v2 - a.v0, 7);
  EXPECT_EQ(a.clut, ((d->clutY + 3) << 6) | (d->clutX >> 4));
  EXPECT_EQ(a.r, 128);
  EXPECT_EQ(a.code & 2, 0) << "opaque";
  EXPECT_EQ(Style0Text(3, 5), "AB");
  // '~' moves half an advance and takes no quad; semi-transparency from bits 4..5.
  EXPECT_EQ(DrawTextBright(kLayer, 0, 0, 0, "~X", kStyle0 | 0x20, 77), 1);
  EXPECT_EQ(Q(0).x0, 4);
  EXPECT_EQ(Q(0).g, 77);
  EXPECT_NE(Q(0).code & 2, 0);
  EXPECT_EQ((Q(0).tpage >> 5) & 3, 1);
}

TEST_F(SpriteTextTest, StyleLayoutsOfTheFontImages) {
  struct Case {
    uint32_t style;
    int image;
    char c;
    int du, dv, tw, th;
  } cases[] = {
      // AC1616: 48 glyphs to a line.
      {0x00111003, 231, 'P', 0, 16, 16, 15},
      // AC1616 with spacing -2: the same cells.
      {0x00111005, 231, 'a', 17 * 16, 16, 16, 15},
      // AC0812: 16 to a column.
      {0x000D0801, 229, 'a', 8 * 4, 12 * 1, 8, 11},
      // SC1216 in 13-line cells on a pitch of 16, one line down, a column to the left.
      {0x000E0C0B, 235, '3', -12 + 12 * 1, 1 + 16 * 3, 12, 13},
      // NM1821: 18 x 21 cells.
      {0x0016120E, 234, '2', -18 + 18, 21 * 2, 18, 20},
  };
  for (const Case& c : cases) {
    const ImageDescriptor* d = GetImageDescriptor(c.image);
    ASSERT_NE(d, nullptr) << c.image;
    const char text[2] = {c.c, 0};
    EXPECT_EQ(DrawText(kLayer, 0, 0, 0, text, c.style), 1) << c.image;
    EXPECT_EQ(TexelU(Q(0), d->colourMode), d->x + c.du) << c.image;
    EXPECT_EQ(TexelV(Q(0)), d->y + c.dv) << c.image;
    EXPECT_EQ(Q(0).u1 - Q(0).u0, c.tw) << c.image;
    EXPECT_EQ(Q(0).v2 - Q(0).v0, c.th) << c.image;
  }
}

TEST_F(SpriteTextTest, StylesWithoutAFontImageDrawNothing) {
  for (uint32_t style : {7u, 8u, 9u}) {
    EXPECT_EQ(DrawText(kLayer, 4, 0, 0, "ABC", style | 0x00100800), 4) << style;
  }
  // Characters outside the font take a space's room without a glyph.
  EXPECT_EQ(DrawText(kLayer, 0, 0, 0,
                     "A\xE9"
                     "B",
                     kStyle0),
            2);
  EXPECT_EQ(Q(1).x0, 16);
  EXPECT_EQ(Style0Text(0, 2), "AB");
}

TEST_F(SpriteTextTest, ProportionalStylesScaleTheirGlyphRectangles) {
  ProportionalWidthTables[0]['A' - 32] = {10, 20, 9, 16};
  ProportionalWidthTables[0][' ' - 32] = {0, 0, 5, 16};
  ProportionalWidthTables[0]['B' - 32] = {30, 20, 7, 16};
  const ImageDescriptor* d = GetImageDescriptor(237);
  ASSERT_NE(d, nullptr);
  // Style 2 (ACXX16, table 0, height 16, spacing -3) at twice its design height.
  const uint32_t style = kStyleProportional | 2 | 32 << 16 | 0x01000000;
  EXPECT_EQ(DrawText(kLayer, 0, 100, 5, "A B\x80", style), 2);
  EXPECT_EQ(Q(0).x0, 100);
  EXPECT_EQ(Q(0).x3 - Q(0).x0, 18);
  EXPECT_EQ(Q(0).y3 - Q(0).y0, 32);
  EXPECT_EQ(TexelU(Q(0), 0), d->x + 10);
  EXPECT_EQ(TexelV(Q(0)), d->y + 20);
  EXPECT_EQ(Q(0).u1 - Q(0).u0, 9);
  EXPECT_EQ(Q(1).x0, 100 + (18 - 3) + (10 - 3)) << "the space takes no quad but advances";
  EXPECT_EQ(Q(0).clut, ((d->clutY + 1) << 6) | (d->clutX >> 4));
  // Widths are unscaled; a character outside the tables counts nothing.
  EXPECT_EQ(TextWidth("A B\x80", style), (9 - 3) + (5 - 3) + (7 - 3));
  // The styles without a fixed image still have a proportional font.
  ProportionalWidthTables[4]['A' - 32] = {1, 2, 8, 16};
  EXPECT_EQ(DrawText(kLayer, 0, 0, 0, "AA", kStyleProportional | 8 | 16 << 16), 2);
  EXPECT_EQ(Q(1).x0, 8 - 6);
}

TEST_F(SpriteTextTest, FixedWidthsCountEveryCharacter) {
  const uint32_t style5 = 5 | 0x0800;  // AC1616 with spacing -2, cells 8 wide
  EXPECT_EQ(TextWidth("ABCD", style5), 24);
  EXPECT_EQ(TextWidth("AB~D", style5), 24);
  EXPECT_EQ(TextWidth("", style5), 0);
}

TEST_F(SpriteTextTest, NumbersFillLeadSignAndLastDigits) {
  struct Case {
    int64_t value;
    int digits;
    char fill;
    const char* shown;
  } cases[] = {
      {-5, 3, ' ', "--5"},
      {0, 3, ' ', "  0"},
      {42, 4, '0', "0042"},
      {123456, 3, ' ', "456"},
      {-42, 2, ' ', "42"},
      {7, 1, '0', "7"},
      {INT64_MIN, 19, ' ', "9223372036854775808"},
      {5, 25, '0', "0000000000000000005"},  // at most 19 characters
  };
  for (const Case& c : cases) {
    SetUp();
    const int n = DrawNumber(kLayer, 0, 0, 0, c.value, c.digits, c.fill, kStyle0);
    // Fill spaces take no quad; read back the glyphs and put the spaces where x says.
    std::string shown(static_cast<size_t>(c.digits > 19 ? 19 : c.digits), ' ');
    for (int i = 0; i < n; ++i) shown[static_cast<size_t>(Q(i).x0 / 8)] = Style0Text(i, i + 1)[0];
    EXPECT_EQ(shown, c.shown) << c.value;
  }
  EXPECT_EQ(DrawNumber(kLayer, 7, 0, 0, 12, 0, '0', kStyle0), 7) << "no digits, nothing drawn";
}

TEST_F(SpriteTextTest, RollingDigitsShowTwoCellsOfTheStrip) {
  const ImageDescriptor* d = GetImageDescriptor(235);
  ASSERT_NE(d, nullptr);
  const int32_t values[3] = {0, 9 * 32 + 16, -32};
  EXPECT_EQ(DrawRollingDigits(kLayer, 0, 20, 50, values, 3, 1, 0x00100C0F), 6);
  // Digit 0 at rest: its whole cell, nothing of the next.
  EXPECT_EQ(Q(0).y0, 50);
  EXPECT_EQ(Q(0).y3 - Q(0).y0, 16);
  EXPECT_EQ(TexelV(Q(0)), d->y);
  EXPECT_EQ(Q(1).y3 - Q(1).y0, 0);
  EXPECT_EQ(Q(0).r, 64) << "a leading zero is dim";
  // 9 half way to 0: r = (17 x 16) >> 5 = 8; the lower 9 lines of cell 9 one line up, and the
  // top 8 lines of cell 0 from 9 lines down.
  const SpriteQuad& cur = Q(2);
  const SpriteQuad& next = Q(3);
  EXPECT_EQ(cur.x0, 32);
  EXPECT_EQ(cur.y0, 49);
  EXPECT_EQ(cur.y3 - cur.y0, 9);
  EXPECT_EQ(TexelV(cur), d->y + 10 * 16 - 9);
  EXPECT_EQ(next.y0, 59);
  EXPECT_EQ(next.y3 - next.y0, 8);
  EXPECT_EQ(TexelV(next), d->y);
  EXPECT_EQ(cur.r, 128);
  // A negative value shows the bottom of cell 10, at full grey as the last digit.
  EXPECT_EQ(TexelV(Q(4)), d->y + 10 * 16);
  EXPECT_EQ(Q(4).y3 - Q(4).y0, 16);
  EXPECT_EQ(Q(4).r, 128);
  EXPECT_EQ(TexelU(Q(4), d->colourMode), d->x);
  EXPECT_EQ(Q(4).code & 2, 0);
}

TEST_F(SpriteTextTest, DebugRowCollectsTheFramesTextsAndDrawsThemAtTheFront) {
  EXPECT_EQ(DebugPrint(-150, -110, "AB", kStyle0), 2);
  EXPECT_EQ(DebugPrint(-150, -100, "C", kStyle0), 3);
  EXPECT_EQ(SpriteLayers[8].quads[2].y0, -100);
  FlushDebugTextRow();
  EXPECT_EQ(DebugTextColumn(), 0);
  EXPECT_EQ(SpriteLayers[8].count, 3);
  // Cells of 8 x 15 from 8 x 7 texels: stretched quads.
  const std::vector<Packet> front = Only(0, &Packet::IsQuad);
  ASSERT_EQ(front.size(), 3u);
  EXPECT_EQ(front[0].Quad().y0, -100);
  // At most 64 characters a frame.
  const std::string line(50, 'x');
  EXPECT_EQ(DebugPrint(0, 0, line.c_str(), kStyle0), 50);
  EXPECT_EQ(DebugPrint(0, 10, line.c_str(), kStyle0), 64);
  EXPECT_EQ(DebugPrint(0, 20, "y", kStyle0), 64);
  FlushDebugTextRow();
  EXPECT_EQ(SpriteLayers[8].count, 64);
}

TEST_F(SpriteTextTest, DebugRowRefusesOnlyWhileADisplayChangeIsPending) {
  RequestDisplayMode(2);  // 640x480 asked for, not yet applied
  EXPECT_EQ(DebugPrint(0, 0, "A", kStyle0), -1);
  EXPECT_EQ(DebugTextColumn(), 0);
  SetAppliedDisplayModeNibble(2);  // the service has switched
  EXPECT_EQ(DebugPrint(0, 0, "A", kStyle0), 1);
  RequestDisplayMode(0);  // back to 320x240, pending again
  EXPECT_EQ(DebugPrint(0, 10, "B", kStyle0), -1);
  EXPECT_EQ(DebugTextColumn(), 1);
  SetAppliedDisplayModeNibble(0);
  EXPECT_EQ(DebugPrint(0, 10, "B", kStyle0), 2);
}

TEST_F(SpriteTextTest, WidthTablesAreReadOnlyFromAWholeEntry) {
  fakearchive::Reset();
  std::vector<uint8_t> tables(kSpriteFontWidthTableBytes, 0);
  const size_t at = (2 * 96 + ('7' - 32)) * 8;  // table 2, '7'
  tables[at] = 40;
  tables[at + 2] = 64;
  tables[at + 4] = 21;
  tables[at + 6] = 32;
  fakearchive::SetDataBin(kSpriteFontWidthEntry, tables);
  DebugPrint(0, 0, "x", kStyle0);
  EXPECT_EQ(LoadSpriteFontWidths(), 0);
  EXPECT_EQ(DebugTextColumn(), 0);
  EXPECT_EQ(ProportionalWidthTables[2]['7' - 32].u, 40);
  EXPECT_EQ(ProportionalWidthTables[2]['7' - 32].v, 64);
  EXPECT_EQ(ProportionalWidthTables[2]['7' - 32].w, 21);
  EXPECT_EQ(ProportionalWidthTables[2]['7' - 32].h, 32);
  tables.pop_back();
  fakearchive::SetDataBin(kSpriteFontWidthEntry, tables);
  LoadSpriteFontWidths();
  EXPECT_EQ(ProportionalWidthTables[2]['7' - 32].w, 0) << "a short entry is not used";
  fakearchive::Restore();
}

}  // namespace
