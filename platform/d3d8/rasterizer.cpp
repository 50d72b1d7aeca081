// Triangle set-up, dispatch to the span loops, the reference path, clipping, lines and points.
#include "platform/d3d8/rasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/d3d8/raster_core.h"
#include "platform/d3d8/simd.h"

namespace d3d8 {

namespace {

using raster::BlendSpans;
using SpanSet = const BlendSpans* const[raster::kBlendGeneric];

// SpansFor indexes this table with the value SelectBlendMode returned, so the entries must stand
// in the order of the kBlend constants. kBlendGeneric is the array length and has no entry; that
// mode takes the pixel path.
constexpr SpanSet kBaseSpans = {
    &raster::kSpansOff,         &raster::kSpansOneOne,         &raster::kSpansSrcAlphaOne,
    &raster::kSpansSrcAlphaInv, &raster::kSpansInvSrcAlphaOne, &raster::kSpansRevSubOneOne};
#if defined(PENDARO_RASTER_AVX2)
constexpr SpanSet kAvx2Spans = {&raster::kSpansOffAvx2,
                                &raster::kSpansOneOneAvx2,
                                &raster::kSpansSrcAlphaOneAvx2,
                                &raster::kSpansSrcAlphaInvAvx2,
                                &raster::kSpansInvSrcAlphaOneAvx2,
                                &raster::kSpansRevSubOneOneAvx2};
// The processor is asked once, on the first call, and the answer kept. The explicit init call
// matters because gBestSpans gets here during static initialization.
bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

// Read on every primitive, by every drawing thread. The build's own loops from the start (so
// nothing drawn before static initialization ends meets an empty table), the best the
// processor runs once it has been asked.
constinit std::atomic<const SpanSet*> gSpans{&kBaseSpans};

}  // namespace

const char* RasterSimdName() {
  return gSpans.load(std::memory_order_relaxed) == &kBaseSpans ? simd::kName : "avx2";
}

// An unknown or unsupported name leaves set null and the current table in place. The build's own
// name is accepted on any processor.
bool UseRasterSpans(std::string_view name) {
  const SpanSet* set = name == simd::kName ? &kBaseSpans : nullptr;
#if defined(PENDARO_RASTER_AVX2)
  if (name == "avx2" && HasAvx2()) set = &kAvx2Spans;
#endif
  if (set == nullptr) return false;
  // Relaxed order is enough: the tables are constants, so the pointer is all that has to reach
  // other threads. SpansFor loads it afresh at each lookup, so a switch takes effect from the next
  // one.
  gSpans.store(set, std::memory_order_relaxed);
  return true;
}

namespace {
// The AVX2 loops where the processor has them.
[[maybe_unused]] const bool gBestSpans = UseRasterSpans("avx2");
}  // namespace

namespace raster {

namespace {

// Which attributes a state reads: colours always; specular when added or named by a stage
// argument; texture coordinates with a texture; z with depth or fog. The others are left at 0.
struct AttrUse {
  bool specular, texture, z;
};
AttrUse UsedAttrs(const RasterState& s) {
  // The low four bits of a D3DTA argument select its source. The bits above are modifiers such as
  // complement and must not hide a specular source.
  auto names = [](uint32_t arg) { return (arg & 0xFu) == kTaSpecular; };
  bool stageSpecular =
      names(s.colorArg1) || names(s.colorArg2) || names(s.alphaArg1) || names(s.alphaArg2);
  return {s.specular || stageSpecular, s.texture.texels != nullptr,
          (s.zEnable && s.depth) || s.fog};
}
// Maps an attribute index to its group: specular from kAttrSpecular up to kAttrU, then u and v,
// then z. What is left is the diffuse colour, which is needed in every state.
bool AttrUsed(const AttrUse& use, int k) {
  if (k >= kAttrSpecular && k < kAttrU) return use.specular;
  if (k == kAttrU || k == kAttrU + 1) return use.texture;
  if (k == kAttrZ) return use.z;
  return true;
}

}  // namespace

// Snaps the vertices, then derives the pixel box, the edge tests and the attribute planes. On
// false (no area, or no pixel box or row left after clip and band) t is only partly filled and
// must not be drawn.
bool SetupTriangle(const RasterState& s, const RasterVertex* v0, const RasterVertex* v1,
                   const RasterVertex* v2, Triangle& t) {
  const RasterVertex* v[3] = {v0, v1, v2};
  int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    // From here on positions are whole sixteenths of a pixel, so area and edge values are exact
    // integers. An x of 10.03 becomes 160, which is pixel 10 exactly.
    X[i] = RoundToInt64(static_cast<double>(v[i]->x) * kSubPixel);
    Y[i] = RoundToInt64(static_cast<double>(v[i]->y) * kSubPixel);
  }
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (area == 0) return false;
  // Either winding is accepted: swapping two vertices makes the area positive, so inside means a
  // large enough value on all three edges. Vertex, X and Y must be swapped together or attributes
  // would land on the wrong corners.
  if (area < 0) {
    std::swap(v[1], v[2]);
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    area = -area;
  }
  int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
  int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  // The first column is the first pixel centre at or right of the leftmost corner, the last one at
  // or left of the rightmost. With corners at 163 and 200 sixteenths, that is columns 11 to 12.
  t.x0 = static_cast<int>(std::max<int64_t>(CeilDiv(minX, kSubPixel), s.clipX0));
  t.x1 = static_cast<int>(std::min<int64_t>(FloorDiv(maxX, kSubPixel), s.clipX1 - 1));
  t.y0 = static_cast<int>(std::max<int64_t>(CeilDiv(minY, kSubPixel), s.clipY0));
  t.y1 = static_cast<int>(std::min<int64_t>(FloorDiv(maxY, kSubPixel), s.clipY1 - 1));
  if (t.x0 > t.x1 || t.y0 > t.y1) return false;
  // The band only picks rows: every value still comes from the clip rectangle's corner, so a
  // band draws exactly the pixels the whole screen would.
  t.rowFirst = std::max(t.y0, s.bandY0);
  t.rowLast = std::min(t.y1, s.bandY1 - 1);
  if (t.rowFirst > t.rowLast) return false;
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    Edge& e = t.edges[i];
    e.dx = X[j] - X[i];
    e.dy = Y[j] - Y[i];
    e.px = X[i];
    e.py = Y[i];
    // With positive area and y growing downwards, left edges run upwards and a top edge runs to
    // the right. Edge values are integers, so a threshold of 1 shuts out just the pixels lying on
    // the edge. Two triangles sharing an edge walk it in opposite directions, so one of them takes
    // those pixels and the other does not.
    bool topLeft = e.dy < 0 || (e.dy == 0 && e.dx > 0);
    e.threshold = topLeft ? 0 : 1;
  }

