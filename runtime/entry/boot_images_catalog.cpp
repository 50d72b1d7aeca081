#include "runtime/entry/boot_images.h"

namespace {
// CLUT word of VRAM (256, 480).
constexpr uint16_t kMenuFontClut = (480 << 6) | (256 >> 4);
}  // namespace

const TexImageDesc BootImages[3] = {
    // 8-bit 16 x 16 texels (8 VRAM columns) beside the palette rows it fills.
    {kMenuFontClut, 256, 480, 16, 16, 0, 272, 480, 8, 16, 2},
    // 4-bit 768 x 32 texels: the menu font's 96 glyph cells, 48 to a line.
    {kMenuFontClut, 256, 480, 16, 1, 0, 0, 480, 192, 32, 3},
    {},
};

TexTransList BootImageList = {BootImages, nullptr};
TexTransList* const BootImageListHolder = &BootImageList;
