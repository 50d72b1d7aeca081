/*
 * Turns screen coordinates, colours and texture positions into GPU packets and hangs them in the
 * current ordering table. A builder first calls NewPacket, which checks the entry before it takes
 * any bytes, then fills the fields, and calls Link last. The low 24 bits of otIndex choose the
 * entry, while its sign changes only the command code of quads, tiles and sprites. The table and
 * the packet buffer are shared globals that must be set before a frame is built.
 */
#include "runtime/draw/packet_builders.h"

#include <utility>

#include "pc_psx/ordering_table.h"
#include "pc_psx/system_stubs.h"

GsOT_TAG* CurrentOrderingTable = nullptr;

int PacketEntry(int32_t otIndex) {
  // Masking drops the sign bit, so 0x80000005 gives entry 5. A plain -1 becomes 0xFFFFFF and fails
  // the range test, as does 32.
  const uint32_t entry = static_cast<uint32_t>(otIndex) & 0xFFFFFFu;
  if (CurrentOrderingTable == nullptr || entry >= kPacketEntryCount) return -1;
  return static_cast<int>(entry);
}

// Makes no check of its own: the entry must be one PacketEntry accepted. The packet becomes the
// head, so the one linked last is walked first.
void LinkPacket(void* packet, int entry) {
  addPrim(&CurrentOrderingTable[entry], packet);
}

uint32_t DrawModePageBits(int vramX, int vramY) {
  const auto x = static_cast<uint32_t>(vramX), y = static_cast<uint32_t>(vramY);
  // Pages are 64 wide, so x goes to bits 0..3; y bit 8 moves to bit 4 and y bit 9 to bit 11. For
  // (704, 256) that is 11 | 0x10 = 0x1B.
  return ((x >> 6) & 0xF) | ((y & 0x100) >> 4) | ((y & 0x200) << 2);
}

namespace {

void Link(void* packet, int32_t otIndex) {
  // Call it only after NewPacket succeeded for the same otIndex; otherwise PacketEntry could give
  // -1 and index before the table.
  LinkPacket(packet, PacketEntry(otIndex));
}

POLY_FT4* FillQuad(int x, int y, int w, int h, int tpageX, int tpageY, int clutX, int clutY, int r,
                   int g, int b, int32_t otIndex, int32_t textureMode) {
  // The bytes arrive uncleared and the packet is not linked yet, so the caller still has to set
  // the texture coordinates and link it.
  POLY_FT4* p = NewPacket<POLY_FT4>(otIndex);
  if (p == nullptr) return nullptr;
  p->code = otIndex < 0 ? 0x2E : 0x2C;
  p->r0 = static_cast<uint8_t>(r);
  p->g0 = static_cast<uint8_t>(g);
  p->b0 = static_cast<uint8_t>(b);
  p->x0 = static_cast<int16_t>(x);
  p->y0 = static_cast<int16_t>(y);
  p->x1 = static_cast<int16_t>(x + w);
  p->y1 = static_cast<int16_t>(y);
  p->x2 = static_cast<int16_t>(x);
  p->y2 = static_cast<int16_t>(y + h);
  p->x3 = static_cast<int16_t>(x + w);
  p->y3 = static_cast<int16_t>(y + h);
  p->clut = GetClut(clutX, clutY);
  p->tpage = SpriteQuadTPage(tpageX, tpageY, textureMode);
  return p;
}

// The sprite quad with its texel rectangle, turned half a turn when mirrored.
POLY_FT4* AddTexturedQuad(int x, int y, int w, int h, int tpageX, int tpageY, int clutX, int clutY,
                          int u, int v, int tw, int th, int r, int g, int b, int32_t otIndex,
                          int32_t textureMode, bool mirrored) {
  POLY_FT4* p = FillQuad(x, y, w, h, tpageX, tpageY, clutX, clutY, r, g, b, otIndex, textureMode);
  if (p == nullptr) return nullptr;
  uint8_t u0 = static_cast<uint8_t>(u), v0 = static_cast<uint8_t>(v);
  // The last texel is inclusive and wraps at 8 bits: u 200 with tw 100 gives 299, stored as 43. A
  // tw of 256 from u 0 gives 255.
  uint8_t u1 = static_cast<uint8_t>(u + tw - 1), v1 = static_cast<uint8_t>(v + th - 1);
  // Swapping both axes makes the half turn; the screen corners stay as they are.
  if (mirrored) {
    std::swap(u0, u1);
    std::swap(v0, v1);
  }
  p->u0 = u0;
  p->v0 = v0;
  p->u1 = u1;
  p->v1 = v0;
  p->u2 = u0;
  p->v2 = v1;
  p->u3 = u1;
  p->v3 = v1;
  Link(p, otIndex);
  return p;
}

}  // namespace

