/*
 * Lays out text as quads of a sprite layer, one per visible character, and hands back the next
 * free quad index so that calls can be chained. The string printers go through DrawLimited, which
 * decodes the style word and picks the fixed-cell or the proportional path; numbers are first
 * formatted into a string, while rolling digits set their quads directly. Proportional drawing and
 * measuring depend on the width tables, so LoadSpriteFontWidths has to run before them. Debug
 * prints share one row that builds up until FlushDebugTextRow draws and empties it.
 */
#include "runtime/draw/sprite_text.h"

#include <cstring>

#include "pc_psx/archive_reads.h"
#include "platform/le_bytes.h"
#include "runtime/draw/font_tables.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/vram_upload_queue.h"

// Styles 7 to 9 have no fixed image, so they draw only with the proportional bit set; they share
// image 240 and width table 4 with style 6 and differ from it in spacing.
const TextStyle TextStyleTable[kTextStyleCount] = {
    // image, cell w, spacing, cell h, u offset, v offset, proportional image, width table,
    // design height, proportional spacing
    {228, 8, 0, 8, 0, 0, 237, 0, 16, 0},      {229, 8, 0, 12, 0, 0, 238, 1, 20, 0},
    {227, 12, 0, 16, 0, 0, 237, 0, 16, -3},   {231, 16, 0, 16, 0, 0, 238, 1, 20, -1},
    {230, 11, 0, 12, 0, 0, 239, 2, 32, 0},    {231, 16, -2, 16, 0, 0, 236, 3, 12, 0},
    {227, 8, 0, 8, 0, 0, 240, 4, 16, -4},     {0, 0, 0, 0, 0, 0, 240, 4, 16, -5},
    {0, 0, 0, 0, 0, 0, 240, 4, 16, -6},       {0, 0, 0, 0, 0, 0, 240, 4, 16, -7},
    {235, 12, -1, 16, -12, 0, 237, 0, 12, 0}, {235, 12, 0, 13, -12, 1, 238, 0, 12, 0},
    {232, 12, 0, 16, -12, 0, 237, 0, 12, 0},  {233, 12, 0, 20, -12, 0, 238, 0, 12, 0},
    {234, 18, -2, 21, -18, 0, 237, 0, 12, 0}, {235, 12, 0, 16, -12, 0, 238, 0, 12, 0},
};

GlyphRectangle ProportionalWidthTables[kWidthTableCount][kWidthTableEntries];