  const AttrUse use = UsedAttrs(s);
  const RasterVertex& flat = *v0;  // flat shading takes the first vertex as given
  double attr[3][kAttrs];
  double rhw[3];
  double texW = s.texture.width, texH = s.texture.height;
  for (int i = 0; i < 3; ++i) {
    const RasterVertex& c = s.flat ? flat : *v[i];
    double* a = attr[i];
    a[0] = c.r, a[1] = c.g, a[2] = c.b, a[3] = c.a;
    a[4] = c.sr, a[5] = c.sg, a[6] = c.sb;
    // Texture coordinates are scaled to texels here, so the pixel stage need only floor them.
    a[7] = static_cast<double>(v[i]->u) * texW;
    a[8] = static_cast<double>(v[i]->v) * texH;
    a[kAttrZ] = v[i]->z;
    rhw[i] = v[i]->rhw;
  }
  // With equal rhw at all corners the perspective division cancels out, and the attributes can
  // step linearly in fixed point.
  t.perspective = !(rhw[0] == rhw[1] && rhw[1] == rhw[2]);

  // The planes use the snapped positions, the same ones the edges use. Planes through the
  // unsnapped corners would shift attributes against the covered pixels.
  double x0 = X[0] / double{kSubPixel}, y0 = Y[0] / double{kSubPixel};
  double ex1 = X[1] / double{kSubPixel} - x0, ey1 = Y[1] / double{kSubPixel} - y0;
  double ex2 = X[2] / double{kSubPixel} - x0, ey2 = Y[2] / double{kSubPixel} - y0;
  // The divisor is the integer area over kSubPixel squared, so the zero-area return above also
  // guards this division.
  double inv = 1.0 / (ex1 * ey2 - ex2 * ey1);
  // Solves value = da * x + db * y + dc through the three corners. For corners (0,0), (4,0), (0,4)
  // with values 10, 18, 10, inv is 1/16, da = 8 * 4 / 16 = 2, db = 0 and dc = 10.
  auto plane = [&](double a0, double a1, double a2, double& da, double& db, double& dc) {
    double gx = ((a1 - a0) * ey2 - (a2 - a0) * ey1) * inv;
    double gy = ((a2 - a0) * ex1 - (a1 - a0) * ex2) * inv;
    da = gx;
    db = gy;
    dc = a0 - gx * x0 - gy * y0;
  };
  if (!t.perspective) {
    for (int k = 0; k < kAttrs; ++k) {
      if (!AttrUsed(use, k)) {
        t.base[k] = t.stepX[k] = t.stepY[k] = 0;
        continue;
      }
      double scale = k == kAttrZ ? kDepthScale : kColorScale;
      double a0 = attr[0][k];
      if (a0 == attr[1][k] && a0 == attr[2][k] && std::isfinite(a0)) {
        // One value over the triangle: the plane would give it back with zero slopes.
        t.base[k] = ToFixed(a0, scale, 4.0e18);
        t.stepX[k] = t.stepY[k] = 0;
        continue;
      }
      double a, b, c;
      plane(a0, attr[1][k], attr[2][k], a, b, c);
      // The base is the value at pixel (x0, y0) of the clipped box, so later code must count its
      // steps from t.x0 and t.y0, not from rowFirst.
      double atCorner = c + b * t.y0 + a * t.x0;
      t.base[k] = ToFixed(atCorner, scale, 4.0e18);
      t.stepX[k] = ToFixed(a, scale, 1.0e12);
      t.stepY[k] = ToFixed(b, scale, 1.0e12);
    }
  } else {
    for (int k = 0; k < kAttrs; ++k) {
      if (!AttrUsed(use, k)) {
        t.pa[k] = t.pb[k] = t.pc[k] = 0.0;
      } else if (k == kAttrZ) {
        // Screen-space z is already linear across the screen, so unlike the other attributes it is
        // not weighted by rhw.
        plane(attr[0][k], attr[1][k], attr[2][k], t.pa[k], t.pb[k], t.pc[k]);
      } else {
        plane(attr[0][k] * rhw[0], attr[1][k] * rhw[1], attr[2][k] * rhw[2], t.pa[k], t.pb[k],
              t.pc[k]);
      }
    }
    // The extra plane at index kAttrs carries rhw itself; the others hold attribute times rhw, and
    // dividing by it at each pixel gives the attribute back.
    plane(rhw[0], rhw[1], rhw[2], t.pa[kAttrs], t.pb[kAttrs], t.pc[kAttrs]);
  }
  return true;
}

