// Triangle set-up, span loops and the pixel stage of the software device.
#include "platform/d3d8/rasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/d3d8/simd.h"

namespace d3d8 {

const char* RasterSimdName() {
  return simd::kName;
}

namespace {

#define PENDARO_HOT [[gnu::always_inline]] inline
// For lambdas, whose attributes go after the parameter list.
#define PENDARO_HOT_LAMBDA __attribute__((always_inline))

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

// Which attributes a state reads: colours always; specular when added or named by a stage
// argument; texture coordinates with a texture; z with depth or fog. The others are left at 0.
struct AttrUse {
  bool specular, texture, z;
};
AttrUse UsedAttrs(const RasterState& s) {
  auto names = [](uint32_t arg) { return (arg & 0xFu) == kTaSpecular; };
  bool stageSpecular =
      names(s.colorArg1) || names(s.colorArg2) || names(s.alphaArg1) || names(s.alphaArg2);
  return {s.specular || stageSpecular, s.texture.texels != nullptr,
          (s.zEnable && s.depth) || s.fog};
}
bool AttrUsed(const AttrUse& use, int k) {
  if (k >= kAttrSpecular && k < kAttrU) return use.specular;
  if (k == kAttrU || k == kAttrU + 1) return use.texture;
  if (k == kAttrZ) return use.z;
  return true;
}

// Builds the set-up; false when nothing can be covered.
bool SetupTriangle(const RasterState& s, const RasterVertex* v0, const RasterVertex* v1,
                   const RasterVertex* v2, Triangle& t) {
  const RasterVertex* v[3] = {v0, v1, v2};
  int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    X[i] = RoundToInt64(static_cast<double>(v[i]->x) * kSubPixel);
    Y[i] = RoundToInt64(static_cast<double>(v[i]->y) * kSubPixel);
  }
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (area == 0) return false;
  if (area < 0) {
    std::swap(v[1], v[2]);
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    area = -area;
  }
  int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
  int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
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
    a[7] = static_cast<double>(v[i]->u) * texW;
    a[8] = static_cast<double>(v[i]->v) * texH;
    a[kAttrZ] = v[i]->z;
    rhw[i] = v[i]->rhw;
  }
  t.perspective = !(rhw[0] == rhw[1] && rhw[1] == rhw[2]);

  double x0 = X[0] / double{kSubPixel}, y0 = Y[0] / double{kSubPixel};
  double ex1 = X[1] / double{kSubPixel} - x0, ey1 = Y[1] / double{kSubPixel} - y0;
  double ex2 = X[2] / double{kSubPixel} - x0, ey2 = Y[2] / double{kSubPixel} - y0;
  double inv = 1.0 / (ex1 * ey2 - ex2 * ey1);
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
        plane(attr[0][k], attr[1][k], attr[2][k], t.pa[k], t.pb[k], t.pc[k]);
      } else {
        plane(attr[0][k] * rhw[0], attr[1][k] * rhw[1], attr[2][k] * rhw[2], t.pa[k], t.pb[k],
              t.pc[k]);
      }
    }
    plane(rhw[0], rhw[1], rhw[2], t.pa[kAttrs], t.pb[kAttrs], t.pc[kAttrs]);
  }
  return true;
}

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

// --- vector spans ---
// Four pixels at a time for the library's common states (no texture or a modulated, wrapped
// one; the blends with fixed factors), with exactly the integer formulas of the scalar pixel
// stage. Fog and the alpha test, when on, run per pixel on the four results.

using simd::Ch;
using simd::D2;
using simd::I4;
using simd::Px;

PENDARO_HOT Px Modulate(Px t, Px d) {
  return simd::Narrow(simd::Mul255(simd::Lo(t), simd::Lo(d)),
                      simd::Mul255(simd::Hi(t), simd::Hi(d)));
}

template <int Blend>
PENDARO_HOT Px BlendPx(Px c, Px d) {
  using namespace simd;
  if constexpr (Blend == kBlendOff) {
    return c;
  } else if constexpr (Blend == kBlendOneOne) {
    return AddSat(c, d);
  } else if constexpr (Blend == kBlendRevSubOneOne) {
    return SubSat(d, c);
  } else {
    Ch cl = Lo(c), ch = Hi(c);
    Ch al = Alpha(cl), ah = Alpha(ch);
    if constexpr (Blend == kBlendSrcAlphaOne) {
      return AddSat(Narrow(Mul255(cl, al), Mul255(ch, ah)), d);
    } else if constexpr (Blend == kBlendInvSrcAlphaOne) {
      return AddSat(Narrow(Mul255(cl, Inverse(al)), Mul255(ch, Inverse(ah))), d);
    } else {  // kBlendSrcAlphaInv: the sum never passes 255
      return Narrow(Add(Mul255(cl, al), Mul255(Lo(d), Inverse(al))),
                    Add(Mul255(ch, ah), Mul255(Hi(d), Inverse(ah))));
    }
  }
}

