// The two proportional packet fonts and the fourteen text colours. The PC font: 4-bit glyphs in
// 16-texel cells advancing by their own widths, one SPRT per character and one draw-mode packet.
// The scaled font: 94 glyphs in six strips, drawn as tinted quads that can be scaled, with a
// full-size and a half-size width table. The colour-scheme printers draw the scaled font in a
// colour chosen by number. Positions are centre-relative screen coordinates.
#pragma once

#include <cstdint>

#include "runtime/draw/text_flags.h"

int LoadPcFont();
// Flags: text_flags.h; centring places the text on the screen's centre.
void DrawPcText(int x, int y, const char* text, uint32_t flags);
void DrawPcTextEx(int x, int y, const char* text, uint32_t flags, int textureX, int textureY,
                  int clutX, int clutY);
// The glyph's cell and advance; the space and characters without a glyph: (0, 0) and 8.
void PcFontGlyph(int character, int* u, int* v, int* advance);
int PcTextWidth(const char* text);

int LoadScaledFont();
// Scale s > 0 draws 16s x 16s, s < 0 16/|s| x 16/|s|; characters outside 32..125 draw nothing.
void DrawScaledChar(int character, int x, int y, int unusedClutX, int unusedClutY, int32_t otIndex,
                    int scale, int r, int g, int b);
// Newlines return to x one line down; a scale of 0 counts as -1.
void DrawScaledText(const char* text, int x, int y, int scale, int unusedPalette, int32_t otIndex,
                    int r, int g, int b);
// One pixel per character less than DrawScaledText advances; no newline handling.
int16_t ScaledTextWidth(const char* text, int scale);
int ScaledTextWidthAlt(const char* text);

struct SchemeColour {
  int r, g, b;
};
// Schemes 1..14; any other number gives (200, 200, 220).
SchemeColour TextColourScheme(int scheme);

int SchemeTextWidth(const char* text, int size);
void DrawSchemeText(const char* text, int x, int y, int size, int scheme, int32_t otIndex);
void DrawSchemeTextBright(const char* text, int x, int y, int size, int scheme, int32_t otIndex,
                          int brightness);
void DrawSchemeTextRaw(const char* text, int x, int y, int scale, int scheme, int32_t otIndex);
// The half-size form (8 x 8 glyphs advancing by width table 2).
void DrawSchemeTextHighlight(const char* text, int x, int y, int32_t otIndex, int scheme);
