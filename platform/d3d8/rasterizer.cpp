// Triangle set-up, span loops and the pixel stage of the software device.
#include "platform/d3d8/rasterizer.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace d3d8 {
namespace {

#define PENDARO_HOT [[gnu::always_inline]] inline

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
  kBlendGeneric = 5,
  kBlendModes = 6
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

// Wrap addressing on both axes (the fast path only).
PENDARO_HOT uint32_t SampleWrap(const RasterTexture& t, int64_t tu, int64_t tv) {
  int64_t x, y;
  if ((t.width & (t.width - 1)) == 0) {
    x = tu & (t.width - 1);
  } else {
    x = ((tu % t.width) + t.width) % t.width;
  }
  if ((t.height & (t.height - 1)) == 0) {
    y = tv & (t.height - 1);
  } else {
    y = ((tv % t.height) + t.height) % t.height;
  }
  return t.texels[y * t.width + x];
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

template <int Blend>
PENDARO_HOT uint32_t BlendFast(const RasterState& s, const Rgba& c, uint32_t dstWord) {
  if constexpr (Blend == kBlendOff) {
    return Pack(c.r, c.g, c.b, c.a);
  } else if constexpr (Blend == kBlendGeneric) {
    return BlendGeneric(s, c, dstWord);
  } else {
    Rgba d = Unpack(dstWord);
    uint32_t fs, fd, fsa, fda;
    if constexpr (Blend == kBlendOneOne) {
      return Pack(Sat(c.r + d.r), Sat(c.g + d.g), Sat(c.b + d.b), Sat(c.a + d.a));
    } else if constexpr (Blend == kBlendSrcAlphaOne) {
      fs = c.a, fd = 255, fsa = c.a, fda = 255;
    } else if constexpr (Blend == kBlendSrcAlphaInv) {
      fs = c.a, fd = 255 - c.a, fsa = c.a, fda = 255 - c.a;
    } else {  // kBlendInvSrcAlphaOne
      fs = 255 - c.a, fd = 255, fsa = 255 - c.a, fda = 255;
    }
    return Pack(Sat(Mul255(c.r, fs) + Mul255(d.r, fd)), Sat(Mul255(c.g, fs) + Mul255(d.g, fd)),
                Sat(Mul255(c.b, fs) + Mul255(d.b, fd)), Sat(Mul255(c.a, fsa) + Mul255(d.a, fda)));
  }
}

template <int Tex>
PENDARO_HOT Rgba StageFast(const RasterState& s, const Fragment& f) {
  if constexpr (Tex == kTexNone) {
    return {f.r, f.g, f.b, f.a};
  } else if constexpr (Tex == kTexModulate) {
    Rgba t = Unpack(SampleWrap(s.texture, f.tu, f.tv));
    return {Mul255(t.r, f.r), Mul255(t.g, f.g), Mul255(t.b, f.b), Mul255(t.a, f.a)};
  } else {
    return StageGeneric(s, f);
  }
}

template <int Tex, int Blend, bool ZTest, bool ZWrite>
PENDARO_HOT void PixelFast(const RasterState& s, const Fragment& f, uint32_t* cp, uint32_t* dp) {
  if constexpr (ZTest) {
    if (!DepthPass(s.zFunc, f.depth, *dp)) return;
  }
  Rgba c = StageFast<Tex>(s, f);
  if (!FinishColor(s, f, c)) return;
  if constexpr (ZWrite) *dp = f.depth;
  *cp = BlendFast<Blend>(s, c, *cp);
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
  int x0, y0, x1, y1;  // inclusive pixel bounds, clipped
  bool perspective;
  // Affine: fixed-point attributes at (x0, y0) and their per-pixel steps.
  int64_t base[kAttrs], stepX[kAttrs], stepY[kAttrs];
  // Perspective: value = c + b * y + a * x of attr * rhw (z: plain) and of rhw itself.
  double pa[kAttrs + 1], pb[kAttrs + 1], pc[kAttrs + 1];
};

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
  int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
  int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  t.x0 = static_cast<int>(std::max<int64_t>(CeilDiv(minX, kSubPixel), s.clipX0));
  t.x1 = static_cast<int>(std::min<int64_t>(FloorDiv(maxX, kSubPixel), s.clipX1 - 1));
  t.y0 = static_cast<int>(std::max<int64_t>(CeilDiv(minY, kSubPixel), s.clipY0));
  t.y1 = static_cast<int>(std::min<int64_t>(FloorDiv(maxY, kSubPixel), s.clipY1 - 1));
  if (t.x0 > t.x1 || t.y0 > t.y1) return false;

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
      double a, b, c;
      plane(attr[0][k], attr[1][k], attr[2][k], a, b, c);
      double scale = k == kAttrZ ? kDepthScale : kColorScale;
      double atCorner = c + b * t.y0 + a * t.x0;
      t.base[k] = ToFixed(atCorner, scale, 4.0e18);
      t.stepX[k] = ToFixed(a, scale, 1.0e12);
      t.stepY[k] = ToFixed(b, scale, 1.0e12);
    }
  } else {
    for (int k = 0; k < kAttrs; ++k) {
      if (k == kAttrZ) {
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
    enum Kind : uint8_t { kLow, kHigh, kFlat } kind;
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
  int64_t x0_, x1_;
  Bound bounds_[3];
};

// The affine span of the library's common states in SSE2: the four colour channels side by side
// in 16-bit lanes, with exactly the integer formulas of the scalar pixel stage.
PENDARO_HOT __m128i Mul255x4(__m128i a, __m128i b) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

PENDARO_HOT int32_t ToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Lanes B, G, R, A of the fixed-point colour attributes (a[0..3] = r g b a, a[4..6] = specular).
PENDARO_HOT __m128i ColorLanes(const int64_t* a, int first, bool withAlpha) {
  return _mm_set_epi32(withAlpha ? ToInt32(a[first + 3]) : 0, ToInt32(a[first]),
                       ToInt32(a[first + 1]), ToInt32(a[first + 2]));
}

// Fixed 16.16 lanes to bytes clamped to 0..255, in the low 32 bits.
PENDARO_HOT __m128i LanesToBytes(__m128i v) {
  __m128i w = _mm_packs_epi32(_mm_srai_epi32(v, 16), _mm_setzero_si128());
  return _mm_packus_epi16(w, _mm_setzero_si128());
}

template <int Tex, int Blend, bool ZTest, bool ZWrite>
void SpanSimd(const RasterState& s, const Triangle& t, const int64_t* a0, int lo, int hi,
              uint32_t* cp, uint32_t* dp) {
  const __m128i zero = _mm_setzero_si128();
  __m128i diffuse = ColorLanes(a0, 0, true);
  __m128i diffuseStep = ColorLanes(t.stepX, 0, true);
  __m128i specular = ColorLanes(a0, 4, false);
  __m128i specularStep = ColorLanes(t.stepX, 4, false);
  int64_t tu = a0[7], tv = a0[8], z = a0[kAttrZ];
  const int64_t tuStep = t.stepX[7], tvStep = t.stepX[8], zStep = t.stepX[kAttrZ];
  const RasterTexture& tex = s.texture;
  const bool pow2 = Tex == kTexModulate && (tex.width & (tex.width - 1)) == 0 &&
                    (tex.height & (tex.height - 1)) == 0;
  const bool slowTail = s.fog || s.alphaTest;
  // Constant white diffuse and constant black specular, the usual 2D case, skip their work.
  auto constant = [](__m128i step) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(step, _mm_setzero_si128())) == 0xFFFF;
  };
  const bool whiteDiffuse =
      constant(diffuseStep) &&
      static_cast<uint32_t>(_mm_cvtsi128_si32(LanesToBytes(diffuse))) == 0xFFFFFFFFu;
  const bool addSpecular =
      s.specular && !(constant(specularStep) && _mm_cvtsi128_si32(LanesToBytes(specular)) == 0);
  int x = lo;
  if constexpr (Tex == kTexModulate && !ZTest && !ZWrite &&
                (Blend == kBlendOff || Blend == kBlendSrcAlphaInv)) {
    // Sprites: white, unlit texels copied or laid over by their alpha, the commonest 2D draw.
    if (whiteDiffuse && !addSpecular && !slowTail) {
      if (pow2 && tvStep == 0) {
        // Rows of upright sprites read one texel row.
        const uint32_t* row = tex.texels + ((tv >> 16) & (tex.height - 1)) * tex.width;
        const int64_t mask = tex.width - 1;
        for (; x <= hi; ++x, ++cp) {
          uint32_t texel = row[(tu >> 16) & mask];
          tu += tuStep;
          if constexpr (Blend == kBlendOff) {
            *cp = texel;
          } else {
            uint32_t alpha = texel >> 24;
            if (alpha == 255) {
              *cp = texel;
            } else if (alpha != 0) {
              *cp = BlendFast<kBlendSrcAlphaInv>(s, Unpack(texel), *cp);
            }
          }
        }
        return;
      }
      for (; x <= hi; ++x, ++cp) {
        uint32_t texel;
        int64_t iu = tu >> 16, iv = tv >> 16;
        if (pow2) {
          texel = tex.texels[(iv & (tex.height - 1)) * tex.width + (iu & (tex.width - 1))];
        } else {
          texel = SampleWrap(tex, iu, iv);
        }
        if constexpr (Blend == kBlendOff) {
          *cp = texel;
        } else {
          uint32_t alpha = texel >> 24;
          if (alpha == 255) {
            *cp = texel;
          } else if (alpha != 0) {
            *cp = BlendFast<kBlendSrcAlphaInv>(s, Unpack(texel), *cp);
          }
        }
        tu += tuStep;
        tv += tvStep;
      }
      return;
    }
  }
  if constexpr (!ZTest && !ZWrite) {
    // Two pixels at a time in the eight lanes when neither depth nor the slow tail is involved.
    if (!slowTail) {
      const __m128i diffuseStep2 = _mm_add_epi32(diffuseStep, diffuseStep);
      const __m128i specularStep2 = _mm_add_epi32(specularStep, specularStep);
      __m128i diffuse1 = _mm_add_epi32(diffuse, diffuseStep);
      __m128i specular1 = _mm_add_epi32(specular, specularStep);
      auto bytes2 = [&](__m128i v0, __m128i v1) {
        __m128i w = _mm_packs_epi32(_mm_srai_epi32(v0, 16), _mm_srai_epi32(v1, 16));
        return _mm_packus_epi16(w, zero);  // pixel 0 in bytes 0..3, pixel 1 in 4..7
      };
      // Constant colours (every 2D quad) are converted once per span instead of per pair.
      const bool constDiffuse = constant(diffuseStep);
      const bool constSpecular = constant(specularStep);
      const __m128i diffuseConst16 = _mm_unpacklo_epi8(bytes2(diffuse, diffuse1), zero);
      const __m128i specularConst8 = bytes2(specular, specular1);
      auto fetch = [&](int64_t u, int64_t v) -> uint32_t {
        int64_t iu = u >> 16, iv = v >> 16;
        if (pow2) return tex.texels[(iv & (tex.height - 1)) * tex.width + (iu & (tex.width - 1))];
        return SampleWrap(tex, iu, iv);
      };
      // The loop-invariant choices are template arguments so the pair loop carries no tests:
      // diffuse 0 varying, 1 constant, 2 constant white; specular added, and constant; texels
      // fetched from one row (power-of-two texture, v constant along the span).
      const __m128i diffuseConst8 = bytes2(diffuse, diffuse1);
      const bool rowFetch = Tex == kTexModulate && pow2 && tvStep == 0;
      const uint32_t* texRow =
          rowFetch ? tex.texels + ((tv >> 16) & (tex.height - 1)) * tex.width : nullptr;
      const int64_t wMask = tex.width - 1;
      auto pairs = [&](auto diffuseTag, auto specularTag, auto specularConstTag, auto rowTag) {
        constexpr int kDiffuse = decltype(diffuseTag)::value;
        constexpr bool kSpecular = decltype(specularTag)::value;
        constexpr bool kSpecularConst = decltype(specularConstTag)::value;
        constexpr bool kRowFetch = decltype(rowTag)::value;
        for (; x + 1 <= hi; x += 2, cp += 2) {
          __m128i c8;
          if constexpr (Tex == kTexModulate) {
            uint32_t t0, t1;
            if constexpr (kRowFetch) {
              t0 = texRow[(tu >> 16) & wMask];
              t1 = texRow[((tu + tuStep) >> 16) & wMask];
            } else {
              t0 = fetch(tu, tv);
              t1 = fetch(tu + tuStep, tv + tvStep);
            }
            __m128i texels = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t0)),
                                                _mm_cvtsi32_si128(static_cast<int>(t1)));
            if constexpr (kDiffuse == 2) {
              c8 = texels;  // texel x 255 / 255 is the texel
            } else {
              __m128i d16 = kDiffuse == 1 ? diffuseConst16
                                          : _mm_unpacklo_epi8(bytes2(diffuse, diffuse1), zero);
              __m128i m = Mul255x4(_mm_unpacklo_epi8(texels, zero), d16);
              c8 = _mm_packus_epi16(m, zero);
            }
          } else {
            c8 = kDiffuse != 0 ? diffuseConst8 : bytes2(diffuse, diffuse1);
          }
          if constexpr (kSpecular) {
            c8 = _mm_adds_epu8(c8, kSpecularConst ? specularConst8 : bytes2(specular, specular1));
          }
          // Always blended: colour-keyed texels make opaque/clear shortcuts mispredict.
          if constexpr (Blend != kBlendOff) {
            __m128i d8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cp));
            if constexpr (Blend == kBlendOneOne) {
              c8 = _mm_adds_epu8(c8, d8);
            } else {
              __m128i c16 = _mm_unpacklo_epi8(c8, zero);
              __m128i d16 = _mm_unpacklo_epi8(d8, zero);
              __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c16, _MM_SHUFFLE(3, 3, 3, 3)),
                                                  _MM_SHUFFLE(3, 3, 3, 3));
              __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
              __m128i r;
              if constexpr (Blend == kBlendSrcAlphaOne) {
                r = _mm_add_epi16(Mul255x4(c16, alpha), d16);
              } else if constexpr (Blend == kBlendSrcAlphaInv) {
                r = _mm_add_epi16(Mul255x4(c16, alpha), Mul255x4(d16, inverse));
              } else {
                r = _mm_add_epi16(Mul255x4(c16, inverse), d16);
              }
              c8 = _mm_packus_epi16(r, zero);
            }
          }
          _mm_storel_epi64(reinterpret_cast<__m128i*>(cp), c8);
          diffuse = _mm_add_epi32(diffuse, diffuseStep2);
          diffuse1 = _mm_add_epi32(diffuse1, diffuseStep2);
          specular = _mm_add_epi32(specular, specularStep2);
          specular1 = _mm_add_epi32(specular1, specularStep2);
          tu += 2 * tuStep;
          tv += 2 * tvStep;
          z += 2 * zStep;
        }
      };
      using std::integral_constant;
      auto withRow = [&](auto d, auto sp, auto sc) {
        if (rowFetch) {
          pairs(d, sp, sc, integral_constant<bool, true>{});
        } else {
          pairs(d, sp, sc, integral_constant<bool, false>{});
        }
      };
      auto withSpecular = [&](auto d) {
        if (!addSpecular) {
          withRow(d, integral_constant<bool, false>{}, integral_constant<bool, false>{});
        } else if (constSpecular) {
          withRow(d, integral_constant<bool, true>{}, integral_constant<bool, true>{});
        } else {
          withRow(d, integral_constant<bool, true>{}, integral_constant<bool, false>{});
        }
      };
      if (whiteDiffuse) {
        withSpecular(integral_constant<int, 2>{});
      } else if (constDiffuse) {
        withSpecular(integral_constant<int, 1>{});
      } else {
        withSpecular(integral_constant<int, 0>{});
      }
    }
  }
  for (; x <= hi; ++x, ++cp) {
    uint32_t depth = 0;
    if constexpr (ZTest || ZWrite) depth = DepthFromFixed(z);
    bool pass = true;
    if constexpr (ZTest) pass = DepthPass(s.zFunc, depth, *dp);
    if (pass) {
      __m128i c8 = LanesToBytes(diffuse);
      if constexpr (Tex == kTexModulate) {
        uint32_t texel;
        int64_t iu = tu >> 16, iv = tv >> 16;
        if (pow2) {
          texel = tex.texels[(iv & (tex.height - 1)) * tex.width + (iu & (tex.width - 1))];
        } else {
          texel = SampleWrap(tex, iu, iv);
        }
        __m128i t16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(texel)), zero);
        __m128i m = Mul255x4(t16, _mm_unpacklo_epi8(c8, zero));
        c8 = _mm_packus_epi16(m, zero);
      }
      if (s.specular) c8 = _mm_adds_epu8(c8, LanesToBytes(specular));
      bool keep = true;
      if (slowTail) {
        Rgba c = Unpack(static_cast<uint32_t>(_mm_cvtsi128_si32(c8)));
        keep = FogAndAlphaTest(s, static_cast<double>(z) / kDepthScale, c);
        c8 = _mm_cvtsi32_si128(static_cast<int>(Pack(c.r, c.g, c.b, c.a)));
      }
      if (keep) {
        if constexpr (ZWrite) *dp = depth;
        if constexpr (Blend != kBlendOff) {
          __m128i d8 = _mm_cvtsi32_si128(static_cast<int>(*cp));
          if constexpr (Blend == kBlendOneOne) {
            c8 = _mm_adds_epu8(c8, d8);
          } else {
            __m128i c16 = _mm_unpacklo_epi8(c8, zero);
            __m128i d16 = _mm_unpacklo_epi8(d8, zero);
            __m128i alpha = _mm_shufflelo_epi16(c16, _MM_SHUFFLE(3, 3, 3, 3));
            __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
            __m128i r;
            if constexpr (Blend == kBlendSrcAlphaOne) {
              r = _mm_add_epi16(Mul255x4(c16, alpha), d16);
            } else if constexpr (Blend == kBlendSrcAlphaInv) {
              r = _mm_add_epi16(Mul255x4(c16, alpha), Mul255x4(d16, inverse));
            } else {  // kBlendInvSrcAlphaOne
              r = _mm_add_epi16(Mul255x4(c16, inverse), d16);
            }
            c8 = _mm_packus_epi16(r, zero);
          }
        }
        *cp = static_cast<uint32_t>(_mm_cvtsi128_si32(c8));
      }
    }
    if constexpr (ZTest || ZWrite) ++dp;
    diffuse = _mm_add_epi32(diffuse, diffuseStep);
    specular = _mm_add_epi32(specular, specularStep);
    tu += tuStep;
    tv += tvStep;
    z += zStep;
  }
}