// What a blend makes of four source pixels before reading the destination: 0 blend them,
// 1 leave the destination as it is (clear or keyed texels), 2 write them as they are.
template <int Blend>
PENDARO_HOT int BlendShortcut(Px c) {
  using namespace simd;
  if constexpr (Blend == kBlendOneOne || Blend == kBlendRevSubOneOne) {
    return AllZero(c) ? 1 : 0;
  } else if constexpr (Blend == kBlendSrcAlphaOne) {
    return AlphasZero(c) ? 1 : 0;
  } else if constexpr (Blend == kBlendInvSrcAlphaOne) {
    return AlphasFull(c) ? 1 : 0;
  } else if constexpr (Blend == kBlendSrcAlphaInv) {
    return AlphasZero(c) ? 1 : (AlphasFull(c) ? 2 : 0);
  } else {
    return 2;
  }
}

PENDARO_HOT I4 MaskFromBits(int bits) {
  return simd::SetI4(-(bits & 1), -((bits >> 1) & 1), -((bits >> 2) & 1), -((bits >> 3) & 1));
}

PENDARO_HOT I4 DepthPass4(uint32_t func, I4 z, I4 stored) {
  using namespace simd;
  // Depths are 24-bit, so signed lanes compare them correctly.
  switch (func) {
    case kCmpNever:
      return SplatI4(0);
    case kCmpLess:
      return CmpLt(z, stored);
    case kCmpEqual:
      return CmpEq(z, stored);
    case kCmpLessEqual:
      return Not(CmpGt(z, stored));
    case kCmpGreater:
      return CmpGt(z, stored);
    case kCmpNotEqual:
      return Not(CmpEq(z, stored));
    case kCmpGreaterEqual:
      return Not(CmpLt(z, stored));
    default:
      return SplatI4(-1);
  }
}

// Fog and the alpha test on four coloured pixels, one by one.
PENDARO_HOT void SlowTail(const RasterState& s, const double* z, Px& c, int& live) {
  uint32_t w[4];
  for (int i = 0; i < 4; ++i) {
    Rgba px = Unpack(simd::PxLane(c, i));
    if (!FogAndAlphaTest(s, z[i], px)) live &= ~(1 << i);
    w[i] = Pack(px.r, px.g, px.b, px.a);
  }
  c = simd::SetPx(w[0], w[1], w[2], w[3]);
}

// The end of the pixel stage for four coloured pixels: depth test and write, blend, store.
// `live` has a bit per pixel still drawn; Masked false promises all four.
template <int Blend, bool ZTest, bool ZWrite, bool Masked>
PENDARO_HOT void WriteGroup(const RasterState& s, Px c, int live, I4 depth, uint32_t* cp,
                            uint32_t* dp) {
  using namespace simd;
  I4 mask = Masked ? MaskFromBits(live) : SplatI4(-1);
  if constexpr (ZTest || ZWrite) {
    I4 stored = LoadI4(dp);
    if constexpr (ZTest) mask = And(mask, DepthPass4(s.zFunc, depth, stored));
    if constexpr (ZWrite) StoreI4(dp, Select(mask, depth, stored));
  }
  constexpr bool kMasked = Masked || ZTest;
  if constexpr (kMasked) {
    live = MaskBits(mask);
    if (live == 0) return;
  }
  int shortcut = BlendShortcut<Blend>(c);
  if (shortcut == 1) return;
  if (shortcut == 2 && (!kMasked || live == 15)) {
    StorePx(cp, c);
    return;
  }
  Px d = LoadPx(cp);
  Px out = shortcut == 2 ? c : BlendPx<Blend>(c, d);
  if constexpr (kMasked) out = Select(mask, out, d);
  StorePx(cp, out);
}

// Runs `group(colour, depth, live)` over `count` pixels, four at a time; `live` has a bit for
// each of the four to draw. A last group of one to three pixels is drawn in place, the others
// written back unchanged, when the row (`room` pixels from the first) holds all four; at the
// end of the row it goes through copies, so nothing past the row is read or written.
template <bool Depth, typename Group>
PENDARO_HOT void ForGroups(int count, int room, uint32_t* cp, uint32_t* dp, Group&& group) {
  for (; count >= 4; count -= 4, room -= 4) {
    group(cp, dp, 15);
    cp += 4;
    if constexpr (Depth) dp += 4;
  }
  if (count <= 0) return;
  const int live = (1 << count) - 1;
  if (room >= 4) {
    group(cp, dp, live);
    return;
  }
  uint32_t c4[4] = {}, d4[4] = {};
  const size_t bytes = static_cast<size_t>(count) * 4;
  std::memcpy(c4, cp, bytes);
  if constexpr (Depth) std::memcpy(d4, dp, bytes);
  group(c4, d4, live);
  std::memcpy(cp, c4, bytes);
  if constexpr (Depth) std::memcpy(dp, d4, bytes);
}

PENDARO_HOT int32_t ToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Lanes B, G, R, A of the fixed-point colour attributes (a[0..3] = r g b a, a[4..6] = specular).
PENDARO_HOT I4 ColorLanes(const int64_t* a, int first, bool withAlpha) {
  return simd::SetI4(ToInt32(a[first + 2]), ToInt32(a[first + 1]), ToInt32(a[first]),
                     withAlpha ? ToInt32(a[first + 3]) : 0);
}

