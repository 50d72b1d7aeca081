// The pseudo-3D field (types 10 to 16) and the spiral (type 17).
#include <algorithm>

#include "gameplay/stage/bg_layers.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"

namespace {

// Tied to the depth steps in FieldPointOf: 32 steps of 64, 32 steps of 32, or 8 rows 512 apart
// fill the cycles of 2048, 1024 and 4096 exactly. That leaves at most one drop in depth along the
// list, which the start search in BuildBgField needs.
constexpr int kFieldSprites = 32;

// A sprite in view space: depth z, x and y from the view axis with y downwards, and angle r with
// 4096 to the turn.
struct FieldPoint {
  int32_t z, x, y, r;
};

FieldPoint FieldPointOf(int type, int32_t i, int32_t S) {
  const int32_t g = S >> 2;
  FieldPoint p{};
  switch (type) {
    case 10:
    case 12:
      // The mask wraps negative sums as well, and the 96 keeps the depth clear of 0 for the
      // projection's division. A rising curve moves the sprites away.
      p.z = (BgAdd(g, 64 * i) & 2047) + 96;
      p.x = (i % 6) * 100 - 250;
      p.y = (100 * i) % 440 - 220;
      p.r = type == 10 ? S : 0;
      break;
    case 11: {
      p.z = (BgAdd(g, 32 * i) & 1023) + 96;
      p.x = (111 * i) % 480 - 240;
      // One hop lasts 256 units of depth, with q from -63 to 64 and the top at q = 0. Sprite 0
      // then rises 4096 * 32 >> 10 = 128 above the ground line at 150.
      const int32_t q = (((p.z >> 1) + 3 * i) & 127) - 63;
      p.y = 150 - ((4096 - q * q) * ((5 * i & 31) | 32) >> 10);
      p.r = 1024;
      break;
    }
    case 13:
      // Four cards share each depth and stand in a row on the floor at y = 140.
      p.z = (BgAdd(g, 512 * (i / 4)) & 4095) + 96;
      p.x = (i & 3) * 200 - 300;
      p.y = 140;
      p.r = 1024;
      break;
    case 14: {
      p.z = (BgAdd(g, 64 * i) & 2047) + 96;
      // A step of 684 is about a sixth of a turn, so the sprites wind round a tube of radius 95.
      const int32_t a = 684 * i + p.z / 3;
      p.x = BgSin(a) * 95 >> 12;
      p.y = BgCos(a) * 95 >> 12;
      p.r = 684 * i;
      break;
    }
    case 15: {
      p.z = (BgAdd(g, 64 * i) & 2047) + 96;
      const int32_t a = 1977 * i + 7 * p.z;
      const int32_t rho = ((19 * i) & 127) + 100;
      p.x = BgSin(-a) * rho >> 12;
      p.y = BgCos(-a) * rho >> 12;
      p.r = BgAdd(a, S);
      break;
    }
    default: {  // 16
      p.z = (BgAdd(g, 32 * i) & 1023) + 96;
      // The ring narrows with depth, from 158 at z = 96 to 31 at z = 1119, while 32 steps of 128
      // make exactly one turn.
      const int32_t radius = 170 - (p.z >> 3);
      p.x = BgSin(-128 * i) * radius >> 12;
      p.y = BgCos(-128 * i) * radius >> 12;
      p.r = S;
      break;
    }
  }
  return p;
}

// A square facing the viewer, turned by r and projected by depth.
void FacingSquare(const FieldPoint& p, int32_t xs[4], int32_t ys[4]) {
  // Shifting by 5 instead of 12 leaves the half side of 40 scaled by 128, like X and Y. With k =
  // 2^22 / z the final shift gives 128 * x / z, so the square is 80 pixels wide at depth 128 and
  // 40 at depth 256.
  const int64_t s = BgSin(p.r) * 40 >> 5, c = BgCos(p.r) * 40 >> 5;
  const int64_t X = 128 * static_cast<int64_t>(p.x), Y = 128 * static_cast<int64_t>(p.y);
  const int64_t k = 4194304 / p.z;
  const int64_t cx[4] = {X + s - c, X + s + c, X - s - c, X + c - s};
  const int64_t cy[4] = {Y - c - s, Y - c + s, Y + c - s, Y + c + s};
  for (int n = 0; n < 4; ++n) {
    xs[n] = BgWrap(cx[n] * k >> 22);
    ys[n] = BgWrap(cy[n] * k >> 22);
  }
}

// A card 80 wide tilted about the horizontal axis by r.
void TiltedCard(const FieldPoint& p, int32_t xs[4], int32_t ys[4]) {
  // At r = 1024 the card stands upright at one depth; at r = 0 it lies flat, its first edge 40
  // farther away and its second 40 nearer.
  const int32_t s = BgSin(p.r) * 40 >> 12, c = BgCos(p.r) * 40 >> 12;
  const int32_t z1 = p.z + c, z2 = std::max(32, p.z - c);
  xs[0] = 128 * (p.x - 40) / z1;
  ys[0] = 128 * (p.y - s) / z1;
  xs[1] = 128 * (p.x + 40) / z1;
  ys[1] = ys[0];
  xs[2] = 128 * (p.x - 40) / z2;
  ys[2] = 128 * (p.y + s) / z2;
  xs[3] = 128 * (p.x + 40) / z2;
  ys[3] = ys[2];
}

}  // namespace

