/*
 * Keeps sprite layers as arrays of quads in fixed buffers and turns them into GPU packets linked
 * into the current ordering table. The layer setters compare with the stored setting first and
 * rewrite the quads when it differs; a lazy type change waits for SpriteLayerRefresh, which
 * SpriteLayerDraw runs before it emits. The quad setters write straight into the buffer, so a
 * later apply step over the layer overwrites what they stored. Packets for the following frame
 * take a separate route through the deferred queue, which needs one flush per frame to advance.
 */
#include "runtime/draw/sprite_layers.h"

#include <algorithm>
#include <cstring>

#include "pc_psx/system_stubs.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layouts.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"

namespace {

// The sizes must match kSpriteLayerCapacity entry by entry: the reset clears that many quads and
// Quad() checks its index against that table, not against these arrays.
SpriteQuad Quads0[384], Quads1[384], Quads2[256], Quads3[256], Quads4[16], Quads5[2], Quads6[96],
    Quads7[64], Quads8[64];
SpriteQuad* const kQuadBuffers[kSpriteLayerCount] = {Quads0, Quads1, Quads2, Quads3, Quads4,
                                                     Quads5, Quads6, Quads7, Quads8};

// Being constexpr, this lets SpriteLayers be initialised as a constant, before any code runs that
// could use a layer.
constexpr SpriteLayerRecord WithQuads(SpriteQuad* quads) {
  SpriteLayerRecord l{};
  l.quads = quads;
  return l;
}

// Gives null for an index outside the table, which the setters take as a request to do nothing.
SpriteLayerRecord* Layer(int layer) {
  return layer >= 0 && layer < kSpriteLayerCount ? &SpriteLayers[layer] : nullptr;
}

// The limit is the capacity, not the count, so an owner may fill quads before it raises the count.
SpriteQuad* Quad(int layer, int quad) {
  if (layer < 0 || layer >= kSpriteLayerCount) return nullptr;
  if (quad < 0 || quad >= kSpriteLayerCapacity[layer]) return nullptr;
  return &SpriteLayers[layer].quads[quad];
}

bool IsChannel(int c) {
  return c >= 0 && c <= 255;
}

// Settings of a layer as the reset of one layer (type 19) leaves them.
void ClearSettings(SpriteLayerRecord& l) {
  // Leaves the quads pointer, texture rectangle and CLUT position alone, because the two callers
  // want different values there.
  l.count = 0;
  l.start = 0;
  l.type = kLayoutNone;
  l.rebuild = 0;
  l.colourMode = 1;
  // Opaque, with 3 as the rate that SpriteLayerRate reads back: ~-8 is 7, and 7 & 3 is 3.
  l.blend = -8;
  l.r = l.g = l.b = 0;
  l.depth = 31;
  std::memset(l.params, 0, sizeof l.params);
  std::memset(l.changed, 0, sizeof l.changed);
}

// A right or bottom edge can be 256 or more; the plain cast would wrap 256 to 0 and stretch the
// texture backwards, so it stops at 255.
uint8_t TexByte(int c) {
  return c >= 256 ? 255 : static_cast<uint8_t>(c);
}

// The quad as a POLY_FT4 with its colour scaled by percent.
void FillPolyFT4(POLY_FT4& p, const SpriteQuad& q, int percent) {
  auto scale = [percent](uint8_t c) {
    return percent == 100 ? c : static_cast<uint8_t>(c * percent / 100);
  };
  p.r0 = scale(q.r);
  p.g0 = scale(q.g);
  p.b0 = scale(q.b);
  // 0x2C is an opaque textured quad; bit 1 of the quad's code makes it 0x2E, the semi-transparent
  // form.
  p.code = static_cast<uint8_t>(0x2C | (q.code & 2));
  p.x0 = q.x0, p.y0 = q.y0, p.u0 = TexByte(q.u0), p.v0 = TexByte(q.v0);
  p.clut = q.clut;
  p.x1 = q.x1, p.y1 = q.y1, p.u1 = TexByte(q.u1), p.v1 = TexByte(q.v1);
  p.tpage = q.tpage;
  p.x2 = q.x2, p.y2 = q.y2, p.u2 = TexByte(q.u2), p.v2 = TexByte(q.v2);
  p.pad1 = 0;
  p.x3 = q.x3, p.y3 = q.y3, p.u3 = TexByte(q.u3), p.v3 = TexByte(q.v3);
  p.pad2 = 0;
}

// An axis-aligned rectangle showing an axis-aligned texel rectangle of the same size.
bool IsUnscaledRect(const SpriteQuad& q) {
  // A SPRT holds one texel corner and one size, so it can neither scale nor mirror. The last two
  // tests also turn away empty quads and mirrored ones whose position and texel differences are
  // both negative.
  return q.x0 == q.x2 && q.x1 == q.x3 && q.y0 == q.y1 && q.y2 == q.y3 && q.u0 == q.u2 &&
         q.u1 == q.u3 && q.v0 == q.v1 && q.v2 == q.v3 && q.x1 - q.x0 == q.u1 - q.u0 &&
         q.y2 - q.y0 == q.v2 - q.v0 && q.x1 > q.x0 && q.y2 > q.y0;
}

}  // namespace