// How a span's colours and texels are had, chosen per row so the group loop carries no tests.
constexpr int kDiffuseVarying = 0, kDiffuseConst = 1, kDiffuseWhite = 2, kDiffuseKinds = 3;
constexpr int kSpecularNone = 0, kSpecularConst = 1, kSpecularVarying = 2, kSpecularKinds = 3;
constexpr int kFetchRun = 0;  // one texel per pixel along a texel row: four texels in one load
constexpr int kFetchRow = 1;  // one texel row, power-of-two width
constexpr int kFetchAny = 2, kFetchKinds = 3;

// Four colours stepping in 16.16 fixed point, one I4 per pixel.
struct ColorSteps {
  I4 p[4], step4;
  PENDARO_HOT ColorSteps(const int64_t* a, const int64_t* stepX, int first, bool withAlpha) {
    using namespace simd;
    I4 step = ColorLanes(stepX, first, withAlpha);
    p[0] = ColorLanes(a, first, withAlpha);
    p[1] = Add(p[0], step);
    p[2] = Add(p[1], step);
    p[3] = Add(p[2], step);
    step4 = Add(Add(step, step), Add(step, step));
  }
  PENDARO_HOT Px Take() {
    using namespace simd;
    Px out = FixedToPx(p[0], p[1], p[2], p[3]);
    for (I4& x : p) x = Add(x, step4);
    return out;
  }
};

// The pixels of an upright rectangle drawn as two triangles: one span, the same on every row.
struct RectSpan {
  int lo, hi, first, last;
};

// The spans of one triangle, or of two sharing an edge whose attributes lie on one plane (the
// two halves of a quad): on each row their spans meet and are drawn as one; an upright
// rectangle needs no edge walk at all.
class PairRows {
 public:
  PairRows(const Triangle& a, const Triangle* b, const RectSpan* rect) : a_(a), b_(b), rect_(rect) {
    if (rect) {
      first_ = rect->first, last_ = rect->last;
      return;
    }
    walkA_ = RowWalker(a, a.rowFirst);
    if (b) walkB_ = RowWalker(*b, b->rowFirst);
    first_ = b ? std::min(a.rowFirst, b->rowFirst) : a.rowFirst;
    last_ = b ? std::max(a.rowLast, b->rowLast) : a.rowLast;
  }
  int First() const { return first_; }
  int Last() const { return last_; }
  // The spans of row y (called for each row in turn): none, one, or two to draw in order.
  PENDARO_HOT int Next(int y, int* lo, int* hi) {
    if (rect_) {
      lo[0] = rect_->lo, hi[0] = rect_->hi;
      return 1;
    }
    int n = 0;
    if (y >= a_.rowFirst && y <= a_.rowLast && walkA_.Next(lo[0], hi[0])) n = 1;
    if (b_ && y >= b_->rowFirst && y <= b_->rowLast && walkB_.Next(lo[n], hi[n])) {
      if (n == 1 && hi[0] + 1 == lo[1]) {
        hi[0] = hi[1];
      } else if (n == 1 && hi[1] + 1 == lo[0]) {
        lo[0] = lo[1];
      } else {
        ++n;
      }
    }
    return n;
  }

 private:
  const Triangle& a_;
  const Triangle* b_;
  const RectSpan* rect_;
  RowWalker walkA_, walkB_;
  int first_, last_;
};

