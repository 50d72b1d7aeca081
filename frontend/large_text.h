// The large font of the select screens: 18 x 8 glyph cells of the select sheet drawn as squares
// of 32 pixels times the scale (a negative scale divides), with its own advances.
#pragma once

// Characters 32..125; others draw nothing. scale 0 is taken as 1.
void DrawLargeGlyph(int character, int x, int y, int scale, int clutX, int clutY, int grey,
                    int slot);
// The pixels the text advances at that scale.
int LargeTextAdvance(const char* text, int scale);
// Draws the text in colour row `row` of the sheet; with `rightAlign` the text ends at x.
// Returns the pen's x after the text.
int DrawLargeText(const char* text, int x, int y, int scale, int row, int slot, int rightAlign,
                  int grey);
