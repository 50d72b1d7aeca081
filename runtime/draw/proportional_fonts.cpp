/*
 * Measures and draws strings in two fonts. The PC font printer looks characters up in a glyph
 * table, adds a sprite for each and finally links one texture-page packet to the same slot. The
 * scaled font goes through DrawScaledChar, which adds one tinted quad per glyph; the scheme
 * printers choose a colour and mostly hand over to DrawScaledText. Measuring functions walk the
 * text separately from the printers, so a change of spacing in one has to be weighed in the other.
 */
#include "runtime/draw/proportional_fonts.h"

#include <algorithm>
#include <array>

#include "runtime/draw/font_tables.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/texture_transfer.h"

namespace {

constexpr int kPcFontX = 192;
constexpr int kPcFontY = 256;
constexpr int kPcTextClutX = 944;
constexpr int kPcTextClutY = 240;
constexpr int kScaledFontX = 128;
constexpr int kScaledFontY = 256;

// The table is built on the first call and covers all 256 byte values, so an unsigned char can
// index it without a range test. Callers convert from char first, which may be negative.
const GlyphInfo& PcGlyph(unsigned char c) {
  static const std::array<GlyphInfo, 256> table =
      MakeGlyphLookup(PcFontCells, kPcFontCellCount, kPcFontDefaultAdvance);
  return table[c];
}

// Width-table entries exist for characters 32..127 only; texts come from files and packs, so a
// character outside the table advances 0 and draws nothing.
bool InWidthTable(unsigned char c) {
  return c >= 32 && c < 32 + kScaledFontWidthCount;
}

// Scheme n is stored at index n - 1.
constexpr SchemeColour kSchemes[14] = {
    {200, 200, 100}, {0, 0, 0},      {128, 200, 128}, {50, 128, 200},  {200, 128, 128},
    {180, 128, 40},  {50, 180, 200}, {220, 150, 200}, {180, 180, 250}, {200, 180, 60},
    {180, 50, 220},  {200, 60, 170}, {140, 140, 140}, {227, 48, 150},
};
constexpr SchemeColour kDefaultScheme = {200, 200, 220};

}  // namespace

int LoadPcFont() {
  return TexTransSub2(&PcFontListHolder);
}

// The character is cut to one byte, and a null output pointer skips that value.
void PcFontGlyph(int character, int* u, int* v, int* advance) {
  const GlyphInfo& g = PcGlyph(static_cast<unsigned char>(character));
  if (u != nullptr) *u = g.u;
  if (v != nullptr) *v = g.v;
  if (advance != nullptr) *advance = g.advance;
}

// Sums the full advances; null text measures 0.
int PcTextWidth(const char* text) {
  int width = 0;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p)
    width += PcGlyph(static_cast<unsigned char>(*p)).advance;
  return width;
}

void DrawPcText(int x, int y, const char* text, uint32_t flags) {
  DrawPcTextEx(x, y, text, flags, kPcFontX, kPcFontY, kPcTextClutX, kPcTextClutY);
}

void DrawPcTextEx(int x, int y, const char* text, uint32_t flags, int textureX, int textureY,
                  int clutX, int clutY) {
  if (text == nullptr) return;
  // A texture page is 64 VRAM columns wide and a column holds four 4-bit texels, so textureX 200
  // gives 8 * 4 = 32.
  const int bu = (textureX % 64) * 4;
  const int bv = textureY & 0xFF;
  // Centring replaces the caller's x: a width of 101 starts the text at -50.
  if ((flags & kTextCentre) != 0) x = -(PcTextWidth(text) / 2);
  const int32_t index = TextIndex(flags);
  const int grey = TextGrey(flags);
  // The flags select a palette by moving down whole rows from clutY.
  const int row = clutY + TextPaletteRow(flags);
  for (const char* p = text; *p != '\0'; ++p) {
    const GlyphInfo& g = PcGlyph(static_cast<unsigned char>(*p));
    // The drawn width is rounded down to even while the pen moves by the full advance: a glyph
    // advancing 7 is drawn 6 wide.
    AddSprt(x, y, g.advance & ~1, 16, bu + g.u, bv + g.v, clutX, row, grey, index);
    x += g.advance;
  }
  // Linked last, the page is in force before the glyphs.
  AddDrawTPage(TextPageWord(textureX, textureY), index);
}

int LoadScaledFont() {
  return TexTransSub2(&ScaledFontListHolder);
}