void BuildBgField(const BgLayerJob& job) {
  BgQuadWriter out(job);
  FieldPoint points[kFieldSprites];
  for (int32_t i = 0; i < kFieldSprites; ++i) points[i] = FieldPointOf(job.type, i, job.S);
  const bool facing = job.type == 10 || job.type >= 14;
  for (int32_t i = 0; i < kFieldSprites; ++i) {
    const int k = i & 3;
    const BgCell cell = BgCellOf(job.images[k], BgSlotFrame(job, k, i));
    int32_t xs[4], ys[4];
    if (facing) {
      FacingSquare(points[i], xs, ys);
    } else {
      TiltedCard(points[i], xs, ys);
    }
    // Taken before the quad is written, so that the colour below goes to this sprite's quad.
    const int q = out.Count();
    out.Corners(xs, ys, job.images[k], {cell.u, cell.v, cell.w - 1, cell.h - 1});
    if (job.colourMode == 15) {
      // Far sprites darker.
      const int32_t grey = std::clamp((4096 - 2 * points[i].z) >> 5, 10, 128);
      // A grey of 128 would leave V unchanged: depth 1024 gives 64, half of V, and from depth 1888
      // on the floor of 10 holds.
      const int32_t c = std::clamp(grey * job.V >> 7, 0, 255);
      SpriteQuadSetColour(job.layer, q, c, c, c);
    }
  }
  out.Finish();
  // Drawing starts at the depth wrap, so the far sprites go first.
  int32_t start = 0;
  // With S = 4000 the depth falls from 2120 at sprite 16 to 136 at sprite 17, so start is 17. The
  // strict comparison passes over type 13's rows of equal depth, and without a drop start stays 0.
  for (int32_t i = 1; i < kFieldSprites; ++i) {
    if (points[i].z < points[i - 1].z) start = i;
  }
  SpriteLayerSetStart(job.layer, start);
}

void BuildBgSpiral(const BgLayerJob& job) {
  BgQuadWriter out(job);
  const BgCell first = BgCellGrid(job.images[0], BgSlotFrame(job, 0, 0), nullptr, nullptr);
  const bool whole = BgWholeMode(job);
  int32_t c = first.w;
  const int32_t h = first.h;
  if (whole && c > 128) c /= (c + 127) >> 7;
  if (c <= 0 || h <= 0) return out.Finish();
  const int32_t total = ((h + 239) / h) * ((c + 319) / c);
  // The extra 1 lets the full spiral show just before the half turn. With 25 cells, S = 1024 shows
  // 13, and S = 3072 gives 39, which becomes 14 hidden and 11 drawn.
  int32_t shown = static_cast<int32_t>((job.S & 4095) * (static_cast<int64_t>(total) + 1) >> 11);
  int32_t hidden = 0;
  if (shown > total) {
    // Past the half turn the spiral empties from the outside.
    hidden = shown - total;
    shown = total;
  }
  if (shown < 1) return out.Finish();
  const int32_t walked = std::min(shown, 64);
  // Clockwise inwards from the top-left corner; each finished side moves its edge in a cell.
  int32_t x = 0, y = 0, dir = 0;
  int32_t right = 320, bottom = 240, left = 0, top = 0;
  for (int32_t j = 0; j < walked; ++j) {
    // Hidden cells are still walked, since each position follows from the one before.
    if (j >= hidden) {
      const int k = j & 3;
      const BgCell cell = BgCellGrid(job.images[k], BgSlotFrame(job, k, j), nullptr, nullptr);
      BgCell tex = cell;
      if (whole) {
        tex = {cell.u + x * cell.w / 320, cell.v + y * cell.h / 240, c * cell.w / 320,
               h * cell.h / 240};
      }
      if (!out.Rect(x, y, c, h, job.images[k], tex)) break;
    }
    bool moved = false;
    // A blocked direction closes its side and turns clockwise; the walk ends when all four are
    // blocked. Going right or down tests only the next cell's near edge, so cells may hang over
    // the screen's edge, matching the rounded-up total.
    for (int turn = 0; turn < 4 && !moved; ++turn) {
      switch (dir) {
        case 0:
          moved = x + c < right;
          if (moved) x += c;
          break;
        case 1:
          moved = y + h < bottom;
          if (moved) y += h;
          break;
        case 2:
          moved = x - c >= left;
          if (moved) x -= c;
          break;
        default:
          moved = y - h >= top;
          if (moved) y -= h;
          break;
      }
      if (!moved) {
        if (dir == 0) top += h;
        if (dir == 1) right -= c;
        if (dir == 2) bottom -= h;
        if (dir == 3) left += c;
        dir = (dir + 1) & 3;
      }
    }
    if (!moved) break;
  }
  out.Finish();
}
