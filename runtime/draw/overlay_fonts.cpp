/*
 * Prints overlay texts and numbers as one sprite per character, followed by a draw-mode packet
 * that selects the font's texture page. The printers turn the flags and VRAM coordinates into a
 * shared Base, look each glyph up and step x by its advance. Centred text is measured with the
 * same advances that place the glyphs, so measuring and drawing must change together. The bound
 * functions at the end forward to these printers or to the PC font's, mostly with font words kept
 * in globals that are read at each call.
 */
#include "runtime/draw/overlay_fonts.h"

#include <algorithm>
#include <array>

#include "runtime/draw/font_tables.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/proportional_fonts.h"

namespace {

using GlyphTable = std::array<GlyphInfo, 256>;

// Built on the first call and kept, so later lookups are a plain index by character code. Codes
// without a cell carry the default advance.
const GlyphTable& Type1() {
  static const GlyphTable t =
      MakeGlyphLookup(Type1FontCells, kType1FontCellCount, kType1FontDefaultAdvance);
  return t;
}
const GlyphTable& Type3() {
  static const GlyphTable t = [] {
    GlyphTable g = MakeGlyphLookup(Type3FontCells, kType3FontCellCount, kType3FontDefaultAdvance);
    // The space gets its own advance, 6, where unlisted characters take the default of 8.
    g[' '].advance = kType3FontSpaceAdvance;
    return g;
  }();
  return t;
}

// The adjustment can be negative and is 0 for a pair that is not listed.
int Kerning(char first, char second) {
  for (const KerningPair& k : Type1Kerning) {
    if (k.first == first && k.second == second) return k.adjust;
  }
  return 0;
}

// Reads p[1], so p must not stand on the terminator; for the last character p[1] is the terminator
// itself. "AT" gives 16 + 3 for the A and 13 for the T, 32 in all.
int Type1Advance(const char* p) {
  return Type1()[static_cast<unsigned char>(p[0])].advance + Kerning(p[0], p[1]);
}

int Type3Advance(unsigned char c, int narrow) {
  return Type3()[c].advance - (narrow != 0 ? 1 : 0);
}

struct Base {
  int bu, bv, row;
  int32_t index;
  int grey;
};
// Texture x counts 16-bit units of four 4-bit texels, so the offset inside the 64-unit page is
// multiplied by 4: 988 mod 64 = 28 gives u 112. The palette row chosen by the flags is added to
// the CLUT line.
Base BaseOf(uint32_t flags, int textureX, int textureY, int clutY) {
  return {(textureX % 64) * 4, textureY & 0xFF, clutY + TextPaletteRow(flags), TextIndex(flags),
          TextGrey(flags)};
}

}  // namespace

void PropFont1DrawText(int x, int y, const char* text, uint32_t flags, int textureX, int textureY,
                       int clutX, int clutY) {
  if (text == nullptr) return;
  // Centring discards the caller's x and starts half the width left of 0: "AT", 32 wide, starts at
  // -16.
  if ((flags & kTextCentre) != 0) x = -(PropFont1Width(text) / 2);
  const Base b = BaseOf(flags, textureX, textureY, clutY);
  for (const char* p = text; *p != '\0'; ++p) {
    const GlyphInfo& g = Type1()[static_cast<unsigned char>(*p)];
    // The sprite width is rounded up to even, so an advance of 13 still shows its last column in a
    // 14-wide sprite. The step to the next glyph uses the unrounded, kerned advance.
    AddSprt(x, y, (g.advance + 1) & ~1, 16, b.bu + g.u, b.bv + g.v, clutX, b.row, b.grey, b.index);
    x += Type1Advance(p);
  }
  // A SPRT carries no texture page of its own, so this packet must take effect before the sprites.
  // It goes to the same entry and is added even for an empty string.
  AddDrawTPage(TextPageWord(textureX, textureY), b.index);
}

int PropFont1Width(const char* text) {
  int width = 0;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) width += Type1Advance(p);
  return width;
}