// The per-pixel path, for the states the vector spans leave out (none the graphics library
// sets for 2D): the reference pixel on the row walker's spans.
void RasterizePixels(const RasterState& s, const Triangle& t) {
  const bool depth = s.zEnable && s.depth;
  RowWalker rows(t, t.rowFirst);
  Fragment f{};
  for (int y = t.rowFirst; y <= t.rowLast; ++y) {
    int lo, hi;
    // Next takes no row number, so it must be called once for each row in order, even for rows
    // that turn out empty.
    if (!rows.Next(lo, hi)) continue;
    uint32_t* cp = s.color + static_cast<std::ptrdiff_t>(y) * s.pitch + lo;
    uint32_t* dp = nullptr;
    if (depth) {
      // A clear still pending for this row has to be written out before any pixel tests or writes
      // depth in it.
      ReadyDepthRow(s, y);
      dp = s.depth + static_cast<std::ptrdiff_t>(y) * s.pitch + lo;
    }
    if (!t.perspective) {
      int64_t a[kAttrs];
      for (int k = 0; k < kAttrs; ++k) {
        // Each row starts again from the base instead of from the row above, since lo moves from
        // row to row. In integers this gives the same values as stepping there pixel by pixel.
        a[k] = t.base[k] + t.stepX[k] * (lo - t.x0) + t.stepY[k] * (y - t.y0);
      }
      for (int x = lo; x <= hi; ++x) {
        AffineFragment(s, a, f);
        PixelReference(s, f, cp + (x - lo), depth ? dp + (x - lo) : nullptr);
        for (int k = 0; k < kAttrs; ++k) a[k] += t.stepX[k];
      }
    } else {
      double row[kAttrs + 1];
      for (int k = 0; k <= kAttrs; ++k) row[k] = t.pc[k] + t.pb[k] * y;
      for (int x = lo; x <= hi; ++x) {
        if (PerspectiveFragment(t, row, x, f)) {
          PixelReference(s, f, cp + (x - lo), depth ? dp + (x - lo) : nullptr);
        }
      }
    }
  }
}

}  // namespace raster

