/*
 * Holds the font data as constant tables and links the image records into the lists that the
 * transfer code reads. Each chain has three levels: record arrays ended by a zeroed record, a
 * TexTransList pointing to an image array and an optional block array, and a pointer to that list,
 * whose address serves as the holder. The start-up fonts' chains are written out one by one, while
 * the sprite fonts' records are built at compile time from kFonts. There the font table, records,
 * lists and holders run in parallel, so one index must mean the same font in all four.
 */
#include "runtime/draw/font_tables.h"
#include "runtime/game_ids.h"

namespace {

// Packs a CLUT position into one word, with the line from bit 6 up and x in steps of 16 below it.
// For (256, 256) that is 256 * 64 + 16 = 16400. The low four bits of x are lost, so a CLUT must
// start at a multiple of 16.
constexpr uint16_t ClutWord(int x, int y) {
  return static_cast<uint16_t>((y << 6) | ((x >> 4) & 0x3F));
}

// A 4-bit image whose colours come from a VRAM block of its own (no palette copied from the
// picture file).
constexpr TexImageDesc Image(int entry, int x, int y, int w, int h, int clutX, int clutY) {
  // The values are matched to the fields by position, so their order must follow the declaration
  // of TexImageDesc. The word and the separate coordinates come from the same clutX and clutY and
  // therefore cannot disagree.
  return TexImageDesc{ClutWord(clutX, clutY),
                      static_cast<uint16_t>(clutX),
                      static_cast<uint16_t>(clutY),
                      16,
                      0,
                      0,
                      static_cast<int16_t>(x),
                      static_cast<int16_t>(y),
                      static_cast<int16_t>(w),
                      static_cast<int16_t>(h),
                      entry};
}

// A 4-bit image that carries its one palette row to (clutX, clutY).
constexpr TexImageDesc ImageWithPalette(int entry, int x, int y, int w, int h, int clutX,
                                        int clutY) {
  // Starts from the plain form and changes only the row count, so both kinds of image keep the
  // same layout.
  TexImageDesc d = Image(entry, x, y, w, h, clutX, clutY);
  d.clutRows = 1;
  return d;
}

// 24 words are 96 texels of 4 bits, and with 256 lines they hold six columns of 16 glyph cells.
// The position must agree with kSystemFontX and kSystemFontY, from which the system text printer
// takes its texture coordinates. The empty record at the end stops the scan for the end of the
// list.
const TexImageDesc kSystemFontImages[] = {Image(461, 256, 256, 24, 256, 256, 256), {}};
const VramBlockDesc kSystemFontBlocks[] = {{256, 256, 16, 8, 944}, {0, 0, 0, 0, 0}};
// The list itself is not const because the holders in the header point to a plain TexTransList,
// although its records are.
TexTransList systemFontList = {kSystemFontImages, kSystemFontBlocks};

// 56 words by 128 lines give 224 x 128 texels, or 14 by 8 cells of 16. That just contains the
// table below, whose largest u is 208 and largest v is 112.
const TexImageDesc kPcFontImages[] = {Image(540, 192, 256, 56, 128, 192, 256), {}};
// A single palette row at the image's own corner, with the closing record after it.
const VramBlockDesc kPcFontBlocks[] = {{192, 256, 16, 1, 1008}, {0, 0, 0, 0, 0}};
TexTransList pcFontList = {kPcFontImages, kPcFontBlocks};

// Six strips, each 256 texels wide and 16 lines high, start 20 lines apart, which leaves 4 lines
// between them. Each strip's palette position equals its image position, so moving a strip means
// changing both pairs.
const TexImageDesc kScaledFontImages[] = {ImageWithPalette(2586, 128, 256, 64, 16, 128, 256),
                                          ImageWithPalette(2587, 128, 276, 64, 16, 128, 276),
                                          ImageWithPalette(2588, 128, 296, 64, 16, 128, 296),
                                          ImageWithPalette(2589, 128, 316, 64, 16, 128, 316),
                                          ImageWithPalette(2590, 128, 336, 64, 16, 128, 336),
                                          ImageWithPalette(2591, 128, 356, 64, 16, 128, 356),
                                          {}};
// There is no block list because every strip brings its palette with the picture; Transfer
// likewise takes a null block list to mean that there are no colours to load.
TexTransList scaledFontList = {kScaledFontImages, nullptr};

}  // namespace

