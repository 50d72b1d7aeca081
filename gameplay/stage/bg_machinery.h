// What every background layer type is built from: the player's clock record, the two time
// curves of a layer, the brightness envelope, frame animation over a picture's cells, cell
// rectangles and strip widths, and the texture and palette setters that keep a quad one texel
// inside its cell. The layer builders (bg_layers.h) and the player (bg_anim.h) share them.
#pragma once

#include <cstdint>

#include "gameplay/stage/bg_script.h"

struct ImageDescriptor;

// The player's clocks: the chart position after looping, the start of the current step, the
// session's flow frame now and when the step began (-1 forces a restart).
struct BgAnimState {
  int32_t pos;
  int32_t stepStart;
  int32_t frameNow;
  int32_t frameStart;
};
extern BgAnimState bgAnimState;

// The two sprite layers the backgrounds use, and what one of them holds.
constexpr int kBgLayerCount = 2;
constexpr int kBgLayerQuads = 384;
constexpr int kBgDepth = 31;
// Sprite-layer layout numbers the backgrounds use.
constexpr int kBgOwnerFilled = 15;
constexpr int kBgLayoutPicture = 1;
constexpr int kBgLayoutQuarterMirror = 2;
constexpr int kBgLayoutHalfMirror = 3;
constexpr int kBgLayoutRings = 6;
constexpr int kBgLayoutHexagons = 7;
constexpr int kBgLayoutTurningSquares = 11;

// A texel rectangle of a picture: u in texels of its colour mode, v a VRAM line.
struct BgCell {
  int32_t u, v, w, h;
};

// Wrapping 32-bit arithmetic: scripts drive these numbers, and the sums must stay defined.
constexpr int32_t BgWrap(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
constexpr int32_t BgAdd(int32_t a, int32_t b) {
  return BgWrap(static_cast<int64_t>(a) + b);
}
constexpr int32_t BgSub(int32_t a, int32_t b) {
  return BgWrap(static_cast<int64_t>(a) - b);
}
constexpr int32_t BgMul(int32_t a, int32_t b) {
  return BgWrap(static_cast<int64_t>(a) * b);
}
// Division and remainder rounding towards zero, 0 for a zero divisor and wrapping for the one
// quotient that does not fit.
constexpr int32_t BgDiv(int32_t a, int32_t b) {
  return b == 0 ? 0 : BgWrap(static_cast<int64_t>(a) / b);
}
constexpr int32_t BgMod(int32_t a, int32_t b) {
  return b == 0 ? 0 : BgWrap(static_cast<int64_t>(a) % b);
}
// A distance d travelled to and fro over a range: d mod range on even passes, range - d mod
// range on odd ones (0 for an empty range).
constexpr int32_t BgBounce(int32_t d, int32_t range) {
  if (range <= 0) return 0;
  const int32_t m = d % range;
  return (d / range) % 2 == 0 ? m : range - m;
}
// rsin and rcos of any angle (4096 a turn).
int32_t BgSin(int32_t angle);
int32_t BgCos(int32_t angle);

// Curve value of a layer: chart units (or 64 a frame) since the step began, scaled by the rate
// or eased through a cosine, stepped and offset by the flags.
int32_t BgCurveValue(uint8_t flags, int8_t rate);
// The brightness b shaped by the envelope flags over a (usually curve 2).
int32_t BgEnvelope(uint8_t flags, int32_t a, int32_t b);
// The frame (cell) reference `ref` shows for the per-quad number a; -1 for the whole picture.
int32_t BgFrameIndex(const BgImageRef& ref, int32_t a);
// Cell f of a picture (-1: the whole picture). The cell never exceeds the picture.
BgCell BgCellOf(const ImageDescriptor* image, int32_t f);
// The same with the row taken modulo the picture's rows; the column and row counts come back
// through the pointers, which may be null.
BgCell BgCellGrid(const ImageDescriptor* image, int32_t f, int32_t* columns, int32_t* rows);
// Width of the strips a picture of width a is drawn in (at most 128 texels, a page's reach).
int32_t BgTileSize(int32_t a);

// Texture rectangles one texel inside the cell, and one more at a 256-texel edge.
BgCell BgInset(const BgCell& cell);
void BgQuadUV(int layer, int quad, const ImageDescriptor* image, const BgCell& cell, int blend);
void BgQuadUVFlipped(int layer, int quad, const ImageDescriptor* image, const BgCell& cell,
                     int blend);
void BgLayerTexRect(int layer, const ImageDescriptor* image, const BgCell& cell);
void BgQuadClut(int layer, int quad, const ImageDescriptor* image);
void BgLayerClut(int layer, const ImageDescriptor* image);