uint16_t SpriteQuadTPage(int tpageX, int tpageY, int32_t textureMode) {
  // Without the sign bit the rate bits are ignored. 0x80000012 gives colour mode 2 and rate 1,
  // hence 0x100 | 0x20 = 0x120.
  int rate = textureMode < 0 ? (textureMode >> 4) & 3 : 0;
  return static_cast<uint16_t>(((textureMode & 3) << 7) | (rate << 5) |
                               DrawModePageBits(tpageX, tpageY));
}

POLY_FT4* AddSpriteQuad(int x, int y, int w, int h, int tpageX, int tpageY, int clutX, int clutY,
                        int u, int v, int tw, int th, int r, int g, int b, int32_t otIndex,
                        int32_t textureMode) {
  return AddTexturedQuad(x, y, w, h, tpageX, tpageY, clutX, clutY, u, v, tw, th, r, g, b, otIndex,
                         textureMode, false);
}

POLY_FT4* AddSpriteQuadMirrored(int x, int y, int w, int h, int tpageX, int tpageY, int clutX,
                                int clutY, int u, int v, int tw, int th, int r, int g, int b,
                                int32_t otIndex, int32_t textureMode) {
  return AddTexturedQuad(x, y, w, h, tpageX, tpageY, clutX, clutY, u, v, tw, th, r, g, b, otIndex,
                         textureMode, true);
}

TILE* AddTile(int x, int y, int w, int h, int r, int g, int b, int brightness, int32_t otIndex) {
  TILE* p = NewPacket<TILE>(otIndex);
  if (p == nullptr) return nullptr;
  p->code = otIndex < 0 ? 0x62 : 0x60;
  // A brightness of 128 leaves the colour unchanged. Larger products wrap instead of saturating:
  // 200 at 255 gives 398, stored as 142, and a brightness of 256 is masked to 0.
  int scale = brightness & 0xFF;
  p->r0 = static_cast<uint8_t>(((r & 0xFF) * scale) >> 7);
  p->g0 = static_cast<uint8_t>(((g & 0xFF) * scale) >> 7);
  p->b0 = static_cast<uint8_t>(((b & 0xFF) * scale) >> 7);
  p->x0 = static_cast<int16_t>(x);
  p->y0 = static_cast<int16_t>(y);
  p->w = static_cast<int16_t>(w);
  p->h = static_cast<int16_t>(h);
  Link(p, otIndex);
  return p;
}

SPRT* AddSprt(int x, int y, int w, int h, int u, int v, int clutX, int clutY, int grey,
              int32_t otIndex) {
  SPRT* p = NewPacket<SPRT>(otIndex);
  if (p == nullptr) return nullptr;
  // A sprite packet has no texture-page field, so it is drawn with the page of the draw mode in
  // force when the walk reaches it.
  p->code = otIndex < 0 ? 0x66 : 0x64;
  p->r0 = p->g0 = p->b0 = static_cast<uint8_t>(grey);
  p->x0 = static_cast<int16_t>(x);
  p->y0 = static_cast<int16_t>(y);
  p->u0 = static_cast<uint8_t>(u);
  p->v0 = static_cast<uint8_t>(v);
  p->clut = GetClut(clutX, clutY);
  p->w = static_cast<int16_t>(w);
  p->h = static_cast<int16_t>(h);
  Link(p, otIndex);
  return p;
}

void AddFrontOf3DMarker(int32_t otIndex) {
  P_TAG* p = NewPacket<P_TAG>(otIndex);
  if (p == nullptr) return;
  p->r0 = p->g0 = p->b0 = 0;
  p->code = 0xFF;
  Link(p, otIndex);
}

void AddDrawTPage(uint32_t drawMode, int32_t otIndex) {
  DR_TPAGE* p = NewPacket<DR_TPAGE>(otIndex);
  if (p == nullptr) return;
  // The mask keeps the caller's bits out of the command byte 0xE1.
  p->code[0] = 0xE1000000u | (drawMode & 0xFFFFFFu);
  Link(p, otIndex);
}

void AddDrawArea(const RECT& clip, int32_t otIndex) {
  DR_AREA* p = NewPacket<DR_AREA>(otIndex);
  if (p == nullptr) return;
  SetDrawArea(p, &clip);
  Link(p, otIndex);
}