// A const pointer at namespace scope would normally be private to this source file. The extern
// declarations in the header give these three external linkage, so the header must stay included.
// The printers pass the address of such a pointer, not its value, as the holder.
TexTransList* const SystemFontListHolder = &systemFontList;
TexTransList* const PcFontListHolder = &pcFontList;
TexTransList* const ScaledFontListHolder = &scaledFontList;

// Covers the printable ASCII characters except the space. The first glyph starts at u = 16, which
// leaves the cell (0, 0) for the space and for characters not listed. MakeGlyphLookup stores by
// character, so the order of rows is free and a repeated character would take its last row. The
// row count must match the constant: missing rows would become zero records and give character 0
// an advance of 0.
const GlyphCell PcFontCells[kPcFontCellCount] = {
    {'0', 16, 0, 10},   {'1', 32, 0, 6},     {'2', 48, 0, 10},   {'3', 64, 0, 10},
    {'4', 80, 0, 11},   {'5', 96, 0, 10},    {'6', 112, 0, 10},  {'7', 128, 0, 10},
    {'8', 144, 0, 10},  {'9', 160, 0, 10},   {'A', 176, 0, 10},  {'B', 192, 0, 11},
    {'C', 0, 16, 10},   {'D', 16, 16, 10},   {'E', 32, 16, 10},  {'F', 48, 16, 10},
    {'G', 64, 16, 10},  {'H', 80, 16, 10},   {'I', 96, 16, 6},   {'J', 112, 16, 10},
    {'K', 128, 16, 11}, {'L', 144, 16, 10},  {'M', 160, 16, 12}, {'N', 176, 16, 10},
    {'O', 0, 32, 10},   {'P', 16, 32, 10},   {'Q', 32, 32, 10},  {'R', 48, 32, 11},
    {'S', 64, 32, 10},  {'T', 80, 32, 10},   {'U', 96, 32, 10},  {'V', 112, 32, 10},
    {'W', 128, 32, 12}, {'X', 144, 32, 10},  {'Y', 160, 32, 10}, {'Z', 176, 32, 10},
    {'a', 0, 48, 9},    {'b', 16, 48, 9},    {'c', 32, 48, 9},   {'d', 48, 48, 9},
    {'e', 64, 48, 9},   {'f', 80, 48, 9},    {'g', 96, 48, 9},   {'h', 112, 48, 9},
    {'i', 128, 48, 6},  {'j', 144, 48, 9},   {'k', 160, 48, 10}, {'l', 176, 48, 8},
    {'m', 192, 48, 12}, {'n', 208, 48, 9},   {'o', 0, 64, 9},    {'p', 16, 64, 9},
    {'q', 32, 64, 9},   {'r', 48, 64, 9},    {'s', 64, 64, 9},   {'t', 80, 64, 8},
    {'u', 96, 64, 9},   {'v', 112, 64, 10},  {'w', 128, 64, 12}, {'x', 144, 64, 10},
    {'y', 160, 64, 9},  {'z', 176, 64, 9},   {'!', 0, 80, 6},    {'?', 16, 80, 10},
    {'%', 32, 80, 12},  {'#', 48, 80, 11},   {'(', 64, 80, 8},   {')', 80, 80, 8},
    {'[', 96, 80, 8},   {']', 112, 80, 8},   {'{', 128, 80, 9},  {'}', 144, 80, 9},
    {'<', 160, 80, 9},  {'>', 176, 80, 9},   {'^', 192, 80, 11}, {'*', 0, 96, 14},
    {'~', 16, 96, 10},  {'$', 32, 96, 11},   {'&', 48, 96, 11},  {'.', 64, 96, 6},
    {',', 80, 96, 6},   {';', 96, 96, 6},    {':', 112, 96, 6},  {'`', 128, 96, 6},
    {'"', 144, 96, 9},  {'\'', 160, 96, 6},  {'-', 176, 96, 10}, {'+', 192, 96, 10},
    {'=', 208, 96, 10}, {'/', 0, 112, 10},   {'|', 16, 112, 7},  {'_', 32, 112, 9},
    {'@', 48, 112, 13}, {'\\', 64, 112, 10},
};

