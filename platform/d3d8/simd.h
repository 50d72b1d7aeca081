// The few vector operations the rasterizer's span loops are written in: four A8R8G8B8 pixels
// at a time, their channels in 16-bit lanes, 32-bit lanes for fixed-point colours and depths,
// and pairs of doubles for perspective. One implementation is chosen by the compiler's target
// (SSE2 on x86-64, NEON on 64-bit ARM); every other target, and a build with
// PENDARO_PLAIN_RASTER, gets the plain one, which gives the same bits lane by lane.
//
// Pixel lanes follow memory order: pixel i of a Px came from word i. Inside a pixel the
// channels are B, G, R, A (the byte order of an A8R8G8B8 word read as little-endian); the plain
// implementation builds that order with shifts, so it does not depend on the machine's order.
#pragma once

#include <cstdint>
#include <cstring>

#if !defined(PENDARO_PLAIN_RASTER) && defined(__SSE2__)
#define PENDARO_SIMD_SSE2 1
#include <emmintrin.h>
#elif !defined(PENDARO_PLAIN_RASTER) && defined(__aarch64__) && defined(__ARM_NEON) && \
    defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define PENDARO_SIMD_NEON 1
#include <arm_neon.h>
#else
#define PENDARO_SIMD_PLAIN 1
#endif

namespace d3d8::simd {

#define PENDARO_VEC [[gnu::always_inline]] inline

#if defined(PENDARO_SIMD_SSE2)

constexpr const char* kName = "sse2";

struct Px {  // four pixels
  __m128i v;
};
struct Ch {  // the channels of two pixels, 0..255 (or a little above before saturation)
  __m128i v;
};
struct I4 {  // four signed 32-bit lanes; also per-pixel masks (all ones or zero)
  __m128i v;
};
struct D2 {
  __m128d v;
};

PENDARO_VEC Px LoadPx(const uint32_t* p) {
  return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
}
PENDARO_VEC void StorePx(uint32_t* p, Px a) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.v);
}
PENDARO_VEC Px SetPx(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
  return {_mm_set_epi32(static_cast<int>(p3), static_cast<int>(p2), static_cast<int>(p1),
                        static_cast<int>(p0))};
}
PENDARO_VEC Px SplatPx(uint32_t p) {
  return {_mm_set1_epi32(static_cast<int>(p))};
}
PENDARO_VEC Px AddSat(Px a, Px b) {
  return {_mm_adds_epu8(a.v, b.v)};
}
PENDARO_VEC Px SubSat(Px a, Px b) {
  return {_mm_subs_epu8(a.v, b.v)};
}
// Pixels of `a` where the mask pixel is all ones, of `b` elsewhere.
PENDARO_VEC Px Select(I4 mask, Px a, Px b) {
  return {_mm_or_si128(_mm_and_si128(mask.v, a.v), _mm_andnot_si128(mask.v, b.v))};
}
// Whether all four alphas are 0, or all 255.
PENDARO_VEC bool AlphasZero(Px a) {
  return (_mm_movemask_epi8(_mm_cmpeq_epi8(a.v, _mm_setzero_si128())) & 0x8888) == 0x8888;
}
PENDARO_VEC bool AlphasFull(Px a) {
  return (_mm_movemask_epi8(_mm_cmpeq_epi8(a.v, _mm_set1_epi8(-1))) & 0x8888) == 0x8888;
}
PENDARO_VEC bool AllZero(Px a) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(a.v, _mm_setzero_si128())) == 0xFFFF;
}
PENDARO_VEC uint32_t PxLane(Px a, int i) {
  alignas(16) uint32_t w[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(w), a.v);
  return w[i];
}

