// The text printer of the game screens: each character becomes one quad of a sprite layer, set
// with the quad setters, so the text is drawn with the layer and can share it with the screen's
// other sprites. A style word chooses one of sixteen styles, the on-screen cell, the
// semi-transparency and the palette row, and whether the style's proportional font is used.
// Numbers, widths and rolling digits are built on it; layer 8 is a debug text row that any code
// can print on during a frame.
#pragma once

#include <cstdint>

// Style word: bits 0..3 style, 4..5 semi-transparency (0 opaque, 1..3 rate 0..2), bit 7
// proportional, 8..15 on-screen cell width (fixed styles), 16..23 on-screen cell height plus 1
// (fixed) or glyph height (proportional), 24..27 palette row.
constexpr uint32_t kStyleProportional = 0x80;

struct TextStyle {
  int16_t image;  // image-directory index of the fixed font; 0 none
  int8_t cellW;
  int8_t spacing;
  int8_t cellH;
  int8_t uOffset;
  int8_t vOffset;
  int16_t propImage;
  int8_t widthTable;
  int8_t designHeight;
  int8_t propSpacing;
};
constexpr int kTextStyleCount = 16;
extern const TextStyle TextStyleTable[kTextStyleCount];

// The proportional fonts' glyph rectangles (u, v, w, h in texels of the font image) for
// characters 32..127.
struct GlyphRectangle {
  uint16_t u, v, w, h;
};
constexpr int kWidthTableCount = 5;
constexpr int kWidthTableEntries = 96;
extern GlyphRectangle ProportionalWidthTables[kWidthTableCount][kWidthTableEntries];

// Each returns the next free quad.
int DrawTextBright(int layer, int quad, int x, int y, const char* text, uint32_t style,
                   int brightness);
int DrawText(int layer, int quad, int x, int y, const char* text, uint32_t style);
// n characters (at most 19): the fill character, or '-' for a negative value, before the first
// non-zero digit; the last n digits of |value| from there; 0 shows as a final '0'.
int DrawNumberBright(int layer, int quad, int x, int y, int64_t value, int digits, char fill,
                     uint32_t style, int brightness);
int DrawNumber(int layer, int quad, int x, int y, int64_t value, int digits, char fill,
               uint32_t style);
int TextWidth(const char* text, uint32_t style);
// Each value is a digit column's position, 32 per digit: digit value >> 5 rolling towards the
// next by (value & 31) / 32; a negative value shows the strip's cell 10. Two quads per digit.
int DrawRollingDigits(int layer, int quad, int x, int y, const int32_t* values, int count, int gap,
                      uint32_t style);

// Debug column 0; reads the width tables from data.bin entry 1176 when it has its full size,
// else leaves them empty. Returns 0.
int LoadSpriteFontWidths();
// DrawText on layer 8 after the texts printed this frame: the new column, or -1 while a
// display-mode change is pending. The row holds at most 64 characters a frame.
int DebugPrint(int x, int y, const char* text, uint32_t style);
// Draws this frame's debug row at the front and empties it.
void FlushDebugTextRow();
int DebugTextColumn();

// Empty width tables and debug column (tests).
void ResetSpriteText();
