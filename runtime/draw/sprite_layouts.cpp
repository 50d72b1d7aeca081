/*
 * Builds the screen quads of one sprite layer from its type number and parameter words, in screen
 * units centred on (0, 0). A geometry builder sets the quad count and the corners, then a texture
 * builder fills texel coordinates and page words for that many quads. Geometry therefore has to
 * come first: the texture loops run to the stored count, and those of types 9 and 16 also read the
 * corners back. Both go through a short-lived Build, which writes straight into the shared
 * SpriteLayers record. The rebuild entry maps changed parameter words to the halves that depend on
 * them.
 */
#include "runtime/draw/sprite_layouts.h"

#include <algorithm>
#include <cstdlib>

#include "pc_psx/geometry.h"
#include "pc_psx/system_stubs.h"
#include "runtime/draw/sprite_layers.h"

namespace {

struct Point {
  int x, y;
};

// The layer under construction with the terms every layout uses.
struct Build {
  SpriteLayerRecord& l;
  int capacity;
  // Texels that fit in a page column 64 VRAM words wide: 255 in mode 0, 127 in mode 1 and 63 in
  // mode 2. Masking u leaves the offset inside the column that Page() picks for the same u, so the
  // two must be taken from one value.
  int mask;  // in-page texel mask of the colour mode
  // Read once at construction, so a Build made before a blend change would go on writing the old
  // rate.
  int rate;

  explicit Build(int layer)
      : l(SpriteLayers[layer]),
        capacity(kSpriteLayerCapacity[layer]),
        mask(0xFF >> SpriteLayers[layer].colourMode),
        rate(SpriteLayerRate(SpriteLayers[layer])) {}