PENDARO_VEC Ch Lo(Px a) {
  return {_mm_unpacklo_epi8(a.v, _mm_setzero_si128())};
}
PENDARO_VEC Ch Hi(Px a) {
  return {_mm_unpackhi_epi8(a.v, _mm_setzero_si128())};
}
// Back to pixels, each lane saturated to 0..255.
PENDARO_VEC Px Narrow(Ch lo, Ch hi) {
  return {_mm_packus_epi16(lo.v, hi.v)};
}
PENDARO_VEC Ch SplatCh(uint16_t c) {
  return {_mm_set1_epi16(static_cast<short>(c))};
}
PENDARO_VEC Ch Add(Ch a, Ch b) {
  return {_mm_add_epi16(a.v, b.v)};
}
PENDARO_VEC Ch Sub(Ch a, Ch b) {
  return {_mm_sub_epi16(a.v, b.v)};
}
// a * b / 255 rounded, for 0..255 lanes: (t + (t >> 8)) >> 8 with t = a * b + 128 is
// (t * 257) >> 16 for every t below 65536.
PENDARO_VEC Ch Mul255(Ch a, Ch b) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(a.v, b.v), _mm_set1_epi16(128));
  return {_mm_mulhi_epu16(t, _mm_set1_epi16(257))};
}
// Each pixel's alpha in all four of its lanes.
PENDARO_VEC Ch Alpha(Ch a) {
  return {_mm_shufflehi_epi16(_mm_shufflelo_epi16(a.v, _MM_SHUFFLE(3, 3, 3, 3)),
                              _MM_SHUFFLE(3, 3, 3, 3))};
}

PENDARO_VEC I4 SetI4(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  return {_mm_set_epi32(a3, a2, a1, a0)};
}
PENDARO_VEC I4 SplatI4(int32_t a) {
  return {_mm_set1_epi32(a)};
}
PENDARO_VEC I4 LoadI4(const uint32_t* p) {
  return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
}
PENDARO_VEC void StoreI4(uint32_t* p, I4 a) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.v);
}
PENDARO_VEC I4 Add(I4 a, I4 b) {
  return {_mm_add_epi32(a.v, b.v)};
}
PENDARO_VEC I4 And(I4 a, I4 b) {
  return {_mm_and_si128(a.v, b.v)};
}
PENDARO_VEC I4 ShiftLeft(I4 a, int bits) {
  return {_mm_sll_epi32(a.v, _mm_cvtsi32_si128(bits))};
}
PENDARO_VEC I4 Or(I4 a, I4 b) {
  return {_mm_or_si128(a.v, b.v)};
}
PENDARO_VEC I4 Not(I4 a) {
  return {_mm_xor_si128(a.v, _mm_set1_epi32(-1))};
}
PENDARO_VEC I4 Select(I4 mask, I4 a, I4 b) {
  return {_mm_or_si128(_mm_and_si128(mask.v, a.v), _mm_andnot_si128(mask.v, b.v))};
}
PENDARO_VEC I4 CmpEq(I4 a, I4 b) {
  return {_mm_cmpeq_epi32(a.v, b.v)};
}
PENDARO_VEC I4 CmpLt(I4 a, I4 b) {
  return {_mm_cmplt_epi32(a.v, b.v)};
}
PENDARO_VEC I4 CmpGt(I4 a, I4 b) {
  return {_mm_cmpgt_epi32(a.v, b.v)};
}
// Bit i set when lane i is all ones.
PENDARO_VEC int MaskBits(I4 m) {
  return _mm_movemask_ps(_mm_castsi128_ps(m.v));
}
// One pixel's B, G, R, A colour in 16.16 fixed point per lane, four pixels to bytes: the
// integer part clamped to 0..255.
PENDARO_VEC Px FixedToPx(I4 p0, I4 p1, I4 p2, I4 p3) {
  __m128i a = _mm_packs_epi32(_mm_srai_epi32(p0.v, 16), _mm_srai_epi32(p1.v, 16));
  __m128i b = _mm_packs_epi32(_mm_srai_epi32(p2.v, 16), _mm_srai_epi32(p3.v, 16));
  return {_mm_packus_epi16(a, b)};
}
// Four pixels from channel lanes (lane i of each is pixel i's channel, 0..255).
PENDARO_VEC Px ChannelsToPx(I4 b, I4 g, I4 r, I4 a) {
  __m128i br = _mm_packs_epi32(b.v, r.v);                  // b0..b3 r0..r3
  __m128i ga = _mm_packs_epi32(g.v, a.v);                  // g0..g3 a0..a3
  __m128i x = _mm_packus_epi16(br, ga);                    // b r g a, four of each
  __m128i y = _mm_unpacklo_epi8(x, _mm_srli_si128(x, 8));  // b g pairs, then r a pairs
  return {_mm_unpacklo_epi16(y, _mm_srli_si128(y, 8))};
}

