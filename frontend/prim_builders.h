// Packet builders of the front-end screens that take their arguments as a record.
#pragma once

#include <cstdint>

#include "pc_psx/gpu_packets.h"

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