namespace {

constexpr int kDebugLayer = 8;
constexpr int kDebugRowCapacity = 64;
int debugColumn = 0;

struct StyleWord {
  const TextStyle& s;
  int blend;  // -1 opaque, else the rate
  int cellW;
  int field16;  // bits 16..23
  int paletteRow;
};
// For example, 0x03100800 gives style 0, blend -1 (opaque), cell width 8, field16 16 and palette
// row 3.
StyleWord Decode(uint32_t style) {
  return {TextStyleTable[style & 15], static_cast<int>((style >> 4) & 3) - 1,
          static_cast<int>((style >> 8) & 0xFF), static_cast<int>((style >> 16) & 0xFF),
          static_cast<int>((style >> 24) & 15)};
}

// The glyph's column and row in a fixed font's image.
void FixedCell(int image, int g, int* column, int* row) {
  // Images 228 and 231 run along rows of 32 and 48 glyphs; the others run down columns of 16.
  // Glyph 19 ('3') is therefore column 19, row 0 in image 228, but column 1, row 3 in image 235.
  if (image == 228) {
    *column = g & 31;
    *row = g >> 5;
  } else if (image == 231) {
    *column = g % 48;
    *row = g / 48;
  } else {
    *column = g >> 4;
    *row = g & 15;
  }
}

// Guards the c - 32 index. Callers pass an unsigned char, since a signed one would turn codes
// above 127 negative.
bool InTable(unsigned char c) {
  return c >= 32 && c < 32 + kWidthTableEntries;
}

// Quads past `limit` (or the layer's capacity) are not set; the characters still advance.
int DrawFixed(int layer, int quad, int limit, int x, int y, const char* text, const StyleWord& w,
              int brightness) {
  const TextStyle& s = w.s;
  const ImageDescriptor* d = s.image != 0 ? GetImageDescriptor(s.image) : nullptr;
  // The styles without a font image draw nothing.
  if (d == nullptr) return quad;
  const int ch = w.field16 - 1;
  // The step on screen comes from the style word's width, not from the table's texel width, so a
  // glyph can be stretched or squeezed.
  const int advance = w.cellW + s.spacing;
  const int pitch = s.cellH == 13 ? 16 : s.cellH;
  const int texelH = s.cellH == 13 ? 13 : s.cellH - 1;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '~') {
      x += advance >> 1;
      continue;
    }
    // The font images hold characters 32..127; any other takes a space's room, not a glyph
    // from beyond the image.
    if (c == ' ' || !InTable(c)) {
      x += advance;
      continue;
    }
    if (quad < limit) {
      int column = 0, row = 0;
      FixedCell(s.image, c - 32, &column, &row);
      SpriteQuadSetRect(layer, quad, x, y, w.cellW, ch);
      // A u offset of minus one cell cancels column 1, where the digits are: '3' in style 11 lands
      // at d->x - 12 + 12, the image's left edge.
      SpriteQuadSetUV(layer, quad, d->x + s.uOffset + s.cellW * column,
                      d->y + s.vOffset + pitch * row, s.cellW, texelH, d->colourMode, w.blend);
      SpriteQuadSetClut(layer, quad, d->clutX, d->clutY + w.paletteRow);
      SpriteQuadSetColour(layer, quad, brightness, brightness, brightness);
      ++quad;
    }
    x += advance;
  }
  return quad;
}

int DrawProportional(int layer, int quad, int limit, int x, int y, const char* text,
                     const StyleWord& w, int brightness) {
  const TextStyle& s = w.s;
  const ImageDescriptor* d = GetImageDescriptor(s.propImage);
  if (d == nullptr || s.designHeight <= 0) return quad;
  const GlyphRectangle* table = ProportionalWidthTables[s.widthTable];
  // Scale in 1/256ths, multiplied before dividing to keep the fraction: height 24 on a design
  // height of 16 gives 384, and a glyph 9 wide becomes 3456 >> 8 = 13.
  const int scale = (w.field16 * 256) / s.designHeight;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // The tables cover characters 32..127; any other advances 0 and draws nothing.
    if (!InTable(c)) continue;
    const GlyphRectangle& e = table[c - 32];
    const int width = (e.w * scale) >> 8;
    if (c != ' ' && quad < limit) {
      SpriteQuadSetRect(layer, quad, x, y, width, (e.h * scale) >> 8);
      SpriteQuadSetUV(layer, quad, d->x + e.u, d->y + e.v, e.w, e.h, d->colourMode, w.blend);
      SpriteQuadSetClut(layer, quad, d->clutX, d->clutY + w.paletteRow);
      SpriteQuadSetColour(layer, quad, brightness, brightness, brightness);
      ++quad;
    }
    // The spacing is added unscaled, so it stays the same number of pixels at every glyph height.
    x += s.propSpacing + width;
  }
  return quad;
}

// An unknown layer has room for 0 quads, so text sent to it sets none.
int Capacity(int layer) {
  return layer >= 0 && layer < kSpriteLayerCount ? kSpriteLayerCapacity[layer] : 0;
}

int DrawLimited(int layer, int quad, int limit, int x, int y, const char* text, uint32_t style,
                int brightness) {
  if (text == nullptr) return quad;
  const StyleWord w = Decode(style);
  return (style & kStyleProportional) != 0
             ? DrawProportional(layer, quad, limit, x, y, text, w, brightness)
             : DrawFixed(layer, quad, limit, x, y, text, w, brightness);
}

}  // namespace