// The buffers are fixed from the start, so a layer is usable before the first reset.
SpriteLayerRecord SpriteLayers[kSpriteLayerCount] = {
    WithQuads(Quads0), WithQuads(Quads1), WithQuads(Quads2), WithQuads(Quads3), WithQuads(Quads4),
    WithQuads(Quads5), WithQuads(Quads6), WithQuads(Quads7), WithQuads(Quads8)};
DeferredPrim DeferredPrimQueue[kDeferredPrimCount];

int SpriteLayerRate(const SpriteLayerRecord& l) {
  // A negative blend holds the complement of its rate, so -3 gives ~-3 = 2.
  return (l.blend >= 0 ? l.blend : ~l.blend) & 3;
}

void ResetSpriteLayers() {
  for (int i = 0; i < kSpriteLayerCount; ++i) {
    SpriteLayerRecord& l = SpriteLayers[i];
    l.quads = kQuadBuffers[i];
    // Zeroed quads have a CLUT word of 0 and stay undrawn until a palette is written to them.
    std::memset(l.quads, 0, sizeof(SpriteQuad) * static_cast<size_t>(kSpriteLayerCapacity[i]));
    ClearSettings(l);
    l.u = 0;
    l.v = 0;
    l.w = 320;
    l.h = 240;
    l.clutX = 0;
    // A position other than (0, 0), which SpriteLayerApplyClut would skip.
    l.clutY = 512;
  }
}

// The apply steps shared by a new layout, a rebuild and the setters.
void SpriteLayerApplyClut(int layer) {
  SpriteLayerRecord& l = SpriteLayers[layer];
  if (l.clutX == 0 && l.clutY == 0) return;
  // Type 4 picks one of eight consecutive palette rows by the low three bits of its first
  // parameter: a value of 10 gives clutY + 2.
  int row = l.clutY + (l.type == 4 ? (l.params[0] & 7) : 0);
  uint16_t word = GetClut(l.clutX, row);
  // Quads past the count keep their old word, so raising the count later does not give them this
  // palette.
  for (int i = 0; i < l.count; ++i) l.quads[i].clut = word;
}

void SpriteLayerApplyColour(int layer) {
  SpriteLayerRecord& l = SpriteLayers[layer];
  // Lets the -1 left by SpriteLayerInvalidateColour, or a value such as 300, sit in the record
  // without reaching the quads.
  if (!IsChannel(l.r) || !IsChannel(l.g) || !IsChannel(l.b)) return;
  for (int i = 0; i < l.count; ++i) {
    l.quads[i].r = static_cast<uint8_t>(l.r);
    l.quads[i].g = static_cast<uint8_t>(l.g);
    l.quads[i].b = static_cast<uint8_t>(l.b);
  }
}

