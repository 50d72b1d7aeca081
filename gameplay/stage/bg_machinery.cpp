/*
 * Turns the clocks in bgAnimState and a layer's script bytes into curve values, brightness,
 * picture cells and texture rectangles. BgCurveValue, BgEnvelope and BgFrameIndex read that shared
 * record, so it must hold the current frame's values before they are called. A frame number from
 * BgFrameIndex goes to BgCellOf or BgCellGrid, and the resulting cell passes through BgInset
 * inside the texture setters. Palettes are set by separate calls.
 */
#include "gameplay/stage/bg_machinery.h"

#include <algorithm>

#include "pc_psx/geometry.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"

BgAnimState bgAnimState = {0, 0, 0, -1};

int32_t BgSin(int32_t angle) {
  // The mask also brings negative angles into one turn: -1 becomes 4095.
  return rsin(angle & 0xFFF);
}

int32_t BgCos(int32_t angle) {
  return rcos(angle & 0xFFF);
}

int32_t BgCurveValue(uint8_t flags, int8_t rate) {
  static constexpr int kOriginShift[4] = {0, 0, 12, 13};
  const int sh = kOriginShift[(flags >> 4) & 3];
  // A shift of 0 keeps the exact start. Shifts 12 and 13 round it down to a multiple of 4096 or
  // 8192, so steps starting at different points can share one phase.
  const int32_t originMask = ~((1 << sh) - 1);
  int32_t c;
  if ((flags & 0x01) != 0) {
    c = BgMul(BgSub(bgAnimState.frameNow, bgAnimState.frameStart & originMask), 64);
  } else {
    c = BgSub(bgAnimState.pos, bgAnimState.stepStart & originMask);
  }
  const bool eased = (flags & 0x02) != 0;
  if (eased) {
    // One turn of the scaled time takes the value from 0 up to 4096 and back. The cosine is the
    // same for both signs of the angle, so the next line restores the sign of the rate.
    c = (4096 - BgCos(BgMul(rate, c) >> 4)) >> 1;
    if (rate < 0) c = -c;
  }
  const int q = (flags >> 2) & 3;
  // Rounds down to multiples of 256, 512 or 1024, also below zero: -100 becomes -256. Without
  // easing this comes before the rate, so at rate 32 steps of 256 become jumps of 512.
  if (q != 0) c &= ~((1 << (q + 7)) - 1);
  return BgAdd(eased ? c : BgMul(rate, c) >> 4, (flags >> 6) * 1024);
}

int32_t BgEnvelope(uint8_t flags, int32_t a, int32_t b) {
  const bool oddFrame = (bgAnimState.frameNow & 1) != 0;
  int32_t e;
  switch (flags & 0x0F) {
    case 0:
      e = 4096;
      break;
    case 1:
      e = a;
      break;
    case 2:
      e = BgMul(a, 4);
      break;
    case 3:
      // A triangle over one turn: a = 3072 doubles to 6144 and folds back to 2048, half
      // brightness.
      e = 2 * (a & 4095);
      if (e > 4096) e = 8192 - e;
      break;
    case 4:
      e = (BgSin(a) + 4096) >> 1;
      break;
    default:
      e = oddFrame ? 4096 : 0;
      break;
  }
  // Shapes 1 and 2 take a as it comes, so this limit must precede the modulation and the
  // inversion, which count on 0 to 4096.
  e = std::clamp(e, 0, 4096);
  switch ((flags >> 4) & 3) {
    case 1:
      e = e * (oddFrame ? 29 : 32) >> 5;
      break;
    case 2: {
      const int32_t k = a & 1023;
      // Falls to nothing over the first 512 of every 1024, then stays dark for the rest.
      e = k < 512 ? e - ((k * e) >> 9) : 0;
      break;
    }
    case 3:
      // The factor runs from 8192 to 16384 out of 16384, so the pulse never drops below half.
      e = e * (BgSin(a) + 12288) >> 14;
      break;
    default:
      break;
  }
  // Inverting after the modulation turns a fade-out into a fade-in.
  if ((flags & 0x40) != 0) e = 4096 - e;
  return BgMul(b, e) >> 12;
}

int32_t BgFrameIndex(const BgImageRef& ref, int32_t a) {
  const int32_t first = ref.first;
  const int32_t last = ref.last;
  // Must come before the test of bit 7, which 255 also has set.
  if (first == 255 && last == 255) return -1;
  int32_t lo, hi, offset;
  bool forward;
  if ((last & 0x80) != 0) {
    // A run of frames around first: k = 4 with first 10 gives 8 to 12. The offset makes the run
    // begin at first itself, in either direction.
    const int32_t k = (last & 127) - 64;
    if (k > 0) {
      lo = first - (k + 1) / 2;
      hi = first + k / 2;
      forward = true;
      offset = (k + 1) / 2;
    } else {
      lo = first + k / 2;
      hi = first + (1 - k) / 2;
      forward = false;
      offset = (1 - k) / 2;
    }
  } else {
    lo = std::min(first, last);
    hi = std::max(first, last);
    forward = first < last;
    offset = 0;
  }
  // At least 1 in each case, so the remainder below has a valid divisor.
  const int32_t g = hi - lo + 1;
  int32_t h = 0;
  switch (ref.image >> 6) {
    case 1:
      h = bgAnimState.frameNow >> 1;
      break;
    case 2:
      h = bgAnimState.frameNow;
      break;
    case 3:
      // The frames spread over one beat.
      h = (BgSub(bgAnimState.pos, bgAnimState.stepStart) & 1023) * g >> 10;
      break;
    default:
      break;
  }
  switch ((ref.image >> 4) & 3) {
    case 1:
      h = BgAdd(h, BgMul(BgAdd(a, 3) ^ g, a | 1));
      break;
    case 2:
      h = last < first ? BgSub(h, a) : BgAdd(h, a);
      break;
    case 3:
      // Gives each quad its own speed, from 160/256 to 287/256: at time 10, a = 0 gives 6 and a =
      // 1 gives 8.
      h = BgMul(h, (BgMul(59, a) & 127) + 160) >> 8;
      break;
    default:
      break;
  }
  // The unsigned remainder stays within 0 to g - 1 even when the sum is negative: -2 with five
  // frames is taken as 4294967294 and leaves 4.
  const int32_t r =
      static_cast<int32_t>(static_cast<uint32_t>(BgAdd(offset, h)) % static_cast<uint32_t>(g));
  return forward ? lo + r : hi - r;
}

