// The two images the display set-up places before anything else is drawn: the 16x16 menu
// font (data.bin entry 3 at VRAM (0, 480)) and the picture whose colours are that font's sixteen
// palette rows (entry 2, its rows at (256, 480)); both lie on VRAM row 480.
#pragma once

#include "runtime/draw/texture_transfer.h"

extern const TexImageDesc BootImages[3];
extern TexTransList BootImageList;
extern TexTransList* const BootImageListHolder;