void SpriteLayerApplySemiTrans(int layer) {
  SpriteLayerRecord& l = SpriteLayers[layer];
  for (int i = 0; i < l.count; ++i) {
    SpriteQuad& q = l.quads[i];
    q.code = l.blend >= 0 ? static_cast<uint8_t>(q.code | 2) : static_cast<uint8_t>(q.code & ~2);
  }
}

// Switches the layout at once. Types 19 and 15 are handled before the test for an unchanged type,
// so asking for them again clears the layer again.
void SpriteLayerSetType(int layer, int type) {
  SpriteLayerRecord* l = Layer(layer);
  if (l == nullptr) return;
  if (type == kLayoutResetLayer) {
    ClearSettings(*l);
    // The -1 values match no real position, so the next SpriteLayerSetTexRect or
    // SpriteLayerSetClut is not mistaken for a repeat and skipped. The type is already kLayoutNone
    // here, not 19.
    l->u = l->v = -1;
    l->w = l->h = 0;
    l->clutX = l->clutY = -1;
    return;
  }
  if (type == kLayoutOwnerFilled) {
    // The owner has to call SpriteLayerSetCount after this, or nothing is drawn.
    l->count = 0;
    l->start = 0;
    l->rebuild = 0;
    l->type = kLayoutOwnerFilled;
    return;
  }
  if (type == l->type) return;
  // Taken before the defaults are written, for the comparison below. Quads filled by an owner
  // carry the owner's own palette and colour, so their count is treated as 0 and the layer's
  // settings are applied afresh.
  int oldCount = l->type == kLayoutOwnerFilled ? 0 : l->count;
  l->start = 0;
  // The type must be stored first, as the layout steps are given just the layer index.
  l->type = static_cast<uint8_t>(type);
  SpriteLayerWriteDefaults(layer);
  SpriteLayerBuildGeometry(layer);
  SpriteLayerBuildTexCoords(layer);
  l->rebuild = 0;
  // With an equal count, quads 0..count-1 already carry the layer's palette, colour and
  // semi-transparency bit.
  if (l->count != oldCount) {
    SpriteLayerApplyClut(layer);
    SpriteLayerApplyColour(layer);
    SpriteLayerApplySemiTrans(layer);
  }
}

// Records the type and leaves the building to the next SpriteLayerSetCount or SpriteLayerRefresh.
// Unlike SpriteLayerSetType it writes no layout defaults, so the count and parameters set by the
// caller stay.
void SpriteLayerSetTypeLazy(int layer, int type) {
  SpriteLayerRecord* l = Layer(layer);
  if (l == nullptr) return;
  if (type == kLayoutOwnerFilled) {
    SpriteLayerSetType(layer, type);
    return;
  }
  if (type == l->type) return;
  l->start = 0;
  l->type = static_cast<uint8_t>(type);
  l->rebuild = 1;
}

// A negative n changes no count and serves to read it. The return value is the count after
// capping, so 10 on layer 5 returns 2.
int SpriteLayerSetCount(int layer, int n) {
  SpriteLayerRecord* l = Layer(layer);
  if (l == nullptr) return 0;
  if (n >= 0) l->count = static_cast<int16_t>(std::min(n, kSpriteLayerCapacity[layer]));
  // Runs after the count is stored, so that a pending rebuild works with the new number of quads.
  if (l->rebuild != 0) SpriteLayerRefresh(layer);
  return l->count;
}

// A negative n just reads the start. It is not limited to the count, since SpriteLayerDraw takes
// it modulo the count.
int SpriteLayerSetStart(int layer, int n) {
  SpriteLayerRecord* l = Layer(layer);
  if (l == nullptr) return 0;
  if (n >= 0) l->start = static_cast<int16_t>(n);
  return l->start;
}

