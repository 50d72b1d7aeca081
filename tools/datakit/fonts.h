// The game's font images: the packet fonts (the menu font and the 8x8 font of the display
// set-up, the system font, the PC font and the scaled font's strips, with their palettes), the
// sprite fonts placed by id with their colour blocks, and the proportional sprite fonts' glyph
// rectangles. Glyphs are DejaVu, fitted to the cells and advances of the game's font tables.
#pragma once

#include <vector>

#include "tools/datakit/system_images.h"

// data.bin entries of the display set-up's 8x8 font and of the two fonts' colour blocks.
constexpr int32_t kSmallMenuFontEntry = kDisplaySetupImageEntry;
constexpr int32_t kSmallMenuFontBlockEntry = 735;
constexpr int32_t kMenuFontBlockEntry = 746;

std::vector<ImageEntry> MakePacketFontImages();
std::vector<ImageEntry> MakeSpriteFontImages();
