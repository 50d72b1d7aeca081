// The span loops, written once and instantiated per blend mode by raster_spans_*.cpp (each
// compiles a few of them, so the build spreads them over several compilers). A file that
// defines PENDARO_SPANS_AVX2 first gets them for AVX2, in namespace avx2, with the sprite spans
// eight pixels at a time; everything included before the pragma keeps the build's own target.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/d3d8/raster_core.h"
#include "platform/d3d8/simd.h"

#if !defined(PENDARO_SPANS_AVX2) || defined(PENDARO_RASTER_AVX2)

#if defined(PENDARO_SPANS_AVX2)
#include <immintrin.h>
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace d3d8::raster {
#if defined(PENDARO_SPANS_AVX2)
namespace avx2 {
#endif

// --- vector spans ---
// Four pixels at a time for the library's common states (no texture or a modulated, wrapped
// one; the blends with fixed factors), with exactly the integer formulas of the scalar pixel
// stage. Fog and the alpha test, when on, run per pixel on the four results.

using simd::Ch;
using simd::D2;
using simd::I4;
using simd::Px;

// Modulate and BlendPx are written once for four pixels (Px) and, in the AVX2 loops, for eight
// (wide::Px8): the operations are found by the pixel type's namespace.
template <typename P>
PENDARO_HOT P Modulate(P t, P d) {
  using namespace simd;
  return Narrow(Mul255(Lo(t), Lo(d)), Mul255(Hi(t), Hi(d)));
}

template <int Blend, typename P>
PENDARO_HOT P BlendPx(P c, P d) {
  using namespace simd;
  if constexpr (Blend == kBlendOff) {
    return c;
  } else if constexpr (Blend == kBlendOneOne) {
    return AddSat(c, d);
  } else if constexpr (Blend == kBlendRevSubOneOne) {
    return SubSat(d, c);
  } else {
    auto cl = Lo(c), ch = Hi(c);
    auto al = Alpha(cl), ah = Alpha(ch);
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

// All ones in lane i where bit i is set: one load from a table of the sixteen masks.
PENDARO_HOT I4 MaskFromBits(int bits) {
  static constexpr auto kMasks = [] {
    std::array<std::array<uint32_t, 4>, 16> m{};
    for (int b = 0; b < 16; ++b) {
      for (int i = 0; i < 4; ++i) m[b][i] = (b >> i) & 1 ? 0xFFFFFFFFu : 0u;
    }
    return m;
  }();
  return simd::LoadI4(kMasks[bits & 15].data());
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

#if defined(PENDARO_SPANS_AVX2)
// --- eight-pixel groups ---
// For the sprite spans: constant colours, texels one per pixel along a texel row or none, no
// depth, whole groups only. Each 128-bit half is worked exactly as a four-pixel group (the
// byte unpacks and packs stay within their half), so the pixels are those of the four-pixel
// loops, which draw what is left of a span.
namespace wide {

struct Px8 {
  __m256i v;
};
struct Ch8 {
  __m256i v;
};

PENDARO_VEC Px8 Load8(const uint32_t* p) {
  return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))};
}
PENDARO_VEC void Store8(uint32_t* p, Px8 a) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a.v);
}
PENDARO_VEC Px8 Twice(Px a) {
  return {_mm256_broadcastsi128_si256(a.v)};
}
PENDARO_VEC Px8 AddSat(Px8 a, Px8 b) {
  return {_mm256_adds_epu8(a.v, b.v)};
}
PENDARO_VEC Px8 SubSat(Px8 a, Px8 b) {
  return {_mm256_subs_epu8(a.v, b.v)};
}
PENDARO_VEC Ch8 Lo(Px8 a) {
  return {_mm256_unpacklo_epi8(a.v, _mm256_setzero_si256())};
}
PENDARO_VEC Ch8 Hi(Px8 a) {
  return {_mm256_unpackhi_epi8(a.v, _mm256_setzero_si256())};
}
PENDARO_VEC Px8 Narrow(Ch8 lo, Ch8 hi) {
  return {_mm256_packus_epi16(lo.v, hi.v)};
}
PENDARO_VEC Ch8 Add(Ch8 a, Ch8 b) {
  return {_mm256_add_epi16(a.v, b.v)};
}
PENDARO_VEC Ch8 Mul255(Ch8 a, Ch8 b) {
  __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a.v, b.v), _mm256_set1_epi16(128));
  return {_mm256_mulhi_epu16(t, _mm256_set1_epi16(257))};
}
PENDARO_VEC Ch8 Alpha(Ch8 a) {
  return {_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a.v, _MM_SHUFFLE(3, 3, 3, 3)),
                                 _MM_SHUFFLE(3, 3, 3, 3))};
}
PENDARO_VEC Ch8 Inverse(Ch8 a) {
  return {_mm256_sub_epi16(_mm256_set1_epi16(255), a.v)};
}