void SpriteLayerSetColour(int layer, int r, int g, int b) {
  SpriteLayerRecord* l = Layer(layer);
  // A repeated colour returns here, so colours given to single quads by SpriteQuadSetColour
  // survive it.
  if (l == nullptr || (r == l->r && g == l->g && b == l->b)) return;
  l->r = static_cast<int16_t>(r);
  l->g = static_cast<int16_t>(g);
  l->b = static_cast<int16_t>(b);
  SpriteLayerApplyColour(layer);
}

void SpriteLayerInvalidateColour(int layer) {
  SpriteLayerRecord* l = Layer(layer);
  if (l == nullptr) return;
  // No valid colour equals -1, so the next SpriteLayerSetColour writes the quads even if the
  // colour is the one they had before.
  l->r = l->g = l->b = -1;
}

// A negative rate makes the layer opaque but remembers the old rate as its complement: 2 becomes
// -3, and a later call with 2 restores it cheaply.
void SpriteLayerSetBlend(int layer, int rate) {
  SpriteLayerRecord* l = Layer(layer);
  if (l == nullptr) return;
  int b = l->blend;
  if (rate == b) return;
  if (rate < 0) {
    if (b < 0) return;
    l->blend = static_cast<int8_t>(~b);
    SpriteLayerApplySemiTrans(layer);
    return;
  }
  l->blend = static_cast<int8_t>(rate);
  // The texture page words hold the rate. Going from -3 back to 2 they are still right; going from
  // -8 to 2 they are not, as ~-8 is 7, and they are rebuilt.
  if (~b != rate) SpriteLayerBuildTexCoords(layer);
  // From one rate to another the semi-transparency bit is already set, so it is written just when
  // the layer was opaque.
  if (b < 0) SpriteLayerApplySemiTrans(layer);
}

void SpriteLayerSetTexRect(int layer, int u, int v, int w, int h, int colourMode) {
  SpriteLayerRecord* l = Layer(layer);
  if (l == nullptr) return;
  if (u == l->u && v == l->v && w == l->w && h == l->h && colourMode == l->colourMode) return;
  l->u = static_cast<int16_t>(u);
  l->v = static_cast<int16_t>(v);
  l->w = static_cast<int16_t>(w);
  l->h = static_cast<int16_t>(h);
  l->colourMode = static_cast<uint8_t>(colourMode);
  SpriteLayerBuildTexCoords(layer);
}

void SpriteLayerSetClut(int layer, int x, int y) {
  SpriteLayerRecord* l = Layer(layer);
  // A position of (0, 0) is stored like any other, but the apply step then leaves the quads' words
  // as they were.
  if (l == nullptr || (x == l->clutX && y == l->clutY)) return;
  l->clutX = static_cast<int16_t>(x);
  l->clutY = static_cast<int16_t>(y);
  SpriteLayerApplyClut(layer);
}

void SpriteLayerSetDepth(int layer, int index) {
  SpriteLayerRecord* l = Layer(layer);
  // Stored unchecked; EmitSpriteQuad drops quads whose index is outside the table.
  if (l != nullptr) l->depth = static_cast<int16_t>(index);
}

void SpriteLayerSetParam(int layer, int word, int32_t value) {
  SpriteLayerRecord* l = Layer(layer);
  if (l == nullptr || word < 0 || word >= kSpriteLayerParams || l->params[word] == value) return;
  // The quads do not change here. The mark makes the next refresh take up the new value, and an
  // equal value sets no mark.
  l->params[word] = value;
  l->changed[word] = 1;
}

void SpriteLayerRefresh(int layer) {
  SpriteLayerRecord* l = Layer(layer);
  if (l == nullptr || l->type == kLayoutNone) return;
  if (l->rebuild != 0) {
    SpriteLayerBuildGeometry(layer);
    SpriteLayerBuildTexCoords(layer);
    SpriteLayerApplyClut(layer);
    SpriteLayerApplySemiTrans(layer);
    l->rebuild = 0;
  } else {
    SpriteLayerRebuildChanged(layer);
  }
  // Cleared last because SpriteLayerRebuildChanged runs on these marks; a full rebuild makes them
  // stale as well.
  std::memset(l->changed, 0, sizeof l->changed);
}

