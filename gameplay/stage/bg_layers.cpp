/*
 * Fills one background layer with sprite quads from a layer job. BuildBgLayer picks a builder by
 * the type byte; the builders here lay out still grids, drifting sprites and flying sprites. Each
 * makes a BgQuadWriter, which marks the layer as owner filled, adds quads through Rect or Rotated,
 * and ends with Finish, the step that sets the layer's count. Positions come from the job and the
 * sprite or cell number alone, so no motion is stored between calls. When the writer reports a
 * full layer, the builders stop and still finish, which keeps the quads already written.
 */
#include "gameplay/stage/bg_layers.h"

#include <algorithm>

#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"

// The job is kept by reference and must outlive the writer.
BgQuadWriter::BgQuadWriter(const BgLayerJob& job) : job_(job) {
  SpriteLayerSetType(job.layer, kBgOwnerFilled);
}

int BgQuadWriter::Next() {
  // Scripts and pictures decide how many quads a type makes; the buffer holds 384.
  return count_ < kBgLayerQuads ? count_++ : -1;
}

bool BgQuadWriter::Rect(int32_t x, int32_t y, int32_t w, int32_t h, const ImageDescriptor* image,
                        const BgCell& cell, bool flipped) {
  const int q = Next();
  if (q < 0) return false;
  // Layer coordinates start at the screen centre: a corner at (128, 96) on the screen goes in as
  // (-32, -24).
  SpriteQuadSetRect(job_.layer, q, x - 160, y - 120, w, h);
  if (flipped) {
    BgQuadUVFlipped(job_.layer, q, image, cell, job_.blend);
  } else {
    BgQuadUV(job_.layer, q, image, cell, job_.blend);
  }
  BgQuadClut(job_.layer, q, image);
  return true;
}

bool BgQuadWriter::Corners(const int32_t xs[4], const int32_t ys[4], const ImageDescriptor* image,
                           const BgCell& cell) {
  const int q = Next();
  if (q < 0) return false;
  SpriteQuadSetCorners(job_.layer, q, xs, ys);
  BgQuadUV(job_.layer, q, image, cell, job_.blend);
  BgQuadClut(job_.layer, q, image);
  return true;
}

bool BgQuadWriter::Rotated(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t a,
                           const ImageDescriptor* image, const BgCell& cell) {
  // Corners (-w/2, -h/2), (w/2, -h/2), (-w/2, h/2), (w/2, h/2) turned about the centre.
  const int64_t c = BgCos(a), s = BgSin(a);
  // dx and dy below are the full sides, not the halves. The shift by 13 takes out the sine scale
  // of 4096 and the missing half together: w = 64 at angle 0 gives 64 * 4096 >> 13 = 32.
  int32_t xs[4], ys[4];
  for (int k = 0; k < 4; ++k) {
    const int64_t dx = (k & 1) != 0 ? w : -static_cast<int64_t>(w);
    const int64_t dy = (k & 2) != 0 ? h : -static_cast<int64_t>(h);
    xs[k] = BgWrap(cx - 160 + ((dx * c + dy * s) >> 13));
    ys[k] = BgWrap(cy - 120 + ((dy * c - dx * s) >> 13));
  }
  return Corners(xs, ys, image, cell);
}

void BgQuadWriter::Finish() {
  SpriteLayerSetCount(job_.layer, count_);
}

// Each upper bound relies on the tests before it having failed, so the order of the branches
// matters.
void BuildBgLayer(const BgLayerJob& job) {
  const int t = job.type;
  if (t == 0) {
    // Finishing without a quad sets the count to 0, so type 0 empties the layer.
    BgQuadWriter(job).Finish();
  } else if (t <= 3) {
    BuildBgGrid(job);
  } else if (t <= 5) {
    BuildBgSprites(job);
  } else if (t <= 9) {
    BuildBgFlyers(job);
  } else if (t <= 16) {
    BuildBgField(job);
  } else if (t == 17) {
    BuildBgSpiral(job);
  } else if (t <= 19) {
    BuildBgZoomWall(job);
  } else if (t <= 22 || t == 39 || t == 40) {
    BuildBgPulseWall(job);
  } else if (t == 23) {
    BuildBgPullDown(job);
  } else if (t <= 31) {
    BuildBgWaveGrid(job);
  } else if (t <= 34) {
    BuildBgWallpaper(job);
  } else if (t <= 38 || t == 41 || t == 255) {
    BuildBgLayoutLayer(job);
  }
  // 42..254: the layer keeps the quads it has.
}

