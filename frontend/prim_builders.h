// Packet builders of the front-end screens that take their arguments as a record.
#pragma once

#include <cstdint>

#include "pc_psx/gpu_packets.h"

// rgb in bits 0..23 with the GPU code of primitive kind 0..11 (0 SPRT, 2 POLY_FT4, 7 TILE, ...)
// in the top byte: the raw-texture bit when rgb is exactly 0x808080, the semi-transparent bit
// when `semi` is non-zero.
uint32_t MakePrimColourCode(uint32_t rgb, int semi, int kind);

struct SpritePrimParams {
  int16_t x, y, w, h;
  uint32_t colourCode;
  uint16_t u, v;  // low 8 bits used
  uint16_t clut;  // VRAM y << 6 | VRAM x / 16
  uint16_t otSlot;
};

// A SPRT from the record; it takes its texture page from the draw mode in force, so a caller
// links a draw-mode packet after it in the same slot.
SPRT* AddSpritePrim(const SpritePrimParams& params);

// A draw-mode packet for the 4-bit texture page holding VRAM (x, y), dithering on, with the
// semi-transparency rate `blend` (0..3).
void AddDrawTPageAt(int vramX, int vramY, int slot, int blend);

struct SpriteQuadParams {
  int16_t x, y, w, h;
  uint16_t u, v;  // low 8 bits used
  uint16_t tw, th;
  uint32_t colourCode;  // colour in bits 0..23, GPU code in the top byte
  uint16_t clut;
  uint16_t tpage;  // a whole texture-page word
  int32_t otSlot;
};

// A POLY_FT4 over the rectangle (x, y)-(x + w, y + h) textured with (u, v)-(u + tw, v + th),
// the texture sums taken in 8 bits; it carries its own page, so no draw-mode packet is needed.
POLY_FT4* AddSpriteQuadRecord(const SpriteQuadParams& params);