// A glyph that advances more than 16 takes two cells, so the next one in its row starts 32 texels
// later: 'M' at 192 advances 21 and 'N' starts at 224. An edit to one wide glyph therefore has to
// respect its neighbour's u. The cells reach the full 256 texels, with the last column at 240, the
// largest multiple of 16 that a byte can hold.
const GlyphCell Type1FontCells[kType1FontCellCount] = {
    {'0', 16, 0, 15},   {'1', 32, 0, 10},   {'2', 48, 0, 15},   {'3', 64, 0, 14},
    {'4', 80, 0, 15},   {'5', 96, 0, 15},   {'6', 112, 0, 15},  {'7', 128, 0, 13},
    {'8', 144, 0, 15},  {'9', 160, 0, 15},  {'A', 176, 0, 16},  {'B', 192, 0, 17},
    {'C', 224, 0, 14},  {'D', 0, 16, 17},   {'E', 32, 16, 16},  {'F', 48, 16, 15},
    {'G', 64, 16, 15},  {'H', 80, 16, 17},  {'I', 112, 16, 10}, {'J', 128, 16, 12},
    {'K', 144, 16, 17}, {'L', 176, 16, 12}, {'M', 192, 16, 21}, {'N', 224, 16, 17},
    {'O', 0, 32, 16},   {'P', 16, 32, 17},  {'Q', 48, 32, 16},  {'R', 64, 32, 16},
    {'S', 80, 32, 16},  {'T', 96, 32, 13},  {'U', 112, 32, 16}, {'V', 128, 32, 15},
    {'W', 144, 32, 20}, {'X', 176, 32, 18}, {'Y', 208, 32, 15}, {'Z', 224, 32, 15},
    {'a', 0, 48, 16},   {'b', 16, 48, 15},  {'c', 32, 48, 13},  {'d', 48, 48, 16},
    {'e', 64, 48, 14},  {'f', 80, 48, 12},  {'g', 96, 48, 15},  {'h', 112, 48, 15},
    {'i', 128, 48, 10}, {'j', 144, 48, 10}, {'k', 160, 48, 16}, {'l', 176, 48, 10},
    {'m', 192, 48, 21}, {'n', 224, 48, 15}, {'o', 240, 48, 14}, {'p', 0, 64, 16},
    {'q', 16, 64, 15},  {'r', 32, 64, 13},  {'s', 48, 64, 14},  {'t', 64, 64, 12},
    {'u', 80, 64, 14},  {'v', 96, 64, 13},  {'w', 112, 64, 19}, {'x', 144, 64, 15},
    {'y', 160, 64, 15}, {'z', 176, 64, 14}, {'!', 0, 80, 9},    {'?', 16, 80, 11},
    {'%', 32, 80, 19},  {'#', 64, 80, 13},  {'(', 80, 80, 8},   {')', 96, 80, 8},
    {'[', 112, 80, 9},  {']', 128, 80, 10}, {'{', 144, 80, 9},  {'}', 160, 80, 8},
    {'<', 176, 80, 11}, {'>', 192, 80, 11}, {'^', 208, 80, 10}, {'|', 224, 80, 4},
    {'$', 0, 96, 16},   {'&', 16, 96, 15},  {'.', 32, 96, 6},   {',', 48, 96, 6},
    {';', 64, 96, 8},   {':', 80, 96, 8},   {'\'', 96, 96, 4},  {'"', 112, 96, 7},
    {'`', 128, 96, 7},  {'-', 144, 96, 10}, {'+', 160, 96, 10}, {'=', 176, 96, 11},
    {'/', 192, 96, 10}, {'~', 208, 96, 12}, {'_', 224, 96, 10}, {'@', 240, 96, 16},
    {'\\', 0, 112, 10},
};