PENDARO_VEC D2 SetD2(double a0, double a1) {
  return {_mm_set_pd(a1, a0)};
}
PENDARO_VEC D2 SplatD2(double a) {
  return {_mm_set1_pd(a)};
}
PENDARO_VEC D2 Add(D2 a, D2 b) {
  return {_mm_add_pd(a.v, b.v)};
}
PENDARO_VEC D2 Mul(D2 a, D2 b) {
  return {_mm_mul_pd(a.v, b.v)};
}
PENDARO_VEC D2 Div(D2 a, D2 b) {
  return {_mm_div_pd(a.v, b.v)};
}
// max(a, lo) then min(., hi); a NaN lane gives lo.
PENDARO_VEC D2 Clamp(D2 a, D2 lo, D2 hi) {
  return {_mm_min_pd(_mm_max_pd(a.v, lo.v), hi.v)};
}
PENDARO_VEC double D2Lane(D2 a, int i) {
  alignas(16) double d[2];
  _mm_store_pd(d, a.v);
  return d[i];
}
// Bit i set when lane i is above zero (false for NaN).
PENDARO_VEC int PositiveBits(D2 a) {
  return _mm_movemask_pd(_mm_cmpgt_pd(a.v, _mm_setzero_pd()));
}
// Bit i set when |lane i| < limit (false for NaN).
PENDARO_VEC int WithinBits(D2 a, double limit) {
  __m128d abs = _mm_andnot_pd(_mm_set1_pd(-0.0), a.v);
  return _mm_movemask_pd(_mm_cmplt_pd(abs, _mm_set1_pd(limit)));
}
// Lanes a0 a1 b0 b1 truncated towards zero; every lane must lie within the int32 range.
PENDARO_VEC I4 Trunc(D2 a, D2 b) {
  return {_mm_unpacklo_epi64(_mm_cvttpd_epi32(a.v), _mm_cvttpd_epi32(b.v))};
}
// Lanes a0 a1 b0 b1 rounded down; every lane must lie within +-2^31.
PENDARO_VEC I4 Floor(D2 a, D2 b) {
  __m128i ta = _mm_cvttpd_epi32(a.v), tb = _mm_cvttpd_epi32(b.v);
  // Truncation went up where it lies above the value: take one off there.
  __m128d fa = _mm_cmpgt_pd(_mm_cvtepi32_pd(ta), a.v);
  __m128d fb = _mm_cmpgt_pd(_mm_cvtepi32_pd(tb), b.v);
  __m128i down = _mm_castps_si128(
      _mm_shuffle_ps(_mm_castpd_ps(fa), _mm_castpd_ps(fb), _MM_SHUFFLE(2, 0, 2, 0)));
  return {_mm_add_epi32(_mm_unpacklo_epi64(ta, tb), down)};
}

#elif defined(PENDARO_SIMD_NEON)

constexpr const char* kName = "neon";

struct Px {
  uint8x16_t v;
};
struct Ch {
  uint16x8_t v;
};
struct I4 {
  int32x4_t v;
};
struct D2 {
  float64x2_t v;
};

