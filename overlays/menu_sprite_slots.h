// The three small pictures the mode overlays share in fixed places of VRAM: a menu sheet, a
// 16x16 block of VRAM words and a font texture. Each overlay's entry puts the slots it needs
// into VRAM again, since its own loads may have covered them.
#pragma once

#include <cstdint>

constexpr int kMenuSpriteSlotCount = 3;
// The 16x16 block's entry and the buffer it is read into.
constexpr int kMenuIconEntry = 1503;
constexpr int kMenuIconBytes = 512;
// The menu sheet: entry 1178, 88 x 96 texels of 4 bits, its colours in entry 1179.
constexpr int kMenuSheetEntry = 1178;
constexpr int kMenuSheetClutEntry = 1179;

// Puts slot 0..2 into VRAM; the upload's result, 0 for a slot above 2. `buffer` (at least 512
// bytes) receives slot 1's block; null uses a buffer of this module.
int LoadMenuSpriteSlot(int slot, void* buffer = nullptr);

// Reads the 16x16 block of entry 1503 into the shared buffer and puts it at VRAM (x, y); 0.
int UploadIcon16(int x, int y);

// A draw-area packet for the clip rectangle of the current display buffer, linked into `slot`.
// This platform's GPU does not apply draw areas, so it changes nothing drawn.
void AddDrawAreaPrim(int slot);

// The digit strip the overlays upload beside their pictures: 12x16 digits stacked every 16 lines
// at (988, 0), its colours at (992, 240).
constexpr int kDigitStripX = 988;
constexpr int kDigitStripY = 0;
constexpr int kDigitClutX = 992;
constexpr int kDigitClutY = 240;
