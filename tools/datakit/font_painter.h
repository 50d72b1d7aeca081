// Glyph painting for the font images: DejaVu glyphs fitted to the cells and advances the
// game's font tables give, their coverage mapped onto 16-colour ramps, and the sixteen colour
// rows the fonts are drawn with.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/glyph_font.h"

// How a glyph is fitted: its cell is width x height with the baseline at `baseline`; the ink is
// at most `maxInk` wide and sits centred in the first `advance` columns.
struct GlyphFit {
  int width, height;
  int baseline;
  int advance;
  int maxInk;
  float pixelHeight;
};

// The glyph as coverage in a width x height cell (nothing for the space or a missing glyph).
Canvas FitGlyph(uint32_t codepoint, const GlyphFit& fit);

// Copies a cell into the image at (x, y), clipped to the image.
void PutCell(Canvas& image, int x, int y, const Canvas& cell);

// The pixel height at which DejaVu's capitals are `capHeight` pixels tall.
float PixelHeightForCaps(float capHeight);

// Coverage to ramp index: faint edges stay transparent (index 0), the rest spread over 1..15.
std::vector<uint8_t> CoverageToRamp(const Canvas& c);

// Sixteen colours: the key, then a ramp from dark to `colour`.
Palette ColourRamp(uint32_t colour);
// The colour of palette row `row` (0 white, 6 near-black for shadows, 7 red for warnings, 14
// dim grey for the unused places of a long number).
uint32_t FontRowColour(int row);
// `rows` ramps one after the other, row k in FontRowColour(k).
Palette FontRows(int rows);