// `n` pixels (a multiple of eight) from `cp`, their texels from `texels` when textured. No
// shortcuts for clear or opaque groups: at sprite edges they are taken at random, and a missed
// branch costs more than the blend, which gives the same pixels.
template <bool Textured, int Blend, int Diffuse, int Specular>
PENDARO_HOT void Groups(const uint32_t* texels, uint32_t* cp, int n, Px8 diffuse, Px8 specular) {
  for (int i = 0; i < n; i += 8) {
    Px8 c = diffuse;
    if constexpr (Textured) {
      Px8 t = Load8(texels + i);
      c = Diffuse == kDiffuseWhite ? t : Modulate(t, c);
    }
    if constexpr (Specular == kSpecularConst) c = AddSat(c, specular);
    Store8(cp + i, BlendPx<Blend>(c, Load8(cp + i)));
  }
}

}  // namespace wide
#endif

// Texel coordinates in 16.16 kept modulo the texture's width and height (times 65536):
// ((tu >> 16) wrapped) is (tu mod 65536 w) >> 16, so stepping the remainders gives the texels
// SampleWrap gives. Each step is reduced once, so a step is an add and one subtraction at most.
class TexelWalk {
 public:
#if defined(PENDARO_SPANS_AVX2)
  struct Lanes {  // the coordinates of the next four pixels
    __m256i u, v;
  };
#else
  struct Lanes {
    int64_t u, v;
  };
#endif
  TexelWalk() = default;
  PENDARO_HOT TexelWalk(const RasterTexture& t, int64_t tuStep, int64_t tvStep)
      : texels_(t.texels),
        width_(t.width),
        mu_(int64_t{std::max(t.width, 1)} << 16),
        mv_(int64_t{std::max(t.height, 1)} << 16),
        su_(Mod(tuStep, mu_)),
        sv_(Mod(tvStep, mv_)) {
#if defined(PENDARO_SPANS_AVX2)
    step4_ = {_mm256_set1_epi64x(Mod(4 * su_, mu_)), _mm256_set1_epi64x(Mod(4 * sv_, mv_))};
    top_ = {_mm256_set1_epi64x(mu_ - 1), _mm256_set1_epi64x(mv_ - 1)};
    size_ = {_mm256_set1_epi64x(mu_), _mm256_set1_epi64x(mv_)};
#endif
  }
  PENDARO_HOT Lanes Start(int64_t tu, int64_t tv) const {
    int64_t u = Mod(tu, mu_), v = Mod(tv, mv_);
#if defined(PENDARO_SPANS_AVX2)
    int64_t us[4], vs[4];
    for (int k = 0; k < 4; ++k) {
      us[k] = u, vs[k] = v;
      u = Next(u, su_, mu_), v = Next(v, sv_, mv_);
    }
    return {_mm256_setr_epi64x(us[0], us[1], us[2], us[3]),
            _mm256_setr_epi64x(vs[0], vs[1], vs[2], vs[3])};
#else
    return {u, v};
#endif
  }
  // The texels of the next four pixels.
  PENDARO_HOT simd::Px Take(Lanes& at) const {
#if defined(PENDARO_SPANS_AVX2)
    __m256i row = _mm256_mul_epu32(_mm256_srli_epi64(at.v, 16), _mm256_set1_epi64x(width_));
    __m256i index = _mm256_add_epi64(row, _mm256_srli_epi64(at.u, 16));
    alignas(32) int64_t i4[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(i4), index);
    simd::Px out = simd::SetPx(texels_[i4[0]], texels_[i4[1]], texels_[i4[2]], texels_[i4[3]]);
    at.u = Step(at.u, step4_.u, top_.u, size_.u);
    at.v = Step(at.v, step4_.v, top_.v, size_.v);
    return out;
#else
    uint32_t w[4];
    for (uint32_t& x : w) {
      x = texels_[(at.v >> 16) * width_ + (at.u >> 16)];
      at.u = Next(at.u, su_, mu_), at.v = Next(at.v, sv_, mv_);
    }
    return simd::SetPx(w[0], w[1], w[2], w[3]);
#endif
  }
  // Past the next four pixels without reading them.
  PENDARO_HOT void Skip(Lanes& at) const {
#if defined(PENDARO_SPANS_AVX2)
    at.u = Step(at.u, step4_.u, top_.u, size_.u);
    at.v = Step(at.v, step4_.v, top_.v, size_.v);
#else
    for (int k = 0; k < 4; ++k) at.u = Next(at.u, su_, mu_), at.v = Next(at.v, sv_, mv_);
#endif
  }

