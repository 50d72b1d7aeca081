// The software rasterizer's insides, shared by its translation units: the pixel stage as plain
// code (the reference the span loops are held to), the triangle set-up records, the row walker,
// and the tables of span loops the blend modes are instantiated into (raster_spans_*.cpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/d3d8/rasterizer.h"

namespace d3d8::raster {

// The span loops are inlined into a few large functions; the plain lanes' arrays make those
// slow to optimise (minutes per file), so the plain build leaves inlining to the compiler.
#ifdef PENDARO_PLAIN_RASTER
#define PENDARO_HOT inline
#else
#define PENDARO_HOT [[gnu::always_inline]] inline
#endif
// For lambdas, whose attributes go after the parameter list.
#ifdef PENDARO_PLAIN_RASTER
#define PENDARO_HOT_LAMBDA
#else
#define PENDARO_HOT_LAMBDA __attribute__((always_inline))
#endif

constexpr int kSubPixel = 16;        // positions snap to 1/16 pixel
constexpr double kGuardBand = 8192;  // primitives reaching beyond are clipped in screen space
constexpr double kColorScale = 65536.0;
constexpr double kDepthScale = 4294967296.0;  // z 0..1 in 32 fractional bits

// D3D enumerations used here (the device header is not needed by the rasterizer).
enum : uint32_t {
  kTopDisable = 1,
  kTopSelect1 = 2,
  kTopSelect2 = 3,
  kTopModulate = 4,
  kTopModulate2x = 5,
  kTopModulate4x = 6,
  kTopAdd = 7
};
enum : uint32_t { kTaDiffuse = 0, kTaCurrent = 1, kTaTexture = 2, kTaTFactor = 3, kTaSpecular = 4 };
enum : uint32_t {
  kBlendZero = 1,
  kBlendOne = 2,
  kBlendSrcColor = 3,
  kBlendInvSrcColor = 4,
  kBlendSrcAlpha = 5,
  kBlendInvSrcAlpha = 6,
  kBlendDestAlpha = 7,
  kBlendInvDestAlpha = 8,
  kBlendDestColor = 9,
  kBlendInvDestColor = 10,
  kBlendSrcAlphaSat = 11
};
enum : uint32_t { kOpAdd = 1, kOpSubtract = 2, kOpRevSubtract = 3, kOpMin = 4, kOpMax = 5 };
enum : uint32_t {
  kCmpNever = 1,
  kCmpLess = 2,
  kCmpEqual = 3,
  kCmpLessEqual = 4,
  kCmpGreater = 5,
  kCmpNotEqual = 6,
  kCmpGreaterEqual = 7,
  kCmpAlways = 8
};
enum : uint32_t { kAddrWrap = 1, kAddrMirror = 2, kAddrClamp = 3, kAddrBorder = 4 };
enum : uint32_t { kCullNone = 1, kCullCw = 2, kCullCcw = 3 };

// Span-loop specialisations.
enum TexMode : int { kTexNone = 0, kTexModulate = 1, kTexGeneric = 2, kTexModes = 3 };
enum BlendMode : int {
  kBlendOff = 0,
  kBlendOneOne = 1,
  kBlendSrcAlphaOne = 2,
  kBlendSrcAlphaInv = 3,
  kBlendInvSrcAlphaOne = 4,
  kBlendRevSubOneOne = 5,  // destination minus source
  kBlendGeneric = 6,
  kBlendModes = 7
};

struct Rgba {
  uint32_t r, g, b, a;
};

PENDARO_HOT Rgba Unpack(uint32_t c) {
  return {(c >> 16) & 255u, (c >> 8) & 255u, c & 255u, c >> 24};
}
PENDARO_HOT uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
PENDARO_HOT uint32_t Sat(uint32_t v) {
  return v > 255u ? 255u : v;
}

// One pixel's interpolated inputs.
struct Fragment {
  uint32_t r, g, b, a;
  uint32_t sr, sg, sb;
  int64_t tu, tv;  // texel coordinates
  uint32_t depth;
  double z;
};

// --- texture sampling ---

inline int64_t AddressCoord(int64_t i, int size, uint32_t mode) {
  switch (mode) {
    case kAddrClamp:
      return i < 0 ? 0 : (i >= size ? size - 1 : i);
    case kAddrMirror: {
      int64_t period = 2 * static_cast<int64_t>(size);
      int64_t m = ((i % period) + period) % period;
      return m < size ? m : period - 1 - m;
    }
    case kAddrBorder:
      return (i < 0 || i >= size) ? -1 : i;
    default:
      return ((i % size) + size) % size;
  }
}

inline uint32_t SampleGeneric(const RasterState& s, int64_t tu, int64_t tv) {
  const RasterTexture& t = s.texture;
  int64_t x = AddressCoord(tu, t.width, s.addressU);
  int64_t y = AddressCoord(tv, t.height, s.addressV);
  if (x < 0 || y < 0) return 0;  // border colour: transparent black
  return t.texels[y * t.width + x];
}

PENDARO_HOT int64_t WrapCoord(int64_t i, int size) {
  if ((size & (size - 1)) == 0) return i & (size - 1);
  return ((i % size) + size) % size;
}

// Wrap addressing on both axes (the fast path only).
PENDARO_HOT uint32_t SampleWrap(const RasterTexture& t, int64_t tu, int64_t tv) {
  return t.texels[WrapCoord(tv, t.height) * t.width + WrapCoord(tu, t.width)];
}

// --- texture stage 0 ---

inline Rgba StageArg(uint32_t arg, const Rgba& diffuse, const Rgba& tex, const Rgba& spec,
                     uint32_t factor) {
  switch (arg & 0xFu) {
    case kTaTexture:
      return tex;
    case kTaTFactor:
      return Unpack(factor);
    case kTaSpecular:
      return spec;
    default:  // diffuse, and current (the diffuse colour at stage 0)
      return diffuse;
  }
}

inline uint32_t StageOp(uint32_t op, uint32_t a1, uint32_t a2) {
  switch (op) {
    case kTopSelect1:
      return a1;
    case kTopSelect2:
      return a2;
    case kTopModulate2x:
      return Sat(2 * Mul255(a1, a2));
    case kTopModulate4x:
      return Sat(4 * Mul255(a1, a2));
    case kTopAdd:
      return Sat(a1 + a2);
    default:
      return Mul255(a1, a2);
  }
}

// Texture stage 0 for any ops and addressing; an unbound texture reads opaque white.
PENDARO_HOT Rgba StageGeneric(const RasterState& s, const Fragment& f) {
  Rgba diffuse{f.r, f.g, f.b, f.a};
  Rgba tex{255, 255, 255, 255};
  if (s.texture.texels) tex = Unpack(SampleGeneric(s, f.tu, f.tv));
  Rgba spec{f.sr, f.sg, f.sb, 255};
  if (s.colorOp == kTopDisable) return diffuse;
  Rgba c1 = StageArg(s.colorArg1, diffuse, tex, spec, s.textureFactor);
  Rgba c2 = StageArg(s.colorArg2, diffuse, tex, spec, s.textureFactor);
  Rgba out{StageOp(s.colorOp, c1.r, c2.r), StageOp(s.colorOp, c1.g, c2.g),
           StageOp(s.colorOp, c1.b, c2.b), diffuse.a};
  if (s.alphaOp != kTopDisable) {
    Rgba a1 = StageArg(s.alphaArg1, diffuse, tex, spec, s.textureFactor);
    Rgba a2 = StageArg(s.alphaArg2, diffuse, tex, spec, s.textureFactor);
    out.a = StageOp(s.alphaOp, a1.a, a2.a);
  }
  return out;
}

// Specular add, fog and the alpha test, shared by every path. False: the pixel is discarded.
PENDARO_HOT bool FogAndAlphaTest(const RasterState& s, double z, Rgba& c);

PENDARO_HOT bool FinishColor(const RasterState& s, const Fragment& f, Rgba& c) {
  if (s.specular) {
    c.r = Sat(c.r + f.sr);
    c.g = Sat(c.g + f.sg);
    c.b = Sat(c.b + f.sb);
  }
  return FogAndAlphaTest(s, f.z, c);
}

// Table fog, then the alpha test. False: the pixel is discarded.
PENDARO_HOT bool FogAndAlphaTest(const RasterState& s, double z, Rgba& c) {
  if (s.fog) {
    double range = static_cast<double>(s.fogEnd) - s.fogStart;
    double k = range != 0.0 ? (s.fogEnd - z) / range : (z <= s.fogStart ? 1.0 : 0.0);
    k = k < 0.0 ? 0.0 : (k > 1.0 ? 1.0 : k);
    uint32_t kf = static_cast<uint32_t>(k * 255.0 + 0.5);
    Rgba fc = Unpack(s.fogColor);
    c.r = Sat(Mul255(c.r, kf) + Mul255(fc.r, 255 - kf));
    c.g = Sat(Mul255(c.g, kf) + Mul255(fc.g, 255 - kf));
    c.b = Sat(Mul255(c.b, kf) + Mul255(fc.b, 255 - kf));
  }
  if (s.alphaTest) {
    uint32_t a = c.a, ref = s.alphaRef & 255u;
    bool pass;
    switch (s.alphaFunc) {
      case kCmpNever:
        pass = false;
        break;
      case kCmpLess:
        pass = a < ref;
        break;
      case kCmpEqual:
        pass = a == ref;
        break;
      case kCmpLessEqual:
        pass = a <= ref;
        break;
      case kCmpGreater:
        pass = a > ref;
        break;
      case kCmpNotEqual:
        pass = a != ref;
        break;
      case kCmpGreaterEqual:
        pass = a >= ref;
        break;
      default:
        pass = true;
        break;
    }
    if (!pass) return false;
  }
  return true;
}

PENDARO_HOT bool DepthPass(uint32_t func, uint32_t z, uint32_t stored) {
  switch (func) {
    case kCmpNever:
      return false;
    case kCmpLess:
      return z < stored;
    case kCmpEqual:
      return z == stored;
    case kCmpLessEqual:
      return z <= stored;
    case kCmpGreater:
      return z > stored;
    case kCmpNotEqual:
      return z != stored;
    case kCmpGreaterEqual:
      return z >= stored;
    default:
      return true;
  }
}

// --- blending ---

inline uint32_t Factor(uint32_t f, uint32_t channelSrc, uint32_t channelDst, const Rgba& src,
                       const Rgba& dst, bool alpha) {
  switch (f) {
    case kBlendZero:
      return 0;
    case kBlendOne:
      return 255;
    case kBlendSrcColor:
      return channelSrc;
    case kBlendInvSrcColor:
      return 255 - channelSrc;
    case kBlendSrcAlpha:
      return src.a;
    case kBlendInvSrcAlpha:
      return 255 - src.a;
    case kBlendDestAlpha:
      return dst.a;
    case kBlendInvDestAlpha:
      return 255 - dst.a;
    case kBlendDestColor:
      return channelDst;
    case kBlendInvDestColor:
      return 255 - channelDst;
    case kBlendSrcAlphaSat:
      return alpha ? 255 : std::min(src.a, 255 - dst.a);
    default:
      return 255;
  }
}

inline uint32_t BlendChannel(uint32_t op, uint32_t s, uint32_t d) {
  switch (op) {
    case kOpSubtract:
      return s > d ? s - d : 0;
    case kOpRevSubtract:
      return d > s ? d - s : 0;
    case kOpMin:
      return std::min(s, d);
    case kOpMax:
      return std::max(s, d);
    default:
      return Sat(s + d);
  }
}

PENDARO_HOT uint32_t BlendGeneric(const RasterState& s, const Rgba& src, uint32_t dstWord) {
  if (!s.blend) return Pack(src.r, src.g, src.b, src.a);
  Rgba dst = Unpack(dstWord);
  uint32_t op = s.blendOp;
  auto channel = [&](uint32_t cs, uint32_t cd, bool alpha) {
    uint32_t fs = Factor(s.srcBlend, cs, cd, src, dst, alpha);
    uint32_t fd = Factor(s.destBlend, cs, cd, src, dst, alpha);
    if (op == kOpMin || op == kOpMax) return BlendChannel(op, cs, cd);  // factors unused
    return BlendChannel(op, Mul255(cs, fs), Mul255(cd, fd));
  };
  return Pack(channel(src.r, dst.r, false), channel(src.g, dst.g, false),
              channel(src.b, dst.b, false), channel(src.a, dst.a, true));
}

// The reference pixel: every decision taken from the state at run time.
inline void PixelReference(const RasterState& s, const Fragment& f, uint32_t* cp, uint32_t* dp) {
  bool zTest = s.zEnable && s.depth;
  if (zTest && !DepthPass(s.zFunc, f.depth, *dp)) return;
  Rgba c = StageGeneric(s, f);
  if (!FinishColor(s, f, c)) return;
  if (zTest && s.zWrite) *dp = f.depth;
  *cp = BlendGeneric(s, c, *cp);
}

// --- triangle set-up ---

constexpr int kAttrs = 10;  // r g b a sr sg sb u v z
constexpr int kAttrSpecular = 4;
constexpr int kAttrU = 7;
constexpr int kAttrZ = 9;

inline int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  int64_t q = n / d;
  if ((n % d) != 0 && n < 0) --q;
  return q;
}
inline int64_t CeilDiv(int64_t n, int64_t d) {
  return -FloorDiv(-n, d);
}

