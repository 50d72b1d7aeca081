/*
 * Turns caller-kept parameter records into GPU packets and links them into slots of the current
 * ordering table. A builder first tests the slot, the colour word where it takes one, and the room
 * in the packet buffer, then takes the packet, fills it and links it. Since a link goes to the
 * head of the slot, a draw-mode packet is linked after the shape it governs so that the GPU meets
 * it first. The fade curtain and the bar wipe are composed from the rectangle builders;
 * BarWipeCounter is the state kept here between frames.
 */
#include "runtime/draw/prim_builders.h"

#include <cstdint>
#include <cstring>
#include <utility>

// Number of steps since the reset, read before it is advanced: the first step sees 0 and draws no
// bar.
int16_t BarWipeCounter = 0;

namespace {

// Indexed by PrimKind, so the order must follow that enum. The low two bits of each code are
// clear, leaving them free for the raw-texture and semi-transparent flags.
constexpr uint8_t kKindCodes[kPrimKindCount] = {0x64, 0x24, 0x2C, 0x34, 0x3C, 0x30,
                                                0x38, 0x60, 0x40, 0x50, 0x58, 0x5C};
constexpr uint32_t kDrawModeCode = 0xE1000000u;
constexpr uint32_t kDither = 0x200;
constexpr uint32_t kEightBitMode = 0x80;

// Also refuses when no ordering table is current, since there would be nothing to link into.
bool ValidSlot(int slot) {
  return slot >= 0 && slot < kPrimSlotCount && CurrentOrderingTable != nullptr;
}

// Makes no checks of its own: the caller must have validated the slot and reserved the bytes for
// this packet as well.
void LinkDrawMode(uint32_t word, int slot) {
  auto* p = TakePacket<DR_TPAGE>();
  p->code[0] = word;
  LinkPacket(p, slot);
}

// A zero top byte is how MakePrimColourCode reports an unknown kind, so such a word is stopped
// here before any packet is taken.
bool Drawable(uint32_t colourCode, int slot) {
  return (colourCode >> 24) != 0 && ValidSlot(slot);
}

// The blend rule goes to bits 5..6 modulo 4: blend 1 gives 0xE1000220, and blend 6 counts as 2 and
// gives 0xE1000240.
uint32_t BlendedDrawMode(int blend) {
  return kDrawModeCode | kDither | (static_cast<uint32_t>(blend) & 3) << 5;
}

}  // namespace

uint32_t MakePrimColourCode(uint32_t rgb, int semi, int kind) {
  if (kind < 0 || kind >= kPrimKindCount) return 0;
  uint32_t code = kKindCodes[kind];
  // Masked before the grey test, so 0xFF808080 still counts as grey and no stray top byte can leak
  // into the code.
  rgb &= 0xFFFFFFu;
  if (rgb == 0x808080u) code |= 1;
  if (semi != 0) code |= 2;
  return code << 24 | rgb;
}

void AddDrawTPageAt(int vramX, int vramY, int slot, int blend) {
  if (!ValidSlot(slot) || !ReservePacketSpace(sizeof(DR_TPAGE))) return;
  LinkDrawMode(BlendedDrawMode(blend) | DrawModePageBits(vramX, vramY), slot);
}

void AddDrawModePrim(int vramX, int vramY, int slot, int blend) {
  if (!ValidSlot(slot) || !ReservePacketSpace(sizeof(DR_TPAGE))) return;
  LinkDrawMode(BlendedDrawMode(blend) | kEightBitMode | DrawModePageBits(vramX, vramY), slot);
}

void AddQuarterBlendModePrim(int slot) {
  if (!ValidSlot(slot) || !ReservePacketSpace(sizeof(DR_TPAGE))) return;
  // Blend rule 3 in bits 5..6 with page 0; unlike the other two draw-mode builders, the dither bit
  // stays clear.
  LinkDrawMode(0xE1000060u, slot);
}

SPRT* AddSpritePrim(const SpritePrimParams& s) {
  if (!Drawable(s.colourCode, s.otSlot) || !ReservePacketSpace(sizeof(SPRT))) return nullptr;
  auto* p = TakePacket<SPRT>();
  SetTagWord(p, s.colourCode);
  p->x0 = s.x;
  p->y0 = s.y;
  p->u0 = static_cast<uint8_t>(s.u);
  p->v0 = static_cast<uint8_t>(s.v);
  p->clut = s.clut;
  p->w = s.w;
  p->h = s.h;
  LinkPacket(p, s.otSlot);
  return p;
}

