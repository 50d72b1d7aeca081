// The pictures the start-up and the first screens read from data.bin: the key and button icon
// images and the two help pictures (the fonts are in fonts.h). Each is drawn in the depth, size
// and colour-table layout of the place the game puts it.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/byte_writer.h"
#include "workout/key_icons.h"

struct ImageEntry {
  int32_t entry;
  Bytes content;
};

// Every system picture with its data.bin entry; the font entries are named here too.
std::vector<ImageEntry> MakeSystemImages();

// Entry numbers, as the game's readers name them.
constexpr int32_t kDisplaySetupImageEntry = 2;
constexpr int32_t kMenuFontEntry = 3;
constexpr int32_t kSystemFontEntry = 461;
constexpr int32_t kSystemFontPaletteEntry = 944;
constexpr int32_t kPcFontEntry = 540;
constexpr int32_t kPcFontPaletteEntry = 1008;
constexpr int32_t kScaledFontFirstEntry = 2586;
constexpr int32_t kScaledFontStrips = 6;
// The icon images and help pictures, as the key-icon module names them.
constexpr int32_t kKeyIconEntry = kKeyIconImage;
constexpr int32_t kButtonIconEntry = kButtonIconImage;
constexpr int32_t kKeyboardPictureEntry = kKeyboardBitmapEntry;
constexpr int32_t kButtonsPictureEntry = kButtonsBitmapEntry;