PENDARO_VEC Px LoadPx(const uint32_t* p) {
  return {vreinterpretq_u8_u32(vld1q_u32(p))};
}
PENDARO_VEC void StorePx(uint32_t* p, Px a) {
  vst1q_u32(p, vreinterpretq_u32_u8(a.v));
}
PENDARO_VEC Px SetPx(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
  const uint32_t w[4] = {p0, p1, p2, p3};
  return LoadPx(w);
}
PENDARO_VEC Px SplatPx(uint32_t p) {
  return {vreinterpretq_u8_u32(vdupq_n_u32(p))};
}
PENDARO_VEC Px AddSat(Px a, Px b) {
  return {vqaddq_u8(a.v, b.v)};
}
PENDARO_VEC Px SubSat(Px a, Px b) {
  return {vqsubq_u8(a.v, b.v)};
}
PENDARO_VEC Px Select(I4 mask, Px a, Px b) {
  return {vbslq_u8(vreinterpretq_u8_s32(mask.v), a.v, b.v)};
}
PENDARO_VEC int PixelBits(uint32x4_t m) {  // lanes all ones or zero
  const int32_t weights[4] = {1, 2, 4, 8};
  return static_cast<int>(vaddvq_u32(vandq_u32(m, vreinterpretq_u32_s32(vld1q_s32(weights)))));
}
PENDARO_VEC bool AlphasZero(Px a) {
  return vmaxvq_u32(vshrq_n_u32(vreinterpretq_u32_u8(a.v), 24)) == 0;
}
PENDARO_VEC bool AlphasFull(Px a) {
  return vminvq_u32(vshrq_n_u32(vreinterpretq_u32_u8(a.v), 24)) == 255;
}
PENDARO_VEC bool AllZero(Px a) {
  return vmaxvq_u8(a.v) == 0;
}
PENDARO_VEC uint32_t PxLane(Px a, int i) {
  uint32_t w[4];
  vst1q_u32(w, vreinterpretq_u32_u8(a.v));
  return w[i];
}

PENDARO_VEC Ch Lo(Px a) {
  return {vmovl_u8(vget_low_u8(a.v))};
}
PENDARO_VEC Ch Hi(Px a) {
  return {vmovl_u8(vget_high_u8(a.v))};
}
PENDARO_VEC Px Narrow(Ch lo, Ch hi) {
  // Lanes hold at most 510 here, so an unsigned saturating narrow is the same as packus.
  return {vcombine_u8(vqmovn_u16(lo.v), vqmovn_u16(hi.v))};
}
PENDARO_VEC Ch SplatCh(uint16_t c) {
  return {vdupq_n_u16(c)};
}
PENDARO_VEC Ch Add(Ch a, Ch b) {
  return {vaddq_u16(a.v, b.v)};
}
PENDARO_VEC Ch Sub(Ch a, Ch b) {
  return {vsubq_u16(a.v, b.v)};
}
PENDARO_VEC Ch Mul255(Ch a, Ch b) {
  uint16x8_t t = vaddq_u16(vmulq_u16(a.v, b.v), vdupq_n_u16(128));
  return {vshrq_n_u16(vsraq_n_u16(t, t, 8), 8)};
}
PENDARO_VEC Ch Alpha(Ch a) {
  uint16x4_t lo = vdup_lane_u16(vget_low_u16(a.v), 3);
  uint16x4_t hi = vdup_lane_u16(vget_high_u16(a.v), 3);
  return {vcombine_u16(lo, hi)};
}

