/*
 * Turns a record of rectangle, texture and colour into one textured quad at the packet cursor and
 * links it into the current ordering table.
 */
#include "frontend/prim_builders.h"

#include "runtime/draw/packet_builders.h"

POLY_FT4* AddSpriteQuadRecord(const SpriteQuadParams& q) {
  auto* p = reinterpret_cast<POLY_FT4*>(PacketCursor);
  PacketCursor += sizeof(POLY_FT4);
  SetTagWord(p, q.colourCode);
  const auto u0 = static_cast<uint8_t>(q.u), v0 = static_cast<uint8_t>(q.v);
  // Wraps at 256: u 216 with tw 63 gives 279, stored as 23.
  const auto u1 = static_cast<uint8_t>(q.u + q.tw), v1 = static_cast<uint8_t>(q.v + q.th);
  p->x0 = q.x;
  p->y0 = q.y;
  p->u0 = u0;
  p->v0 = v0;
  p->clut = q.clut;
  p->x1 = static_cast<int16_t>(q.x + q.w);
  p->y1 = q.y;
  p->u1 = u1;
  p->v1 = v0;
  p->tpage = q.tpage;
  p->x2 = q.x;
  p->y2 = static_cast<int16_t>(q.y + q.h);
  p->u2 = u0;
  p->v2 = v1;
  p->x3 = static_cast<int16_t>(q.x + q.w);
  p->y3 = static_cast<int16_t>(q.y + q.h);
  p->u3 = u1;
  p->v3 = v1;
  addPrim(&CurrentOrderingTable[static_cast<uint32_t>(q.otSlot) & 0xFFFFFFu], p);
  return p;
}