  int32_t P(int word) const { return l.params[word]; }
  SpriteQuad& Q(int i) const { return l.quads[i]; }
  // The texture-page word of texel (U, V).
  uint16_t Page(int u, int v) const {
    // The shift turns texels into VRAM words: four texels to a word in mode 0, two in mode 1, one
    // in mode 2. In mode 1, u = 960 becomes x = 480.
    return GetTPage(l.colourMode, rate, u >> (2 - l.colourMode), v);
  }
  // A layout may ask for more quads than the layer holds; 90 hexagon triangles on a layer of 64
  // become 64. Builders that write quads after this call loop to l.count rather than to the number
  // they asked for.
  void SetCount(int n) { l.count = static_cast<int16_t>(std::clamp(n, 0, capacity)); }
};

// Corners are numbered as Rect lays them out: top-left, top-right, bottom-left, bottom-right.
// Texels uses the same numbers, so reordering the corners of a layout also moves its picture
// unless the texels are reordered with them.
void Corners(SpriteQuad& q, Point a, Point b, Point c, Point d) {
  q.x0 = static_cast<int16_t>(a.x), q.y0 = static_cast<int16_t>(a.y);
  q.x1 = static_cast<int16_t>(b.x), q.y1 = static_cast<int16_t>(b.y);
  q.x2 = static_cast<int16_t>(c.x), q.y2 = static_cast<int16_t>(c.y);
  q.x3 = static_cast<int16_t>(d.x), q.y3 = static_cast<int16_t>(d.y);
}
void Rect(SpriteQuad& q, int x0, int y0, int x1, int y1) {
  Corners(q, {x0, y0}, {x1, y0}, {x0, y1}, {x1, y1});
}
void Texels(SpriteQuad& q, Point a, Point b, Point c, Point d) {
  q.u0 = static_cast<int16_t>(a.x), q.v0 = static_cast<int16_t>(a.y);
  q.u1 = static_cast<int16_t>(b.x), q.v1 = static_cast<int16_t>(b.y);
  q.u2 = static_cast<int16_t>(c.x), q.v2 = static_cast<int16_t>(c.y);
  q.u3 = static_cast<int16_t>(d.x), q.v3 = static_cast<int16_t>(d.y);
}
// Columns left and right on the top and bottom lines.
void TexRect(SpriteQuad& q, int left, int right, int top, int bottom) {
  Texels(q, {left, top}, {right, top}, {left, bottom}, {right, bottom});
}

// A right edge of exactly 256 is one past what a texture byte can hold: in mode 0 a cell at u0 =
// 192 that is 64 wide gives 256 and becomes 255. Other values pass through unchanged.
int Cap255(int c) {
  return c == 256 ? 255 : c;
}

// The 5 x 8 grid (columns of 64, rows of 32, the last 16 high), doubled for the 640x480 form.
int GridColumnX(int c, int scale) {
  return (-160 + 64 * c) * scale;
}
int GridRowY(int r, int scale) {
  return (-120 + 32 * r) * scale;
}
int GridRowHeight(int r) {
  return r == 7 ? 16 : 32;
}

void Grid5x8(Build& b, int scale) {
  b.SetCount(40);
  for (int i = 0; i < b.l.count; ++i) {
    int r = i / 5, c = i % 5;
    Rect(b.Q(i), GridColumnX(c, scale), GridRowY(r, scale), GridColumnX(c, scale) + 64 * scale,
         GridRowY(r, scale) + GridRowHeight(r) * scale);
  }
}

// The 8 x 6 grid of 40 x 40 cells, each inset by (ix, iy).
void Grid8x6(Build& b, int ix, int iy) {
  b.SetCount(48);
  for (int i = 0; i < b.l.count; ++i) {
    int x = -160 + 40 * (i % 8), y = -120 + 40 * (i / 8);
    Rect(b.Q(i), x + ix, y + iy, x + 40 - ix, y + 40 - iy);
  }
}

// The 5 x 8 grid in two groups: the rows at -120, -56, 8, 72, then those at -88, -24, 40, 104.
void GeometryCellTiles(Build& b) {
  b.SetCount(40);
  for (int i = 0; i < b.l.count; ++i) {
    int group = i / 20, k = (i % 20) / 5, c = i % 5;
    // Group 0 takes the even grid rows and group 1 the odd ones, so quad 20 is row 1 at y -88.
    // TexCellTiles relies on this split to give group 0 the upper half of a frame and group 1 the
    // lower half.
    int r = 2 * k + group;
    Rect(b.Q(i), GridColumnX(c, 1), GridRowY(r, 1), GridColumnX(c, 1) + 64,
         GridRowY(r, 1) + GridRowHeight(r));
  }
}

// Gives the quad no area, which hides it while the layer's count stays fixed.
void Collapse(SpriteQuad& q) {
  Corners(q, {0, 0}, {0, 0}, {0, 0}, {0, 0});
}

// ((cos t x R) >> 12, (sin t x R) >> 12).
Point Polar(int t, int radius) {
  return {(rcos(t) * radius) >> 12, (rsin(t) * radius) >> 12};
}

// A point (a, b) in 1/4096 texel turned by `angle` and moved to the centre (p1, p2), given in
// 1/256 texel: the turn of the kaleidoscope layouts.
Point Turned(int64_t x, int64_t y, int angle, int32_t cx, int32_t cy) {
  // With 4096 as one, the product is in 1/2^24 texel; the shift by 16 brings it to the 1/256 texel
  // of the centre, and the shift by 8 to whole texels. For x = 80 * 4096, y = 0, angle 512 and
  // centre 0: 80 * 4096 * 2896 >> 16 = 14480, then >> 8 = 56.
  int64_t c = rcos(angle), s = rsin(angle);
  int64_t u = (((x * c + y * s) >> 16) + cx) >> 8;
  int64_t v = (((y * c - x * s) >> 16) + cy) >> 8;
  return {static_cast<int>(u), static_cast<int>(v)};
}

int Sign(int v) {
  return (v > 0) - (v < 0);
}

// ---- Corners and counts ----

void GeometryClockWipe(Build& b) {
  // A full turn that starts inside a quarter touches five quarters: from 512 to 4608 the loop
  // visits 0, 1024, 2048, 3072 and 4096.
  b.SetCount(5);
  int32_t p0 = b.P(0), p1 = b.P(1);
  int a = p0 & 0xFFF, e = p1 & 0xFFF;
  // Makes the end lie after the start. Equal angles from different words mean a whole turn (p0 =
  // 0, p1 = 4096 gives e = 4096), while equal words sweep nothing.
  if (e < a || (e == a && p0 != p1)) e += 4096;
  int built = 0;
  for (int s = p0 & 0xC00; s < e && built < b.l.count; s += 1024, ++built) {
    // Clips the quarter to the swept range; only the first and last quarters can be cut short.
    int as = (s < a && a < s + 1024) ? a : s;
    int ae = (s < e && e < s + 1024) ? e : s + 1024;
    int cs = rcos(as) >> 4, ss = rsin(as) >> 4, ce = rcos(ae) >> 4, se = rsin(ae) >> 4;
    // The signs of the summed cosines and sines tell which side edge and which top or bottom edge
    // bound this quarter.
    int sx = 160 * Sign(cs + ce), sy = 120 * Sign(ss + se);
    // A ray to the screen's edge; true when it meets a side edge.
    auto edge = [&](int c, int sn, Point& out) {
      // Compares the ray's slope with the screen's diagonal, 120 / 160. The strict test also keeps
      // c from being zero in the first division, and the second is reached with a non-zero sn
      // because sine and cosine do not vanish together.
      if (std::abs(160 * sn) < std::abs(120 * c)) {
        out = {sx, sx * sn / c};
        return true;
      }
      out = {sy * c / sn, sy};
      return false;
    };
    Point start, end;
    bool startSide = edge(cs, ss, start), endSide = edge(ce, se, end);
    // When the two rays meet different edges, the piece needs the screen's corner as its fourth
    // point; otherwise the end is repeated and the quad shrinks to a triangle. From 0 to 512 the
    // rays end at (160, 0) and (120, 120), so the corner (160, 120) is added.
    Point corner = startSide != endSide ? Point{sx, sy} : end;
    Point o = {0, 0};
    // Each order puts the leftmost point of the piece at corner 0, because TexClockWipe measures
    // its u offsets from there and they must not be negative.
    switch (s & 0xC00) {
      case 0x400:
        Corners(b.Q(built), end, o, corner, start);
        break;
      case 0x800:
        Corners(b.Q(built), start, corner, o, end);
        break;
      default:
        Corners(b.Q(built), o, start, end, corner);
        break;
    }
  }
  for (int i = built; i < b.l.count; ++i) Collapse(b.Q(i));
}

void GeometryTiles(Build& b) {
  b.SetCount(80);
  int32_t p0 = b.P(0), p1 = b.P(1), p2 = b.P(2), p3 = b.P(3), p4 = b.P(4), p5 = b.P(5), p6 = b.P(6);
  int n = 0;
  auto tile = [&](int x, int y, int w, int h) {
    if (n < b.l.count) Rect(b.Q(n++), x, y, x + w, y + h);
  };
  if (p6 >= 3) {
    int w = std::max(p0, 16), h = std::max(p1, 16);
    // One column and one row more than cover the screen, so a partly shifted grid leaves no gap.
    // The minimum cell of 16 above keeps the divisors positive and the cell count bounded.
    int columns = (w + 319) / w + 1, rows = (h + 239) / h + 1;
    int gx = columns * w, gy = rows * h;
    // Equals the remainder of p2 by the grid width plus one whole width, so the modulo below stays
    // non-negative for a negative offset too. With p0 = 40 and p2 = 10, gx is 360 and x0 is 370;
    // the first tile lands at 370 % 360 - 40 - 160 = -190.
    int x0 = p2 - (p2 / gx - 1) * gx, y0 = p3 - (p3 / gy - 1) * gy;
    for (int j = 0; j < rows && n < b.l.count; ++j) {
      for (int i = 0; i < columns && n < b.l.count; ++i) {
        int x = ((x0 + i * w) % gx) - p0 - 160, y = ((y0 + j * h) % gy) - p1 - 120;
        tile(x, y, w - p4, h - p5);
      }
    }
  } else {
    // Steps below 1 would never leave the screen; the count bounds the tiles all the same.
    int stepX = std::max(p6 == 0 ? p0 : 2 * p0, 1), stepY = std::max(p1, 1);
    int row = 0;
    for (int y = p3 - 120; y < 120 && n < b.l.count; y += stepY, ++row) {
      // In the checkerboard forms the parity of p6 plus the row decides which rows start one tile
      // in, so p6 = 1 and p6 = 2 fill opposite squares.
      int first = p2 - 160 + (p6 == 0 ? 0 : ((p6 + row) & 1) * p0);
      for (int x = first; x < 160 && n < b.l.count; x += stepX) tile(x, y, p0 - p4, p1 - p5);
    }
  }
  // The count stays at its full value whatever the tile size, so a parameter change needs no new
  // palette or colour pass; unused quads are hidden instead.
  for (int i = n; i < b.l.count; ++i) Collapse(b.Q(i));
}

void GeometryGrid(Build& b) {
  // The cell size divides the screen; below 1 a cell is taken as 1 wide or high.
  int w = std::max(b.P(0), 1), h = std::max(b.P(1), 1);
  int n = 0;
  // p2 and p3 extend the covered area to the right and downwards. The loops test the capacity
  // because the record's count still belongs to the previous build.
  for (int y = -120; y < b.P(3) + 120 && n < b.capacity; y += h) {
    for (int x = -160; x < b.P(2) + 160 && n < b.capacity; x += w)
      Rect(b.Q(n++), x, y, x + w, y + h);
  }
  b.SetCount(n);
}

void GeometryQuarters(Build& b) {
  int32_t p0 = b.P(0), p1 = b.P(1);
  Point tl, tr, bl, br;
  switch (b.P(2)) {
    case 0: {
      // Mode 0 slides the quarters apart: p0 = 0 gives a = 160, the whole picture at rest, and p0
      // = 4096 gives a = 0, with the left quarters at x -320 and the right ones at 160.
      int a = ((4096 - p0) * 320) >> 13, d = ((4096 - p1) * 240) >> 13;
      tl = {a - 320, d - 240}, tr = {160 - a, d - 240}, bl = {a - 320, 120 - d},
      br = {160 - a, 120 - d};
      break;
    }
    case 1: {
      // Mode 1 sends each quarter off in its own direction. As p0 grows the top-left goes left,
      // the top-right up, the bottom-left down and the bottom-right right; p1 drives the other
      // axis of each.
      int a = ((4096 - p0) * 320) >> 13, d = ((4096 - p1) * 320) >> 13;
      tl = {a - 320, d - 280}, tr = {160 - d, a - 280}, bl = {d - 320, 160 - a},
      br = {160 - a, 160 - d};
      break;
    }
    case 2: {
      // Mode 2 shears: p0 moves the top half left and the bottom half right, p1 moves the left
      // half down and the right half up.
      int x = (p0 * 320) >> 12, y = (p1 * 240) >> 12;
      tl = {-160 - x, y - 120}, tr = {-x, -120 - y}, bl = {x - 160, y}, br = {x, -y};
      break;
    }
    default:
      b.SetCount(0);
      return;
  }
  b.SetCount(4);
  const Point at[4] = {tl, tr, bl, br};
  for (int i = 0; i < b.l.count; ++i) Rect(b.Q(i), at[i].x, at[i].y, at[i].x + 160, at[i].y + 120);
}

void GeometryRings(Build& b) {
  b.SetCount(48);
  // Three rings of 16 slices. The inner radius of 0 makes the first ring triangles, and 250
  // reaches past the screen's corners, which lie 200 from the centre.
  const int radii[4] = {0, 40, 100, 250};
  for (int i = 0; i < b.l.count; ++i) {
    int ring = i / 16, k = i % 16;
    int t = b.P(3) + 256 * k;
    Corners(b.Q(i), Polar(t, radii[ring]), Polar(t, radii[ring + 1]), Polar(t + 256, radii[ring]),
            Polar(t + 256, radii[ring + 1]));
  }
}

void GeometryHexagons(Build& b) {
  b.SetCount(90);
  // The first vertex is repeated at the end so that vertex[i + 1] closes the hexagon.
  const Point vertex[7] = {{-23, -40}, {23, -40}, {46, 0},   {23, 40},
                           {-23, 40},  {-46, 0},  {-23, -40}};
  const int columnX[5] = {-138, -69, 0, 69, 138};
  int n = 0;
  for (int c = 0; c < 5; ++c) {
    for (int h = 0; h < 3; ++h) {
      int cy = (c % 2 == 0 ? -80 : -40) + 80 * h;
      for (int i = 0; i < 6; ++i, ++n) {
        if (n >= b.l.count) return;
        // The bottom hexagons of the odd columns wrap their lower half to the top of the screen.
        Point centre = {columnX[c], (cy == 120 && i >= 2 && i <= 4) ? -120 : cy};
        Point a = {centre.x + vertex[i].x, centre.y + vertex[i].y};
        Point e = {centre.x + vertex[i + 1].x, centre.y + vertex[i + 1].y};
        // Alternate triangles swap their outer corners. Even vertices then always get the first
        // texel point of TexHexagons and odd vertices the second, so neighbouring triangles match
        // along their shared edge.
        if (i % 2 == 0) {
          Corners(b.Q(n), a, e, centre, centre);
        } else {
          Corners(b.Q(n), e, a, centre, centre);
        }
      }
    }
  }
}

void GeometryScaledSprite(Build& b) {
  b.SetCount(1);
  if (b.l.count == 0) return;
  int x = b.P(0), y = b.P(1);
  // Scales are in 1/4096: a width of 64 at 8192 becomes 128.
  Rect(b.Q(0), x, y, x + ((b.l.w * b.P(2)) >> 12), y + ((b.l.h * b.P(3)) >> 12));
}

// ---- Texture coordinates ----

void TexGrid5x8(Build& b) {
  const SpriteLayerRecord& l = b.l;
  // For small pictures the far edge lands on texel w - 1 instead of w, since the last column ends
  // at exactly w * 320 / 320.
  int w = l.w <= 160 ? l.w - 1 : l.w, h = l.h <= 120 ? l.h - 1 : l.h;
  int32_t p0 = b.P(0), p1 = b.P(1);
  for (int i = 0; i < l.count; ++i) {
    int r = i / 5, c = i % 5;
    int u = l.u + p0 + (64 * c * w) / 320, v = l.v + (32 * r * h) / 240;
    int u0 = u & b.mask, u1 = Cap255(u0 + (64 * w) / 320);
    int v0 = v & 0xFF, v1 = v0 + (GridRowHeight(r) * h) / 240;
    int line = v & ~0xFF;
    if (v0 + p1 > 255 || v1 + p1 > 255) {
      line += 256;
      v0 -= 224;
      v1 -= 224;
    }
    TexRect(b.Q(i), u0, u1, v0 + p1, v1 + p1);
    b.Q(i).tpage = b.Page(u, line);
  }
}

void TexGrid5x8Large(Build& b) {
  const SpriteLayerRecord& l = b.l;
  int w = l.w <= 320 ? l.w - 1 : l.w, h = l.h <= 240 ? l.h - 1 : l.h;
  for (int i = 0; i < l.count; ++i) {
    int r = i / 5, c = i % 5;
    int u = l.u + (64 * c * w) / 320, v = l.v + (32 * r * h) / 240;
    int u0 = u & b.mask, v0 = v & 0xFF;
    TexRect(b.Q(i), u0, u0 + (64 * w) / 320, v0, std::min(v0 + (GridRowHeight(r) * h) / 240, 255));
    b.Q(i).tpage = b.Page(u, v);
  }
}

// Rows 0..2 read down from v, rows 3..5 the same lines upwards (the bottom half mirrored).
void MirroredRows(const Build& b, int r, int h, int ch, int& v, int& top, int& bottom) {
  const SpriteLayerRecord& l = b.l;
  if (r < 3) {
    v = l.v + (80 * r * h) / 240;
    top = v & 0xFF;
    bottom = top + ch;
  } else {
    int base = l.v + (80 * (5 - r) * h) / 240;
    // The mirrored rows start one line earlier, except where that would step into the page row
    // above and leave the low byte at 255. With h = 240 and l.v = 0, row 3 reads 239 up to 159,
    // while row 5 keeps 0 and reads 80 up to 0.
    v = ((base - 1) & 0xFF) == 255 ? base : base - 1;
    bottom = v & 0xFF;
    top = bottom + ch;
  }
}

void TexQuarterMirrored(Build& b) {
  const SpriteLayerRecord& l = b.l;
  // Four columns and three rows span the whole picture here, so the size limits are half those of
  // a plain full-screen grid.
  int w = l.w <= 80 ? l.w - 1 : l.w, h = l.h <= 60 ? l.h - 1 : l.h;
  int cw = (80 * w) / 320, ch = (80 * h) / 240;
  for (int i = 0; i < l.count; ++i) {
    int r = i / 8, c = i % 8;
    int u, left, right;
    if (c < 4) {
      u = l.u + (80 * c * w) / 320;
      left = u & b.mask;
      right = left + cw;
    } else {
      // The right half walks the columns backwards. In mode 1 with w = 320 and l.u = 0, column 3
      // reads 112 to 192 and column 4 reads 191 back to 111, so the halves meet at the picture's
      // right edge.
      u = l.u + (80 * (7 - c) * w) / 320 - 1;
      right = u & b.mask;
      left = right + cw;
    }
    int v, top, bottom;
    MirroredRows(b, r, h, ch, v, top, bottom);
    TexRect(b.Q(i), left, right, top, bottom);
    b.Q(i).tpage = b.Page(u, v);
  }
}

void TexHalfMirrored(Build& b) {
  const SpriteLayerRecord& l = b.l;
  int w = l.w <= 160 ? l.w - 1 : l.w, h = l.h <= 60 ? l.h - 1 : l.h;
  int ch = (80 * h) / 240;
  for (int i = 0; i < l.count; ++i) {
    int r = i / 8, c = i % 8;
    int u = l.u + (40 * c * w) / 320;
    int left = u & b.mask;
    int v, top, bottom;
    MirroredRows(b, r, h, ch, v, top, bottom);
    TexRect(b.Q(i), left, left + (40 * w) / 320, top, bottom);
    b.Q(i).tpage = b.Page(u, v);
  }
}

void TexCellTiles(Build& b, int layer) {
  const SpriteLayerRecord& l = b.l;
  int32_t p0 = b.P(0);
  int sheet = std::max(b.P(1), 1);  // frames across the sheet; at least one
  // The frame advances once for every 8 steps of p0; p0 = 13 is frame 1.
  int frame = p0 >> 3;
  int u = l.u + (frame % sheet) * 64, v = l.v + (frame / sheet) * 64;
  int u0 = u & 0x7F;
  uint16_t page = GetTPage(l.colourMode, b.rate, u >> 1, v);
  for (int i = 0; i < l.count; ++i) {
    int group = i / 20, k = (i % 20) / 5;
    int top = group == 0 ? (v & 0xFF) : (v & 0xFF) + 32;
    int bottom = group == 0 ? top + 32 : top + (k == 3 ? 15 : 31);
    // Every second 64-high block row is mirrored left to right. The two groups agree on k, so both
    // halves of a block turn together.
    int left = k % 2 == 0 ? u0 : u0 + 63, right = k % 2 == 0 ? u0 + 63 : u0;
    TexRect(b.Q(i), left, right, top, bottom);
    b.Q(i).tpage = page;
  }
  // The palette row of this type also follows p0, so the clut words are renewed with the texels.
  SpriteLayerApplyClut(layer);
}

void TexQuarters(Build& b) {
  const SpriteLayerRecord& l = b.l;
  for (int i = 0; i < l.count; ++i) {
    int r = i / 2, c = i % 2;
    int u = l.u + (l.w * 160 * c) / 320, v = l.v + (l.h * 120 * r) / 240;
    int u0 = u & b.mask, v0 = v & 0xFF;
    TexRect(b.Q(i), u0, Cap255(u0 + (l.w * 160) / 320), v0, v0 + (l.h * 120) / 240);
    b.Q(i).tpage = b.Page(u, v);
  }
}

void TexRings(Build& b) {
  int32_t p0 = b.P(0), p1 = b.P(1), p2 = b.P(2);
  // Swings the angle back and forth over a period of 2048: p0 = 0 gives 512, 0x3FF gives 1023,
  // 0x400 gives 1024 and 0x7FF gives 513.
  int a = (p0 & 0x7FF) < 0x400 ? 512 + ((p0 >> 1) & 0x3FF) : 0x600 - ((p0 >> 1) & 0x3FF);
  // The centre counts from the start of the page; l.u and l.v only choose which page that is.
  Point z = {p1 >> 8, p2 >> 8};
  Point q0 = Turned(20 * 4096, 0, a, p1, p2), q1 = Turned(80 * 4096, 0, a, p1, p2);
  Point q2 = Turned(20 * rcos(256), 20 * rsin(256), a, p1, p2);
  Point q3 = Turned(80 * rcos(256), 80 * rsin(256), a, p1, p2);
  uint16_t page = b.Page(b.l.u, b.l.v);
  for (int i = 0; i < b.l.count; ++i) {
    int ring = i / 16;
    bool even = (i % 16) % 2 == 0;
    SpriteQuad& q = b.Q(i);
    // In the even slices the texture runs from the centre out to radius 80, back in to 20 and out
    // to 80 again, so each ring begins on the texels where the one inside it ended.
    if (ring == 0) {
      even ? Texels(q, z, q1, z, q3) : Texels(q, z, q3, z, q1);
    } else if (ring == 1) {
      even ? Texels(q, q1, q0, q3, q2) : Texels(q, q2, q3, q1, q0);
    } else {
      even ? Texels(q, q0, q1, q2, q3) : Texels(q, q2, q3, q0, q1);
    }
    q.tpage = page;
  }
}

void TexHexagons(Build& b) {
  int32_t p0 = b.P(0), p1 = b.P(1), p2 = b.P(2);
  // The turn of the hexagons takes its points as (A, B) with B along the first axis.
  Point q1 = Turned(46 * 4096, 0, p0, p1, p2);
  Point q3 = Turned(46 * rcos(256), 46 * rsin(256), p0, p1, p2);
  Point z = {p1 >> 8, p2 >> 8};
  uint16_t page = b.Page(b.l.u, b.l.v);
  for (int i = 0; i < b.l.count; ++i) {
    Texels(b.Q(i), q1, q3, z, z);
    b.Q(i).tpage = page;
  }
}

void TexClockWipe(Build& b) {
  const SpriteLayerRecord& l = b.l;
  for (int i = 0; i < l.count; ++i) {
    SpriteQuad& q = b.Q(i);
    // Maps the screen position of corner 0 into the picture, and the other corners follow as
    // offsets so that they stay in the same page. In mode 1 a 320-wide picture at l.u = 0 gives u
    // = 160 at the screen's centre, hence u0 = 32.
    int u = l.u + ((q.x0 + 160) * l.w) / 320, v = l.v + ((q.y0 + 120) * l.h) / 240;
    int u0 = u & b.mask, v0 = v & 0xFF;
    auto at = [&](int x, int y) {
      return Point{Cap255(u0 + ((x - q.x0) * l.w) / 320), v0 + ((y - q.y0) * l.h) / 240};
    };
    Texels(q, {u0, v0}, at(q.x1, q.y1), at(q.x2, q.y2), at(q.x3, q.y3));
    q.tpage = b.Page(u, v);
  }
}

// Every tile shows the whole rectangle, mirrored by the bits of p7.
void TexWholeTiles(Build& b) {
  const SpriteLayerRecord& l = b.l;
  int u0 = l.u & b.mask, u1 = std::min(u0 + l.w, 255);
  int v0 = l.v & 0xFF, v1 = std::min(v0 + l.h, 255);
  uint32_t flips = static_cast<uint32_t>(b.P(7));
  uint16_t page = b.Page(l.u, l.v);
  for (int i = 0; i < l.count; ++i) {
    // Bits 0..15 mirror across and bits 16..31 upside down; tiles 16 apart share their bits, so
    // tile 17 follows tile 1.
    bool h = (flips >> (i & 15)) & 1, v = (flips >> ((i & 15) + 16)) & 1;
    TexRect(b.Q(i), h ? u1 - 1 : u0, h ? u0 : u1, v ? v1 - 1 : v0, v ? v0 : v1);
    b.Q(i).tpage = page;
  }
}

void TexTurningSquare(Build& b) {
  const SpriteLayerRecord& l = b.l;
  int half = l.w >> 1;
  Point pt[4];
  for (int k = 0; k < 4; ++k) {
    // The corners lie on a circle of radius half, so the sampled square stays within l.w texels at
    // every angle. l.h plays no part.
    int a = b.P(0) + 512 + 1024 * k;
    pt[k] = {((rcos(a) * half) >> 12) + (l.u & b.mask) + b.P(1) + half,
             ((rsin(a) * half) >> 12) + (l.v & 0xFF) + b.P(2) + half};
  }
  uint16_t page = b.Page(l.u, l.v);
  for (int i = 0; i < l.count; ++i) {
    // Adding the row number shifts the pattern by one per row: cell 8 is odd, cell 9 even like
    // cell 0.
    if ((i + i / 8) % 2 == 0) {
      Texels(b.Q(i), pt[3], pt[2], pt[0], pt[1]);
    } else {
      Texels(b.Q(i), pt[2], pt[3], pt[1], pt[0]);
    }
    b.Q(i).tpage = page;
  }
}

void TexInsetPicture(Build& b) {
  const SpriteLayerRecord& l = b.l;
  for (int i = 0; i < l.count; ++i) {
    int r = i / 8, c = i % 8;
    int u = l.u + (l.w * 40 * c) / 320, v = l.v + (l.h * 40 * r) / 240;
    int u0 = u & b.mask, v0 = v & 0xFF;
    // A cell takes its full share of the picture however far its quad is inset, so the picture
    // shrinks inside each cell rather than being cropped. That is why type 12 rebuilds only
    // corners when p0 or p1 changes.
    TexRect(b.Q(i), u0, u0 + (l.w * 40) / 320, v0, v0 + (l.h * 40) / 240);
    b.Q(i).tpage = b.Page(u, v);
  }
}

void TexGrid(Build& b) {
  const SpriteLayerRecord& l = b.l;
  int w = l.w < 320 ? l.w - 1 : l.w, h = l.h < 240 ? l.h - 1 : l.h;
  // Must use the same minimum as GeometryGrid, or the texel size would not match the cell drawn.
  int cw = std::max(b.P(0), 1), ch = std::max(b.P(1), 1);
  for (int i = 0; i < l.count; ++i) {
    SpriteQuad& q = b.Q(i);
    int u = l.u + ((q.x0 + 160) * w) / 320, v = l.v + ((q.y0 + 120) * h) / 240;
    int u0 = u & b.mask, v0 = v & 0xFF;
    TexRect(q, u0, u0 + (w * cw) / 320, v0, std::min(v0 + (h * ch) / 240, 255));
    q.tpage = b.Page(u, v);
  }
}

void TexOwnerQuads(Build& b) {
  // The owner's quads keep their coordinates; only the rate in their page words follows.
  for (int i = 0; i < b.l.count; ++i) {
    SpriteQuad& q = b.Q(i);
    // Bits 5 and 6 hold the rate; the owner's page and colour mode bits are kept.
    q.tpage = static_cast<uint16_t>((q.tpage & ~0x60) | (b.rate << 5));
  }
}

// Both ends are included, and the flags are only read, not cleared.
bool AnyChanged(const SpriteLayerRecord& l, int first, int last) {
  for (int w = first; w <= last; ++w) {
    if (l.changed[w] != 0) return true;
  }
  return false;
}

}  // namespace