TILE* AddRectPrim(const RectPrimParams& r) {
  const bool semi = (r.colourCode & kSemiTransparentBit) != 0;
  // The tile and its draw mode go in together or not at all: a blended tile without its rule
  // would draw with whatever rule the slot had.
  const size_t bytes = sizeof(TILE) + (semi ? sizeof(DR_TPAGE) : 0);
  if (!Drawable(r.colourCode, r.otSlot) || !ReservePacketSpace(bytes)) return nullptr;
  auto* p = TakePacket<TILE>();
  SetTagWord(p, r.colourCode);
  p->x0 = r.x;
  p->y0 = r.y;
  p->w = r.w;
  p->h = r.h;
  LinkPacket(p, r.otSlot);
  // Linked after the tile, hence drawn before it. The space for both was reserved above, so this
  // second packet cannot fail.
  if (semi) LinkDrawMode(BlendedDrawMode(r.blend), r.otSlot);
  return p;
}

POLY_G3* AddGouraudTriPrim(const TriPrimParams& t) {
  // Unlike the rectangles, a triangle needs the flag as well as the semi-transparent bit; without
  // the flag it blends by the rule already in force.
  const bool mode = (t.colour0 & kSemiTransparentBit) != 0 && t.drawMode != 0;
  const size_t bytes = sizeof(POLY_G3) + (mode ? sizeof(DR_TPAGE) : 0);
  if (!Drawable(t.colour0, t.otSlot) || !ReservePacketSpace(bytes)) return nullptr;
  auto* p = TakePacket<POLY_G3>();
  SetTagWord(p, t.colour0);
  p->x0 = t.x0;
  p->y0 = t.y0;
  // Four bytes are copied from r1 on, so the colour's top byte lands in the padding byte after b1.
  std::memcpy(&p->r1, &t.colour1, sizeof t.colour1);
  p->x1 = t.x1;
  p->y1 = t.y1;
  std::memcpy(&p->r2, &t.colour2, sizeof t.colour2);
  p->x2 = t.x2;
  p->y2 = t.y2;
  LinkPacket(p, t.otSlot);
  if (mode) LinkDrawMode(BlendedDrawMode(t.blend), t.otSlot);
  return p;
}

POLY_G4* AddGouraudRectPrim(const GouraudRectPrimParams& r) {
  const bool semi = (r.colours[0] & kSemiTransparentBit) != 0;
  const size_t bytes = sizeof(POLY_G4) + (semi ? sizeof(DR_TPAGE) : 0);
  if (!Drawable(r.colours[0], r.otSlot) || !ReservePacketSpace(bytes)) return nullptr;
  auto* p = TakePacket<POLY_G4>();
  SetTagWord(p, r.colours[0]);
  // Summed as int, then narrowed to the 16 bits a vertex holds.
  const auto right = static_cast<int16_t>(r.x + r.w), bottom = static_cast<int16_t>(r.y + r.h);
  // Corners go top-left, top-right, bottom-left, bottom-right. The GPU splits a quad into vertices
  // 0-1-2 and 1-2-3, so walking round the outline instead would fold it.
  p->x0 = r.x;
  p->y0 = r.y;
  std::memcpy(&p->r1, &r.colours[1], sizeof r.colours[1]);
  p->x1 = right;
  p->y1 = r.y;
  std::memcpy(&p->r2, &r.colours[2], sizeof r.colours[2]);
  p->x2 = r.x;
  p->y2 = bottom;
  std::memcpy(&p->r3, &r.colours[3], sizeof r.colours[3]);
  p->x3 = right;
  p->y3 = bottom;
  LinkPacket(p, r.otSlot);
  if (semi) LinkDrawMode(BlendedDrawMode(r.blend), r.otSlot);
  return p;
}

POLY_FT4* AddSpriteQuadRecord(const SpriteQuadParams& q) {
  if (!Drawable(q.colourCode, q.otSlot) || !ReservePacketSpace(sizeof(POLY_FT4))) return nullptr;
  auto* p = TakePacket<POLY_FT4>();
  SetTagWord(p, q.colourCode);
  const auto u0 = static_cast<uint8_t>(q.u), v0 = static_cast<uint8_t>(q.v);
  // Texture coordinates are bytes, so the far edge wraps: u 200 with tw 100 gives 300, stored as
  // 44.
  const auto u1 = static_cast<uint8_t>(q.u + q.tw), v1 = static_cast<uint8_t>(q.v + q.th);
  const auto right = static_cast<int16_t>(q.x + q.w), bottom = static_cast<int16_t>(q.y + q.h);
  p->x0 = q.x;
  p->y0 = q.y;
  p->u0 = u0;
  p->v0 = v0;
  p->clut = q.clut;
  p->x1 = right;
  p->y1 = q.y;
  p->u1 = u1;
  p->v1 = v0;
  p->tpage = q.tpage;
  p->x2 = q.x;
  p->y2 = bottom;
  p->u2 = u0;
  p->v2 = v1;
  p->x3 = right;
  p->y3 = bottom;
  p->u3 = u1;
  p->v3 = v1;
  LinkPacket(p, q.otSlot);
  return p;
}