void PropFont2DrawTextClipped(int x, int y, const char* text, uint32_t flags, int textureX,
                              int textureY, int clutX, int clutY) {
  if (text == nullptr) return;
  if ((flags & kTextCentre) != 0) x = -(PcTextWidth(text) / 2);
  const Base b = BaseOf(flags, textureX, textureY, clutY);
  for (const char* p = text; *p != '\0'; ++p) {
    int u = 0, v = 0, w = 0;
    PcFontGlyph(static_cast<unsigned char>(*p), &u, &v, &w);
    // Only the glyph's left edge is tested, so one at 230 is drawn whole. Skipped glyphs still
    // move x: five 6-wide glyphs from 40 lose those at 40 and 46 and show the ones at 52, 58 and
    // 64.
    if (x >= 50 && x <= 230)
      AddSprt(x, y, w & ~1, 16, b.bu + u, b.bv + v, clutX, b.row, b.grey, b.index);
    x += w;
  }
  AddDrawTPage(TextPageWord(textureX, textureY), b.index);
}

void PropFont3DrawText(int x, int y, const char* text, uint32_t flags, int narrow, int textureX,
                       int textureY, int clutX, int clutY) {
  if (text == nullptr) return;
  if ((flags & kTextCentre) != 0) x = -(PropFont3Width(text, narrow) / 2);
  const Base b = BaseOf(flags, textureX, textureY, clutY);
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const GlyphInfo& g = Type3()[c];
    // Here an odd width is rounded down, 9 to 8. `narrow` tightens only the spacing and leaves the
    // sprite width alone.
    AddSprt(x, y, g.advance & ~1, 12, b.bu + g.u, b.bv + g.v, clutX, b.row, b.grey, b.index);
    x += Type3Advance(c, narrow);
  }
  AddDrawTPage(TextPageWord(textureX, textureY), b.index);
}

int PropFont3Width(const char* text, int narrow) {
  int width = 0;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p)
    width += Type3Advance(static_cast<unsigned char>(*p), narrow);
  return width;
}

void DrawSpriteNumber(int x, int y, uint32_t value, int digits, uint32_t flags, int dim,
                      int textureX, int textureY, int clutX, int clutY) {
  const int n = digits > 0 ? digits : 0;
  // Half of n digits at 12 pixels each, whatever their values; a negative digit count has already
  // become 0.
  if ((flags & kTextCentre) != 0) x = -6 * n;
  const Base b = BaseOf(flags, textureX, textureY, clutY);
  // Kept: the strip's line enters v twice over; every strip sits on line 0.
  const int stripV = 2 * (textureY % 256);
  // Digit k counted from the left is (value / 10^(n-1-k)) mod 10; beyond ten digits all zero.
  uint32_t powers[10] = {1};
  // The last entry, 10^9, is the largest power of ten a uint32_t holds, hence the `place < 10`
  // test before the table is indexed.
  for (int i = 1; i < 10; ++i) powers[i] = powers[i - 1] * 10;
  bool leading = true;
  for (int k = 0; k < n; ++k) {
    const int place = n - 1 - k;
    const int d = place < 10 ? static_cast<int>(value / powers[place] % 10) : 0;
    // The first non-zero digit ends the dimming for good, and so does the last position, so a
    // value of 0 keeps one bright digit. 4070 in six digits dims the first two zeros but not those
    // after the 4.
    if (d != 0 || k == n - 1) leading = false;
    const int grey = leading && (dim & 1) != 0 ? b.grey / 2 : b.grey;
    AddSprt(x + 12 * k, y, 12, 16, b.bu, (d * 16 + stripV) & 0xFF, clutX, b.row, grey, b.index);
  }
  // Linked last, so drawn first: the strip's page is set before its digits, even for none.
  AddDrawTPage(TextPageWord(textureX, textureY), b.index);
}

FontWords* NsoFontWords = nullptr;
FontWords OptFontWords = {896, 0, 944, 112};
FontWords RecFontWords1 = {896, 0, 944, 112};
FontWords RecFontWords2 = {896, 128, 944, 240};
FontWords RecFontWords3 = {832, 0, 880, 112};
FontWords RecNumberWords = {988, 0, 992, 240};

