// The proportional printers the overlay screens draw their texts with: a large font with
// kerning pairs (type 1), the PC font (type 2, also with a clipped form) and a small font of
// 12-line cells (type 3). Each draws one SPRT per character and then one draw-mode packet for
// the font's page. The overlays bind them to their own font words, the VRAM place of their font
// image; the bound copies are below. Flags: text_flags.h.
#pragma once

#include <cstdint>

#include "runtime/draw/text_flags.h"

// Texture x (VRAM x in 16-bit units), texture y (VRAM line), CLUT x, CLUT y (first row).
struct FontWords {
  int16_t textureX;
  int16_t textureY;
  int16_t clutX;
  int16_t clutY;
};

void PropFont1DrawText(int x, int y, const char* text, uint32_t flags, int textureX, int textureY,
                       int clutX, int clutY);
// The advances with the kerning of the listed pairs, so a centred text is centred on what is
// drawn.
int PropFont1Width(const char* text);
// As DrawPcTextEx, but only glyphs whose x lies in 50..230 are drawn; every glyph advances.
void PropFont2DrawTextClipped(int x, int y, const char* text, uint32_t flags, int textureX,
                              int textureY, int clutX, int clutY);
// Narrow (non-zero) takes one pixel off every advance.
void PropFont3DrawText(int x, int y, const char* text, uint32_t flags, int narrow, int textureX,
                       int textureY, int clutX, int clutY);
int PropFont3Width(const char* text, int narrow);

// n SPRTs of 12 x 16, 12 apart, showing the last n decimal digits of value; digit d at
// u = (texture x mod 64) x 4, v = 16d. Bit 0 of dim draws the leading zeros (the last digit
// excepted) at half the grey level.
void DrawSpriteNumber(int x, int y, uint32_t value, int digits, uint32_t flags, int dim,
                      int textureX, int textureY, int clutX, int clutY);

// The font words the overlays start with; each overlay may move its fonts. The nonstop-order
// editor points NsoFontWords at the words of its state record; while it is null its printers
// draw nothing.
extern FontWords* NsoFontWords;
extern FontWords OptFontWords;
extern FontWords RecFontWords1;
extern FontWords RecFontWords2;
extern FontWords RecFontWords3;
extern FontWords RecNumberWords;
void ResetOverlayFontWords();

// Nonstop-order editor.
// A character's glyph in the type-1 font: its cell in the font image, the width of the sprite
// that shows it and how far it advances. The blank and characters the font lacks draw nothing
// (width 0) and advance 6.
struct PropGlyph {
  int u, v, width, advance;
};
PropGlyph PropFont1GlyphNso(char character);
int PropFont1TextWidthNso(const char* text);
int GetPropFont1WidthNso(const char* text);
void PropFont1DrawTextNso(int x, int y, const char* text, uint32_t flags);
void PropFont2DrawTextNso(int x, int y, const char* text, uint32_t flags);
int GetPropFont2WidthNso(const char* text);
// Options overlay.
void PropFont1DrawTextOpt(int x, int y, const char* text, uint32_t flags);
int GetPropFont1WidthOpt(const char* text);
// System-data page.
void PropFont2DrawTextSys(int x, int y, const char* text, uint32_t flags, int textureX,
                          int textureY, int clutX, int clutY);
int PropFont2TextWidthSys(const char* text);
// Records overlay.
void PropFont1DrawTextRec(int x, int y, const char* text, uint32_t flags);
int GetPropFont1WidthRec(const char* text);
void PropFont2DrawTextRec(int x, int y, const char* text, uint32_t flags);
void PropFont3DrawTextRec(int x, int y, const char* text, uint32_t flags, int narrow);
void DrawNumberRec(int x, int y, uint32_t value, int digits, uint32_t flags, int dim);