// Pairs are ordered: 'A' before 'T' has 3, but 'T' before 'A' has -4. A search must therefore
// match both characters in their places, and a pair not listed has no adjustment here. The values
// are signed, unlike the advances in the glyph tables.
const KerningPair Type1Kerning[kType1KerningCount] = {
    {'A', 'T', 3},  {'A', 'G', 1},  {'T', 'A', -4}, {'B', 'A', -2}, {'O', 'T', 1}, {'M', 'A', -1},
    {'I', 'A', -1}, {'S', 'T', 1},  {'T', 'E', -1}, {'E', 'A', -2}, {'L', 'T', 1}, {'T', 'H', -2},
    {'H', 'A', -2}, {'R', 'A', -2}, {'A', 'Y', 1},  {'A', 'V', 3},
};

// Cells are multiples of 12 in both directions, and no advance exceeds 12, so each glyph fits one
// cell. As in the other two tables, the cell (0, 0) is given to no listed character. Of the
// printable ASCII characters only the space is absent, and it has its own advance constant in the
// header.
const GlyphCell Type3FontCells[kType3FontCellCount] = {
    {'0', 12, 0, 9},    {'1', 24, 0, 6},     {'2', 36, 0, 9},    {'3', 48, 0, 9},
    {'4', 60, 0, 10},   {'5', 72, 0, 9},     {'6', 84, 0, 9},    {'7', 96, 0, 9},
    {'8', 108, 0, 9},   {'9', 120, 0, 9},    {'A', 0, 12, 9},    {'B', 12, 12, 10},
    {'C', 24, 12, 9},   {'D', 36, 12, 10},   {'E', 48, 12, 9},   {'F', 60, 12, 9},
    {'G', 72, 12, 9},   {'H', 84, 12, 9},    {'I', 96, 12, 6},   {'J', 108, 12, 9},
    {'K', 120, 12, 10}, {'L', 132, 12, 9},   {'M', 144, 12, 12}, {'N', 156, 12, 9},
    {'O', 168, 12, 9},  {'P', 180, 12, 9},   {'Q', 192, 12, 10}, {'R', 0, 24, 10},
    {'S', 12, 24, 9},   {'T', 24, 24, 10},   {'U', 36, 24, 9},   {'V', 48, 24, 10},
    {'W', 60, 24, 12},  {'X', 72, 24, 10},   {'Y', 84, 24, 9},   {'Z', 96, 24, 9},
    {'a', 0, 36, 9},    {'b', 12, 36, 9},    {'c', 24, 36, 9},   {'d', 36, 36, 9},
    {'e', 48, 36, 9},   {'f', 60, 36, 9},    {'g', 72, 36, 9},   {'h', 84, 36, 9},
    {'i', 96, 36, 6},   {'j', 108, 36, 9},   {'k', 120, 36, 10}, {'l', 132, 36, 8},
    {'m', 144, 36, 12}, {'n', 156, 36, 9},   {'o', 168, 36, 9},  {'p', 180, 36, 9},
    {'q', 192, 36, 9},  {'r', 204, 36, 9},   {'s', 0, 48, 9},    {'t', 12, 48, 8},
    {'u', 24, 48, 9},   {'v', 36, 48, 10},   {'w', 48, 48, 12},  {'x', 60, 48, 10},
    {'y', 72, 48, 9},   {'z', 84, 48, 9},    {'!', 0, 60, 6},    {'?', 12, 60, 10},
    {'%', 24, 60, 12},  {'#', 36, 60, 11},   {'(', 48, 60, 8},   {')', 60, 60, 8},
    {'[', 72, 60, 8},   {']', 84, 60, 8},    {'{', 96, 60, 9},   {'}', 108, 60, 9},
    {'<', 120, 60, 8},  {'>', 132, 60, 8},   {'^', 144, 60, 10}, {'*', 156, 60, 12},
    {'~', 168, 60, 10}, {'$', 180, 60, 10},  {'&', 0, 72, 10},   {'.', 12, 72, 6},
    {',', 24, 72, 7},   {';', 36, 72, 6},    {':', 48, 72, 6},   {'`', 60, 72, 6},
    {'"', 72, 72, 9},   {'\'', 84, 72, 6},   {'-', 96, 72, 9},   {'+', 108, 72, 10},
    {'=', 120, 72, 10}, {'/', 132, 72, 10},  {'|', 144, 72, 6},  {'_', 156, 72, 9},
    {'@', 168, 72, 12}, {'\\', 180, 72, 10},
};