template <int Tex, int Blend, bool ZTest, bool ZWrite, bool Persp>
void RasterizeFast(const RasterState& s, const Triangle& t) {
  Fragment f{};
  RowWalker rows(t, t.y0);
  for (int y = t.y0; y <= t.y1; ++y) {
    int lo, hi;
    if (!rows.Next(lo, hi)) continue;
    uint32_t* cp = s.color + static_cast<std::ptrdiff_t>(y) * s.pitch + lo;
    uint32_t* dp = s.depth ? s.depth + static_cast<std::ptrdiff_t>(y) * s.pitch + lo : nullptr;
    if constexpr (!Persp) {
      int64_t a[kAttrs];
      for (int k = 0; k < kAttrs; ++k) {
        a[k] = t.base[k] + t.stepX[k] * (lo - t.x0) + t.stepY[k] * (y - t.y0);
      }
      if constexpr (Tex != kTexGeneric && Blend != kBlendGeneric) {
        SpanSimd<Tex, Blend, ZTest, ZWrite>(s, t, a, lo, hi, cp, dp);
        continue;
      }
      for (int x = lo; x <= hi; ++x) {
        AffineFragment(s, a, f);
        PixelFast<Tex, Blend, ZTest, ZWrite>(s, f, cp, dp);
        ++cp;
        if constexpr (ZTest || ZWrite) ++dp;
        for (int k = 0; k < kAttrs; ++k) a[k] += t.stepX[k];
      }
    } else {
      double row[kAttrs + 1];
      for (int k = 0; k <= kAttrs; ++k) row[k] = t.pc[k] + t.pb[k] * y;
      for (int x = lo; x <= hi; ++x) {
        if (PerspectiveFragment(t, row, x, f)) PixelFast<Tex, Blend, ZTest, ZWrite>(s, f, cp, dp);
        ++cp;
        if constexpr (ZTest || ZWrite) ++dp;
      }
    }
  }
}

