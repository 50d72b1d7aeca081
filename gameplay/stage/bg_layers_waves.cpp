// The wave-deformed picture (types 24 to 31) and the types that hand the layer to one of the
// sprite layer's own layouts (35 to 38, 41, 255).
#include <algorithm>

#include "gameplay/stage/bg_layers.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"

namespace {

constexpr int kGridColumns = 9;  // texture points across
constexpr int kGridRows = 7;     // and down
// The points are stored row by row at r * 9 + c, so neighbouring quads read the same entry and the
// picture stays joined when a point moves.
constexpr int kGridPoints = kGridColumns * kGridRows;

// Moves the inner point (c, r) of the lattice by the type's wave; V4 is four times curve 1.
void Deform(int type, int32_t c, int32_t r, int32_t S, int32_t V4, int32_t* u, int32_t* v) {
  // Offsets from the lattice's middle point (4, 3). The caller passes inner points, so cc stays
  // within 3, rr within 2, and d2 reaches at most 13.
  const int32_t cc = c - 4, rr = r - 3;
  const int32_t d2 = cc * cc + rr * rr;
  switch (type) {
    case 24: {
      // A ripple around a point bouncing over the screen.
      const int32_t px = BgBounce(S / 4, 320), py = BgBounce(S / 4, 240);
      const int32_t x = 40 * c, y = 40 * r;
      const int32_t d = ((y - py) * (y - py) + (x - px) * (x - px)) / 400;
      // The push fades with squared distance and ends about 93 pixels from the centre. A point 40
      // pixels to the right has d = 4 and a weight of 18, so a sine of 4096 moves u by 18 * 4096
      // >> 14 = 4 texels.
      if (d < 22) {
        const int32_t s = BgSin(BgAdd(V4, 160 * d));
        *u += ((22 - d) * (x - px) / 40) * s >> 14;
        *v += s * ((22 - d) * (y - py) / 40) >> 14;
      }
      break;
    }
    case 25: {
      // The picture swells and shrinks around its middle. With no limit on d2, f is 0 at a
      // distance of three columns and -4 at the corner points, which therefore move inwards while
      // the middle moves outwards.
      const int32_t f = 9 - d2;
      *u += cc * BgSin(V4) * f * 4 >> 14;
      *v += rr * BgSin(V4) * f * 4 >> 14;
      break;
    }
    case 26: {
      // u follows a sine and v a cosine, with slightly different phase steps per row and column,
      // so the two movements drift apart across the picture.
      const int32_t e = BgAdd(V4, 1511 + 1300 * (rr + 2) + 211 * (c - 1));
      const int32_t x = BgAdd(V4, 1511 + 1310 * (rr + 2) + 201 * (c - 1));
      const int32_t f = 7 - (d2 >> 4);
      *u += BgSin(e) * f >> 12;
      *v += BgCos(x) * f >> 12;
      break;
    }
    case 27: {
      // Rows sway sideways, each 300 behind the last. The swing is widest in the middle column, 40
      // texels at c = 4, and shrinks towards the fixed sides.
      const int32_t q = BgAdd(V4, 300 + 300 * (rr + 2));
      *u += (BgSin(256 * c) * 40 >> 12) * BgSin(q) >> 12;
      break;
    }
    case 28:
      // Each point moves at right angles to its offset from the middle, so the picture twists back
      // and forth. With cc = 0 and rr = 1, a full sine shifts u by 32 texels.
      if (d2 < 9) {
        const int32_t f = 9 - d2;
        *u -= BgSin(V4) * rr * f * 4 >> 12;
        *v += cc * BgSin(V4) * f * 4 >> 12;
      }
      break;
    case 29:
      if (d2 < 9) {
        // The phase depends on distance, so points equally far from the middle move together and
        // the ripple passes through them in turn.
        const int32_t s = BgSin(BgAdd(160 * d2, V4));
        *u += cc * s * (9 - d2) * 4 >> 15;
        *v += rr * s * (9 - d2) * 4 >> 15;
      }
      break;
    case 30: {
      const int32_t z = BgAdd(V4, 320 * c);
      *u += BgSin(z) * 10 >> 12;
      *v += BgSin(z) * 10 >> 14;
      break;
    }
    default: {  // 31
      // The phase grows equally to the right and downwards, so points with the same r + c move
      // together and the wave runs diagonally.
      const int32_t z = BgAdd(V4, 400 + 200 * (r - 1) + 200 * (c - 1));
      *u += BgSin(z) * 7 >> 12;
      *v += BgSin(z) * 7 >> 12;
      break;
    }
  }
}

}  // namespace