// The index is the character code less 32, so 'A' (65) is entry 33 and advances 14. A code below
// 32 or above 127 lies outside the table and has to be kept out before the lookup. The last two
// entries, for 126 and 127, are 0 and move nothing on.
const uint8_t ScaledFontWidths1[kScaledFontWidthCount] = {
    8,  7,  9,  12, 12, 16, 13, 5,  7,  7,  9,  12, 5,  14, 6,  10,  // 32..47
    13, 8,  12, 11, 12, 11, 12, 11, 12, 12, 6,  7,  13, 12, 13, 10,  // 48..63
    15, 14, 14, 12, 13, 11, 12, 13, 14, 7,  11, 13, 10, 17, 13, 14,  // 64..79
    14, 14, 13, 13, 13, 14, 12, 15, 13, 13, 12, 8,  9,  8,  13, 16,  // 80..95
    6,  14, 14, 12, 14, 13, 10, 13, 14, 6,  8,  13, 7,  16, 14, 14,  // 96..111
    13, 13, 9,  12, 11, 13, 13, 16, 13, 13, 13, 8,  4,  7,  0,  0,   // 112..127
};

// Indexed like the first table, but the values cannot be computed from it by halving: the space
// goes from 8 to 4, yet 'A' goes from 14 to 8 and 'W' from 15 to 10. A change to one table
// therefore needs its own look at the other.
const uint8_t ScaledFontWidths2[kScaledFontWidthCount] = {
    4, 4, 6, 7, 8, 7, 7, 3,  4, 4, 6, 7, 4, 8,  3, 7,  // 32..47
    8, 5, 8, 8, 8, 8, 8, 8,  8, 8, 4, 4, 6, 6,  6, 7,  // 48..63
    8, 8, 8, 8, 8, 8, 8, 8,  8, 4, 7, 8, 7, 10, 8, 8,  // 64..79
    8, 8, 8, 8, 8, 8, 8, 10, 8, 8, 8, 5, 8, 5,  6, 8,  // 80..95
    4, 8, 8, 8, 8, 8, 7, 8,  8, 4, 6, 8, 5, 8,  7, 8,  // 96..111
    8, 8, 6, 7, 6, 8, 8, 10, 8, 8, 7, 5, 4, 6,  0, 0,  // 112..127
};

