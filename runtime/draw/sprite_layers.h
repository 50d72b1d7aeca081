// The nine sprite layers: fixed buffers of textured quads with the settings they share
// (texture rectangle, palette, colour, semi-transparency, ordering-table depth). A layer builds
// its quads from a layout type, or its owner fills them (type 15); each frame the owner draws
// it, which emits every quad as a SPRT (unscaled rectangles) or a POLY_FT4. Layers 0 and 1 are
// the background layers and dim with the background; layer 8 is the debug text row. Also the
// deferred queue: up to 64 POLY_FT4 packets drawn once more in the next frame, behind
// everything else, at ordering-table entry 31.
#pragma once

#include <cstdint>

#include "pc_psx/gpu_packets.h"

// The POLY_FT4 field order with 16-bit texture coordinates. Corner 0 is top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right. A quad whose CLUT word is 0 is not drawn.
struct SpriteQuad {
  uint32_t link;  // not used
  uint8_t r, g, b;
  uint8_t code;  // only bit 1, semi-transparent, is used
  int16_t x0, y0, u0, v0;
  uint16_t clut;
  int16_t x1, y1, u1, v1;
  uint16_t tpage;
  int16_t x2, y2, u2, v2;
  int16_t x3, y3, u3, v3;
};

constexpr int kSpriteLayerCount = 9;
constexpr int kSpriteLayerParams = 8;
constexpr int kSpriteLayerCapacity[kSpriteLayerCount] = {384, 384, 256, 256, 16, 2, 96, 64, 64};

// Layout types with a meaning of their own.
constexpr uint8_t kLayoutNone = 0;
constexpr uint8_t kLayoutOwnerFilled = 15;
constexpr uint8_t kLayoutResetLayer = 19;

struct SpriteLayerRecord {
  SpriteQuad* quads;   // fixed; kSpriteLayerCapacity[layer] entries
  int16_t count;       // quads drawn
  int16_t start;       // first quad drawn; drawing wraps around the count
  uint8_t type;        // layout type; 0 = not drawn
  uint8_t rebuild;     // 1 = rebuild the whole layout at the next refresh
  uint8_t colourMode;  // 0 4-bit, 1 8-bit, 2 16-bit
  int8_t blend;        // rate 0..3; negative = opaque, holding the complement of the rate
  int16_t r, g, b;     // 0..255; -1 = not set
  int16_t u, v, w, h;  // texture rectangle; u in texels of the colour mode from VRAM x 0
  int16_t clutX, clutY;
  int16_t depth;  // ordering-table index of the quads
  int32_t params[kSpriteLayerParams];
  uint8_t changed[kSpriteLayerParams];
};

extern SpriteLayerRecord SpriteLayers[kSpriteLayerCount];

void ResetSpriteLayers();
void SpriteLayerSetType(int layer, int type);
void SpriteLayerSetTypeLazy(int layer, int type);
// n beyond the layer's capacity is taken as the capacity.
int SpriteLayerSetCount(int layer, int n);
int SpriteLayerSetStart(int layer, int n);
void SpriteLayerSetColour(int layer, int r, int g, int b);
void SpriteLayerInvalidateColour(int layer);
void SpriteLayerSetBlend(int layer, int rate);
void SpriteLayerSetTexRect(int layer, int u, int v, int w, int h, int colourMode);
void SpriteLayerSetClut(int layer, int x, int y);
void SpriteLayerSetDepth(int layer, int index);
void SpriteLayerSetParam(int layer, int word, int32_t value);
void SpriteLayerRefresh(int layer);
void SpriteLayerDraw(int layer);

// One quad of a layer; a quad index outside the layer's capacity is ignored.
void SpriteQuadSetColour(int layer, int quad, int r, int g, int b);
void SpriteQuadSetUV(int layer, int quad, int u, int v, int w, int h, int colourMode, int blend);
void SpriteQuadSetUVFlipped(int layer, int quad, int u, int v, int w, int h, int colourMode,
                            int blend);
void SpriteQuadSetClut(int layer, int quad, int x, int y);
void SpriteQuadSetRect(int layer, int quad, int x, int y, int w, int h);
void SpriteQuadSetCorners(int layer, int quad, const int32_t xs[4], const int32_t ys[4]);
// Texture coordinates of an 8 x 6 grid (quads 0..47) from two tables of 63 lattice points
// (row x 9 + column); the quads' positions are kept.
void SpriteLayerSetWaveGrid(int layer, const int32_t us[63], const int32_t vs[63], int colourMode,
                            int blend);

// The apply steps over quads 0..count-1, shared with the layouts: the layer's CLUT word (none
// for a CLUT of (0, 0)), its colour (only when all three channels lie in 0..255) and its
// semi-transparency bit.
void SpriteLayerApplyClut(int layer);
void SpriteLayerApplyColour(int layer);
void SpriteLayerApplySemiTrans(int layer);

// Emits one quad at `percent` brightness; an index outside 0..31 draws nothing.
void EmitSpriteQuad(const SpriteQuad& quad, int percent, int otIndex);

// The brightness of the background layers while the background is dimmed: the BG BRIGHTNESS
// option (byte 117 of the system data), signed.
int BackgroundDimOption();

// The deferred queue.
constexpr int kDeferredPrimCount = 64;
struct DeferredPrim {
  uint8_t state;  // 0 free, 1 queued this frame, 0x80 to be linked at the next flush
  POLY_FT4 packet;
};
extern DeferredPrim DeferredPrimQueue[kDeferredPrimCount];

void ResetDeferredPrims();
// Copies the packet into the first free entry; ignored when all are in use.
void QueueDeferredPrim(const POLY_FT4& packet);
void QueueDeferredSpriteQuad(int layer, int quad);
// Once per frame after the screens have drawn: links last frame's packets at entry 31 and
// keeps this frame's for the next.
void FlushDeferredPrims();