// An affine triangle (or fused pair) in four-pixel groups. The kinds are fixed for the whole
// triangle, so the constants stay in registers and a row costs its edge walk and a few start
// values. The values come from `t` alone: the pair's second triangle only adds its rows.
template <int Tex, int Blend, bool ZTest, bool ZWrite, int Diffuse, int Specular, int Fetch>
void AffineTriangle(const RasterState& s, const Triangle& t, const Triangle* second,
                    const RectSpan* rect) {
  using namespace simd;
  constexpr bool kDepth = ZTest || ZWrite;
  const RasterTexture& tex = s.texture;
  const int width = tex.width;
  const int64_t wMask = width - 1;
  const int64_t tuStep = t.stepX[kAttrU], tvStep = t.stepX[kAttrU + 1], zStep = t.stepX[kAttrZ];
  // Constant colours come from the base: their slopes are zero.
  const I4 diffuseBase = ColorLanes(t.base, 0, true);
  const I4 specularBase = ColorLanes(t.base, kAttrSpecular, false);
  const Px diffuseConst = FixedToPx(diffuseBase, diffuseBase, diffuseBase, diffuseBase);
  const Px specularConst = FixedToPx(specularBase, specularBase, specularBase, specularBase);
  PairRows rows(t, second, rect);
  int64_t rowAttr[kAttrs];
  for (int k = 0; k < kAttrs; ++k) rowAttr[k] = t.base[k] + t.stepY[k] * (rows.First() - t.y0);
  // The attributes a span reads: colours and specular when they vary, texels, depth.
  auto needed = [](int k) {
    if (k < kAttrSpecular) return Diffuse == kDiffuseVarying;
    if (k < kAttrU) return Specular == kSpecularVarying;
    if (k < kAttrZ) return Tex == kTexModulate;
    return kDepth;
  };
  auto span = [&](int y, int lo, int hi) PENDARO_HOT_LAMBDA {
    int64_t a[kAttrs];
    for (int k = 0; k < kAttrs; ++k) a[k] = needed(k) ? rowAttr[k] + t.stepX[k] * (lo - t.x0) : 0;
    uint32_t* cp = s.color + static_cast<std::ptrdiff_t>(y) * s.pitch + lo;
    uint32_t* dp = nullptr;
    if constexpr (kDepth) {
      ReadyDepthRow(s, y);
      dp = s.depth + static_cast<std::ptrdiff_t>(y) * s.pitch + lo;
    }
    ColorSteps diffuse(a, t.stepX, 0, true);
    ColorSteps specular(a, t.stepX, kAttrSpecular, false);
    int64_t tu = a[kAttrU], tv = a[kAttrU + 1], z = a[kAttrZ];
    const uint32_t* texRow = nullptr;
    int64_t runU = 0;
    if constexpr (Tex == kTexModulate && Fetch != kFetchAny) {
      texRow = tex.texels + WrapCoord(tv >> 16, tex.height) * width;
      runU = WrapCoord(tu >> 16, width);
    }
    const int count = hi - lo + 1;
    const uint32_t* run = texRow + runU;
    auto group = [&](uint32_t* c4, uint32_t* d4, int live, auto straightTag) PENDARO_HOT_LAMBDA {
      constexpr bool kStraight = decltype(straightTag)::value;
      Px c;
      if constexpr (Diffuse == kDiffuseVarying) {
        c = diffuse.Take();
      } else {
        c = diffuseConst;
      }
      if constexpr (Tex == kTexModulate) {
        Px texels;
        if constexpr (Fetch == kFetchRun) {
          // Consecutive texels; a run that wraps round the row end is read texel by texel.
          if (kStraight) {
            texels = LoadPx(run);
            run += 4;
          } else if (runU + 3 < width) {
            texels = LoadPx(texRow + runU);
          } else {
            auto at = [&](int64_t u) { return texRow[u >= width ? u - width : u]; };
            texels = SetPx(at(runU), at(runU + 1), at(runU + 2), at(runU + 3));
          }
          if (!kStraight) {
            runU += 4;
            if (runU >= width) runU -= width;
          }
        } else if constexpr (Fetch == kFetchRow) {
          texels = SetPx(texRow[(tu >> 16) & wMask], texRow[((tu + tuStep) >> 16) & wMask],
                         texRow[((tu + 2 * tuStep) >> 16) & wMask],
                         texRow[((tu + 3 * tuStep) >> 16) & wMask]);
          tu += 4 * tuStep;
        } else {
          texels = SetPx(SampleWrap(tex, tu >> 16, tv >> 16),
                         SampleWrap(tex, (tu + tuStep) >> 16, (tv + tvStep) >> 16),
                         SampleWrap(tex, (tu + 2 * tuStep) >> 16, (tv + 2 * tvStep) >> 16),
                         SampleWrap(tex, (tu + 3 * tuStep) >> 16, (tv + 3 * tvStep) >> 16));
          tu += 4 * tuStep;
          tv += 4 * tvStep;
        }
        c = Diffuse == kDiffuseWhite ? texels : Modulate(texels, c);  // x 255 / 255 is x
      }
      if constexpr (Specular == kSpecularConst) {
        c = AddSat(c, specularConst);
      } else if constexpr (Specular == kSpecularVarying) {
        c = AddSat(c, specular.Take());
      }
      I4 depth = SplatI4(0);
      if constexpr (kDepth) {
        depth = SetI4(static_cast<int32_t>(DepthFromFixed(z)),
                      static_cast<int32_t>(DepthFromFixed(z + zStep)),
                      static_cast<int32_t>(DepthFromFixed(z + 2 * zStep)),
                      static_cast<int32_t>(DepthFromFixed(z + 3 * zStep)));
      }
      if (live == 15) {
        WriteGroup<Blend, ZTest, ZWrite, false>(s, c, 15, depth, c4, d4);
      } else {
        WriteGroup<Blend, ZTest, ZWrite, true>(s, c, live, depth, c4, d4);
      }
      z += 4 * zStep;
    };
    auto wrapping = [&](uint32_t* c4, uint32_t* d4, int live)
                        PENDARO_HOT_LAMBDA { group(c4, d4, live, std::false_type{}); };
    if constexpr (Fetch == kFetchRun) {
      // Whole groups inside the texel row go by pointer; the group that reaches round the row
      // end reads texel by texel.
      int left = count, room = s.pitch - lo;
      while (left > 0) {
        int inside = static_cast<int>(std::min<int64_t>(left, width - runU)) & ~3;
        int n = inside > 0 ? inside : std::min(left, 4);
        if (inside > 0) {
          run = texRow + runU;
          ForGroups<kDepth>(n, room, cp, dp,
                            [&](uint32_t* c4, uint32_t* d4, int live)
                                PENDARO_HOT_LAMBDA { group(c4, d4, live, std::true_type{}); });
          runU += n;
          if (runU >= width) runU -= width;
        } else {
          ForGroups<kDepth>(n, room, cp, dp, wrapping);
        }
        left -= n, room -= n, cp += n;
      }
    } else {
      ForGroups<kDepth>(count, s.pitch - lo, cp, dp, wrapping);
    }
  };
  for (int y = rows.First(); y <= rows.Last(); ++y) {
    int lo[2], hi[2];
    int n = rows.Next(y, lo, hi);
    for (int i = 0; i < n; ++i) span(y, lo[i], hi[i]);
    for (int k = 0; k < kAttrs; ++k) {
      if (needed(k)) rowAttr[k] += t.stepY[k];
    }
  }
}

