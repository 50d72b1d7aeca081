// Small drawing helpers of the select screens: a piece of a directory picture stretched over a
// screen rectangle, cut where it crosses a texture page (a textured packet reads one page).
#pragma once

#include <cstdint>

struct ImageDescriptor;
struct POLY_FT4;
struct PicturePiece;

// The directory picture of that name, or null.
const ImageDescriptor* SelectPicture(const char* name);

// Texels (u, v, w, h) of the picture drawn over (x, y, dw, dh) in ordering-table slot `slot`;
// `blend` 0..3 draws it semi-transparent with that rule, -1 opaque. Nothing for a null picture.
void DrawPicturePiece(const ImageDescriptor* d, int u, int v, int w, int h, int x, int y, int dw,
                      int dh, int grey, int slot, int blend = -1);
// The same with one colour per channel.
void DrawPicturePieceRgb(const ImageDescriptor* d, int u, int v, int w, int h, int x, int y, int dw,
                         int dh, int r, int g, int b, int slot, int blend = -1);

// A piece of the select sheet stretched over (x, y, w, h) in colour row `row`, additive or
// opaque, optionally mirrored left to right. Null when the packet buffer is full.
POLY_FT4* DrawSheetPiece(const PicturePiece& p, int x, int y, int w, int h, int row, int grey,
                         int slot, bool additive = false, bool mirror = false);