PENDARO_VEC I4 SetI4(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  const int32_t w[4] = {a0, a1, a2, a3};
  return {vld1q_s32(w)};
}
PENDARO_VEC I4 SplatI4(int32_t a) {
  return {vdupq_n_s32(a)};
}
PENDARO_VEC I4 LoadI4(const uint32_t* p) {
  return {vreinterpretq_s32_u32(vld1q_u32(p))};
}
PENDARO_VEC void StoreI4(uint32_t* p, I4 a) {
  vst1q_u32(p, vreinterpretq_u32_s32(a.v));
}
PENDARO_VEC I4 Add(I4 a, I4 b) {
  return {vaddq_s32(a.v, b.v)};
}
PENDARO_VEC I4 And(I4 a, I4 b) {
  return {vandq_s32(a.v, b.v)};
}
PENDARO_VEC I4 ShiftLeft(I4 a, int bits) {
  return {vshlq_s32(a.v, vdupq_n_s32(bits))};
}
PENDARO_VEC I4 Or(I4 a, I4 b) {
  return {vorrq_s32(a.v, b.v)};
}
PENDARO_VEC I4 Not(I4 a) {
  return {vmvnq_s32(a.v)};
}
PENDARO_VEC I4 Select(I4 mask, I4 a, I4 b) {
  return {vbslq_s32(vreinterpretq_u32_s32(mask.v), a.v, b.v)};
}
PENDARO_VEC I4 CmpEq(I4 a, I4 b) {
  return {vreinterpretq_s32_u32(vceqq_s32(a.v, b.v))};
}
PENDARO_VEC I4 CmpLt(I4 a, I4 b) {
  return {vreinterpretq_s32_u32(vcltq_s32(a.v, b.v))};
}
PENDARO_VEC I4 CmpGt(I4 a, I4 b) {
  return {vreinterpretq_s32_u32(vcgtq_s32(a.v, b.v))};
}
PENDARO_VEC int MaskBits(I4 m) {
  return PixelBits(vreinterpretq_u32_s32(m.v));
}
PENDARO_VEC Px FixedToPx(I4 p0, I4 p1, I4 p2, I4 p3) {
  int16x8_t a = vcombine_s16(vqmovn_s32(vshrq_n_s32(p0.v, 16)), vqmovn_s32(vshrq_n_s32(p1.v, 16)));
  int16x8_t b = vcombine_s16(vqmovn_s32(vshrq_n_s32(p2.v, 16)), vqmovn_s32(vshrq_n_s32(p3.v, 16)));
  return {vcombine_u8(vqmovun_s16(a), vqmovun_s16(b))};
}
PENDARO_VEC Px ChannelsToPx(I4 b, I4 g, I4 r, I4 a) {
  uint8x8_t b8 = vqmovun_s16(vcombine_s16(vqmovn_s32(b.v), vqmovn_s32(b.v)));
  uint8x8_t g8 = vqmovun_s16(vcombine_s16(vqmovn_s32(g.v), vqmovn_s32(g.v)));
  uint8x8_t r8 = vqmovun_s16(vcombine_s16(vqmovn_s32(r.v), vqmovn_s32(r.v)));
  uint8x8_t a8 = vqmovun_s16(vcombine_s16(vqmovn_s32(a.v), vqmovn_s32(a.v)));
  uint8x8x2_t bg = vzip_u8(b8, g8);  // b0 g0 b1 g1 ...
  uint8x8x2_t ra = vzip_u8(r8, a8);
  uint16x4x2_t px = vzip_u16(vreinterpret_u16_u8(bg.val[0]), vreinterpret_u16_u8(ra.val[0]));
  return {vcombine_u8(vreinterpret_u8_u16(px.val[0]), vreinterpret_u8_u16(px.val[1]))};
}

PENDARO_VEC D2 SetD2(double a0, double a1) {
  const double d[2] = {a0, a1};
  return {vld1q_f64(d)};
}
PENDARO_VEC D2 SplatD2(double a) {
  return {vdupq_n_f64(a)};
}
PENDARO_VEC D2 Add(D2 a, D2 b) {
  return {vaddq_f64(a.v, b.v)};
}
PENDARO_VEC D2 Mul(D2 a, D2 b) {
  return {vmulq_f64(a.v, b.v)};
}
PENDARO_VEC D2 Div(D2 a, D2 b) {
  return {vdivq_f64(a.v, b.v)};
}
PENDARO_VEC D2 Clamp(D2 a, D2 lo, D2 hi) {
  // Compare and select, so a NaN lane takes lo as on the other targets.
  float64x2_t m = vbslq_f64(vcgtq_f64(a.v, lo.v), a.v, lo.v);
  return {vbslq_f64(vcltq_f64(m, hi.v), m, hi.v)};
}
PENDARO_VEC double D2Lane(D2 a, int i) {
  return i == 0 ? vgetq_lane_f64(a.v, 0) : vgetq_lane_f64(a.v, 1);
}
PENDARO_VEC int PositiveBits(D2 a) {
  uint64x2_t m = vcgtq_f64(a.v, vdupq_n_f64(0.0));
  return static_cast<int>((vgetq_lane_u64(m, 0) & 1) | (vgetq_lane_u64(m, 1) & 2));
}
PENDARO_VEC int WithinBits(D2 a, double limit) {
  uint64x2_t m = vcltq_f64(vabsq_f64(a.v), vdupq_n_f64(limit));
  return static_cast<int>((vgetq_lane_u64(m, 0) & 1) | (vgetq_lane_u64(m, 1) & 2));
}
PENDARO_VEC I4 Trunc(D2 a, D2 b) {
  return {vcombine_s32(vmovn_s64(vcvtq_s64_f64(a.v)), vmovn_s64(vcvtq_s64_f64(b.v)))};
}
PENDARO_VEC I4 Floor(D2 a, D2 b) {
  return {vcombine_s32(vmovn_s64(vcvtmq_s64_f64(a.v)), vmovn_s64(vcvtmq_s64_f64(b.v)))};
}

