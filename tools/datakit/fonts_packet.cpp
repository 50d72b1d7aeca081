#include <string>

#include "runtime/draw/font_tables.h"
#include "tools/datakit/font_painter.h"
#include "tools/datakit/fonts.h"

namespace {

// A monospaced glyph of a w x h cell with one column of gap.
GlyphFit Mono(int w, int h, int baseline, float caps) {
  return {w, h, baseline, w, w - 1, PixelHeightForCaps(caps)};
}

Bytes FourBit(const Canvas& c, const Palette& p) {
  return MakeIndexedBmp(c.width, c.height, 4, p, CoverageToRamp(c));
}

// The 16x16 menu font: slots for characters 32..127, 48 to a line across 768 texels.
Bytes MenuFont() {
  Canvas c(768, 32);
  const GlyphFit fit = Mono(16, 16, 12, 10.0f);
  for (int i = 0; i < 95; ++i) PutCell(c, (i % 48) * 16, (i / 48) * 16, FitGlyph(32 + i, fit));
  return FourBit(c, ColourRamp(FontRowColour(0)));
}

// The 8x8 font beside it: 32 glyphs to a line, three lines.
Bytes SmallMenuFont() {
  Canvas c(256, 24);
  const GlyphFit fit = Mono(8, 7, 6, 5.0f);
  for (int i = 0; i < 95; ++i) PutCell(c, (i % 32) * 8, (i / 32) * 8, FitGlyph(32 + i, fit));
  return FourBit(c, ColourRamp(FontRowColour(0)));
}

// The system font: glyph i at ((i / 16) * 16 + 1, (i % 16) * 16).
Bytes SystemFont() {
  Canvas c(96, 256);
  const GlyphFit fit = Mono(16, 16, 12, 10.0f);
  for (int i = 0; i < 94; ++i) PutCell(c, (i / 16) * 16 + 1, (i % 16) * 16, FitGlyph(32 + i, fit));
  return FourBit(c, ColourRamp(FontRowColour(0)));
}

// The PC font: each glyph's ink within the sprite its advance gives (the advance with the
// lowest bit cleared), one column short of it.
Bytes PcFont() {
  Canvas c(224, 128);
  for (const GlyphCell& g : PcFontCells) {
    const int sprite = g.advance & ~1;
    GlyphFit fit = {16, 16, 12, g.advance, sprite - 1, PixelHeightForCaps(9.0f)};
    PutCell(c, g.u, g.v, FitGlyph(g.character, fit));
  }
  return FourBit(c, ColourRamp(FontRowColour(0)));
}

// Strip k of the scaled font: glyphs 16k..16k+15 left in 16-texel cells, each about as wide as
// its width-table entry.
Bytes ScaledFontStrip(int k) {
  Canvas c(256, 16);
  for (int j = 0; j < 16; ++j) {
    const int i = 16 * k + j;
    if (i >= 94) break;
    const int character = 32 + i;
    const int entry = ScaledFontWidths1[i];
    // 'M' samples the two first columns of the next cell too, so 'N' keeps them blank; and
    // 'N' shows its whole cell, so 'M' keeps within its own 16.
    const int cell = character == 'N' ? 14 : 16;
    const int left = character == 'N' ? 2 : 0;
    GlyphFit fit = {
        cell, 16, 12, entry + 2, entry < cell ? entry : cell, PixelHeightForCaps(11.0f)};
    PutCell(c, j * 16 + left, 0, FitGlyph(character, fit));
  }
  return FourBit(c, ColourRamp(FontRowColour(0)));
}

}  // namespace

std::vector<ImageEntry> MakePacketFontImages() {
  std::vector<ImageEntry> out;
  out.push_back({kSmallMenuFontEntry, SmallMenuFont()});
  out.push_back({kMenuFontEntry, MenuFont()});
  out.push_back({kSmallMenuFontBlockEntry, MakeClutBlocks(FontRows(16), 16)});
  out.push_back({kMenuFontBlockEntry, MakeClutBlocks(FontRows(16), 16)});
  out.push_back({kSystemFontEntry, SystemFont()});
  out.push_back({kSystemFontPaletteEntry, MakeClutBlocks(FontRows(8), 8)});
  out.push_back({kPcFontEntry, PcFont()});
  out.push_back({kPcFontPaletteEntry, MakeClutBlocks(ColourRamp(FontRowColour(0)), 1)});
  for (int k = 0; k < kScaledFontStrips; ++k)
    out.push_back({kScaledFontFirstEntry + k, ScaledFontStrip(k)});
  return out;
}