 private:
  PENDARO_HOT static int64_t Mod(int64_t a, int64_t m) {
    int64_t r = a % m;
    return r < 0 ? r + m : r;
  }
  PENDARO_HOT static int64_t Next(int64_t a, int64_t step, int64_t m) {
    a += step;
    return a >= m ? a - m : a;
  }
#if defined(PENDARO_SPANS_AVX2)
  PENDARO_VEC static __m256i Step(__m256i a, __m256i step, __m256i top, __m256i size) {
    a = _mm256_add_epi64(a, step);
    return _mm256_sub_epi64(a, _mm256_and_si256(_mm256_cmpgt_epi64(a, top), size));
  }
  Lanes step4_{}, top_{}, size_{};
#endif
  const uint32_t* texels_ = nullptr;
  int64_t width_ = 0, mu_ = 1, mv_ = 1, su_ = 0, sv_ = 0;
};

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
    Px out = simd::FixedToPx(p[0], p[1], p[2], p[3]);
    Skip();
    return out;
  }
  PENDARO_HOT void Skip() {
    for (I4& x : p) x = simd::Add(x, step4);
  }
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
#if defined(PENDARO_SPANS_AVX2)
  // Eight at a time where a group carries nothing from pixel to pixel but the texel pointer.
  constexpr bool kWide = !kDepth && Diffuse != kDiffuseVarying && Specular != kSpecularVarying &&
                         (Tex == kTexNone || Fetch == kFetchRun);
  [[maybe_unused]] const wide::Px8 diffuse8 = wide::Twice(diffuseConst);
  [[maybe_unused]] const wide::Px8 specular8 = wide::Twice(specularConst);
