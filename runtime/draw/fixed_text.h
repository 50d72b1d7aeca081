// The monospaced packet text printers: the small system font (94 glyphs of 16 x 16 texels with
// eight palettes, drawn as scalable quads, for the debug and test screens), the 16x16 menu font
// in the bottom lines of VRAM (drawn as SPRTs), and a printer for fonts described by a small
// font record with four cell sizes; each with a zero-padded number form, the menu font also
// with a hexadecimal one. Positions are centre-relative screen coordinates.
#pragma once

#include <cstdint>

#include "runtime/draw/text_flags.h"

// Where a DrawTextFont font lies: texture x (VRAM x in 16-bit units), texture y (VRAM line in
// 0..255), and the CLUT of its first palette row.
struct FontRecord {
  int16_t textureX;
  int16_t textureY;
  int16_t clutX;
  int16_t clutY;
};

// Transfers the small font's image and palette block; the transfer's result.
int LoadSystemFont();
void ReleaseSystemFontArea();
// Scale s > 0 draws 16s x 16s glyphs, s < 0 16/|s| x 16/|s|; 0 counts as -1.
void DrawSystemChar(int character, int x, int y, int clutX, int clutY, int brightness,
                    int32_t otIndex, int scale);
void DrawSystemText(const char* text, int x, int y, int scale, int paletteRow, int32_t otIndex);

// Flags: text_flags.h. Centring places the menu-font text on the screen's centre.
void DrawText16(int x, int y, const char* text, uint32_t flags);
// The last n (low byte of digits; 0 or above 10 means 10) decimal digits, zero-padded.
void DrawNumber16(int x, int y, uint32_t value, int digits, uint32_t flags);
// The last n (0 or above 8 means 8) upper-case hex digits at entry 0; leaves the text depth 0.
void DrawHex16(int x, int y, uint32_t value, int digits);

// Flags bits 8..11 choose the cell: 0 and 7 8x8, 1 12x12, 2 16x16, 3 8x12, others none;
// 0x1000 leaves out the draw-mode packets.
void DrawTextFont(const FontRecord* font, int x, int y, const char* text, uint32_t flags);
void DrawNumberFont(const FontRecord* font, int x, int y, uint32_t value, int digits,
                    uint32_t flags);

// The last n decimal digits of value, zero-padded, into out (at least n + 1 bytes).
void FormatDecimalDigits(uint32_t value, int n, char* out);