int DrawTextBright(int layer, int quad, int x, int y, const char* text, uint32_t style,
                   int brightness) {
  return DrawLimited(layer, quad, Capacity(layer), x, y, text, style, brightness);
}

int DrawText(int layer, int quad, int x, int y, const char* text, uint32_t style) {
  return DrawTextBright(layer, quad, x, y, text, style, 128);
}

int DrawNumberBright(int layer, int quad, int x, int y, int64_t value, int digits, char fill,
                     uint32_t style, int brightness) {
  // 19 digits hold the largest magnitude an int64_t can have.
  constexpr int kMaxDigits = 19;
  int n = digits > kMaxDigits ? kMaxDigits : digits;
  if (n <= 0) return quad;
  char text[kMaxDigits + 1];
  // |value| as unsigned, so the most negative value has its magnitude too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const char lead = value < 0 ? '-' : fill;
  // Filled from the right: 42 in four places with fill '0' gives '2', '4', then two fills. Digits
  // that don't fit are dropped, and a negative number that fills every place shows no sign.
  for (int i = n - 1; i >= 0; --i) {
    text[i] = magnitude != 0 ? static_cast<char>('0' + magnitude % 10) : lead;
    magnitude /= 10;
  }
  // Zero has no non-zero digit, so the loop wrote only fill characters.
  if (value == 0) text[n - 1] = '0';
  text[n] = '\0';
  return DrawTextBright(layer, quad, x, y, text, style, brightness);
}

int DrawNumber(int layer, int quad, int x, int y, int64_t value, int digits, char fill,
               uint32_t style) {
  return DrawNumberBright(layer, quad, x, y, value, digits, fill, style, 128);
}

// The fixed width counts a full advance for each character, '~' included. The proportional width
// is in design-size texels and ignores the style word's glyph height. Both include the spacing
// after the last character.
int TextWidth(const char* text, uint32_t style) {
  if (text == nullptr) return 0;
  const StyleWord w = Decode(style);
  int width = 0;
  if ((style & kStyleProportional) == 0) {
    width = static_cast<int>(std::strlen(text)) * (w.cellW + w.s.spacing);
    return width;
  }
  const GlyphRectangle* table = ProportionalWidthTables[w.s.widthTable];
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (InTable(c)) width += table[c - 32].w + w.s.propSpacing;
  }
  return width;
}

int DrawRollingDigits(int layer, int quad, int x, int y, const int32_t* values, int count, int gap,
                      uint32_t style) {
  if (values == nullptr || count <= 0) return quad;
  const StyleWord w = Decode(style);
  const TextStyle& s = w.s;
  const ImageDescriptor* d = s.image != 0 ? GetImageDescriptor(s.image) : nullptr;
  if (d == nullptr) return quad;
  const int cellW = s.cellW, cellH = s.cellH;
  bool leading = true;
  for (int i = 0; i < count; ++i) {
    const int32_t value = values[i];
    const int digit = value >> 5;
    // Lines rolled so far, out of one cell plus the gap. With cellH 16 and gap 1, value 304 is
    // digit 9 at 16/32, so r = (17 * 16) >> 5 = 8.
    const int r = ((gap + cellH) * (value & 31)) >> 5;
    const int current = value < 0 ? 10 : digit;
    const int next = digit == 9 ? 0 : digit + 1;
    // The old digit first slides up through the gap whole, then loses lines from its top: 16 + 1 -
    // 8 = 9 remain in the example.
    const int u = r <= gap ? cellH : cellH + gap - r;
    // Capped because r can pass the cell height when the gap is wide: gap 4 and cellH 16 reach r =
    // 19.
    const int nextH = r < cellH ? r : cellH;
    const int end = d->y + (current + 1) * cellH;
    // Any value above 0 ends the dim leading zeros, even a zero that has just begun to roll
    // (1..31). The last column is always bright.
    if (value > 0 || i == count - 1) leading = false;
    const int grey = leading ? 64 : 128;
    const int q0 = quad + 2 * i, q1 = q0 + 1;
    SpriteQuadSetRect(layer, q0, x, y - (gap < r ? gap : r), cellW, u);
    // Texels are taken up from the cell's bottom edge, so the lines cut off are the top ones.
    SpriteQuadSetUV(layer, q0, d->x, end - u, cellW, u, d->colourMode, -1);
    SpriteQuadSetRect(layer, q1, x, y + cellH + gap - r, cellW, nextH);
    SpriteQuadSetUV(layer, q1, d->x, d->y + next * cellH, cellW, nextH, d->colourMode, -1);
    for (int q : {q0, q1}) {
      SpriteQuadSetClut(layer, q, d->clutX, d->clutY + w.paletteRow);
      SpriteQuadSetColour(layer, q, grey, grey, grey);
    }
    x += cellW;
  }
  return quad + 2 * count;
}

