// Tile walls: zooming (types 18, 19), pulsing (20, 21, 22, 39) and mirrored (40); the pulled-down
// picture (23) and the scrolling wallpapers (32, 33, 34).
#include <algorithm>

#include "gameplay/stage/bg_layers.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"

namespace {

// Tile width and height, strips per cell and cells per row of a wall.
struct WallTiles {
  int32_t w, h, strips, perRow;
};

// Whole mode tiles the screen with 64 x 60 pieces of the picture; otherwise the tiles are
// strips of slot 0's cell.
WallTiles WallTilesOf(const BgLayerJob& job, const BgCell& first) {
  // Five by four such pieces cover 320 x 240 exactly.
  if (BgWholeMode(job)) return {64, 60, 1, 5};
  const int32_t t = BgTileSize(first.w);
  // A zero size tells the callers to finish with no quads, before they divide by it.
  if (t <= 0 || first.h <= 0) return {0, 0, 1, 1};
  return {t, first.h, first.w / t, 320 / first.w};
}

}  // namespace

// Only the distances from the screen centre are zoomed; the tiles keep their size. Below 1024 they
// overlap, at 0 they all lie on the centre, and above 1024 they drift apart.
void BuildBgZoomWall(const BgLayerJob& job) {
  BgQuadWriter out(job);
  const BgCell first = BgCellOf(job.images[0], BgSlotFrame(job, 0, 0));
  const WallTiles tiles = WallTilesOf(job, first);
  const int32_t o = tiles.w, t = tiles.h, m = tiles.strips;
  if (o <= 0 || t <= 0) return out.Finish();
  const bool whole = BgWholeMode(job);
  const int32_t cw = std::max(1, first.w / o), ch = std::max(1, first.h / t);
  const int32_t z = job.S & 8191;  // 1024 the natural size
  const int32_t less = job.type == 19 ? 1 : 0;
  for (int32_t r = (t + 239) / t - 1; r >= 0; --r) {
    for (int32_t col = (o + 319) / o - 1; col >= 0; --col) {
      // Strips of one cell share the number e, and with it the slot, the frame and the angle.
      const int32_t e = col / m + tiles.perRow * r;
      const int k = e & 3;
      const BgCell cell = BgCellOf(job.images[k], BgSlotFrame(job, k, e));
      BgCell tex;
      if (whole) {
        tex = {cell.u + cell.w * col * o / 320, cell.v + cell.h * r * t / 240, o, t};
      } else {
        tex = {cell.u + o * (col % cw), cell.v + t * (r % ch), o, t};
      }
      tex.w -= less;
      tex.h -= less;
      // The cell's centre scaled about the screen centre.
      const int32_t y = (z * (t / 2 + t * r - 120) >> 10) - t / 2 + 120;
      // The centre of the whole cell is scaled and the strip's offset added afterwards at natural
      // size, so the strips of a cell stay joined at every zoom.
      const int32_t x =
          (((col / m) * m * o + o * m / 2 - 160) * z >> 10) + o * (col % m) - o * m / 2 + 160;
      bool room;
      if (job.type == 18) {
        room = out.Rect(x, y, o, t, job.images[k], tex);
      } else {
        // The cast only drops whole turns, as 65536 is 16 turns of 4096. Neighbouring cells are
        // 300 apart in angle.
        const int32_t angle = static_cast<int16_t>(BgMul(BgAdd(job.S, 150 * e), 2));
        room = out.Rotated(x + o / 2, y + t / 2, o, t, angle, job.images[k], tex);
      }
      if (!room) return out.Finish();
    }
  }
  out.Finish();
}

void BuildBgPulseWall(const BgLayerJob& job) {
  BgQuadWriter out(job);
  const BgCell first = BgCellOf(job.images[0], BgSlotFrame(job, 0, 0));
  const WallTiles tiles = WallTilesOf(job, first);
  const int32_t e = tiles.w, W = tiles.h;
  if (e <= 0 || W <= 0) return out.Finish();
  const bool whole = BgWholeMode(job);
  const bool mirrored = job.type == 40;
  const int32_t swing = 4096 - BgCos(job.S);
  // The inset grows from 0 to half a tile and is taken from both sides, so the tile shrinks about
  // its middle. A 64-wide tile at S = 1024 gets an inset of 16 and a width of 32; at S = 2048 it
  // has no width.
  const int32_t dx = job.type == 20 || job.type == 22 ? (swing * e + 8192) >> 14 : 0;
  const int32_t dy = job.type == 21 || job.type == 22 ? (swing * W + 8192) >> 14 : 0;
  const bool grey = job.colourMode == 15 && !mirrored;
  // Swings between V, when the cosine is 4096, and half of V, when it is -4096.
  const int32_t greyValue = std::clamp((BgCos(job.S) + 12288) * job.V >> 14, 0, 255);
  for (int32_t r = (W + 239) / W - 1; r >= 0; --r) {
    for (int32_t col = (e + 319) / e - 1; col >= 0; --col) {
      const int32_t n = r * tiles.perRow + col / tiles.strips;
      const int k = n & 3;
      const BgCell cell = BgCellOf(job.images[k], BgSlotFrame(job, k, n));
      const int32_t cw = std::max(1, cell.w / e), ch = std::max(1, cell.h / W);
      const int q = out.Count();
      bool room;
      if (mirrored) {
        BgCell tex;
        bool flip = false;
        if (whole) {
          tex = {cell.u + cell.w * col * e / 320, cell.v + cell.h * r * W / 240, e, W};
        } else if ((n & 1) == 0) {
          tex = {cell.u + e * (col % cw), cell.v + W * (r % ch), e, W};
        } else {
          // Flipping each strip is not enough to mirror a cell, so the strips are also taken in
          // reverse: a cell of two shows strip 1 first, then strip 0.
          tex = {cell.u + e * (cw - (col % cw) - 1), cell.v + W * (r % ch), e, W};
          flip = true;
        }
        room = out.Rect(e * col, W * r, e, W, job.images[k], tex, flip);
      } else {
        BgCell tex;
        if (whole) {
          tex = {cell.u + cell.w * col * e / 320 + 1, cell.v + cell.h * r * W / 240 + 1, e - 2,
                 W - 2};
        } else {
          tex = {cell.u + e * (col % cw) + 1, cell.v + W * (r % ch) + 1, e - 2, W - 2};
        }
        room = out.Rect(e * col + dx, W * r + dy, e - 2 * dx, W - 2 * dy, job.images[k], tex);
      }
      // When the layer is full, q lies past the last quad, so leave before a colour is set there.
      if (!room) return out.Finish();
      if (grey) SpriteQuadSetColour(job.layer, q, greyValue, greyValue, greyValue);
    }
  }
  out.Finish();
}