void DrawScaledChar(int character, int x, int y, int, int, int32_t otIndex, int scale, int r, int g,
                    int b) {
  // The range holds 94 glyphs, indices 0..93, which fill strips 0..5.
  if (character < 32 || character > 125) return;
  if (scale == 0) scale = -1;  // callers must not pass 0; keep it from dividing by zero
  const int i = character - 32;
  const int strip = i / 16;
  const int size = ScaledSize(16, scale);
  // Strips hold 16 cells of 16 texels and lie 20 texels apart: 'A' is index 33, so strip 2, u 16,
  // v 40. 'M' samples 18 texels but is fitted into the same square as the others.
  AddSpriteQuad(x, y, size, size, kScaledFontX, kScaledFontY, kScaledFontX,
                kScaledFontY + 20 * strip, (i % 16) * 16, 20 * strip, character == 'M' ? 18 : 16,
                16, r, g, b, otIndex, 0);
}

void DrawScaledText(const char* text, int x, int y, int scale, int, int32_t otIndex, int r, int g,
                    int b) {
  if (text == nullptr) return;
  if (scale == 0) scale = -1;
  const int line = ScaledSize(32, scale);
  int px = x;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      px = x;
      y += line;
      continue;
    }
    // Characters 126 and 127 pass this test but have no glyph, so they move the pen and draw
    // nothing.
    if (!InWidthTable(c)) continue;
    DrawScaledChar(c, px, y, 0, 0, otIndex, scale, r, g, b);
    // The 2-pixel gap is added after scaling and so stays the same at any scale.
    px += ScaledSize(ScaledFontWidths1[c - 32], scale) + 2;
  }
}

// A newline is outside the width table and adds nothing, so the lines of a longer text are summed
// as one. The total is narrowed to 16 bits.
int16_t ScaledTextWidth(const char* text, int scale) {
  if (scale == 0) scale = -1;
  int width = 0;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (InWidthTable(c)) width += ScaledSize(ScaledFontWidths1[c - 32], scale) + 1;
  }
  return static_cast<int16_t>(width);
}

// Uses the half-size table plus one pixel a character, whereas DrawSchemeTextHighlight advances by
// the table width alone.
int ScaledTextWidthAlt(const char* text) {
  int width = 0;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (InWidthTable(c)) width += ScaledFontWidths2[c - 32] + 1;
  }
  return width;
}

SchemeColour TextColourScheme(int scheme) {
  return scheme >= 1 && scheme <= 14 ? kSchemes[scheme - 1] : kDefaultScheme;
}

// Sizes are one below scales: size 1 measures at scale 2, and size -3 at -2, which is half size.
// Size -1 gives 0, which ScaledTextWidth takes as -1.
int SchemeTextWidth(const char* text, int size) {
  return ScaledTextWidth(text, size + 1);
}

void DrawSchemeText(const char* text, int x, int y, int size, int scheme, int32_t otIndex) {
  // Size -1 would come out as scale 0, so it is drawn at scale 1, the same as size 0.
  const int scale = size == -1 ? 1 : size + 1;
  const SchemeColour c = TextColourScheme(scheme);
  DrawScaledText(text, x, y, scale, 0, otIndex, c.r, c.g, c.b);
}

void DrawSchemeTextBright(const char* text, int x, int y, int size, int scheme, int32_t otIndex,
                          int brightness) {
  const int scale = size == -1 ? 1 : size + 1;
  // This printer knows schemes 1..13 only.
  const SchemeColour c = scheme >= 1 && scheme <= 13 ? kSchemes[scheme - 1] : kDefaultScheme;
  // Brightness is read as a signed byte and a fifth of it is added: 127 adds 25, while 200 reads
  // as -56 and takes away 11. Scheme 9's blue of 250 plus 25 is held at 255.
  const int add = static_cast<int8_t>(brightness) / 5;
  // Each channel stays a colour byte, so a bright scheme cannot wrap round to dark.
  DrawScaledText(text, x, y, scale, 0, otIndex, std::clamp(c.r + add, 0, 255),
                 std::clamp(c.g + add, 0, 255), std::clamp(c.b + add, 0, 255));
}

// Takes the scale itself, without the size + 1 step of the other scheme printers.
void DrawSchemeTextRaw(const char* text, int x, int y, int scale, int scheme, int32_t otIndex) {
  const SchemeColour c = TextColourScheme(scheme);
  DrawScaledText(text, x, y, scale, 0, otIndex, c.r, c.g, c.b);
}

void DrawSchemeTextHighlight(const char* text, int x, int y, int32_t otIndex, int scheme) {
  if (text == nullptr) return;
  const SchemeColour c = TextColourScheme(scheme);
  int px = x;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (ch == '\n') {
      px = x;
      // A line is 16 pixels, twice the 8-pixel height that scale -2 gives the glyphs.
      y += 16;
      continue;
    }
    if (!InWidthTable(ch)) continue;
    DrawScaledChar(ch, px, y, 0, 0, otIndex, -2, c.r, c.g, c.b);
    // These widths are already those of the half-size form, so they are neither scaled nor given a
    // gap.
    px += ScaledFontWidths2[ch - 32];
  }
}