namespace {

using namespace raster;

// Null means that no span loop exists for the blend, and sends Rasterize to the pixel path.
const BlendSpans* SpansFor(int blend) {
  return blend >= 0 && blend < kBlendGeneric ? (*gSpans.load(std::memory_order_relaxed))[blend]
                                             : nullptr;
}

// The triangle's loop: the vector spans for their states, else the pixel path.
void Rasterize(const RasterState& s, const Triangle& t, int tex, int blend) {
  const BlendSpans* spans = tex != kTexGeneric ? SpansFor(blend) : nullptr;
  if (!spans) {
    RasterizePixels(s, t);
    return;
  }
  // A test that passes every pixel is treated as no test, so such a state can still write depth
  // without reading it. The flags then serve as 0 or 1 indices into the loop table.
  bool zTest = s.zEnable && s.depth && s.zFunc != kCmpAlways;
  bool zWrite = s.zEnable && s.depth && s.zWrite;
  spans->triangle[tex][zTest][zWrite][t.perspective](s, t);
}

// Whether the strip pair (p0, p1, p2), (p1, p3, p2) is an upright rectangle cut along its
// diagonal p1-p2, and if so its pixels. By the edge rules its left and top edges are in, its
// right and bottom ones out, so a row covers the columns from ceil(left) to ceil(right) - 1.
bool UprightRectangle(const RasterState& s, const RasterVertex& p0, const RasterVertex& p1,
                      const RasterVertex& p2, const RasterVertex& p3, RectSpan& out) {
  const RasterVertex* p[4] = {&p0, &p1, &p2, &p3};
  int64_t X[4], Y[4];
  for (int i = 0; i < 4; ++i) {
    X[i] = RoundToInt64(static_cast<double>(p[i]->x) * kSubPixel);
    Y[i] = RoundToInt64(static_cast<double>(p[i]->y) * kSubPixel);
  }
  // The diagonal's ends differ on both axes; the other two corners take one value of each.
  if (X[1] == X[2] || Y[1] == Y[2]) return false;
  // p0 must share x with one end of the diagonal and y with the other, and p3 the reverse. Corners
  // (0,0), (0,8), (8,0), (8,8) match the first form. The test is on snapped positions, so tiny
  // differences in the floats do not matter.
  bool corners = (X[0] == X[1] && Y[0] == Y[2] && X[3] == X[2] && Y[3] == Y[1]) ||
                 (X[0] == X[2] && Y[0] == Y[1] && X[3] == X[1] && Y[3] == Y[2]);
  if (!corners) return false;
  int64_t left = std::min(X[1], X[2]), right = std::max(X[1], X[2]);
  int64_t top = std::min(Y[1], Y[2]), bottom = std::max(Y[1], Y[2]);
  int64_t lo = std::max<int64_t>(CeilDiv(left, kSubPixel), s.clipX0);
  // For edges at 160 and 320 sixteenths the columns are 10 to 19: column 20 lies on the right edge
  // and is out. With the right edge at 328, column 20 is in.
  int64_t hi = std::min<int64_t>(CeilDiv(right, kSubPixel) - 1, s.clipX1 - 1);
  int64_t first = std::max<int64_t>({CeilDiv(top, kSubPixel), s.clipY0, s.bandY0});
  int64_t last = std::min<int64_t>({CeilDiv(bottom, kSubPixel) - 1, s.clipY1 - 1, s.bandY1 - 1});
  if (lo > hi) first = last + 1;  // no columns: no rows either
  out = {static_cast<int>(lo), static_cast<int>(hi), static_cast<int>(first),
         static_cast<int>(last)};
  return true;
}

// Whether b's fixed-point attributes are a's plane continued: then every pixel of b gets from
// a's base and steps exactly the values its own set-up gives.
bool SamePlane(const Triangle& a, const Triangle& b) {
  // base and steps are filled only for triangles without perspective, so callers must check that
  // first. The comparison is exact: with base 100 and stepX 5 at x0 = 10, a neighbour starting at
  // x0 = 14 on the same row must have base 120. Attributes the state does not use are 0 in both
  // and match.
  for (int k = 0; k < kAttrs; ++k) {
    if (a.stepX[k] != b.stepX[k] || a.stepY[k] != b.stepY[k]) return false;
    if (b.base[k] != a.base[k] + a.stepX[k] * (b.x0 - a.x0) + a.stepY[k] * (b.y0 - a.y0)) {
      return false;
    }
  }
  return true;
}

// At stage 0 the current colour is the diffuse colour.
bool IsDiffuse(uint32_t arg) {
  return (arg & 0xF) == kTaDiffuse || (arg & 0xF) == kTaCurrent;
}

int SelectTexMode(const RasterState& s) {
  // The texture has to be the first argument and the diffuse colour the second, for colour and
  // alpha alike. Any other arrangement, even the same product swapped round, counts as generic and
  // goes to the pixel path.
  bool modulate = s.colorOp == kTopModulate && s.alphaOp == kTopModulate &&
                  (s.colorArg1 & 0xF) == kTaTexture && IsDiffuse(s.colorArg2) &&
                  (s.alphaArg1 & 0xF) == kTaTexture && IsDiffuse(s.alphaArg2);
  if (!modulate) return kTexGeneric;
  // Checked before the address modes, which have no meaning without a texture.
  if (!s.texture.texels) return kTexNone;
  if (s.addressU != kAddrWrap || s.addressV != kAddrWrap) return kTexGeneric;
  return kTexModulate;
}

// Factors and operation are ignored while blending is off. Combinations without a loop give
// kBlendGeneric, and reverse subtraction is matched only for the one/one factors.
int SelectBlendMode(const RasterState& s) {
  if (!s.blend) return kBlendOff;
  if (s.srcBlend == kBlendOne && s.destBlend == kBlendOne) {
    if (s.blendOp == kOpAdd) return kBlendOneOne;
    if (s.blendOp == kOpRevSubtract) return kBlendRevSubOneOne;
    return kBlendGeneric;
  }
  if (s.blendOp != kOpAdd) return kBlendGeneric;
  if (s.srcBlend == kBlendSrcAlpha && s.destBlend == kBlendOne) return kBlendSrcAlphaOne;
  if (s.srcBlend == kBlendSrcAlpha && s.destBlend == kBlendInvSrcAlpha) return kBlendSrcAlphaInv;
  if (s.srcBlend == kBlendInvSrcAlpha && s.destBlend == kBlendOne) return kBlendInvSrcAlphaOne;
  return kBlendGeneric;
}

void RasterizeReference(const RasterState& s, const Triangle& t) {
  Fragment f{};
  for (int y = t.rowFirst; y <= t.rowLast; ++y) {
    if (s.zEnable && s.depth) ReadyDepthRow(s, y);
    double row[kAttrs + 1];
    for (int k = 0; k <= kAttrs; ++k) row[k] = t.pc[k] + t.pb[k] * y;
    for (int x = t.x0; x <= t.x1; ++x) {
      bool inside = true;
      for (const Edge& e : t.edges) {
        // Every pixel of the box is tested against all three edges from scratch, with no state
        // carried between pixels, which keeps this path independent of the row walker it helps to
        // check.
        if (e.RowConstant(y) + e.XStep() * x < e.threshold) inside = false;
      }
      if (!inside) continue;
      if (!t.perspective) {
        int64_t a[kAttrs];
        for (int k = 0; k < kAttrs; ++k) {
          // Evaluated anew at each pixel, where the faster paths add a step; integer arithmetic
          // makes both exactly equal.
          a[k] = t.base[k] + t.stepX[k] * (x - t.x0) + t.stepY[k] * (y - t.y0);
        }
        AffineFragment(s, a, f);
      } else if (!PerspectiveFragment(t, row, x, f)) {
        continue;
      }
      std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * s.pitch + x;
      PixelReference(s, f, s.color + at, s.depth ? s.depth + at : nullptr);
    }
  }
}

// --- screen-space clipping ---

struct ClipVertex {
  // Attributes are kept multiplied by rhw because that product, unlike the attribute itself, is
  // linear along an edge on the screen. Plain interpolation at a clip plane is then
  // perspective-correct.
  double x, y, z, rhw;
  double a[11];  // attributes times rhw: r g b a sr sg sb u v
};
// The number of entries of a in use. The lists in ToClip and FromClip must both have this length
// and the same order.
constexpr int kClipAttrs = 9;

ClipVertex ToClip(const RasterVertex& v) {
  ClipVertex c;
  c.x = v.x, c.y = v.y, c.z = v.z, c.rhw = v.rhw;
  const float src[kClipAttrs] = {v.r, v.g, v.b, v.a, v.sr, v.sg, v.sb, v.u, v.v};
  for (int k = 0; k < kClipAttrs; ++k) c.a[k] = src[k] * c.rhw;
  return c;
}

RasterVertex FromClip(const ClipVertex& c) {
  RasterVertex v;
  // rhw cannot be zero here: ClipAndRaster admits only positive values, and a point between two of
  // them is positive too.
  double w = 1.0 / c.rhw;
  v.x = static_cast<float>(c.x), v.y = static_cast<float>(c.y);
  v.z = static_cast<float>(c.z), v.rhw = static_cast<float>(c.rhw);
  float* dst[kClipAttrs] = {&v.r, &v.g, &v.b, &v.a, &v.sr, &v.sg, &v.sb, &v.u, &v.v};
  for (int k = 0; k < kClipAttrs; ++k) *dst[k] = static_cast<float>(c.a[k] * w);
  return v;
}

// Distance of a vertex inside plane p (>= 0 inside).
double PlaneDistance(const ClipVertex& v, int p) {
  switch (p) {
    case 0:
      return v.x + kGuardBand;
    case 1:
      return kGuardBand - v.x;
    case 2:
      return v.y + kGuardBand;
    case 3:
      return kGuardBand - v.y;
    case 4:
      return v.z;
    default:
      return 1.0 - v.z;
  }
}

// Covers position and rhw but not colours or texture coordinates, which may still be infinite or
// NaN in later steps.
bool Finite(const RasterVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.rhw);
}