void SpriteLayerWriteDefaults(int layer) {
  auto set = [layer](std::initializer_list<int32_t> values) {
    int word = 0;
    for (int32_t v : values) SpriteLayerSetParam(layer, word++, v);
  };
  switch (SpriteLayers[layer].type) {
    case 1:
    case 2:
    case 3:
    case 17:
      set({0, 0});
      break;
    case 4:
      set({0, 1});
      break;
    case 5:
      set({0, 0, 0});
      break;
    case 6:
    case 7:
    case 11:
    case 12:
    case 13:
      set({0, 0, 0, 0});
      break;
    case 9:
      set({0, 512});
      break;
    case 10:
      set({40, 30, 0, 0, 0, 0, 0, 0});
      break;
    case 14:
      set({640, 0, 4096, 4096});
      // Word 7 holds the mirror bits. It is set on its own because words 4..6 keep whatever they
      // held.
      SpriteLayerSetParam(layer, 7, 0);
      break;
    case 16:
      set({20, 20, 0, 0});
      break;
    default:
      break;
  }
}

void SpriteLayerBuildGeometry(int layer) {
  Build b(layer);
  switch (b.l.type) {
    case 1:
      Grid5x8(b, 1);
      break;
    case 4:
      GeometryCellTiles(b);
      break;
    case 17:
      Grid5x8(b, 2);
      break;
    case 2:
    case 3:
      Grid8x6(b, 0, 0);
      break;
    case 5:
      GeometryQuarters(b);
      break;
    case 6:
      GeometryRings(b);
      break;
    case 7:
      GeometryHexagons(b);
      break;
    case 9:
      GeometryClockWipe(b);
      break;
    case 10:
      GeometryTiles(b);
      break;
    case 11:
      Grid8x6(b, b.P(3), b.P(3));
      break;
    case 12:
      Grid8x6(b, b.P(0), b.P(1));
      break;
    case 14:
      GeometryScaledSprite(b);
      break;
    // Corners and count belong to the layer's owner, so even the count is left alone.
    case 15:
      break;
    case 16:
      GeometryGrid(b);
      break;
    default:
      b.SetCount(0);
      break;  // 8, 13 and types without a layout
  }
}

