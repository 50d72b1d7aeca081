#include "frontend/prim_builders.h"

#include "pc_psx/system_stubs.h"
#include "runtime/draw/packet_builders.h"

namespace {

// GPU codes of the primitive kinds, by kind index.
constexpr uint8_t kPrimCodes[12] = {0x64, 0x24, 0x2C, 0x34, 0x3C, 0x30,
                                    0x38, 0x60, 0x40, 0x50, 0x58, 0x5C};

void LinkAt(void* packet, uint32_t slot) {
  addPrim(&CurrentOrderingTable[slot & 0xFFFFFFu], packet);
}

}  // namespace

uint32_t MakePrimColourCode(uint32_t rgb, int semi, int kind) {
  rgb &= 0xFFFFFFu;
  uint32_t code = kPrimCodes[static_cast<unsigned>(kind) % 12];
  if (rgb == 0x808080u) code |= 1;
  if (semi != 0) code |= 2;
  return code << 24 | rgb;
}

SPRT* AddSpritePrim(const SpritePrimParams& q) {
  auto* p = reinterpret_cast<SPRT*>(PacketCursor);
  PacketCursor += sizeof(SPRT);
  SetTagWord(p, q.colourCode);
  p->x0 = q.x;
  p->y0 = q.y;
  p->u0 = static_cast<uint8_t>(q.u);
  p->v0 = static_cast<uint8_t>(q.v);
  p->clut = q.clut;
  p->w = q.w;
  p->h = q.h;
  LinkAt(p, q.otSlot);
  return p;
}

void AddDrawTPageAt(int vramX, int vramY, int slot, int blend) {
  auto* p = reinterpret_cast<DR_TPAGE*>(PacketCursor);
  PacketCursor += sizeof(DR_TPAGE);
  p->code[0] = 0xE1000200u | static_cast<uint32_t>(blend & 3) << 5 | GetTPage(0, 0, vramX, vramY);
  LinkAt(p, static_cast<uint32_t>(slot));
}

POLY_FT4* AddSpriteQuadRecord(const SpriteQuadParams& q) {
  auto* p = reinterpret_cast<POLY_FT4*>(PacketCursor);
  PacketCursor += sizeof(POLY_FT4);
  SetTagWord(p, q.colourCode);
  const auto u0 = static_cast<uint8_t>(q.u), v0 = static_cast<uint8_t>(q.v);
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
  LinkAt(p, static_cast<uint32_t>(q.otSlot));
  return p;
}