using RasterFn = void (*)(const RasterState&, const Triangle&);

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
  if (s.blendOp != kOpAdd) return kBlendGeneric;
  if (s.srcBlend == kBlendOne && s.destBlend == kBlendOne) return kBlendOneOne;
  if (s.srcBlend == kBlendSrcAlpha && s.destBlend == kBlendOne) return kBlendSrcAlphaOne;
  if (s.srcBlend == kBlendSrcAlpha && s.destBlend == kBlendInvSrcAlpha) return kBlendSrcAlphaInv;
  if (s.srcBlend == kBlendInvSrcAlpha && s.destBlend == kBlendOne) return kBlendInvSrcAlphaOne;
  return kBlendGeneric;
}

void RasterizeReference(const RasterState& s, const Triangle& t) {
  Fragment f{};
  for (int y = t.y0; y <= t.y1; ++y) {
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
  if (!(v.z >= 0.0f && v.z <= 1.0f)) return;
  Fragment f;
  f.r = ClampChannelF(v.r), f.g = ClampChannelF(v.g), f.b = ClampChannelF(v.b);
  f.a = ClampChannelF(v.a);
  f.sr = ClampChannelF(v.sr), f.sg = ClampChannelF(v.sg), f.sb = ClampChannelF(v.sb);
  f.tu = SafeFloor(static_cast<double>(v.u) * s.texture.width);
  f.tv = SafeFloor(static_cast<double>(v.v) * s.texture.height);
  f.z = v.z;
  f.depth = DepthFromDouble(v.z);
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
