// The two images the display set-up places before anything else is drawn, both on VRAM row
// 480: the 8x8 font (data.bin entry 2 at VRAM (192, 480), its sixteen palette rows at
// (256, 496), colour block 735) and the 16x16 menu font (entry 3 at VRAM (0, 480), its rows at
// (256, 480), colour block 746).
#pragma once

#include "runtime/draw/texture_transfer.h"

extern const TexImageDesc BootImages[3];
extern const VramBlockDesc BootImageBlocks[3];
extern TexTransList BootImageList;
extern TexTransList* const BootImageListHolder;