using RasterFn = void (*)(const RasterState&, const Triangle&);
using AffineFn = void (*)(const RasterState&, const Triangle&, const Triangle*, const RectSpan*);

template <int Tex, int Blend, bool ZTest, bool ZWrite>
struct AffineTriangles {
  // [fetch][diffuse][specular]
  template <int I>
  static constexpr AffineFn Entry() {
    constexpr int fetch = I / (kDiffuseKinds * kSpecularKinds);
    constexpr int diffuse = (I / kSpecularKinds) % kDiffuseKinds;
    constexpr int specular = I % kSpecularKinds;
    // Only the combinations 2D drawing meets get their own loop; the others take a more
    // general one, which gives the same pixels (unused specular attributes are zero).
    // Untextured spans have no texels and no white shortcut; depth spans, rare in 2D, take
    // varying colours and specular.
    constexpr bool kDepth = ZTest || ZWrite;
    constexpr int f = Tex == kTexModulate && !kDepth ? fetch : kFetchAny;
    constexpr bool general = kDepth || specular == kSpecularVarying ||
                             (diffuse == kDiffuseVarying && specular != kSpecularNone);
    constexpr int d =
        general ? kDiffuseVarying
                : (Tex != kTexModulate && diffuse == kDiffuseWhite ? kDiffuseConst : diffuse);
    constexpr int sp = kDepth
                           ? kSpecularVarying
                           : (general && specular != kSpecularNone ? kSpecularVarying : specular);
    return &AffineTriangle<Tex, Blend, ZTest, ZWrite, d, sp, f>;
  }
  template <int... I>
  static constexpr auto Make(std::integer_sequence<int, I...>) {
    return std::array<AffineFn, sizeof...(I)>{Entry<I>()...};
  }
  static constexpr auto kTable =
      Make(std::make_integer_sequence<int, kFetchKinds * kDiffuseKinds * kSpecularKinds>{});
};

// The kinds of an affine triangle in the vector spans.
template <int Tex, int Blend, bool ZTest, bool ZWrite>
void AffineVector(const RasterState& s, const Triangle& t, const Triangle* second,
                  const RectSpan* rect) {
  auto flat = [&](int first, int n) {
    for (int k = first; k < first + n; ++k) {
      if (t.stepX[k] != 0 || t.stepY[k] != 0) return false;
    }
    return true;
  };
  int fetch = kFetchAny;
  if (Tex == kTexModulate && t.stepX[kAttrU + 1] == 0) {
    const RasterTexture& tex = s.texture;
    if (t.stepX[kAttrU] == 65536 && tex.width >= 4) {
      fetch = kFetchRun;
    } else if ((tex.width & (tex.width - 1)) == 0) {
      fetch = kFetchRow;
    }
  }
  int diffuse = kDiffuseVarying;
  if (flat(0, 4)) {
    bool white = true;
    for (int k = 0; k < 4; ++k) white = white && ClampChannel(t.base[k]) == 255;
    diffuse = white ? kDiffuseWhite : kDiffuseConst;
  }
  int specular = kSpecularNone;
  if (s.specular) {
    specular = kSpecularVarying;
    if (flat(kAttrSpecular, 3)) {
      bool black = true;
      for (int k = kAttrSpecular; k < kAttrSpecular + 3; ++k) {
        black = black && ClampChannel(t.base[k]) == 0;
      }
      specular = black ? kSpecularNone : kSpecularConst;
    }
  }
  // Varying specular comes with varying colours.
  if (specular == kSpecularVarying) diffuse = kDiffuseVarying;
  AffineTriangles<Tex, Blend, ZTest, ZWrite>::kTable[(fetch * kDiffuseKinds + diffuse) *
                                                         kSpecularKinds +
                                                     specular](s, t, second, rect);
}