void BuildBgWaveGrid(const BgLayerJob& job) {
  BgQuadWriter out(job);
  const int sel = BgSelectedSlot(job);
  const ImageDescriptor* image = job.images[sel];
  const BgCell cell = BgCellGrid(image, BgSlotFrame(job, sel, 0), nullptr, nullptr);
  // The 8 x 6 grid of 40 x 40 quads, all with the picture's palette.
  for (int32_t r = 0; r < kGridRows - 1; ++r) {
    for (int32_t c = 0; c < kGridColumns - 1; ++c) {
      const int q = out.Next();
      // The quads cover -160 to 160 by -120 to 120, centred on the origin; they stay put, and just
      // the texture points below are deformed.
      SpriteQuadSetRect(job.layer, q, -160 + 40 * c, -120 + 40 * r, 40, 40);
      BgQuadClut(job.layer, q, image);
    }
  }
  int32_t us[kGridPoints], vs[kGridPoints];
  // A turn is 4096, so a wave repeats every 1024 of S; the wrapping product stays defined for
  // large S.
  const int32_t V4 = BgMul(job.S, 4);
  for (int32_t r = 0; r < kGridRows; ++r) {
    for (int32_t c = 0; c < kGridColumns; ++c) {
      // At rest the picture is drawn at one texel per pixel, since points lie 40 texels apart on
      // quads 40 wide.
      int32_t u = cell.u + 40 * c, v = cell.v + 40 * r;
      // The border points never move.
      if (c > 0 && c < kGridColumns - 1 && r > 0 && r < kGridRows - 1) {
        Deform(job.type, c, r, job.S, V4, &u, &v);
      }
      us[r * kGridColumns + c] = u;
      vs[r * kGridColumns + c] = v;
    }
  }
  out.Finish();
  SpriteLayerSetWaveGrid(job.layer, us, vs, 1, job.blend);
}

void BuildBgLayoutLayer(const BgLayerJob& job) {
  const int layer = job.layer;
  if (job.type == 35 || job.type == 36) {
    const ImageDescriptor* image = job.images[0];
    // The masks round u down to a multiple of 128 and v to a multiple of 256: a cell at (1000,
    // 300) gives a rectangle starting at (896, 256).
    const BgCell cell = BgCellOf(image, BgSlotFrame(job, 0, 0));
    // The whole 256 x 256 texture page that holds the cell, turned and zoomed.
    SpriteLayerSetTexRect(layer, cell.u & 0x1FF80, cell.v & 0xFF00, 256, 256, image->colourMode);
    BgLayerClut(layer, image);
    SpriteLayerSetTypeLazy(layer, job.type == 35 ? kBgLayoutRings : kBgLayoutHexagons);
    SpriteLayerSetParam(layer, 0, (job.S >> 2) & 4095);
    SpriteLayerSetParam(layer, 1, 0x8000);
    SpriteLayerSetParam(layer, 2, 0x8000);
    // Runs down from 4096 to 1 and starts over every 8192 of S, twice as often as parameter 0. S =
    // 1000 gives 3596 here and 250 there.
    SpriteLayerSetParam(layer, 3, 4096 - ((job.S >> 1) & 4095));
  } else if (job.type == 37 || job.type == 38) {
    const ImageDescriptor* image = job.images[0];
    BgLayerTexRect(layer, image, BgCellOf(image, BgSlotFrame(job, 0, 0)));
    BgLayerClut(layer, image);
    if (job.type == 37) {
      SpriteLayerSetTypeLazy(layer, kBgLayoutQuarterMirror);
    } else {
      SpriteLayerSetType(layer, kBgLayoutHalfMirror);
    }
  } else if (job.type == 41) {
    const int sel = BgSelectedSlot(job);
    const ImageDescriptor* image = job.images[sel];
    const BgCell cell = BgCellOf(image, BgSlotFrame(job, sel, 0));
    // At most 80 x 80, one texel inside a smaller cell.
    const int32_t w = cell.w < 82 ? cell.w - 1 : 80, h = cell.h < 82 ? cell.h - 1 : 80;
    // The cell's corner is used as it is, without BgInset: a 64-wide cell gives 63 texels, and one
    // of 81 or more gives 80.
    SpriteLayerSetTexRect(layer, cell.u, cell.v, w, h, image->colourMode);
    BgLayerClut(layer, image);
    SpriteLayerSetType(layer, kBgLayoutTurningSquares);
    SpriteLayerSetParam(layer, 0, job.S);
  } else {  // 255
    const int sel = BgSelectedSlot(job);
    const ImageDescriptor* image = job.images[sel];
    // Unlike type 41, a frame past the last row wraps back into the picture here.
    BgLayerTexRect(layer, image, BgCellGrid(image, BgSlotFrame(job, sel, 0), nullptr, nullptr));
    BgLayerClut(layer, image);
    SpriteLayerSetType(layer, kBgLayoutPicture);
  }
  SpriteLayerSetBlend(layer, job.blend);
}