int BackgroundDimOption() {
  // The option byte is read as signed, so 0xF0 is -16, which SpriteLayerDraw treats as 0.
  return static_cast<int8_t>(GetOptionByte(kOptBgBrightness));
}

void SpriteLayerDraw(int layer) {
  SpriteLayerRecord* l = Layer(layer);
  if (l == nullptr || l->type == kLayoutNone) return;
  SpriteLayerRefresh(layer);
  int percent = 100;
  if (GetControlState()->backgroundDim != 0 && layer <= 1) {
    int o = std::max(BackgroundDimOption(), 0);
    // Runs from 25 to 85 percent in steps of 4: option 11 gives 25 + 44 = 69, and 15 or more gives
    // 85.
    percent = 25 + 4 * std::min(o, 15);
  }
  for (int i = 0; i < l->count; ++i) {
    // With start 3 and count 5 the order is 3, 4, 0, 1, 2. A count of 0 never enters the loop, so
    // the modulo cannot divide by zero.
    const SpriteQuad& q = l->quads[(i + l->start) % l->count];
    if (q.clut != 0) EmitSpriteQuad(q, percent, l->depth);
  }
}

void EmitSpriteQuad(const SpriteQuad& q, int percent, int otIndex) {
  // Only the 32 entries exist; a depth past them would link outside the table.
  if (otIndex < 0 || otIndex >= kOrderingTableEntries) return;
  if (IsUnscaledRect(q)) {
    // The sprite and its texture page go in together or not at all.
    if (!ReservePacketSpace(sizeof(SPRT) + sizeof(DR_TPAGE))) return;
    // Needs no null test, because the space for both packets was reserved just above.
    auto* s = TakePacket<SPRT>();
    auto scale = [percent](uint8_t c) {
      return percent == 100 ? c : static_cast<uint8_t>(c * percent / 100);
    };
    s->r0 = scale(q.r);
    s->g0 = scale(q.g);
    s->b0 = scale(q.b);
    s->code = static_cast<uint8_t>(0x64 | (q.code & 2));
    s->x0 = q.x0;
    s->y0 = q.y0;
    s->u0 = static_cast<uint8_t>(q.u0);
    s->v0 = static_cast<uint8_t>(q.v0);
    s->clut = q.clut;
    s->w = static_cast<int16_t>(q.x1 - q.x0);
    s->h = static_cast<int16_t>(q.y2 - q.y0);
    addPrim(&CurrentOrderingTable[otIndex], s);
    // A SPRT has no texture page field, so a packet of its own sets the page. addPrim puts new
    // packets at the head of the entry, so linking this one second makes the GPU meet it before
    // the sprite.
    AddDrawTPage(q.tpage & 0x9FFu, otIndex);
    return;
  }
  auto* p = TakePacket<POLY_FT4>();
  // With the packet buffer full the quad is left out of this frame.
  if (p == nullptr) return;
  FillPolyFT4(*p, q, percent);
  addPrim(&CurrentOrderingTable[otIndex], p);
}

void SpriteQuadSetColour(int layer, int quad, int r, int g, int b) {
  SpriteQuad* q = Quad(layer, quad);
  if (q == nullptr) return;
  q->r = static_cast<uint8_t>(r);
  q->g = static_cast<uint8_t>(g);
  q->b = static_cast<uint8_t>(b);
}