// Uses the same inclusive limits as PlaneDistance, so a triangle passing here would come through
// the clipping loop unchanged.
bool InsideAll(const RasterVertex& v) {
  return v.x >= -kGuardBand && v.x <= kGuardBand && v.y >= -kGuardBand && v.y <= kGuardBand &&
         v.z >= 0.0f && v.z <= 1.0f;
}

// Must see the vertices in the caller's order, because SetupTriangle evens out the winding. A zero
// area is not culled here; SetupTriangle drops it.
bool Culled(const RasterState& s, const RasterVertex& a, const RasterVertex& b,
            const RasterVertex& c) {
  if (s.cull == kCullNone) return false;
  double area = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
  // Positive area is clockwise on the screen (y grows downwards).
  return s.cull == kCullCw ? area > 0.0 : area < 0.0;
}

// Hands raster zero or more triangles that lie within the guard band and the depth range.
// Triangles wholly inside go through untouched, without a round trip through the clip form.
template <typename Fn>
void ClipAndRaster(const RasterState& s, const RasterVertex& v0, const RasterVertex& v1,
                   const RasterVertex& v2, Fn raster) {
  if (!Finite(v0) || !Finite(v1) || !Finite(v2)) return;
  // Vertices behind the eye have no place on the screen.
  if (!(v0.rhw > 0.0f) || !(v1.rhw > 0.0f) || !(v2.rhw > 0.0f)) return;
  if (Culled(s, v0, v1, v2)) return;
  if (InsideAll(v0) && InsideAll(v1) && InsideAll(v2)) {
    raster(v0, v1, v2);
    return;
  }
  // Cutting a convex polygon by one plane adds at most one vertex, so three corners and six planes
  // need at most nine. The two buffers trade roles after each plane.
  ClipVertex poly[2][9];
  int n = 3;
  poly[0][0] = ToClip(v0), poly[0][1] = ToClip(v1), poly[0][2] = ToClip(v2);
  int cur = 0;
  for (int p = 0; p < 6 && n > 0; ++p) {
    ClipVertex* in = poly[cur];
    ClipVertex* out = poly[cur ^ 1];
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ClipVertex& a = in[i];
      const ClipVertex& b = in[(i + 1) % n];
      double da = PlaneDistance(a, p), db = PlaneDistance(b, p);
      if (da >= 0.0) out[m++] = a;
      // The edge crosses the plane when exactly one end is inside. One distance is then negative
      // and the other is not, so da - db cannot be zero. With da = 3 and db = -1, k is 0.75, and x
      // running from 0 to 8 is cut at 6.
      if ((da >= 0.0) != (db >= 0.0)) {
        double k = da / (da - db);
        ClipVertex c;
        c.x = a.x + (b.x - a.x) * k;
        c.y = a.y + (b.y - a.y) * k;
        c.z = a.z + (b.z - a.z) * k;
        c.rhw = a.rhw + (b.rhw - a.rhw) * k;
        for (int j = 0; j < kClipAttrs; ++j) c.a[j] = a.a[j] + (b.a[j] - a.a[j]) * k;
        out[m++] = c;
      }
    }
    n = m;
    cur ^= 1;
  }
  if (n < 3) return;
  RasterVertex first = FromClip(poly[cur][0]);
  // What remains is convex and in its original winding, so a fan from the first vertex covers it:
  // five vertices give (0,1,2), (0,2,3) and (0,3,4).
  for (int i = 1; i + 1 < n; ++i) {
    raster(first, FromClip(poly[cur][i]), FromClip(poly[cur][i + 1]));
  }
}

