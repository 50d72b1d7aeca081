// One image of an image list into VRAM at a chosen place: the picture becomes a texture page at
// its own position moved by (x, y), or at an absolute x, and the list's colour block of the same
// index goes to its own CLUT position moved by (CLUT x, CLUT y). Bad arguments are reported to
// the log and transfer nothing.
#pragma once

#include "runtime/draw/texture_transfer.h"

// x with bit 15 set places the image at (x & 0x3FF, y) and its colours at (clutX, clutY).
// Index -1 means 0. Tim_Trans also releases the texture pages the new one covers.
void Tim_Trans(TexTransList* const* holder, int x, int y, int clutX, int clutY, int index);
void Tim_TransNoRefresh(TexTransList* const* holder, int x, int y, int clutX, int clutY, int index);