// Repeats the initial values above, so a change to one set must be made in the other as well.
void ResetOverlayFontWords() {
  NsoFontWords = nullptr;
  OptFontWords = {896, 0, 944, 112};
  RecFontWords1 = {896, 0, 944, 112};
  RecFontWords2 = {896, 128, 944, 240};
  RecFontWords3 = {832, 0, 880, 112};
  RecNumberWords = {988, 0, 992, 240};
}

PropGlyph PropFont1GlyphNso(char character) {
  const unsigned char c = static_cast<unsigned char>(character);
  const GlyphCell* end = Type1FontCells + kType1FontCellCount;
  // The lookup table has an entry for every code and cannot tell a missing glyph from a real one,
  // so the cell list is searched. The type-1 printer makes no such test and adds a sprite for
  // unlisted characters too.
  const bool listed = std::find_if(Type1FontCells, end,
                                   [c](const GlyphCell& g) { return g.character == c; }) != end;
  if (!listed) return {0, 0, 0, kType1FontDefaultAdvance};
  const GlyphInfo& g = Type1()[c];
  // Must round as PropFont1DrawText does, so that the reported width matches the sprite drawn: 'M'
  // advances 21 and is 22 wide.
  return {g.u, g.v, (g.advance + 1) & ~1, g.advance};
}

int PropFont1TextWidthNso(const char* text) {
  return PropFont1Width(text);
}
int GetPropFont1WidthNso(const char* text) {
  return PropFont1Width(text);
}
// Draws through the PC font's printer without the 50..230 limit that PropFont2DrawTextNso applies.
// The words are read through the pointer on each call, so the record behind it must outlive the
// drawing.
void PropFont1DrawTextNso(int x, int y, const char* text, uint32_t flags) {
  const FontWords* w = NsoFontWords;
  if (w != nullptr) DrawPcTextEx(x, y, text, flags, w->textureX, w->textureY, w->clutX, w->clutY);
}
void PropFont2DrawTextNso(int x, int y, const char* text, uint32_t flags) {
  const FontWords* w = NsoFontWords;
  if (w != nullptr) {
    PropFont2DrawTextClipped(x, y, text, flags, w->textureX, w->textureY, w->clutX, w->clutY);
  }
}
int GetPropFont2WidthNso(const char* text) {
  return PcTextWidth(text);
}

void PropFont1DrawTextOpt(int x, int y, const char* text, uint32_t flags) {
  const FontWords& w = OptFontWords;
  PropFont1DrawText(x, y, text, flags, w.textureX, w.textureY, w.clutX, w.clutY);
}
int GetPropFont1WidthOpt(const char* text) {
  return PropFont1Width(text);
}

// The caller supplies the font's place here; this page has no words of its own among the globals.
void PropFont2DrawTextSys(int x, int y, const char* text, uint32_t flags, int textureX,
                          int textureY, int clutX, int clutY) {
  DrawPcTextEx(x, y, text, flags, textureX, textureY, clutX, clutY);
}
int PropFont2TextWidthSys(const char* text) {
  return PcTextWidth(text);
}

void PropFont1DrawTextRec(int x, int y, const char* text, uint32_t flags) {
  const FontWords& w = RecFontWords1;
  PropFont1DrawText(x, y, text, flags, w.textureX, w.textureY, w.clutX, w.clutY);
}
int GetPropFont1WidthRec(const char* text) {
  return PropFont1Width(text);
}
void PropFont2DrawTextRec(int x, int y, const char* text, uint32_t flags) {
  const FontWords& w = RecFontWords2;
  DrawPcTextEx(x, y, text, flags, w.textureX, w.textureY, w.clutX, w.clutY);
}
void PropFont3DrawTextRec(int x, int y, const char* text, uint32_t flags, int narrow) {
  const FontWords& w = RecFontWords3;
  PropFont3DrawText(x, y, text, flags, narrow, w.textureX, w.textureY, w.clutX, w.clutY);
}
// The strip starts at x 988, inside the page that begins at 960, which puts its digits at u 112.
void DrawNumberRec(int x, int y, uint32_t value, int digits, uint32_t flags, int dim) {
  const FontWords& w = RecNumberWords;
  DrawSpriteNumber(x, y, value, digits, flags, dim, w.textureX, w.textureY, w.clutX, w.clutY);
}