#else  // plain

constexpr const char* kName = "plain";

struct Px {
  uint8_t b[16];  // pixel i's B, G, R, A at 4i .. 4i + 3
};
struct Ch {
  uint16_t c[8];
};
struct I4 {
  int32_t i[4];
};
struct D2 {
  double d[2];
};

PENDARO_VEC Px SetPx(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
  const uint32_t w[4] = {p0, p1, p2, p3};
  Px r;
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) r.b[4 * i + k] = static_cast<uint8_t>(w[i] >> (8 * k));
  }
  return r;
}
PENDARO_VEC Px LoadPx(const uint32_t* p) {
  return SetPx(p[0], p[1], p[2], p[3]);
}
PENDARO_VEC uint32_t PxLane(Px a, int i) {
  return static_cast<uint32_t>(a.b[4 * i]) | static_cast<uint32_t>(a.b[4 * i + 1]) << 8 |
         static_cast<uint32_t>(a.b[4 * i + 2]) << 16 | static_cast<uint32_t>(a.b[4 * i + 3]) << 24;
}
PENDARO_VEC void StorePx(uint32_t* p, Px a) {
  for (int i = 0; i < 4; ++i) p[i] = PxLane(a, i);
}
PENDARO_VEC Px SplatPx(uint32_t p) {
  return SetPx(p, p, p, p);
}
PENDARO_VEC Px AddSat(Px a, Px b) {
  Px r;
  for (int k = 0; k < 16; ++k) {
    unsigned s = static_cast<unsigned>(a.b[k]) + b.b[k];
    r.b[k] = static_cast<uint8_t>(s > 255u ? 255u : s);
  }
  return r;
}
PENDARO_VEC Px SubSat(Px a, Px b) {
  Px r;
  for (int k = 0; k < 16; ++k) r.b[k] = static_cast<uint8_t>(a.b[k] > b.b[k] ? a.b[k] - b.b[k] : 0);
  return r;
}
PENDARO_VEC Px Select(I4 mask, Px a, Px b) {
  Px r;
  for (int k = 0; k < 16; ++k) r.b[k] = mask.i[k / 4] != 0 ? a.b[k] : b.b[k];
  return r;
}
PENDARO_VEC bool AlphasZero(Px a) {
  return a.b[3] == 0 && a.b[7] == 0 && a.b[11] == 0 && a.b[15] == 0;
}
PENDARO_VEC bool AlphasFull(Px a) {
  return a.b[3] == 255 && a.b[7] == 255 && a.b[11] == 255 && a.b[15] == 255;
}
PENDARO_VEC bool AllZero(Px a) {
  unsigned any = 0;
  for (int k = 0; k < 16; ++k) any |= a.b[k];
  return any == 0;
}