// Line and point pixels: attributes interpolated in floating point, the reference pixel stage.
void PlotPixel(const RasterState& s, int x, int y, const RasterVertex& v) {
  if (x < s.clipX0 || x >= s.clipX1 || y < s.clipY0 || y >= s.clipY1) return;
  if (y < s.bandY0 || y >= s.bandY1) return;
  // Lines and points do not pass through ClipAndRaster, so the depth range is enforced here, pixel
  // by pixel.
  if (!(v.z >= 0.0f && v.z <= 1.0f)) return;
  Fragment f;
  f.r = ClampChannelF(v.r), f.g = ClampChannelF(v.g), f.b = ClampChannelF(v.b);
  f.a = ClampChannelF(v.a);
  f.sr = ClampChannelF(v.sr), f.sg = ClampChannelF(v.sg), f.sb = ClampChannelF(v.sb);
  f.tu = SafeFloor(static_cast<double>(v.u) * s.texture.width);
  f.tv = SafeFloor(static_cast<double>(v.v) * s.texture.height);
  f.z = v.z;
  f.depth = DepthFromDouble(v.z);
  if (s.zEnable && s.depth) ReadyDepthRow(s, y);
  std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * s.pitch + x;
  PixelReference(s, f, s.color + at, s.depth ? s.depth + at : nullptr);
}