// A perspective triangle in four-pixel groups: the same expressions as PerspectiveFragment, two
// pixels per operation.
template <int Tex, int Blend, bool ZTest, bool ZWrite>
void PerspectiveTriangle(const RasterState& s, const Triangle& t) {
  using namespace simd;
  constexpr bool kDepth = ZTest || ZWrite;
  const bool slow = s.fog || s.alphaTest;
  const bool needZ = kDepth || s.fog;
  D2 slope[kAttrs + 1];
  for (int k = 0; k <= kAttrs; ++k) slope[k] = SplatD2(t.pa[k]);
  const D2 one = SplatD2(1.0), zero = SplatD2(0.0), top = SplatD2(255.0);
  const RasterTexture& tex = s.texture;
  const bool pow2 =
      tex.width > 0 && (tex.width & (tex.width - 1)) == 0 && (tex.height & (tex.height - 1)) == 0;
  int widthShift = 0;
  while (pow2 && (1 << widthShift) < tex.width) ++widthShift;
  const I4 wMask = SplatI4(tex.width - 1), hMask = SplatI4(tex.height - 1);
  RowWalker rows(t, t.rowFirst);
  for (int y = t.rowFirst; y <= t.rowLast; ++y) {
    int lo, hi;
    if (!rows.Next(lo, hi)) continue;
    uint32_t* cp = s.color + static_cast<std::ptrdiff_t>(y) * s.pitch + lo;
    uint32_t* dp = nullptr;
    if constexpr (kDepth) {
      ReadyDepthRow(s, y);
      dp = s.depth + static_cast<std::ptrdiff_t>(y) * s.pitch + lo;
    }
    D2 rowAt[kAttrs + 1];
    for (int k = 0; k <= kAttrs; ++k) rowAt[k] = SplatD2(t.pc[k] + t.pb[k] * y);
    int x = lo;
    auto group = [&](uint32_t* c4, uint32_t* d4, int live, auto slowTag) PENDARO_HOT_LAMBDA {
      const D2 x01 = SetD2(x, x + 1.0), x23 = SetD2(x + 2.0, x + 3.0);
      x += 4;
      auto plane = [&](int k, D2 xv) { return Add(rowAt[k], Mul(slope[k], xv)); };
      D2 q01 = plane(kAttrs, x01), q23 = plane(kAttrs, x23);
      live &= PositiveBits(q01) | PositiveBits(q23) << 2;
      if (live == 0) return;
      D2 w01 = Div(one, q01), w23 = Div(one, q23);
      auto channel = [&](int k) {
        return Trunc(Clamp(Mul(plane(k, x01), w01), zero, top),
                     Clamp(Mul(plane(k, x23), w23), zero, top));
      };
      Px c = ChannelsToPx(channel(2), channel(1), channel(0), channel(3));
      if constexpr (Tex == kTexModulate) {
        D2 u01 = Mul(plane(kAttrU, x01), w01), u23 = Mul(plane(kAttrU, x23), w23);
        D2 v01 = Mul(plane(kAttrU + 1, x01), w01), v23 = Mul(plane(kAttrU + 1, x23), w23);
        constexpr double kInt32 = 2147483647.0;
        Px texels;
        if ((WithinBits(u01, kInt32) & WithinBits(u23, kInt32) & WithinBits(v01, kInt32) &
             WithinBits(v23, kInt32)) == 3) {
          I4 iu = Floor(u01, u23), iv = Floor(v01, v23);
          if (pow2) {
            // Power-of-two sides: the wrapped texel addresses in the lanes.
            uint32_t at[4];
            StoreI4(at, Add(ShiftLeft(And(iv, hMask), widthShift), And(iu, wMask)));
            texels =
                SetPx(tex.texels[at[0]], tex.texels[at[1]], tex.texels[at[2]], tex.texels[at[3]]);
          } else {
            uint32_t u[4], v[4];
            StoreI4(u, iu);
            StoreI4(v, iv);
            auto at = [&](int i) {
              return SampleWrap(tex, static_cast<int32_t>(u[i]), static_cast<int32_t>(v[i]));
            };
            texels = SetPx(at(0), at(1), at(2), at(3));
          }
        } else {
          auto at = [&](D2 uu, D2 vv, int i) {
            return SampleWrap(tex, SafeFloor(D2Lane(uu, i)), SafeFloor(D2Lane(vv, i)));
          };
          texels = SetPx(at(u01, v01, 0), at(u01, v01, 1), at(u23, v23, 0), at(u23, v23, 1));
        }
        c = Modulate(texels, c);
      }
      {
        c = AddSat(c, ChannelsToPx(channel(kAttrSpecular + 2), channel(kAttrSpecular + 1),
                                   channel(kAttrSpecular), SplatI4(0)));
      }
      I4 depth = SplatI4(0);
      double zs[4] = {0, 0, 0, 0};
      if (needZ) {
        D2 z01 = plane(kAttrZ, x01), z23 = plane(kAttrZ, x23);
        if constexpr (kDepth) {
          // DepthFromDouble: z * 2^32 rounded half up (below zero everything gives 0), less 8
          // bits, saturated at the 24-bit maximum.
          const D2 scale = SplatD2(kDepthScale), half = SplatD2(0.5), down = SplatD2(1.0 / 256);
          const D2 dmax = SplatD2(static_cast<double>(kDepthMax));
          depth = Trunc(Clamp(Mul(Add(Mul(z01, scale), half), down), zero, dmax),
                        Clamp(Mul(Add(Mul(z23, scale), half), down), zero, dmax));
        }
        zs[0] = D2Lane(z01, 0), zs[1] = D2Lane(z01, 1);
        zs[2] = D2Lane(z23, 0), zs[3] = D2Lane(z23, 1);
      }
      if constexpr (decltype(slowTag)::value) {
        SlowTail(s, zs, c, live);
        WriteGroup<Blend, ZTest, ZWrite, true>(s, c, live, depth, c4, d4);
      } else if (live != 15) {
        WriteGroup<Blend, ZTest, ZWrite, true>(s, c, live, depth, c4, d4);
      } else {
        WriteGroup<Blend, ZTest, ZWrite, false>(s, c, 15, depth, c4, d4);
      }
    };
    const int count = hi - lo + 1;
    const int room = s.pitch - lo;
    if (slow) {
      ForGroups<kDepth>(count, room, cp, dp,
                        [&](uint32_t* c4, uint32_t* d4, int live)
                            PENDARO_HOT_LAMBDA { group(c4, d4, live, std::true_type{}); });
    } else {
      ForGroups<kDepth>(count, room, cp, dp,
                        [&](uint32_t* c4, uint32_t* d4, int live)
                            PENDARO_HOT_LAMBDA { group(c4, d4, live, std::false_type{}); });
    }
  }
}