PENDARO_VEC Ch Lo(Px a) {
  Ch r;
  for (int k = 0; k < 8; ++k) r.c[k] = a.b[k];
  return r;
}
PENDARO_VEC Ch Hi(Px a) {
  Ch r;
  for (int k = 0; k < 8; ++k) r.c[k] = a.b[8 + k];
  return r;
}
PENDARO_VEC Px Narrow(Ch lo, Ch hi) {
  Px r;
  for (int k = 0; k < 8; ++k) {
    int16_t l = static_cast<int16_t>(lo.c[k]), h = static_cast<int16_t>(hi.c[k]);
    r.b[k] = static_cast<uint8_t>(l < 0 ? 0 : (l > 255 ? 255 : l));
    r.b[8 + k] = static_cast<uint8_t>(h < 0 ? 0 : (h > 255 ? 255 : h));
  }
  return r;
}
PENDARO_VEC Ch SplatCh(uint16_t c) {
  Ch r;
  for (uint16_t& x : r.c) x = c;
  return r;
}
PENDARO_VEC Ch Add(Ch a, Ch b) {
  Ch r;
  for (int k = 0; k < 8; ++k) r.c[k] = static_cast<uint16_t>(a.c[k] + b.c[k]);
  return r;
}
PENDARO_VEC Ch Sub(Ch a, Ch b) {
  Ch r;
  for (int k = 0; k < 8; ++k) r.c[k] = static_cast<uint16_t>(a.c[k] - b.c[k]);
  return r;
}
PENDARO_VEC Ch Mul255(Ch a, Ch b) {
  Ch r;
  for (int k = 0; k < 8; ++k) {
    uint32_t t = static_cast<uint32_t>(a.c[k]) * b.c[k] + 128u;
    r.c[k] = static_cast<uint16_t>((t + (t >> 8)) >> 8);
  }
  return r;
}
PENDARO_VEC Ch Alpha(Ch a) {
  Ch r;
  for (int k = 0; k < 8; ++k) r.c[k] = a.c[(k & 4) + 3];
  return r;
}

PENDARO_VEC I4 SetI4(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  return {{a0, a1, a2, a3}};
}
PENDARO_VEC I4 SplatI4(int32_t a) {
  return {{a, a, a, a}};
}
PENDARO_VEC I4 LoadI4(const uint32_t* p) {
  I4 r;
  for (int k = 0; k < 4; ++k) r.i[k] = static_cast<int32_t>(p[k]);
  return r;
}
PENDARO_VEC void StoreI4(uint32_t* p, I4 a) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint32_t>(a.i[k]);
}
PENDARO_VEC I4 Add(I4 a, I4 b) {
  I4 r;
  for (int k = 0; k < 4; ++k) {
    r.i[k] = static_cast<int32_t>(static_cast<uint32_t>(a.i[k]) + static_cast<uint32_t>(b.i[k]));
  }
  return r;
}
PENDARO_VEC I4 And(I4 a, I4 b) {
  I4 r;
  for (int k = 0; k < 4; ++k) r.i[k] = a.i[k] & b.i[k];
  return r;
}
PENDARO_VEC I4 ShiftLeft(I4 a, int bits) {
  I4 r;
  for (int k = 0; k < 4; ++k) {
    r.i[k] = static_cast<int32_t>(static_cast<uint32_t>(a.i[k]) << bits);
  }
  return r;
}
PENDARO_VEC I4 Or(I4 a, I4 b) {
  I4 r;
  for (int k = 0; k < 4; ++k) r.i[k] = a.i[k] | b.i[k];
  return r;
}
PENDARO_VEC I4 Not(I4 a) {
  I4 r;
  for (int k = 0; k < 4; ++k) r.i[k] = ~a.i[k];
  return r;
}
PENDARO_VEC I4 Select(I4 mask, I4 a, I4 b) {
  I4 r;
  for (int k = 0; k < 4; ++k) r.i[k] = mask.i[k] != 0 ? a.i[k] : b.i[k];
  return r;
}
PENDARO_VEC I4 CmpEq(I4 a, I4 b) {
  I4 r;
  for (int k = 0; k < 4; ++k) r.i[k] = a.i[k] == b.i[k] ? -1 : 0;
  return r;
}
PENDARO_VEC I4 CmpLt(I4 a, I4 b) {
  I4 r;
  for (int k = 0; k < 4; ++k) r.i[k] = a.i[k] < b.i[k] ? -1 : 0;
  return r;
}
PENDARO_VEC I4 CmpGt(I4 a, I4 b) {
  I4 r;
  for (int k = 0; k < 4; ++k) r.i[k] = a.i[k] > b.i[k] ? -1 : 0;
  return r;
}
PENDARO_VEC int MaskBits(I4 m) {
  int bits = 0;
  for (int k = 0; k < 4; ++k) bits |= m.i[k] != 0 ? 1 << k : 0;
  return bits;
}
PENDARO_VEC uint8_t ClampByte(int32_t v) {
  return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
PENDARO_VEC Px FixedToPx(I4 p0, I4 p1, I4 p2, I4 p3) {
  const I4* p[4] = {&p0, &p1, &p2, &p3};
  Px r;
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) r.b[4 * i + k] = ClampByte(p[i]->i[k] >> 16);
  }
  return r;
}
PENDARO_VEC Px ChannelsToPx(I4 b, I4 g, I4 r, I4 a) {
  Px out;
  for (int i = 0; i < 4; ++i) {
    out.b[4 * i] = ClampByte(b.i[i]);
    out.b[4 * i + 1] = ClampByte(g.i[i]);
    out.b[4 * i + 2] = ClampByte(r.i[i]);
    out.b[4 * i + 3] = ClampByte(a.i[i]);
  }
  return out;
}