void BuildBgPullDown(const BgLayerJob& job) {
  BgQuadWriter out(job);
  // One run down and up spans 4096 of curve 1, so it passes through all four slots.
  const int sel = BgSelectedSlot(job);
  const ImageDescriptor* image = job.images[sel];
  const BgCell cell = BgCellGrid(image, BgSlotFrame(job, sel, 0), nullptr, nullptr);
  // The line runs down the screen and back up once per 4096 of curve 1.
  int32_t L = ((job.S & 4095) * 476 >> 12) + 1;
  // L is 1 to 476 before the fold and 1 to 239 after it, so both parts keep some height. S = 3000
  // gives 349, which folds to 129.
  if (L > 239) L = 478 - L;
  const int32_t row = L * cell.h / 240;
  for (int32_t x = 0; x < 320; x += 64) {
    const int32_t u = cell.u + cell.w * x / 320;
    // A texture height of 0 stretches the single picture row at the line over everything above it;
    // below the line the picture stays in place.
    out.Rect(x, 0, 64, L, image, {u, cell.v + row, cell.w / 5, 0});
    if (L < 240) out.Rect(x, L, 64, 240 - L, image, {u, cell.v + row, cell.w / 5, cell.h - row});
  }
  out.Finish();
}

namespace {

int32_t CeilDiv(int32_t a, int32_t b) {
  return (a + b - 1) / b;
}

// An offset brought into the positive range the strips are counted from.
int32_t Normalise(int32_t o, int32_t period) {
  // Gives the remainder plus one period, which is above 0 even for negative offsets: -300 with
  // period 256 becomes 212. The divisions and remainders in BuildBgWallpaper need that, since C++
  // rounds towards zero.
  return BgSub(o, BgMul(period, o / period - 1));
}

}  // namespace

void BuildBgWallpaper(const BgLayerJob& job) {
  BgQuadWriter out(job);
  const BgCell first = BgCellOf(job.images[0], BgSlotFrame(job, 0, 0));
  // The floor of 20 keeps an empty cell from turning into a zero divisor below.
  const int32_t J = std::max(20, first.w), K = std::max(20, first.h);
  const int32_t piecesX = CeilDiv(J, std::min(BgTileSize(J), J));
  const int32_t piecesY = CeilDiv(K, std::min(BgTileSize(K), K));
  const int32_t sw = J / piecesX, sh = K / piecesY;
  const int32_t X = sw * piecesX, Y = sh * piecesY;
  int32_t ox = 0, P = J, oy = 0, Q = K;
  // Type 33 scrolls only vertically, 34 only horizontally and 32 both ways, by one cell per 4096
  // of curve 1. A scrolled axis repeats after four cells because the slots do.
  if (job.type != 33) {
    ox = BgSub(BgMul(J, job.S) >> 12, J);
    P = 4 * J;
  }
  if (job.type != 34) {
    oy = BgSub(BgMul(K, job.S) >> 12, K);
    Q = 4 * K;
  }
  ox = Normalise(ox, P);
  oy = Normalise(oy, Q);
  // Each row down moves the slots on by m: for type 32 a row of 0 1 2 3 is followed by 2 3 0 1,
  // otherwise by 1 2 3 0.
  const int32_t m = job.type == 32 ? 2 : 1;
  // One row and one column more than the screen needs fill the edge that the scroll offset
  // uncovers: 64 x 48 pieces make 6 x 6 quads.
  for (int32_t row = (sh + 239) / sh; row >= 0; --row) {
    for (int32_t col = (sw + 319) / sw; col >= 0; --col) {
      // px and py are the piece's place in the endless wallpaper: whole cells of it choose the
      // slot, and the rest is the offset into that cell's texture.
      const int32_t px = sw * (ox / sw) + col * sw, py = sh * (oy / sh) + row * sh;
      const int32_t n = px / X + m * (py / Y);
      const int k = n & 3;
      const BgCell cell = BgCellOf(job.images[k], BgSlotFrame(job, k, n));
      if (!out.Rect(col * sw - ox % sw, row * sh - oy % sh, sw, sh, job.images[k],
                    {cell.u + px % X, cell.v + py % Y, sw, sh})) {
        return out.Finish();
      }
    }
  }
  out.Finish();
}