// The per-pixel path, for the states the vector spans leave out (none the graphics library
// sets for 2D): the reference pixel on the row walker's spans.
void RasterizePixels(const RasterState& s, const Triangle& t) {
  const bool depth = s.zEnable && s.depth;
  RowWalker rows(t, t.rowFirst);
  Fragment f{};
  for (int y = t.rowFirst; y <= t.rowLast; ++y) {
    int lo, hi;
    if (!rows.Next(lo, hi)) continue;
    uint32_t* cp = s.color + static_cast<std::ptrdiff_t>(y) * s.pitch + lo;
    uint32_t* dp = nullptr;
    if (depth) {
      ReadyDepthRow(s, y);
      dp = s.depth + static_cast<std::ptrdiff_t>(y) * s.pitch + lo;
    }
    if (!t.perspective) {
      int64_t a[kAttrs];
      for (int k = 0; k < kAttrs; ++k) {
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

template <int Tex, int Blend, bool ZTest, bool ZWrite, bool Persp>
void RasterizeFast(const RasterState& s, const Triangle& t) {
  if constexpr (Tex == kTexGeneric || Blend == kBlendGeneric) {
    RasterizePixels(s, t);
  } else if constexpr (!Persp) {
    // Fog and the alpha test are for 3D objects; flat 2D with them takes the pixel path.
    if (s.fog || s.alphaTest) {
      RasterizePixels(s, t);
    } else {
      AffineVector<Tex, Blend, ZTest, ZWrite>(s, t, nullptr, nullptr);
    }
  } else {
    // Specular is computed whether added or not: unused, its attributes are zero.
    PerspectiveTriangle<Tex, Blend, ZTest, ZWrite>(s, t);
  }
}

template <int Index>
constexpr RasterFn MakeEntry() {
  constexpr int persp = Index & 1;
  constexpr int zWrite = (Index >> 1) & 1;
  constexpr int zTest = (Index >> 2) & 1;
  constexpr int blend = (Index >> 3) % kBlendModes;
  constexpr int tex = (Index >> 3) / kBlendModes;
  return &RasterizeFast<tex, blend, zTest != 0, zWrite != 0, persp != 0>;
}

constexpr int kTableSize = int{kTexModes} * int{kBlendModes} * 8;

template <int... I>
constexpr auto MakeTable(std::integer_sequence<int, I...>) {
  return std::array<RasterFn, sizeof...(I)>{MakeEntry<I>()...};
}
constexpr auto kRasterTable = MakeTable(std::make_integer_sequence<int, kTableSize>{});

// The vector affine spans by texture, blend and depth, for a fused pair of triangles.
template <int Index>
constexpr AffineFn MakePairEntry() {
  constexpr int zWrite = Index & 1;
  constexpr int zTest = (Index >> 1) & 1;
  constexpr int blend = (Index >> 2) % kBlendGeneric;
  constexpr int tex = (Index >> 2) / kBlendGeneric;
  return &AffineVector<tex, blend, zTest != 0, zWrite != 0>;
}
template <int... I>
constexpr auto MakePairTable(std::integer_sequence<int, I...>) {
  return std::array<AffineFn, sizeof...(I)>{MakePairEntry<I>()...};
}
constexpr auto kPairTable =
    MakePairTable(std::make_integer_sequence<int, int{kTexGeneric} * int{kBlendGeneric} * 4>{});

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
  bool corners = (X[0] == X[1] && Y[0] == Y[2] && X[3] == X[2] && Y[3] == Y[1]) ||
                 (X[0] == X[2] && Y[0] == Y[1] && X[3] == X[1] && Y[3] == Y[2]);
  if (!corners) return false;
  int64_t left = std::min(X[1], X[2]), right = std::max(X[1], X[2]);
  int64_t top = std::min(Y[1], Y[2]), bottom = std::max(Y[1], Y[2]);
  int64_t lo = std::max<int64_t>(CeilDiv(left, kSubPixel), s.clipX0);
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
  bool modulate = s.colorOp == kTopModulate && s.alphaOp == kTopModulate &&
                  (s.colorArg1 & 0xF) == kTaTexture && IsDiffuse(s.colorArg2) &&
                  (s.alphaArg1 & 0xF) == kTaTexture && IsDiffuse(s.alphaArg2);
  if (!modulate) return kTexGeneric;
  if (!s.texture.texels) return kTexNone;
  if (s.addressU != kAddrWrap || s.addressV != kAddrWrap) return kTexGeneric;
  return kTexModulate;
}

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
        if (e.RowConstant(y) + e.XStep() * x < e.threshold) inside = false;
      }
      if (!inside) continue;
      if (!t.perspective) {
        int64_t a[kAttrs];
        for (int k = 0; k < kAttrs; ++k) {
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
  double x, y, z, rhw;
  double a[11];  // attributes times rhw: r g b a sr sg sb u v
};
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

bool Finite(const RasterVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.rhw);
}

bool InsideAll(const RasterVertex& v) {
  return v.x >= -kGuardBand && v.x <= kGuardBand && v.y >= -kGuardBand && v.y <= kGuardBand &&
         v.z >= 0.0f && v.z <= 1.0f;
}

bool Culled(const RasterState& s, const RasterVertex& a, const RasterVertex& b,
            const RasterVertex& c) {
  if (s.cull == kCullNone) return false;
  double area = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
  // Positive area is clockwise on the screen (y grows downwards).
  return s.cull == kCullCw ? area > 0.0 : area < 0.0;
}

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
  for (int i = 1; i + 1 < n; ++i) {
    raster(first, FromClip(poly[cur][i]), FromClip(poly[cur][i + 1]));
  }
}

// Line and point pixels: attributes interpolated in floating point, the reference pixel stage.
void PlotPixel(const RasterState& s, int x, int y, const RasterVertex& v) {
  if (x < s.clipX0 || x >= s.clipX1 || y < s.clipY0 || y >= s.clipY1) return;
  if (y < s.bandY0 || y >= s.bandY1) return;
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

RasterVertex Lerp(const RasterVertex& a, const RasterVertex& b, float k) {
  auto l = [k](float x, float y) { return x + (y - x) * k; };
  return {l(a.x, b.x),   l(a.y, b.y), l(a.z, b.z), l(a.rhw, b.rhw), l(a.r, b.r),
          l(a.g, b.g),   l(a.b, b.b), l(a.a, b.a), l(a.sr, b.sr),   l(a.sg, b.sg),
          l(a.sb, b.sb), l(a.u, b.u), l(a.v, b.v)};
}

}  // namespace

uint32_t DepthFromZ(float z) {
  return DepthFromDouble(z);
}

void ClearDepth(uint32_t* depth, DepthRow* rows, int pitch, int x1, int y1, int x2, int y2,
                uint32_t value) {
  for (int y = y1; y < y2; ++y) {
    uint32_t* row = depth + static_cast<std::ptrdiff_t>(y) * pitch;
    if (rows) {
      DepthRow& r = rows[y];
      if (x1 == 0 && x2 == pitch) {
        r.pending = true;
        r.value = value;
        continue;
      }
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
  int tex = SelectTexMode(state);
  int blend = SelectBlendMode(state);
  bool zTest = state.zEnable && state.depth && state.zFunc != kCmpAlways;
  bool zWrite = state.zEnable && state.depth && state.zWrite;
  ClipAndRaster(state, v0, v1, v2,
                [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
                  Triangle t;
                  if (!SetupTriangle(state, &a, &b, &c, t)) return;
                  int index = ((tex * kBlendModes + blend) << 3) | (zTest ? 4 : 0) |
                              (zWrite ? 2 : 0) | (t.perspective ? 1 : 0);
                  kRasterTable[index](state, t);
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
  int index = ((tex * kBlendGeneric + blend) << 2) | (zTest ? 2 : 0) | (zWrite ? 1 : 0);
  RectSpan rect;
  bool upright = UprightRectangle(state, a0, a1, a2, b1, rect);
  kPairTable[index](state, ta, &tb, upright ? &rect : nullptr);
}

void DrawTriangleReference(const RasterState& state, const RasterVertex& v0, const RasterVertex& v1,
                           const RasterVertex& v2) {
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
  if (len == 0.0) {
    DrawPoint(state, v0);
    return;
  }
  // Pixels whose centre the line passes along its major axis, the first included and the
  // last left out, so connected lines meet without a doubled pixel.
  int64_t first = SafeFloor(std::min(major0, major1) + 0.5);
  int64_t last = SafeFloor(std::max(major0, major1) + 0.5) - 1;
  int64_t lo = xMajor ? state.clipX0 : state.clipY0;
  int64_t hi = (xMajor ? state.clipX1 : state.clipY1) - 1;
  first = std::max(first, lo);
  last = std::min(last, hi);
  for (int64_t m = first; m <= last; ++m) {
    float k = static_cast<float>((static_cast<double>(m) - major0) / len);
    RasterVertex p = Lerp(v0, v1, std::clamp(k, 0.0f, 1.0f));
    int64_t minor = SafeFloor((xMajor ? p.y : p.x) + 0.5);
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
  if (x < state.clipX0 || x >= state.clipX1 || y < state.clipY0 || y >= state.clipY1) return;
  PlotPixel(state, static_cast<int>(x), static_cast<int>(y), v);
}

}  // namespace d3d8