namespace {

void SetSemiTransBit(SpriteQuad& q, int blend) {
  q.code = blend >= 0 ? static_cast<uint8_t>(q.code | 2) : static_cast<uint8_t>(q.code & ~2);
}

// Texel rectangle corners: left column u0 and right u1 on the top (v0) and bottom (v1) lines.
void SetTexCorners(SpriteQuad& q, int left, int right, int top, int bottom) {
  q.u0 = static_cast<int16_t>(left), q.v0 = static_cast<int16_t>(top);
  q.u1 = static_cast<int16_t>(right), q.v1 = static_cast<int16_t>(top);
  q.u2 = static_cast<int16_t>(left), q.v2 = static_cast<int16_t>(bottom);
  q.u3 = static_cast<int16_t>(right), q.v3 = static_cast<int16_t>(bottom);
}

}  // namespace

// Sets page, texel corners and semi-transparency bit of one quad; u counts texels of the colour
// mode from the left edge of VRAM, and a negative w mirrors the picture.
void SpriteQuadSetUV(int layer, int quad, int u, int v, int w, int h, int colourMode, int blend) {
  SpriteQuad* q = Quad(layer, quad);
  if (q == nullptr) return;
  SetSemiTransBit(*q, blend);
  // A page is 256, 128 or 64 texels wide in modes 0, 1 and 2, which gives masks 0xFF, 0x7F and
  // 0x3F.
  int mask = 0xFF >> colourMode;
  int u0 = u & mask;
  // A 16-bit VRAM pixel holds 4, 2 or 1 texels, so in 4-bit mode u 3968 lies at x 992.
  int vramX = u >> (2 - colourMode);
  // For example 8-bit u 130 with w -20: u0 is 2 and 2 - 20 is below 0, so page column 1 becomes 0
  // and the range runs from 130 to 110.
  if (u0 + w < 0) {
    // A mirrored range that starts before its page: take it from the page to the left, whose
    // texels continue into this one.
    vramX -= 64;
    u0 += mask + 1;
  }
  int v0 = v & 0xFF;
  q->tpage = GetTPage(colourMode, blend & 3, vramX, v);
  SetTexCorners(*q, u0, u0 + w, v0, v0 + h);
}

void SpriteQuadSetUVFlipped(int layer, int quad, int u, int v, int w, int h, int colourMode,
                            int blend) {
  SpriteQuad* q = Quad(layer, quad);
  if (q == nullptr) return;
  SetSemiTransBit(*q, blend);
  // The left edge gets the high texel and the right edge the low one. A 16-pixel quad from u 64
  // runs from 79 towards 63, and since the right edge is not drawn it shows texels 79 down to 64.
  int u0 = (u - 1) & (0xFF >> colourMode);
  int v0 = v & 0xFF;
  q->tpage = GetTPage(colourMode, blend & 3, (u - 1) >> (2 - colourMode), v);
  SetTexCorners(*q, u0 + w, u0, v0, v0 + h);
}

void SpriteQuadSetClut(int layer, int quad, int x, int y) {
  SpriteQuad* q = Quad(layer, quad);
  // The position (0, 0) gives a word of 0, which hides the quad.
  if (q != nullptr) q->clut = GetClut(x, y);
}

void SpriteQuadSetRect(int layer, int quad, int x, int y, int w, int h) {
  SpriteQuad* q = Quad(layer, quad);
  if (q == nullptr) return;
  // The right and bottom edges are x + w and y + h. With the same w and h given to SpriteQuadSetUV
  // the quad goes out as a SPRT.
  q->x0 = static_cast<int16_t>(x), q->y0 = static_cast<int16_t>(y);
  q->x1 = static_cast<int16_t>(x + w), q->y1 = static_cast<int16_t>(y);
  q->x2 = static_cast<int16_t>(x), q->y2 = static_cast<int16_t>(y + h);
  q->x3 = static_cast<int16_t>(x + w), q->y3 = static_cast<int16_t>(y + h);
}

