// BMP image files as the game's texture loader reads them: the 14-byte file header, the 40-byte
// information header, the palette from byte 54 (its size in the colours-used field), then the
// rows bottom-up, each padded to four bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/byte_writer.h"

// Palette entries are 0xSSRRGGBB: S, the file's reserved byte, is the VRAM semi-transparency
// flag a palette carries into VRAM (0 opaque); 24-bit pixels are 0x00RRGGBB.
using Palette = std::vector<uint32_t>;

// The colour drawn transparent (the colour key 0xF800F8 without its alpha).
constexpr uint32_t kKeyColour = 0xF800F8u;

// An indexed image of 4 or 8 bits per pixel; indices are one byte per pixel, top row first.
// The palette may hold more entries than the depth addresses (a 4-bit image with 256 colours
// carries sixteen colour-table rows).
Bytes MakeIndexedBmp(int width, int height, int bits, const Palette& palette,
                     const std::vector<uint8_t>& indices);

// A 24-bit image; pixels top row first.
Bytes MakeRgbBmp(int width, int height, const std::vector<uint32_t>& pixels);

// Raw VRAM block data: for each colour-table row, 16 palette entries as ARGB words (B, G, R, A
// bytes), entry value 0 standing for the colour key as a VRAM transfer stores it.
Bytes MakeClutBlocks(const Palette& palette, int rows);