// Interpolates without rhw weighting, so lines are linear on the screen. The list must follow the
// field order of RasterVertex, as it fills the struct by position.
RasterVertex Lerp(const RasterVertex& a, const RasterVertex& b, float k) {
  auto l = [k](float x, float y) { return x + (y - x) * k; };
  return {l(a.x, b.x),   l(a.y, b.y), l(a.z, b.z), l(a.rhw, b.rhw), l(a.r, b.r),
          l(a.g, b.g),   l(a.b, b.b), l(a.a, b.a), l(a.sr, b.sr),   l(a.sg, b.sg),
          l(a.sb, b.sb), l(a.u, b.u), l(a.v, b.v)};
}

}  // namespace

// Uses the same conversion as drawn pixels, so a depth value made from a z compares equal to a
// pixel drawn at that z.
uint32_t DepthFromZ(float z) {
  return DepthFromDouble(z);
}

void ClearDepth(uint32_t* depth, DepthRow* rows, int pitch, int x1, int y1, int x2, int y2,
                uint32_t value) {
  for (int y = y1; y < y2; ++y) {
    uint32_t* row = depth + static_cast<std::ptrdiff_t>(y) * pitch;
    if (rows) {
      DepthRow& r = rows[y];
      // Marking replaces an earlier pending value, which is right because the whole row is
      // covered. The row's memory keeps its old contents until the mark is carried out.
      if (x1 == 0 && x2 == pitch) {
        r.pending = true;
        r.value = value;
        continue;
      }
      // A partial clear has to carry out the pending one first. Otherwise the later fill of the
      // whole row would wipe out the part cleared here.
      if (r.pending) {
        std::fill(row, row + pitch, r.value);
        r.pending = false;
      }
    }
    std::fill(row + x1, row + x2, value);
  }
}

void DrawTriangle(const RasterState& state, const RasterVertex& v0, const RasterVertex& v1,
                  const RasterVertex& v2) {
  // Clipping can yield several triangles but does not change the state, so both modes are chosen
  // once for all of them.
  int tex = SelectTexMode(state);
  int blend = SelectBlendMode(state);
  ClipAndRaster(state, v0, v1, v2,
                [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
                  Triangle t;
                  if (SetupTriangle(state, &a, &b, &c, t)) Rasterize(state, t, tex, blend);
                });
}

void DrawTrianglePair(const RasterState& state, const RasterVertex& a0, const RasterVertex& a1,
                      const RasterVertex& a2, const RasterVertex& b0, const RasterVertex& b1,
                      const RasterVertex& b2) {
  int tex = SelectTexMode(state);
  int blend = SelectBlendMode(state);
  // Fused: two affine triangles of the vector spans, neither clipped nor culled.
  auto direct = [&](const RasterVertex& x, const RasterVertex& y, const RasterVertex& z) {
    return Finite(x) && Finite(y) && Finite(z) && x.rhw > 0.0f && y.rhw > 0.0f && z.rhw > 0.0f &&
           InsideAll(x) && InsideAll(y) && InsideAll(z) && !Culled(state, x, y, z);
  };
  Triangle ta, tb;
  // The order of these tests matters: each triangle must be set up before its perspective flag is
  // read, and both must be affine before SamePlane compares them. If any test fails, including a
  // half with no pixels to draw, nothing has been drawn yet and both triangles go through
  // DrawTriangle in their order.
  if (tex == kTexGeneric || blend == kBlendGeneric || state.fog || state.alphaTest ||
      !direct(a0, a1, a2) || !direct(b0, b1, b2) || !SetupTriangle(state, &a0, &a1, &a2, ta) ||
      ta.perspective || !SetupTriangle(state, &b0, &b1, &b2, tb) || tb.perspective ||
      !SamePlane(ta, tb)) {
    DrawTriangle(state, a0, a1, a2);
    DrawTriangle(state, b0, b1, b2);
    return;
  }
  bool zTest = state.zEnable && state.depth && state.zFunc != kCmpAlways;
  bool zWrite = state.zEnable && state.depth && state.zWrite;
  RectSpan rect;
  bool upright = UprightRectangle(state, a0, a1, a2, b1, rect);
  // The blend is not generic here, so SpansFor has a table entry to return. A null rectangle tells
  // the loop that the pair is not an upright rectangle.
  SpansFor(blend)->pair[tex][zTest][zWrite](state, ta, &tb, upright ? &rect : nullptr);
}