int LoadSpriteFontWidths() {
  // Clearing comes first, so each early return leaves empty tables rather than old widths.
  debugColumn = 0;
  std::memset(ProportionalWidthTables, 0, sizeof ProportionalWidthTables);
  // The entry is used only whole; anything else leaves the tables empty.
  if (DataBinReader.entrySize(kSpriteFontWidthEntry) !=
      static_cast<uint32_t>(kSpriteFontWidthTableBytes))
    return 0;
  uint8_t bytes[kSpriteFontWidthTableBytes];
  if (DataBinReader.read(kSpriteFontWidthEntry, bytes) != 1) return 0;
  for (int t = 0; t < kWidthTableCount; ++t) {
    for (int e = 0; e < kWidthTableEntries; ++e) {
      LeReader r(bytes + (t * kWidthTableEntries + e) * 8, 8);
      // Braced initialisers are evaluated left to right, which keeps the four reads in u, v, w, h
      // order; as arguments of an ordinary function call they would have no fixed order.
      ProportionalWidthTables[t][e] = {r.U16(), r.U16(), r.U16(), r.U16()};
    }
  }
  return 0;
}

int DebugPrint(int x, int y, const char* text, uint32_t style) {
  // A change is pending while the requested mode is not yet the applied one; once applied, the
  // 640x480 screen takes debug text as the 320x240 one does.
  if (RequestedDisplayMode() != AppliedDisplayMode()) return -1;
  // Calls DrawLimited directly to apply the row's own limit: a 50-character text after another of
  // 50 stops at 64.
  debugColumn = DrawLimited(kDebugLayer, debugColumn, kDebugRowCapacity, x, y, text, style, 128);
  return debugColumn;
}

void FlushDebugTextRow() {
  SpriteLayerSetType(kDebugLayer, kLayoutOwnerFilled);
  SpriteLayerSetDepth(kDebugLayer, 0);
  SpriteLayerSetTexRect(kDebugLayer, WhitePatch.x, WhitePatch.y, WhitePatch.w, WhitePatch.h,
                        WhitePatch.colourMode);
  SpriteLayerSetClut(kDebugLayer, 0, 0);
  SpriteLayerSetColour(kDebugLayer, 128, 128, 128);
  SpriteLayerSetBlend(kDebugLayer, -1);
  // The count must be taken before the column is reset below, as it decides how many of the quads
  // are drawn.
  SpriteLayerSetCount(kDebugLayer, debugColumn);
  SpriteLayerDraw(kDebugLayer);
  debugColumn = 0;
}

int DebugTextColumn() {
  return debugColumn;
}

void ResetSpriteText() {
  std::memset(ProportionalWidthTables, 0, sizeof ProportionalWidthTables);
  debugColumn = 0;
}