void BuildBgGrid(const BgLayerJob& job) {
  BgQuadWriter out(job);
  const BgCell first = BgCellGrid(job.images[0], BgSlotFrame(job, 0, 0), nullptr, nullptr);
  const int32_t w = first.w, h = first.h;
  if (w <= 0 || h <= 0) return out.Finish();
  int32_t stepX, stepY, x0, y0;
  if (job.type == 1) {
    // Steps as large as the screen give one centred cell, as long as the cell fits the screen.
    stepX = 320;
    stepY = 240;
    x0 = (320 - w) >> 1;
    y0 = (240 - h) >> 1;
  } else if (job.type == 2) {
    // One cell fewer than would fit leaves room for even gaps: 64 x 48 gives 4 x 4 cells, 80 and
    // 60 apart, starting at (8, 6).
    const int32_t nx = std::max(1, 320 / w - 1), ny = std::max(1, 240 / h - 1);
    stepX = 320 / nx;
    stepY = 240 / ny;
    x0 = ((320 - nx * w) / nx) >> 1;
    y0 = ((240 - ny * h) / ny) >> 1;
  } else {
    // Here the count is rounded up, so the outer cells are cut by the screen edges: 64 x 48 gives
    // a gap of 7, five columns 71 apart and a first column at -14.
    const int32_t m = std::min(8, (w + h) >> 4);
    stepX = w + m;
    stepY = h + m;
    const int32_t nx = std::max(1, (w + m + 319) / (w + m));
    const int32_t ny = std::max(1, (h + m + 239) / (h + m));
    x0 = (m - nx * (w + m) + 320) >> 1;
    y0 = (m - ny * (h + m) + 240) >> 1;
  }
  if (y0 > 239) return out.Finish();
  // Slot 0's width sets the strip, at most 128 wide. The division rounds down, so 320 gives 106
  // and a fourth strip of 2.
  const int32_t strip = w / ((w + 127) >> 7);
  int32_t n = 0;
  for (int32_t y = y0; y < 240; y += stepY) {
    for (int32_t x = x0; x < 320; x += stepX, ++n) {
      // Slots follow the running cell number, not the column: with four columns each column keeps
      // one slot, with five the slots shift by one per row.
      const int k = n & 3;
      const BgCell cell = BgCellGrid(job.images[k], BgSlotFrame(job, k, n), nullptr, nullptr);
      for (int32_t j = 0; j * strip < cell.w; ++j) {
        // The last strip ends at the cell's edge.
        const int32_t sw = std::min(strip, cell.w - j * strip);
        if (!out.Rect(x + j * strip, y, sw, cell.h, job.images[k],
                      {cell.u + j * strip, cell.v, sw, cell.h})) {
          return out.Finish();
        }
      }
    }
  }
  out.Finish();
}

void BuildBgSprites(const BgLayerJob& job) {
  BgQuadWriter out(job);
  const BgCell first = BgCellGrid(job.images[0], BgSlotFrame(job, 0, 0), nullptr, nullptr);
  const int32_t w = first.w, h = first.h;
  // A cell of no size has no sprite count.
  if (w <= 0 || h <= 0) return out.Finish();
  // The total area is capped at 49152, so 64 x 48 gives 16 sprites, and a cell larger than the cap
  // gives none.
  const int32_t n = std::min<int32_t>(32, 49152 / (static_cast<int64_t>(w) * h));
  // At T = 0 all bouncing sprites would share one point; the offset has them spread out already at
  // S = 0.
  const int32_t T = BgAdd(job.S, 1234);
  for (int32_t i = n - 1; i >= 0; --i) {
    int32_t x, y;
    if (job.type == 4) {
      x = BgBounce(BgMul((3 * i & 15) + 7, T) >> 7, 322 - w);
      y = BgBounce(BgMul(19 - (i & 15), T) >> 7, 242 - h);
    } else {
      const bool odd = (i & 1) != 0;
      // The low two bits of i choose the direction for a rising curve: 0 down, 1 right, 2 up, 3
      // left. Bit 1 mirrors the path further down.
      const int32_t driftX = odd ? BgMul(i % 11 + 10, T) >> 7 : 0;
      const int32_t driftY = odd ? 0 : BgMul(16 - (i & 7), T) >> 7;
      // The period is the screen plus one cell, so a sprite is fully off one side before it comes
      // back at the other.
      x = BgMod(BgAdd(320 * (i + 1) / (n + 1), driftX), w + 320) - w;
      y = BgMod(BgAdd(driftY, 240 * (i + 1) / (n + 1)), h + 240) - h;
      if ((i & 2) != 0) {
        if (odd) {
          x = 320 - w - x;
        } else {
          y = 240 - h - y;
        }
      }
    }
    // Slot 0's cell sets the count and the motion; each sprite shows its own slot's cell at
    // that cell's size, so a picture of smaller cells is never read past its cell.
    const int k = i & 3;
    const BgCell cell = BgCellGrid(job.images[k], BgSlotFrame(job, k, i), nullptr, nullptr);
    const int32_t tk = BgTileSize(cell.w);
    for (int32_t j = 0; tk > 0 && j * tk < cell.w; ++j) {
      const int32_t sw = std::min(tk, cell.w - j * tk);
      if (!out.Rect(x + j * tk, y, sw, cell.h, job.images[k],
                    {cell.u + j * tk, cell.v, sw, cell.h})) {
        return out.Finish();
      }
    }
  }
  out.Finish();
}