// Rounds half away from zero, as llround does, without the library call.
PENDARO_HOT int64_t RoundToInt64(double x) {
  return static_cast<int64_t>(x < 0.0 ? x - 0.5 : x + 0.5);
}

inline int64_t ToFixed(double v, double scale, double limit) {
  double x = v * scale;
  if (!(x > -limit)) x = -limit;  // also catches NaN
  if (x > limit) x = limit;
  return RoundToInt64(x);
}

inline int64_t SafeFloor(double v) {
  constexpr double kLimit = 4.0e15;
  if (!(v > -kLimit)) return static_cast<int64_t>(-kLimit);
  if (v > kLimit) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(std::floor(v));
}

PENDARO_HOT uint32_t ClampChannel(int64_t fixed) {
  int64_t v = fixed >> 16;
  return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
inline uint32_t ClampChannelF(double v) {
  return v <= 0.0 ? 0u : (v >= 255.0 ? 255u : static_cast<uint32_t>(v));
}
PENDARO_HOT uint32_t DepthFromFixed(int64_t z) {
  if (z < 0) return 0;
  if (z >= static_cast<int64_t>(kDepthScale)) return kDepthMax;
  return static_cast<uint32_t>(z >> 8);
}
inline uint32_t DepthFromDouble(double z) {
  return DepthFromFixed(ToFixed(z, kDepthScale, 8.0e18));
}

// Writes a row's kept clear before its depth is read or written.
PENDARO_HOT void ReadyDepthRow(const RasterState& s, int y) {
  if (!s.depthRows) return;
  DepthRow& row = s.depthRows[y];
  if (!row.pending) return;
  uint32_t* at = s.depth + static_cast<std::ptrdiff_t>(y) * s.pitch;
  std::fill(at, at + s.pitch, row.value);
  row.pending = false;
}

struct Edge {
  int64_t dx, dy;     // Q - P in 1/16 pixel
  int64_t px, py;     // P
  int64_t threshold;  // 0 on top and left edges, 1 elsewhere
  // E(x, y) = dx * (16y - py) - dy * (16x - px); inside when E >= threshold.
  int64_t RowConstant(int y) const { return dx * (kSubPixel * int64_t{y} - py) + dy * px; }
  int64_t XStep() const { return -dy * kSubPixel; }
};

struct Triangle {
  Edge edges[3];
  int x0, y0, x1, y1;     // inclusive pixel bounds, clipped
  int rowFirst, rowLast;  // the rows drawn: the bounds within the state's band
  bool perspective;
  // Affine: fixed-point attributes at (x0, y0) and their per-pixel steps.
  int64_t base[kAttrs], stepX[kAttrs], stepY[kAttrs];
  // Perspective: value = c + b * y + a * x of attr * rhw (z: plain) and of rhw itself.
  double pa[kAttrs + 1], pb[kAttrs + 1], pc[kAttrs + 1];
};

// The pixels of an upright rectangle drawn as two triangles: one span, the same on every row.
struct RectSpan {
  int lo, hi, first, last;
};

// Builds the set-up; false when nothing can be covered.
bool SetupTriangle(const RasterState& s, const RasterVertex* v0, const RasterVertex* v1,
                   const RasterVertex* v2, Triangle& t);

PENDARO_HOT void AffineFragment(const RasterState& s, const int64_t* a, Fragment& f) {
  f.r = ClampChannel(a[0]);
  f.g = ClampChannel(a[1]);
  f.b = ClampChannel(a[2]);
  f.a = ClampChannel(a[3]);
  f.sr = ClampChannel(a[4]);
  f.sg = ClampChannel(a[5]);
  f.sb = ClampChannel(a[6]);
  f.tu = a[7] >> 16;
  f.tv = a[8] >> 16;
  f.depth = DepthFromFixed(a[kAttrZ]);
  f.z = s.fog ? static_cast<double>(a[kAttrZ]) / kDepthScale : 0.0;
}

// Perspective fragment from the rows' constant parts; false where rhw is not positive.
PENDARO_HOT bool PerspectiveFragment(const Triangle& t, const double* row, int x, Fragment& f) {
  double q = row[kAttrs] + t.pa[kAttrs] * x;
  if (!(q > 0.0)) return false;
  double w = 1.0 / q;
  auto at = [&](int k) { return (row[k] + t.pa[k] * x) * w; };
  f.r = ClampChannelF(at(0));
  f.g = ClampChannelF(at(1));
  f.b = ClampChannelF(at(2));
  f.a = ClampChannelF(at(3));
  f.sr = ClampChannelF(at(4));
  f.sg = ClampChannelF(at(5));
  f.sb = ClampChannelF(at(6));
  f.tu = SafeFloor(at(7));
  f.tv = SafeFloor(at(8));
  f.z = row[kAttrZ] + t.pa[kAttrZ] * x;
  f.depth = DepthFromDouble(f.z);
  return true;
}

// The span of row y: [lo, hi] inside all three edges and the bounds.
// Walks the three edges down the rows: each bound is a floor division kept as quotient and
// remainder, so a row costs additions instead of divisions. Gives exactly the spans of the
// per-pixel edge test.
class RowWalker {
 public:
  RowWalker() = default;
  RowWalker(const Triangle& t, int y) : x0_(t.x0), x1_(t.x1) {
    for (int i = 0; i < 3; ++i) {
      const Edge& e = t.edges[i];
      Bound& b = bounds_[i];
      int64_t c = e.RowConstant(y);
      int64_t step = e.XStep();
      // Rows advance the edge constant by 16 dx.
      int64_t rowStep = e.dx * kSubPixel;
      if (step > 0) {
        b.kind = Bound::kLow;
        b.divisor = step;
        Start(b, e.threshold - c, -rowStep);
      } else if (step < 0) {
        b.kind = Bound::kHigh;
        b.divisor = -step;
        Start(b, c - e.threshold, rowStep);
      } else {
        b.kind = Bound::kFlat;
        b.remainder = c - e.threshold;  // inside while >= 0
        b.stepRemainder = rowStep;
      }
    }
  }

  // The span of the current row; then moves to the next row.
  bool Next(int& lo, int& hi) {
    int64_t l = x0_, h = x1_;
    bool any = true;
    for (Bound& b : bounds_) {
      switch (b.kind) {
        case Bound::kLow:
          l = std::max(l, b.quotient + (b.remainder != 0 ? 1 : 0));
          break;
        case Bound::kHigh:
          h = std::min(h, b.quotient);
          break;
        case Bound::kFlat:
          if (b.remainder < 0) any = false;
          break;
      }
      Advance(b);
    }
    if (!any || l > h) return false;
    lo = static_cast<int>(l);
    hi = static_cast<int>(h);
    return true;
  }

 private:
  struct Bound {
    enum Kind : uint8_t { kLow, kHigh, kFlat } kind = kFlat;
    int64_t divisor = 1;
    int64_t quotient = 0, remainder = 0;  // numerator = quotient * divisor + remainder
    int64_t stepQuotient = 0, stepRemainder = 0;
  };
  static void Start(Bound& b, int64_t numerator, int64_t step) {
    b.quotient = FloorDiv(numerator, b.divisor);
    b.remainder = numerator - b.quotient * b.divisor;
    b.stepQuotient = FloorDiv(step, b.divisor);
    b.stepRemainder = step - b.stepQuotient * b.divisor;
  }
  static void Advance(Bound& b) {
    if (b.kind == Bound::kFlat) {
      b.remainder += b.stepRemainder;
      return;
    }
    b.quotient += b.stepQuotient;
    b.remainder += b.stepRemainder;
    if (b.remainder >= b.divisor) {
      b.remainder -= b.divisor;
      ++b.quotient;
    }
  }
  int64_t x0_ = 0, x1_ = -1;
  Bound bounds_[3];
};

// The per-pixel path, for the states the vector spans leave out (none the graphics library
// sets for 2D): the reference pixel on the row walker's spans.
void RasterizePixels(const RasterState& s, const Triangle& t);

// The vector span loops of one blend mode: by texture (none, modulated), depth test and write,
// and for triangles whether in perspective; for pairs fused into one, affine only.
using RasterFn = void (*)(const RasterState&, const Triangle&);
using PairFn = void (*)(const RasterState&, const Triangle&, const Triangle*, const RectSpan*);
struct BlendSpans {
  RasterFn triangle[2][2][2][2];  // [tex][zTest][zWrite][perspective]
  PairFn pair[2][2][2];           // [tex][zTest][zWrite]
};
extern const BlendSpans kSpansOff, kSpansOneOne, kSpansSrcAlphaOne, kSpansSrcAlphaInv,
    kSpansInvSrcAlphaOne, kSpansRevSubOneOne;

// On x86-64 the span loops are also built for AVX2 (raster_spans_avx2_*.cpp), used when the
// processor has it: the same values, sprite spans eight pixels at a time and perspective ones
// four pixels' doubles to a register. GCC only: those files take the instruction set by a
// pragma, which leaves the rest of the program untouched.
#if !defined(PENDARO_PLAIN_RASTER) && defined(__x86_64__) && defined(__SSE2__) && \
    defined(__GNUC__) && !defined(__clang__)
#define PENDARO_RASTER_AVX2 1
extern const BlendSpans kSpansOffAvx2, kSpansOneOneAvx2, kSpansSrcAlphaOneAvx2,
    kSpansSrcAlphaInvAvx2, kSpansInvSrcAlphaOneAvx2, kSpansRevSubOneOneAvx2;
#endif

}  // namespace d3d8::raster