void SpriteLayerBuildTexCoords(int layer) {
  Build b(layer);
  switch (b.l.type) {
    case 1:
      TexGrid5x8(b);
      break;
    case 17:
      TexGrid5x8Large(b);
      break;
    case 2:
      TexQuarterMirrored(b);
      break;
    case 3:
      TexHalfMirrored(b);
      break;
    case 4:
      TexCellTiles(b, layer);
      break;
    case 5:
      TexQuarters(b);
      break;
    case 6:
      TexRings(b);
      break;
    case 7:
      TexHexagons(b);
      break;
    case 9:
      TexClockWipe(b);
      break;
    case 10:
    case 14:
      TexWholeTiles(b);
      break;
    case 11:
      TexTurningSquare(b);
      break;
    case 12:
      TexInsetPicture(b);
      break;
    case 15:
      TexOwnerQuads(b);
      break;
    case 16:
      TexGrid(b);
      break;
    default:
      break;
  }
}

void SpriteLayerRebuildChanged(int layer) {
  const SpriteLayerRecord& l = SpriteLayers[layer];
  bool geometry = false, texture = false;
  switch (l.type) {
    case 1:
    case 2:
    case 3:
    case 9:
    case 17:
      geometry = texture = AnyChanged(l, 0, 1);
      break;
    case 4:
      texture = AnyChanged(l, 0, 1);
      break;
    case 5:
      // The texels of type 5 do not depend on its parameters, so moving the quarters rebuilds
      // corners only.
      geometry = AnyChanged(l, 0, 2);
      break;
    case 6:
    case 11:
      geometry = AnyChanged(l, 3, 3);
      texture = AnyChanged(l, 0, 2);
      break;
    case 7:
      texture = AnyChanged(l, 0, 2);
      break;
    case 10:
      // Each tile shows the whole rectangle wherever it lies, so only the mirror word p7 touches
      // the texels.
      geometry = AnyChanged(l, 0, 6);
      texture = AnyChanged(l, 7, 7);
      break;
    case 12:
      geometry = AnyChanged(l, 0, 1);
      break;
    case 14:
      geometry = AnyChanged(l, 0, 3);
      texture = AnyChanged(l, 7, 7);
      break;
    case 16:
      geometry = texture = AnyChanged(l, 0, 3);
      break;
    default:
      break;
  }
  if (geometry) {
    int before = l.count;
    SpriteLayerBuildGeometry(layer);
    // Quads a new count brings in take the layer's palette, colour and blend, as a new layout's do.
    if (l.count != before) {
      SpriteLayerApplyClut(layer);
      SpriteLayerApplyColour(layer);
      SpriteLayerApplySemiTrans(layer);
    }
  }
  // Comes after the geometry because the texel pass uses the new count and, for types 9 and 16,
  // the new corners.
  if (texture) SpriteLayerBuildTexCoords(layer);
}