PENDARO_VEC D2 SetD2(double a0, double a1) {
  return {{a0, a1}};
}
PENDARO_VEC D2 SplatD2(double a) {
  return {{a, a}};
}
PENDARO_VEC D2 Add(D2 a, D2 b) {
  return {{a.d[0] + b.d[0], a.d[1] + b.d[1]}};
}
PENDARO_VEC D2 Mul(D2 a, D2 b) {
  return {{a.d[0] * b.d[0], a.d[1] * b.d[1]}};
}
PENDARO_VEC D2 Div(D2 a, D2 b) {
  return {{a.d[0] / b.d[0], a.d[1] / b.d[1]}};
}
PENDARO_VEC D2 Clamp(D2 a, D2 lo, D2 hi) {
  D2 r;
  for (int k = 0; k < 2; ++k) {
    double m = a.d[k] > lo.d[k] ? a.d[k] : lo.d[k];
    r.d[k] = m < hi.d[k] ? m : hi.d[k];
  }
  return r;
}
PENDARO_VEC double D2Lane(D2 a, int i) {
  return a.d[i];
}
PENDARO_VEC int PositiveBits(D2 a) {
  return (a.d[0] > 0.0 ? 1 : 0) | (a.d[1] > 0.0 ? 2 : 0);
}
PENDARO_VEC int WithinBits(D2 a, double limit) {
  auto within = [limit](double v) { return v < limit && v > -limit; };
  return (within(a.d[0]) ? 1 : 0) | (within(a.d[1]) ? 2 : 0);
}
PENDARO_VEC I4 Trunc(D2 a, D2 b) {
  return {{static_cast<int32_t>(a.d[0]), static_cast<int32_t>(a.d[1]), static_cast<int32_t>(b.d[0]),
           static_cast<int32_t>(b.d[1])}};
}
PENDARO_VEC int32_t FloorLane(double v) {
  int32_t t = static_cast<int32_t>(v);
  return static_cast<double>(t) > v ? t - 1 : t;
}
PENDARO_VEC I4 Floor(D2 a, D2 b) {
  return {{FloorLane(a.d[0]), FloorLane(a.d[1]), FloorLane(b.d[0]), FloorLane(b.d[1])}};
}

#endif

// Shared helpers on top of the operations above.
PENDARO_VEC Ch Inverse(Ch a) {
  return Sub(SplatCh(255), a);
}

}  // namespace d3d8::simd