#endif
  // Texels anywhere: the coordinates are kept modulo the texture's size in 16.16 (wrapping
  // the integer part is the same as wrapping the whole), so a pixel steps them with an add and
  // at most one subtraction, where wrapping each one took two divisions.
  [[maybe_unused]] TexelWalk walk;
  if constexpr (Tex == kTexModulate && Fetch == kFetchAny) walk = TexelWalk(tex, tuStep, tvStep);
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
    [[maybe_unused]] TexelWalk::Lanes at;
    if constexpr (Tex == kTexModulate && Fetch == kFetchAny) at = walk.Start(tu, tv);
    const int count = hi - lo + 1;
    const uint32_t* run = texRow + runU;
    // A group hidden whole by the depth test steps past its colours and texels unread.
    constexpr bool kEarlyDepth = ZTest && (Tex == kTexNone || Fetch == kFetchAny);
    auto depthOf = [&] {
      return SetI4(static_cast<int32_t>(DepthFromFixed(z)),
                   static_cast<int32_t>(DepthFromFixed(z + zStep)),
                   static_cast<int32_t>(DepthFromFixed(z + 2 * zStep)),
                   static_cast<int32_t>(DepthFromFixed(z + 3 * zStep)));
    };
    auto group = [&](uint32_t* c4, uint32_t* d4, int live, auto straightTag) PENDARO_HOT_LAMBDA {
      constexpr bool kStraight = decltype(straightTag)::value;
      I4 depth = SplatI4(0);
      if constexpr (kEarlyDepth) {
        depth = depthOf();
        live &= MaskBits(DepthPass4(s.zFunc, depth, LoadI4(d4)));
        if (live == 0) {
          if constexpr (Diffuse == kDiffuseVarying) diffuse.Skip();
          if constexpr (Specular == kSpecularVarying) specular.Skip();
          if constexpr (Tex == kTexModulate) walk.Skip(at);
          z += 4 * zStep;
          return;
        }
      }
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
          texels = walk.Take(at);
        }
        c = Diffuse == kDiffuseWhite ? texels : Modulate(texels, c);  // x 255 / 255 is x
      }
      if constexpr (Specular == kSpecularConst) {
        c = AddSat(c, specularConst);
      } else if constexpr (Specular == kSpecularVarying) {
        c = AddSat(c, specular.Take());
      }
      if constexpr (kEarlyDepth) {
        // Tested already: what is left is the write.
        if (live == 15) {
          WriteGroup<Blend, false, ZWrite, false>(s, c, 15, depth, c4, d4);
        } else {
          WriteGroup<Blend, false, ZWrite, true>(s, c, live, depth, c4, d4);
        }
      } else {
        if constexpr (kDepth) depth = depthOf();
        if (live == 15) {
          WriteGroup<Blend, ZTest, ZWrite, false>(s, c, 15, depth, c4, d4);
        } else {
          WriteGroup<Blend, ZTest, ZWrite, true>(s, c, live, depth, c4, d4);
        }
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
#if defined(PENDARO_SPANS_AVX2)
        if constexpr (kWide) {
          int n8 = static_cast<int>(std::min<int64_t>(left, width - runU)) & ~7;
          if (n8 > 0) {
            wide::Groups<true, Blend, Diffuse, Specular>(texRow + runU, cp, n8, diffuse8,
                                                         specular8);
            runU += n8;
            if (runU >= width) runU -= width;
            left -= n8, room -= n8, cp += n8;
            continue;
          }
        }
#endif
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
      int room = s.pitch - lo, left = count;
#if defined(PENDARO_SPANS_AVX2)
      if constexpr (kWide && Tex == kTexNone) {
        int n8 = left & ~7;
        wide::Groups<false, Blend, Diffuse, Specular>(nullptr, cp, n8, diffuse8, specular8);
        left -= n8, room -= n8, cp += n8;
      }
#endif
      ForGroups<kDepth>(left, room, cp, dp, wrapping);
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

template <int Tex, int Blend, bool ZTest, bool ZWrite>
struct AffineTriangles {
  // [fetch][diffuse][specular]
  template <int I>
  static constexpr PairFn Entry() {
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
    return std::array<PairFn, sizeof...(I)>{Entry<I>()...};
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

// Four doubles, one per pixel of a group: one AVX register, else a pair of two-lane ones. The
// same operations lane by lane either way, so the same values.
#if defined(PENDARO_SPANS_AVX2)
struct D4 {
  __m256d v;
};
PENDARO_VEC D4 Splat4(double a) {
  return {_mm256_set1_pd(a)};
}
// x, x + 1, x + 2, x + 3.
PENDARO_VEC D4 Ramp4(int x) {
  return {_mm256_add_pd(_mm256_set1_pd(x), _mm256_set_pd(3.0, 2.0, 1.0, 0.0))};
}
PENDARO_VEC D4 operator+(D4 a, D4 b) {
  return {_mm256_add_pd(a.v, b.v)};
}
PENDARO_VEC D4 operator*(D4 a, D4 b) {
  return {_mm256_mul_pd(a.v, b.v)};
}
PENDARO_VEC D4 operator/(D4 a, D4 b) {
  return {_mm256_div_pd(a.v, b.v)};
}
PENDARO_VEC D4 Clamp(D4 a, D4 lo, D4 hi) {
  return {_mm256_min_pd(_mm256_max_pd(a.v, lo.v), hi.v)};
}
PENDARO_VEC int PositiveBits(D4 a) {
  return _mm256_movemask_pd(_mm256_cmp_pd(a.v, _mm256_setzero_pd(), _CMP_GT_OS));
}
PENDARO_VEC int WithinBits(D4 a, double limit) {
  __m256d abs = _mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v);
  return _mm256_movemask_pd(_mm256_cmp_pd(abs, _mm256_set1_pd(limit), _CMP_LT_OS));
}
PENDARO_VEC I4 Trunc(D4 a) {
  return {_mm256_cvttpd_epi32(a.v)};
}
PENDARO_VEC I4 Floor(D4 a) {
  return {_mm256_cvttpd_epi32(_mm256_round_pd(a.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC))};
}
// A colour channel: the value truncated and held to 0..255. Only the top is clamped here: the
// bytes are packed with saturation, which takes what lies below zero (and a NaN, which
// converts to the lowest integer) to 0, as clamping first does.
PENDARO_VEC I4 ChannelOf(D4 a) {
  return {_mm256_cvttpd_epi32(_mm256_min_pd(_mm256_set1_pd(255.0), a.v))};
}
PENDARO_VEC double Lane(D4 a, int i) {
  alignas(32) double d[4];
  _mm256_store_pd(d, a.v);
  return d[i];
}
#else
struct D4 {
  D2 lo, hi;
};
PENDARO_HOT D4 Splat4(double a) {
  return {simd::SplatD2(a), simd::SplatD2(a)};
}
PENDARO_HOT D4 Ramp4(int x) {
  return {simd::SetD2(x, x + 1.0), simd::SetD2(x + 2.0, x + 3.0)};
}
PENDARO_HOT D4 operator+(D4 a, D4 b) {
  return {simd::Add(a.lo, b.lo), simd::Add(a.hi, b.hi)};
}
PENDARO_HOT D4 operator*(D4 a, D4 b) {
  return {simd::Mul(a.lo, b.lo), simd::Mul(a.hi, b.hi)};
}
PENDARO_HOT D4 operator/(D4 a, D4 b) {
  return {simd::Div(a.lo, b.lo), simd::Div(a.hi, b.hi)};
}
PENDARO_HOT D4 Clamp(D4 a, D4 lo, D4 hi) {
  return {simd::Clamp(a.lo, lo.lo, hi.lo), simd::Clamp(a.hi, lo.hi, hi.hi)};
}
PENDARO_HOT int PositiveBits(D4 a) {
  return simd::PositiveBits(a.lo) | simd::PositiveBits(a.hi) << 2;
}
PENDARO_HOT int WithinBits(D4 a, double limit) {
  return simd::WithinBits(a.lo, limit) | simd::WithinBits(a.hi, limit) << 2;
}
PENDARO_HOT I4 Trunc(D4 a) {
  return simd::Trunc(a.lo, a.hi);
}
PENDARO_HOT I4 Floor(D4 a) {
  return simd::Floor(a.lo, a.hi);
}
PENDARO_HOT I4 ChannelOf(D4 a) {
  const D2 zero = simd::SplatD2(0.0), top = simd::SplatD2(255.0);
  return simd::Trunc(simd::Clamp(a.lo, zero, top), simd::Clamp(a.hi, zero, top));
}
PENDARO_HOT double Lane(D4 a, int i) {
  return i < 2 ? simd::D2Lane(a.lo, i) : simd::D2Lane(a.hi, i - 2);
}
#endif

// A perspective triangle in four-pixel groups: the same expressions as PerspectiveFragment.
// The depth test comes first, as in the reference pixel, so a group hidden behind what is
// drawn costs no colours or texels; specular planes that are zero (unlit or without
// highlights) give zero and are not worked.
template <int Tex, int Blend, bool ZTest, bool ZWrite>
void PerspectiveTriangle(const RasterState& s, const Triangle& t) {
  using namespace simd;
  constexpr bool kDepth = ZTest || ZWrite;
  const bool slow = s.fog || s.alphaTest;
  const bool needZ = kDepth || s.fog;
  bool specular = false;
  for (int k = kAttrSpecular; k < kAttrU; ++k) {
    specular = specular || t.pa[k] != 0.0 || t.pb[k] != 0.0 || t.pc[k] != 0.0;
  }
  // The planes a row evaluates.
  auto used = [&](int k) {
    if (k >= kAttrSpecular && k < kAttrU) return specular;
    if (k == kAttrU || k == kAttrU + 1) return Tex == kTexModulate;
    if (k == kAttrZ) return needZ;
    return true;
  };
  D4 slope[kAttrs + 1];
  for (int k = 0; k <= kAttrs; ++k) slope[k] = Splat4(t.pa[k]);
  const D4 one = Splat4(1.0), zero = Splat4(0.0);
  const RasterTexture& tex = s.texture;
  const bool pow2 =
      tex.width > 0 && (tex.width & (tex.width - 1)) == 0 && (tex.height & (tex.height - 1)) == 0;
  int widthShift = 0;
  while (pow2 && (1 << widthShift) < tex.width) ++widthShift;
  const I4 wMask = SplatI4(tex.width - 1), hMask = SplatI4(tex.height - 1);
  RowWalker rows(t, t.rowFirst);
  D4 rowAt[kAttrs + 1];
  for (int k = 0; k <= kAttrs; ++k) rowAt[k] = zero;
  for (int y = t.rowFirst; y <= t.rowLast; ++y) {
    int lo, hi;
    if (!rows.Next(lo, hi)) continue;
    uint32_t* cp = s.color + static_cast<std::ptrdiff_t>(y) * s.pitch + lo;
    uint32_t* dp = nullptr;
    if constexpr (kDepth) {
      ReadyDepthRow(s, y);
      dp = s.depth + static_cast<std::ptrdiff_t>(y) * s.pitch + lo;
    }
    for (int k = 0; k <= kAttrs; ++k) {
      if (used(k)) rowAt[k] = Splat4(t.pc[k] + t.pb[k] * y);
    }
    int x = lo;
    auto group = [&](uint32_t* c4, uint32_t* d4, int live, auto slowTag) PENDARO_HOT_LAMBDA {
      const D4 xs = Ramp4(x);
      x += 4;
      auto plane = [&](int k) { return rowAt[k] + slope[k] * xs; };
      D4 q = plane(kAttrs);
      live &= PositiveBits(q);
      if (live == 0) return;
      I4 depth = SplatI4(0);
      double zs[4] = {0, 0, 0, 0};
      if (needZ) {
        D4 z = plane(kAttrZ);
        if constexpr (kDepth) {
          // DepthFromDouble: z * 2^32 rounded half up (below zero everything gives 0), less 8
          // bits, saturated at the 24-bit maximum.
          const D4 scale = Splat4(kDepthScale), half = Splat4(0.5), down = Splat4(1.0 / 256);
          const D4 dmax = Splat4(static_cast<double>(kDepthMax));
          depth = Trunc(Clamp((z * scale + half) * down, zero, dmax));
        }
        if constexpr (decltype(slowTag)::value) {
          for (int i = 0; i < 4; ++i) zs[i] = Lane(z, i);
        }
      }
      if constexpr (ZTest) {
        live &= MaskBits(DepthPass4(s.zFunc, depth, LoadI4(d4)));
        if (live == 0) return;
      }
      D4 w = one / q;
      auto channel = [&](int k) { return ChannelOf(plane(k) * w); };
      Px c = ChannelsToPx(channel(2), channel(1), channel(0), channel(3));
      if constexpr (Tex == kTexModulate) {
        D4 u = plane(kAttrU) * w, v = plane(kAttrU + 1) * w;
        constexpr double kInt32 = 2147483647.0;
        Px texels;
        if ((WithinBits(u, kInt32) & WithinBits(v, kInt32)) == 15) {
          I4 iu = Floor(u), iv = Floor(v);
          if (pow2) {
            // Power-of-two sides: the wrapped texel addresses in the lanes.
            uint32_t at[4];
            StoreI4(at, Add(ShiftLeft(And(iv, hMask), widthShift), And(iu, wMask)));
            texels =
                SetPx(tex.texels[at[0]], tex.texels[at[1]], tex.texels[at[2]], tex.texels[at[3]]);
          } else {
            uint32_t us[4], vs[4];
            StoreI4(us, iu);
            StoreI4(vs, iv);
            auto at = [&](int i) {
              return SampleWrap(tex, static_cast<int32_t>(us[i]), static_cast<int32_t>(vs[i]));
            };
            texels = SetPx(at(0), at(1), at(2), at(3));
          }
        } else {
          auto at = [&](int i) {
            return SampleWrap(tex, SafeFloor(Lane(u, i)), SafeFloor(Lane(v, i)));
          };
          texels = SetPx(at(0), at(1), at(2), at(3));
        }
        c = Modulate(texels, c);
      }
      if (specular) {
        c = AddSat(c, ChannelsToPx(channel(kAttrSpecular + 2), channel(kAttrSpecular + 1),
                                   channel(kAttrSpecular), SplatI4(0)));
      }
      // The depth test is done: what is left is the write.
      if constexpr (decltype(slowTag)::value) {
        SlowTail(s, zs, c, live);
        WriteGroup<Blend, false, ZWrite, true>(s, c, live, depth, c4, d4);
      } else if (live != 15) {
        WriteGroup<Blend, false, ZWrite, true>(s, c, live, depth, c4, d4);
      } else {
        WriteGroup<Blend, false, ZWrite, false>(s, c, 15, depth, c4, d4);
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

template <int Tex, int Blend, bool ZTest, bool ZWrite, bool Persp>
void RasterizeVector(const RasterState& s, const Triangle& t) {
  if constexpr (!Persp) {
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

template <int Blend>
constexpr BlendSpans MakeBlendSpans() {
  BlendSpans b{};
  auto fill = [&](auto tex, auto zTest, auto zWrite) {
    constexpr int kTex = decltype(tex)::value;
    constexpr bool kTest = decltype(zTest)::value, kWrite = decltype(zWrite)::value;
    b.triangle[kTex][kTest][kWrite][0] = &RasterizeVector<kTex, Blend, kTest, kWrite, false>;
    b.triangle[kTex][kTest][kWrite][1] = &RasterizeVector<kTex, Blend, kTest, kWrite, true>;
    b.pair[kTex][kTest][kWrite] = &AffineVector<kTex, Blend, kTest, kWrite>;
  };
  using std::false_type;
  using std::integral_constant;
  using std::true_type;
  auto withTex = [&](auto tex) {
    fill(tex, false_type{}, false_type{});
    fill(tex, false_type{}, true_type{});
    fill(tex, true_type{}, false_type{});
    fill(tex, true_type{}, true_type{});
  };
  withTex(integral_constant<int, kTexNone>{});
  withTex(integral_constant<int, kTexModulate>{});
  return b;
}

#if defined(PENDARO_SPANS_AVX2)
}  // namespace avx2
#endif
}  // namespace d3d8::raster

#if defined(PENDARO_SPANS_AVX2)
#pragma GCC pop_options
#endif

#endif
