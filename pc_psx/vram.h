// The emulated VRAM: 1024x512 console pixels kept as lazily allocated blocks of 16 ARGB
// pixels, written and read by the game's pixel transfers (CLUTs, small images, raw block
// data). The blocks are the source of every cached texture's palette. The console's LZ
// decompressor, disk_decode, is here too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_psx/gpu_packets.h"

constexpr int kVramWidth = 1024;
constexpr int kVramHeight = 512;
constexpr int kVramBlockCount = 32768;  // index (y << 6) | (x >> 4), the clut-word encoding
constexpr int kVramBlockPixels = 16;
// The colour key: a console pixel of 0 stored in a block.
constexpr uint32_t kVramColourKey = 0x00F800F8u;

struct VramBlock {
  uint32_t
      pixel[kVramBlockPixels];  // ARGB; A of pixel 0 doubles as the block's semi-transparency flag
};

extern VramBlock* VramBlockTable[kVramBlockCount];

uint32_t VramPixelToBlock(uint16_t pixel);
uint16_t VramPixelFromBlock(uint32_t argb);
// The block at that index, allocated (zeroed) when empty; null when the index is outside the
// table or no memory was left.
VramBlock* VramBlockAt(uint32_t index);
bool VramBlockHasSemiTransparency(uint32_t index);

// mode 0 (at most 256 pixels) or 2; data is 16-bit little-endian pixels, row by row. Pixels
// outside the 1024x512 VRAM are skipped (their data still consumed). Always returns 0.
int LoadImage(const RECT* rect, const void* data, int mode);
// At most 256 pixels; pixels of empty blocks or outside VRAM read 0. Always returns 0.
int StoreImage(const RECT* rect, void* data);
// Copies raw block words (for each row, ceil(w / 16) blocks of 16 ARGB words, little-endian)
// into the blocks at (x, y), allocating them; stops at the end of the data. Block indexes of
// 32768 or more are skipped, their words still consumed.
void LoadVramBlockWords(int x, int y, int w, int h, const uint8_t* data, size_t size);

// Called with each block index a LoadImage wrote, so textures whose CLUT starts there can take
// the new colours. ResetTexturePages installs the texture-page cache's handler.
using VramWriteHandler = void (*)(uint32_t blockIndex);
void SetVramWriteHandler(VramWriteHandler handler);

// Frees every block (shutdown, tests).
void FreeVramBlocks();

// Decodes the console's LZ format from source into destination and returns the bytes written.
// Stops at the end code or at the end of either buffer; returns -1 for a copy that would reach
// before the start of the output.
int disk_decode(const uint8_t* source, size_t sourceSize, uint8_t* destination,
                size_t destinationSize);
