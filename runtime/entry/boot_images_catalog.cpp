#include "runtime/entry/boot_images.h"

namespace {
// CLUT words of VRAM (256, 480) and (256, 496).
constexpr uint16_t kMenuFontClut = (480 << 6) | (256 >> 4);
constexpr uint16_t kSmallFontClut = (496 << 6) | (256 >> 4);
}  // namespace

const TexImageDesc BootImages[3] = {
    // 4-bit 256 x 24 texels: 96 glyphs of 8 x 8, 32 to a line.
    {kSmallFontClut, 256, 496, 16, 1, 0, 192, 480, 64, 24, 2},
    // 4-bit 768 x 32 texels: the menu font's 96 glyph cells, 48 to a line.
    {kMenuFontClut, 256, 480, 16, 1, 0, 0, 480, 192, 32, 3},
    {},
};

// Their sixteen palette rows each, as colour blocks (a 4-bit picture file holds one).
const VramBlockDesc BootImageBlocks[3] = {
    {256, 496, 16, 16, 735},
    {256, 480, 16, 16, 746},
    {0, 0, 0, 0, 0},
};

TexTransList BootImageList = {BootImages, BootImageBlocks};
TexTransList* const BootImageListHolder = &BootImageList;