// Takes free corners in the order top-left, top-right, bottom-left, bottom-right, so a shape that
// is no longer a rectangle is emitted as a POLY_FT4.
void SpriteQuadSetCorners(int layer, int quad, const int32_t xs[4], const int32_t ys[4]) {
  SpriteQuad* q = Quad(layer, quad);
  if (q == nullptr) return;
  q->x0 = static_cast<int16_t>(xs[0]), q->y0 = static_cast<int16_t>(ys[0]);
  q->x1 = static_cast<int16_t>(xs[1]), q->y1 = static_cast<int16_t>(ys[1]);
  q->x2 = static_cast<int16_t>(xs[2]), q->y2 = static_cast<int16_t>(ys[2]);
  q->x3 = static_cast<int16_t>(xs[3]), q->y3 = static_cast<int16_t>(ys[3]);
}

void SpriteLayerSetWaveGrid(int layer, const int32_t us[63], const int32_t vs[63], int colourMode,
                            int blend) {
  if (Layer(layer) == nullptr) return;
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 8; ++col) {
      SpriteQuad* q = Quad(layer, row * 8 + col);
      // On a layer with fewer than 48 quads this stops at its capacity.
      if (q == nullptr) return;
      // The points form 7 rows of 9, so the corners of a cell are k, k + 1, k + 9 and k + 10.
      int k = row * 9 + col;
      int base, u0, u2;
      // The smaller of the two left points, rounded down to a multiple of 128, becomes the base,
      // which keeps both left coordinates from going negative. With 200 above 100 the base is 0
      // and they are 200 and 100.
      if (us[k] < us[k + 9]) {
        base = us[k] & 0xFF80;
        u0 = us[k] & 0x7F;
        u2 = us[k + 9] - base;
      } else {
        base = us[k + 9] & 0xFF80;
        u2 = us[k + 9] & 0x7F;
        u0 = us[k] - base;
      }
      q->u0 = static_cast<int16_t>(u0);
      q->u1 = static_cast<int16_t>(us[k + 1] - base);
      q->u2 = static_cast<int16_t>(u2);
      q->u3 = static_cast<int16_t>(us[k + 10] - base);
      q->v0 = static_cast<int16_t>(vs[k] & 0xFF);
      q->v1 = static_cast<int16_t>(vs[k + 1] & 0xFF);
      q->v2 = static_cast<int16_t>(vs[k + 9] & 0xFF);
      q->v3 = static_cast<int16_t>(vs[k + 10] & 0xFF);
      // base >> 1 turns 8-bit texels into VRAM x. The page row comes from the first point and
      // holds for the whole grid.
      q->tpage = GetTPage(colourMode, blend & 3, base >> 1, vs[0]);
      SetSemiTransBit(*q, blend);
    }
  }
}

void ResetDeferredPrims() {
  std::memset(DeferredPrimQueue, 0, sizeof DeferredPrimQueue);
}

void QueueDeferredPrim(const POLY_FT4& packet) {
  for (DeferredPrim& e : DeferredPrimQueue) {
    // Entries still waiting from the last frame count as taken, so two successive frames share the
    // 64 places.
    if (e.state != 0) continue;
    e.packet = packet;
    e.state = 1;
    return;
  }
}

void QueueDeferredSpriteQuad(int layer, int quad) {
  const SpriteQuad* q = Quad(layer, quad);
  if (q == nullptr) return;
  POLY_FT4 p = {};
  // Copies the quad as it is now and at full brightness; changes made to the layer afterwards do
  // not reach the queued packet.
  FillPolyFT4(p, *q, 100);
  QueueDeferredPrim(p);
}

void FlushDeferredPrims() {
  for (DeferredPrim& e : DeferredPrimQueue) {
    // Each entry moves one state per call. Testing 0x80 before 1 in the same chain keeps a packet
    // promoted in this call from being linked in it too.
    if (e.state == 0x80) {
      // A full buffer drops the copy; the entry is freed all the same.
      if (auto* p = TakePacket<POLY_FT4>(); p != nullptr) {
        *p = e.packet;
        addPrim(&CurrentOrderingTable[31], p);
      }
      e.state = 0;
    } else if (e.state == 1) {
      e.state = 0x80;
    }
  }
}