namespace {

// The cell size of a picture's sheet, each side limited to the picture (0: the whole side).
void CellSize(const ImageDescriptor* image, int32_t* w, int32_t* h) {
  const int32_t pw = image->w, ph = image->h;
  *w = image->cellWidth != 0 ? std::min<int32_t>(image->cellWidth, pw) : pw;
  *h = image->cellHeight != 0 ? std::min<int32_t>(image->cellHeight, ph) : ph;
}

int32_t CountOf(int32_t whole, int32_t part) {
  // Never below 1, because callers divide by the result.
  return part > 0 ? std::max(1, whole / part) : 1;
}

}  // namespace

BgCell BgCellOf(const ImageDescriptor* image, int32_t f) {
  if (f == -1) return {image->x, image->y, image->w, image->h};
  // The cell is limited to the picture, so a wide cell still leaves one column to divide by.
  int32_t w, h;
  CellSize(image, &w, &h);
  const int32_t columns = CountOf(image->w, w);
  return {BgAdd(image->x, BgMul(w, f % columns)), BgAdd(image->y, BgMul(h, f / columns)), w, h};
}

BgCell BgCellGrid(const ImageDescriptor* image, int32_t f, int32_t* columnsOut, int32_t* rowsOut) {
  int32_t w, h;
  CellSize(image, &w, &h);
  const int32_t columns = CountOf(image->w, w);
  const int32_t rows = CountOf(image->h, h);
  // The counts are written before the whole-picture return, so they describe the sheet even when f
  // is -1.
  if (columnsOut != nullptr) *columnsOut = columns;
  if (rowsOut != nullptr) *rowsOut = rows;
  if (f == -1) return {image->x, image->y, image->w, image->h};
  return {BgAdd(image->x, BgMul(w, f % columns)), BgAdd(image->y, BgMul(h, (f / columns) % rows)),
          w, h};
}

int32_t BgTileSize(int32_t a) {
  if (a <= 128) return a;
  // The order decides between widths that both fit: 320 divides by 80 and 64 and gets 80.
  if (a % 128 == 0) return 128;
  if (a % 80 == 0) return 80;
  if (a % 64 == 0) return 64;
  if (a % 60 == 0) return 60;
  // Splits into the fewest strips of at most 64, rounding the width down: 310 needs five, each 62
  // wide.
  return a / ((a + 63) >> 6);
}

BgCell BgInset(const BgCell& cell) {
  // Normally the start moves in by one and the far edge stays. A cell from 192 to 256 ends on the
  // boundary and loses a texel there too, leaving 193 to 255.
  const int32_t c1 = (BgAdd(cell.u, cell.w) & 255) == 0 ? 1 : 0;
  const int32_t c2 = (BgAdd(cell.v, cell.h) & 255) == 0 ? 1 : 0;
  return {BgAdd(cell.u, 1), BgAdd(cell.v, 1), BgSub(cell.w, 1 + c1), BgSub(cell.h, 1 + c2)};
}

void BgQuadUV(int layer, int quad, const ImageDescriptor* image, const BgCell& cell, int blend) {
  const BgCell t = BgInset(cell);
  SpriteQuadSetUV(layer, quad, t.u, t.v, t.w, t.h, image->colourMode, blend);
}

void BgQuadUVFlipped(int layer, int quad, const ImageDescriptor* image, const BgCell& cell,
                     int blend) {
  const BgCell t = BgInset(cell);
  SpriteQuadSetUVFlipped(layer, quad, t.u, t.v, t.w, t.h, image->colourMode, blend);
}

void BgLayerTexRect(int layer, const ImageDescriptor* image, const BgCell& cell) {
  const BgCell t = BgInset(cell);
  // Takes no blend, unlike the quad setters; a layer's blend is set by its own call.
  SpriteLayerSetTexRect(layer, t.u, t.v, t.w, t.h, image->colourMode);
}

void BgQuadClut(int layer, int quad, const ImageDescriptor* image) {
  SpriteQuadSetClut(layer, quad, image->clutX, image->clutY);
}

void BgLayerClut(int layer, const ImageDescriptor* image) {
  SpriteLayerSetClut(layer, image->clutX, image->clutY);
}