namespace {

// Per id: the data.bin picture, its colour block (the block entry of picture n is 684 + n;
// id 9999's single CLUT is entry 1491) and its size in VRAM words.
constexpr SpriteFontImage kFonts[kSpriteFontImageCount] = {
    {kFontAA0808, 50, 734, 12, 128, 16},     {kFontAC0812, 52, 736, 12, 192, 16},
    {kFontAC1112, 53, 737, 18, 192, 16},     {kFontNM1216, 57, 741, 3, 192, 16},
    {kFontNM1220, 59, 743, 3, 200, 16},      {kFontNM1821, 58, 742, 6, 256, 16},
    {kFontSC1216, 63, 747, 3, 192, 16},      {kFontACXX12, 54, 738, 32, 128, 16},
    {kFontACXX16, 55, 739, 32, 128, 16},     {kFontACXX20, 56, 740, 32, 192, 16},
    {kFontNMXX32, 60, 744, 16, 192, 16},     {kFontREXX16, 61, 745, 64, 128, 16},
    {kFontSmallDigits, 62, 1491, 3, 144, 1},
};

// The pictures are placed at an absolute position and their CLUTs at the caller's, so each
// record's own position is 0.
struct FontListRecords {
  // Two records for each font: the first is the font's own and the second ends the one-image list.
  TexImageDesc images[kSpriteFontImageCount][2];
  VramBlockDesc blocks[kSpriteFontImageCount][2];
};
constexpr FontListRecords MakeRecords() {
  // Value initialisation zeroes everything, and the second record of each pair is left that way to
  // serve as the end record. Without it the scan for the end would run on into the next font's
  // records.
  FontListRecords r{};
  for (int i = 0; i < kSpriteFontImageCount; ++i) {
    const SpriteFontImage& f = kFonts[i];
    // With zeros here, Tim_Trans adds nothing to the caller's CLUT position. A caller that passes
    // (0, 0) for it gets the picture but no colours, since Transfer refuses that sum.
    r.images[i][0] = Image(f.imageEntry, 0, 0, f.w, f.h, 0, 0);
    // The casts are needed because braces do not allow a narrowing conversion from the signed
    // 16-bit fields.
    r.blocks[i][0] = {0, 0, 16, static_cast<uint16_t>(f.clutRows),
                      static_cast<uint32_t>(f.blockEntry)};
  }
  return r;
}
// The records need static storage, as the lists below keep pointers into these arrays for the
// whole run of the program.
constexpr FontListRecords kRecords = MakeRecords();

// Expands to one list whose two pointers are the first records of font i. The index is written out
// for each font, so a new font needs a row in kFonts, a larger count and an entry in each of the
// arrays below.
#define FONT_LIST(i)                       \
  TexTransList {                           \
    kRecords.images[i], kRecords.blocks[i] \
  }
TexTransList fontLists[kSpriteFontImageCount] = {
    FONT_LIST(0),  FONT_LIST(1),  FONT_LIST(2),  FONT_LIST(3), FONT_LIST(4),
    FONT_LIST(5),  FONT_LIST(6),  FONT_LIST(7),  FONT_LIST(8), FONT_LIST(9),
    FONT_LIST(10), FONT_LIST(11), FONT_LIST(12),
};
#undef FONT_LIST
// A holder is a pointer to a list pointer, so each list needs a stored pointer whose address can
// be handed out. The order must be that of kFonts, because SpriteFontList finds an index in one
// and uses it in the other.
TexTransList* const fontListHolders[kSpriteFontImageCount] = {
    &fontLists[0],  &fontLists[1],  &fontLists[2],  &fontLists[3], &fontLists[4],
    &fontLists[5],  &fontLists[6],  &fontLists[7],  &fontLists[8], &fontLists[9],
    &fontLists[10], &fontLists[11], &fontLists[12],
};

}  // namespace

// A copy of the private table in the same order, which gives other code the sizes and entries. The
// private one stays constexpr so that MakeRecords can read it at compile time.
const SpriteFontImage SpriteFontImages[kSpriteFontImageCount] = {
    kFonts[0], kFonts[1], kFonts[2], kFonts[3],  kFonts[4],  kFonts[5],  kFonts[6],
    kFonts[7], kFonts[8], kFonts[9], kFonts[10], kFonts[11], kFonts[12],
};

// Searches the ids in order and returns the address of the matching holder, which stays valid for
// the whole run. The null result for an unknown id can go straight to Tim_Trans, which reports it
// and transfers nothing.
TexTransList* const* SpriteFontList(int id) {
  for (int i = 0; i < kSpriteFontImageCount; ++i) {
    if (kFonts[i].id == id) return &fontListHolders[i];
  }
  return nullptr;
}
