// The compiled-in tables of the game's fonts: where each glyph of the proportional fonts lies in
// its image and how far it advances, the scaled font's two width tables, the kerning pairs of
// the large overlay font, and the image lists through which the font images reach VRAM. The
// printers read them, and the data kit draws the font images to match them.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/draw/texture_transfer.h"

// One glyph of a proportional font: its cell (u, v) in texels of the font image and its advance.
struct GlyphCell {
  uint8_t character;
  uint8_t u, v;
  uint8_t advance;
};

// A lookup of a cell table by character; characters not listed get the cell (0, 0) and the
// default advance.
struct GlyphInfo {
  uint8_t u, v, advance;
};
inline std::array<GlyphInfo, 256> MakeGlyphLookup(const GlyphCell* cells, int count,
                                                  uint8_t defaultAdvance) {
  std::array<GlyphInfo, 256> table;
  table.fill({0, 0, defaultAdvance});
  for (int i = 0; i < count; ++i)
    table[cells[i].character] = {cells[i].u, cells[i].v, cells[i].advance};
  return table;
}

// The PC font (also the overlays' type-2 font): 16 x 16 cells; the space and characters not
// listed use the cell (0, 0) and advance 8.
constexpr int kPcFontCellCount = 94;
extern const GlyphCell PcFontCells[kPcFontCellCount];
constexpr int kPcFontDefaultAdvance = 8;

// The overlays' large type-1 font: 16 x 16 cells; unlisted characters (the space, '*') use the
// cell (0, 0) and advance 6.
constexpr int kType1FontCellCount = 93;
extern const GlyphCell Type1FontCells[kType1FontCellCount];
constexpr int kType1FontDefaultAdvance = 6;

struct KerningPair {
  char first, second;
  int8_t adjust;
};
constexpr int kType1KerningCount = 16;
extern const KerningPair Type1Kerning[kType1KerningCount];

// The overlays' small type-3 font: 12 x 12 cells; the space advances 6, other unlisted
// characters 8, both from the cell (0, 0).
constexpr int kType3FontCellCount = 94;
extern const GlyphCell Type3FontCells[kType3FontCellCount];
constexpr int kType3FontSpaceAdvance = 6;
constexpr int kType3FontDefaultAdvance = 8;

// The scaled font's advances for characters 32..127: table 1 the full size, table 2 the
// half-size form.
constexpr int kScaledFontWidthCount = 96;
extern const uint8_t ScaledFontWidths1[kScaledFontWidthCount];
extern const uint8_t ScaledFontWidths2[kScaledFontWidthCount];

// The image lists of the start-up fonts: the small system font with its eight palettes, the PC
// font with its palette, and the scaled font's six strips with their own palettes.
extern TexTransList* const SystemFontListHolder;
extern TexTransList* const PcFontListHolder;
extern TexTransList* const ScaledFontListHolder;

// The sprite fonts placed by id, each one 4-bit image with a colour block of sixteen 16-colour
// CLUTs (id 9999, which has no image-directory entry, with one CLUT).
struct SpriteFontImage {
  int16_t id;          // image-directory index, or 9999
  int16_t imageEntry;  // data.bin entry of the image
  int16_t blockEntry;  // data.bin entry of the colour block
  int16_t w, h;        // VRAM words
  int16_t clutRows;
};
constexpr int kSpriteFontImageCount = 13;
extern const SpriteFontImage SpriteFontImages[kSpriteFontImageCount];
// The one-image list of a sprite font id, or null for an id not in the table.
TexTransList* const* SpriteFontList(int id);

// The proportional sprite fonts' glyph rectangles: five tables of 96 records (u, v, w, h as
// little-endian 16-bit values), one after the other, in data.bin entry 1176.
constexpr int kSpriteFontWidthEntry = 1176;
constexpr int kSpriteFontWidthTables = 5;
constexpr int kSpriteFontWidthTableBytes = kSpriteFontWidthTables * 96 * 8;
static_assert(kSpriteFontWidthTableBytes == 3840);