void BuildBgFlyers(const BgLayerJob& job) {
  BgQuadWriter out(job);
  const bool spinning = job.type == 7 || job.type == 9;
  const bool down = job.type == 8 || job.type == 9;
  const BgCell first = BgCellOf(job.images[0], BgSlotFrame(job, 0, 0));
  int32_t w = first.w, h = first.h;
  if (spinning) {
    // A spinning cell is drawn as a single quad without strips, so only its top-left 128 x 128
    // part is used.
    w = std::min(w, 128);
    h = std::min(h, 128);
  }
  if (w <= 0 || h <= 0) return out.Finish();
  const int32_t t = BgTileSize(w);
  const int32_t n = std::min<int32_t>(26, 81920 / (static_cast<int64_t>(w) * h));
  for (int32_t i = n - 1; i >= 0; --i) {
    // Size and speed both follow f, so small sprites also move slower. With n = 5, sprite 0 has
    // base 153 and f = 91, and sprite 4 has f = 256.
    const int32_t base = 128 * (i + 1) / n + 128;
    const int32_t f = base * base >> 8;  // 64..256, 256 the full size
    int32_t x, y;
    if (down) {
      // The unsigned view keeps the distance D from going negative when the curve does, so the
      // remainders below stay in range.
      const uint32_t P = static_cast<uint32_t>(BgAdd(BgMul(240, job.S), 296160 * (i + 1)));
      const int32_t D = static_cast<int32_t>(f * static_cast<int64_t>(P / 1024) >> 8);
      // D / (h + 240) counts finished passes, and each one moves the sprite 151 pixels to another
      // column. With h = 48, D = 300 is pass 1 at y = -36.
      x = (1100 + 110 * i + D / (h + 240) * 151) % 320 - w / 2;
      y = D % (h + 240) - h;
    } else {
      const uint32_t P = static_cast<uint32_t>(BgAdd(BgMul(320, job.S), 394880 * (i + 1)));
      const int32_t D = static_cast<int32_t>(f * static_cast<int64_t>(P / 1024) >> 8);
      y = (90 + 90 * i + D / (w + 320) * 111) % 240 - w / 2;
      x = D % (w + 320) - w;
    }
    const int k = i & 3;
    const BgCell cell = BgCellOf(job.images[k], BgSlotFrame(job, k, i));
    const int32_t sw = f * w >> 8, sh = f * h >> 8;
    bool room;
    if (spinning) {
      room = out.Rotated(x + sw / 2, y + sh / 2, sw, sh, BgAdd(BgMul(2, job.S), 300 * i),
                         job.images[k], {cell.u, cell.v, w - 1, h - 1});
    } else {
      // Each strip's place is worked out from j, not by adding stripW, so rounding losses do not
      // add up across the cell.
      const int32_t stripW = sw * t / w;
      room = true;
      for (int32_t j = 0; room && j * t < w; ++j) {
        room = out.Rect(x + j * sw * t / w, y, stripW, sh, job.images[k],
                        {cell.u + j * t, cell.v, t, h});
      }
    }
    if (!room) break;
  }
  out.Finish();
}