void DrawTriangleReference(const RasterState& state, const RasterVertex& v0, const RasterVertex& v1,
                           const RasterVertex& v2) {
  // Shares clipping, culling and set-up with DrawTriangle, so a difference between the two
  // pictures comes from the pixel loops.
  ClipAndRaster(state, v0, v1, v2,
                [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
                  Triangle t;
                  if (SetupTriangle(state, &a, &b, &c, t)) RasterizeReference(state, t);
                });
}

void DrawLine(const RasterState& state, const RasterVertex& v0, const RasterVertex& v1) {
  if (!Finite(v0) || !Finite(v1) || !(v0.rhw > 0.0f) || !(v1.rhw > 0.0f)) return;
  double dx = static_cast<double>(v1.x) - v0.x, dy = static_cast<double>(v1.y) - v0.y;
  bool xMajor = std::fabs(dx) >= std::fabs(dy);
  double major0 = xMajor ? v0.x : v0.y, major1 = xMajor ? v1.x : v1.y;
  double len = major1 - major0;
  // The major axis has the larger extent, so a zero length here means both extents are zero and
  // the line is a single point.
  if (len == 0.0) {
    DrawPoint(state, v0);
    return;
  }
  // Pixels whose centre the line passes along its major axis, the first included and the
  // last left out, so connected lines meet without a doubled pixel.
  int64_t first = SafeFloor(std::min(major0, major1) + 0.5);
  // A line from 2.3 to 6.7 covers pixels 2 to 6, and one going on from 6.7 starts at 7.
  int64_t last = SafeFloor(std::max(major0, major1) + 0.5) - 1;
  int64_t lo = xMajor ? state.clipX0 : state.clipY0;
  int64_t hi = (xMajor ? state.clipX1 : state.clipY1) - 1;
  // Trimming to the clip rectangle before the loop keeps a very long line from stepping through
  // pixels off the screen. The minor axis is checked in PlotPixel.
  first = std::max(first, lo);
  last = std::min(last, hi);
  for (int64_t m = first; m <= last; ++m) {
    // len keeps its sign, so this works in both directions: from 10 to 4, pixel 7 gives -3 / -6 =
    // 0.5. An end pixel's centre can lie up to half a pixel beyond the vertex, hence the clamp
    // below.
    float k = static_cast<float>((static_cast<double>(m) - major0) / len);
    RasterVertex p = Lerp(v0, v1, std::clamp(k, 0.0f, 1.0f));
    int64_t minor = SafeFloor((xMajor ? p.y : p.x) + 0.5);
    // Steep extrapolated or far-off positions are dropped before the cast to int, which could not
    // hold them.
    if (minor < INT32_MIN || minor > INT32_MAX) continue;
    int x = static_cast<int>(xMajor ? m : minor), y = static_cast<int>(xMajor ? minor : m);
    if (state.flat) {
      p.r = v0.r, p.g = v0.g, p.b = v0.b, p.a = v0.a, p.sr = v0.sr, p.sg = v0.sg, p.sb = v0.sb;
    }
    PlotPixel(state, x, y, p);
  }
}

void DrawPoint(const RasterState& state, const RasterVertex& v) {
  if (!Finite(v) || !(v.rhw > 0.0f)) return;
  int64_t x = SafeFloor(static_cast<double>(v.x) + 0.5);
  int64_t y = SafeFloor(static_cast<double>(v.y) + 0.5);
  // Tested while still 64 bits wide, so the casts below cannot overflow.
  if (x < state.clipX0 || x >= state.clipX1 || y < state.clipY0 || y >= state.clipY1) return;
  PlotPixel(state, static_cast<int>(x), static_cast<int>(y), v);
}

}  // namespace d3d8