namespace {

constexpr uint32_t kCurtainTint = 0x808040u;  // rgb (64, 128, 128)
constexpr int kCurtainEdge = 32;

// Takes edges rather than sizes and paints a horizontal gradient. The first colour word alone
// carries the GPU code; it is opaque, so no draw-mode packet follows.
void CurtainQuad(int slot, int left, int top, int right, int bottom, uint32_t leftRgb,
                 uint32_t rightRgb) {
  GouraudRectPrimParams q{};
  q.x = static_cast<int16_t>(left);
  q.y = static_cast<int16_t>(top);
  q.w = static_cast<int16_t>(right - left);
  q.h = static_cast<int16_t>(bottom - top);
  q.colours[0] = MakePrimColourCode(leftRgb, 0, kPrimPolyG4);
  q.colours[1] = rightRgb;
  q.colours[2] = leftRgb;
  q.colours[3] = rightRgb;
  q.otSlot = static_cast<int16_t>(slot);
  AddGouraudRectPrim(q);
}

// Maps 0..127 to 0..640 pixels, the full screen width, rounding down: level 64 gives 322.
int CurtainReach(int level) {
  return level * 640 / 127;
}

}  // namespace

void DrawFadeCurtain(int slot, int level, int top, int bottom) {
  if (level <= 0) return;
  if (level > 255) level = 255;
  const int bandTop = top - 240, bandBottom = bottom - 240;
  if (level < 128) {
    // The black edge starts at the left border; level 64 puts it at 2, with the tinted fringe
    // reaching 34.
    const int edge = -320 + CurtainReach(level);
    CurtainQuad(slot, -320, bandTop, edge, bandBottom, 0, 0);
    CurtainQuad(slot, edge, bandTop, edge + kCurtainEdge, bandBottom, 0, kCurtainTint);
    return;
  }
  // The second stage runs leftwards from the right border: level 200 is step 72, a reach of 362,
  // so the edge is at -42.
  const int edge = 320 - CurtainReach(level - 128);
  CurtainQuad(slot, -320, bandTop, 320, bandBottom, 0, 0);
  // The strips above and below the band, which is already fully black. For a band of 0..480 both
  // have zero height.
  for (const auto& [from, to] : {std::pair{-240, bandTop}, std::pair{bandBottom, 240}}) {
    CurtainQuad(slot, edge, from, 320, to, 0, 0);
    CurtainQuad(slot, edge - kCurtainEdge, from, edge, to, kCurtainTint, 0);
  }
}

namespace {

constexpr int kWipeBars = 35;
constexpr int kWipeGapWidth = 22;

}  // namespace

void ResetShutterWipe() {
  BarWipeCounter = 0;
}

bool StepShutterWipe() {
  RectPrimParams r{};
  r.colourCode = MakePrimColourCode(0, 0, kPrimTile);
  r.otSlot = 27;
  r.y = -240;
  r.h = 480;
  int lastWidth = 0;
  for (int i = 0; i < kWipeBars; ++i) {
    // Bar i starts i frames after bar 0 and gains a pixel on both sides per frame.
    const int width = 2 * (BarWipeCounter - i);
    if (width <= 0) continue;
    // Recorded before the skip below, because the closing frame is the one where the last bar, 34,
    // is itself 22 wide and left out. On earlier frames the last growing bar is narrower, so the
    // result stays false.
    lastWidth = width;
    // On the one frame a bar is 22 wide it is left out: its neighbours show a narrow gap.
    if (width == kWipeGapWidth) continue;
    // Bars are centred 20 pixels apart from -310; bar 0 at width 2 starts at -311.
    r.x = static_cast<int16_t>(-310 + 20 * i - width / 2);
    r.w = static_cast<int16_t>(width);
    AddRectPrim(r);
  }
  // Held at the maximum so that continued calls cannot overflow the counter.
  if (BarWipeCounter < INT16_MAX) ++BarWipeCounter;
  return lastWidth == kWipeGapWidth;
}
