/*
 * Builds fixed-point rotation matrices, multiplies them, and carries points through the current
 * matrix onto the screen. The calls share one global state: the matrix stack with its index, the
 * screen offset and the projection distance. SetRotMatrix fills the current slot and RotTransPers4
 * reads it, so offset, distance and matrix have to be set before projecting. The rotation builders
 * take their sines from a quarter-wave table through rsin and rcos. Results are truncated or
 * wrapped at fixed widths, and callers see those exact values.
 */
#include "pc_psx/geometry.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

GeometryState Geometry;

namespace {

// One quarter turn of sines, built on first use. Index 1024, the peak of 4096, is not in the
// table, so rsin returns it separately.
const std::array<uint16_t, 1024>& SineTable() {
  static const std::array<uint16_t, 1024> table = [] {
    std::array<uint16_t, 1024> t{};
    for (int k = 0; k < 1024; ++k) {
      // The cast truncates: entry 1 is 6.28 and becomes 6.
      t[k] = static_cast<uint16_t>(4096.0 * std::sin(2.0 * std::numbers::pi * k / 4096.0));
    }
    return t;
  }();
  return table;
}

using Rot = int16_t[3][3];

// 4.12 product: each term shifted by 14 and the sum back by 2, so the sum stays in 32 bits.
void Multiply(const int16_t a[3][3], const int16_t b[3][3], int16_t out[3][3]) {
  // The result is gathered in a local array because out may be one of the inputs, as in
  // RotationProduct.
  int16_t r[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      int32_t sum =
          ((a[i][0] * b[0][j]) >> 14) + ((a[i][1] * b[1][j]) >> 14) + ((a[i][2] * b[2][j]) >> 14);
      // Entries come out as multiples of 4 and wrap to 16 bits: 2048 x 4096 >> 14 is 512, shifted
      // back to 2048.
      r[i][j] = static_cast<int16_t>(sum << 2);
    }
  }
  std::memcpy(out, r, sizeof(r));
}

// In these three builders a positive angle turns y toward z, z toward x, and x toward y. Sines
// stay within -4096..4096, so the 16-bit casts lose nothing.
void MakeRx(int angle, int16_t m[3][3]) {
  int16_t c = static_cast<int16_t>(rcos(angle)), s = static_cast<int16_t>(rsin(angle));
  const int16_t r[3][3] = {{4096, 0, 0}, {0, c, static_cast<int16_t>(-s)}, {0, s, c}};
  std::memcpy(m, r, sizeof(r));
}
void MakeRy(int angle, int16_t m[3][3]) {
  int16_t c = static_cast<int16_t>(rcos(angle)), s = static_cast<int16_t>(rsin(angle));
  const int16_t r[3][3] = {{c, 0, s}, {0, 4096, 0}, {static_cast<int16_t>(-s), 0, c}};
  std::memcpy(m, r, sizeof(r));
}
void MakeRz(int angle, int16_t m[3][3]) {
  int16_t c = static_cast<int16_t>(rcos(angle)), s = static_cast<int16_t>(rsin(angle));
  const int16_t r[3][3] = {{c, static_cast<int16_t>(-s), 0}, {s, c, 0}, {0, 0, 4096}};
  std::memcpy(m, r, sizeof(r));
}

// c x t in 4.12 for any 32-bit t: (c x t) / 4096 truncated toward zero, with the two lowest
// bits of its magnitude cleared, kept to 32 bits.
int32_t ScaleTranslation(int16_t c, int32_t t) {
  const int64_t product = static_cast<int64_t>(c) * t;
  // Working on the magnitude gives both signs the same rounding: -2048 x 1001 is -500.5 and yields
  // -500, where a plain right shift would give -501.
  const uint64_t magnitude = (product < 0 ? 0 - static_cast<uint64_t>(product) : product) / 4096;
  const uint32_t v = static_cast<uint32_t>(magnitude) & ~3u;
  return static_cast<int32_t>(product < 0 ? 0u - v : v);
}

const MATRIX* CurrentSlot() {
  static const MATRIX cleared = {};
  // PushMatrix and PopMatrix do not limit the index, so it is checked here before the stack is
  // read.
  if (Geometry.current < 0 || Geometry.current >= kMatrixStackSize) return &cleared;
  return &Geometry.stack[Geometry.current];
}

// The rotations about y and x, in the order asked, then about z.
MATRIX* RotationProduct(const SVECTOR* r, MATRIX* m, bool yFirst) {
  int16_t ry[3][3], rx[3][3], rz[3][3];
  MakeRy(r->vy, ry);
  MakeRx(r->vx, rx);
  MakeRz(r->vz, rz);
  // Only the 3x3 part of m is written; its translation stays. With yFirst the product is Ry x Rx x
  // Rz, so a point is turned about z first, then x, then y.
  if (yFirst) {
    Multiply(ry, rx, m->m);
  } else {
    Multiply(rx, ry, m->m);
  }
  Multiply(m->m, rz, m->m);
  return m;
}

}  // namespace

// Leaves slot 0 current with an all-zero matrix, not an identity, so a matrix must be set before
// projecting.
void InitGeom() {
  Geometry = {};
}

long SetGeomOffset(long ofx, long ofy) {
  Geometry.ofx = static_cast<int32_t>(ofx);
  Geometry.ofy = static_cast<int32_t>(ofy);
  return ofx;
}

void SetGeomScreen(long h) {
  Geometry.h = static_cast<int32_t>(h);
}

// Moves the index only; the new slot keeps what was last stored there. The index may leave the
// stack, and equal numbers of pushes and pops still return to the same slot.
void PushMatrix() {
  Geometry.current += 1;
}
void PopMatrix() {
  Geometry.current -= 1;
}

// Copies the whole matrix, translation included. Outside the stack it stores nothing and returns
// null.
MATRIX* SetRotMatrix(const MATRIX* m) {
  if (Geometry.current < 0 || Geometry.current >= kMatrixStackSize) return nullptr;
  Geometry.stack[Geometry.current] = *m;
  return &Geometry.stack[Geometry.current];
}

// Has no effect on projection, which takes its translation from the matrix given to SetRotMatrix.
MATRIX* SetTransMatrix(const MATRIX* m) {
  Geometry.spare = *m;
  return &Geometry.spare;
}

long TransMatrix(MATRIX* m, const int32_t v[3]) {
  for (int i = 0; i < 3; ++i) m->t[i] = v[i];
  return 0;
}

MATRIX* RotMatrix(const SVECTOR* r, MATRIX* m) {
  return RotationProduct(r, m, true);
}

MATRIX* RotMatrixYXZ(const SVECTOR* r, MATRIX* m) {
  return RotationProduct(r, m, false);
}

// Replaces m1 with m0 x m1. The translation of m1 is turned by m0, but m0's own is not added. The
// work is done in a copy because each row needs all of m1's old translation.
MATRIX* MulMatrix2(const MATRIX* m0, MATRIX* m1) {
  MATRIX r = *m1;
  Multiply(m0->m, m1->m, r.m);
  for (int i = 0; i < 3; ++i) {
    r.t[i] = ScaleTranslation(m0->m[i][0], m1->t[0]) + ScaleTranslation(m0->m[i][1], m1->t[1]) +
             ScaleTranslation(m0->m[i][2], m1->t[2]);
  }
  *m1 = r;
  return m1;
}

void ApplyRotTrans(const MATRIX* m, const SVECTOR* v, SVECTOR* out) {
  // Results are held back until the end, so out may be the same vector as v.
  int16_t result[3];
  for (int i = 0; i < 3; ++i) {
    // A 32-bit sum that wraps as the console's does.
    int32_t s = static_cast<int32_t>(static_cast<uint32_t>(m->m[i][0] * v->vx) +
                                     static_cast<uint32_t>(m->m[i][1] * v->vy) +
                                     static_cast<uint32_t>(m->m[i][2] * v->vz));
    // Only the low 16 bits of the translation count, and the sum wraps to 16 bits.
    result[i] = static_cast<int16_t>(static_cast<int16_t>(s >> 12) + static_cast<int16_t>(m->t[i]));
  }
  out->vx = result[0];
  out->vy = result[1];
  out->vz = result[2];
}

namespace {

// c x H / z with a 32-bit product, divided without the one overflowing quotient.
int64_t Project(int16_t c, int16_t z) {
  // Unsigned multiplication makes an overflow wrap. The caller must make sure that z is not 0.
  int32_t product =
      static_cast<int32_t>(static_cast<uint32_t>(c) * static_cast<uint32_t>(Geometry.h));
  return static_cast<int64_t>(product) / z;
}

}  // namespace

long RotTransPers4(const SVECTOR* v0, const SVECTOR* v1, const SVECTOR* v2, const SVECTOR* v3,
                   int32_t* sxy0, int32_t* sxy1, int32_t* sxy2, int32_t* sxy3, int32_t*, int32_t*) {
  const SVECTOR* in[4] = {v0, v1, v2, v3};
  int32_t* out[4] = {sxy0, sxy1, sxy2, sxy3};
  const MATRIX* m = CurrentSlot();
  for (int k = 0; k < 4; ++k) {
    SVECTOR p;
    ApplyRotTrans(m, in[k], &p);
    int16_t x = p.vx, y = p.vy;
    // A point at depth 0 keeps its x and y undivided and is only offset.
    if (p.vz != 0) {
      x = static_cast<int16_t>(Project(x, p.vz));
      y = static_cast<int16_t>(Project(y, p.vz));
    }
    // Only the low 16 bits are kept, so a negative x cannot spill into the y half. With H 512 and
    // offset 160, x 100 at depth 1024 gives 50 + 160 = 210.
    uint16_t sx = static_cast<uint16_t>(x + Geometry.ofx);
    uint16_t sy = static_cast<uint16_t>(y + Geometry.ofy);
    *out[k] = static_cast<int32_t>((static_cast<uint32_t>(sy) << 16) | sx);
  }
  return 0;
}

namespace {

// The squared length as the console's 32-bit sum, and the true length for the division.
int32_t Normalise(const VECTOR* in, double out[3]) {
  int64_t q = static_cast<int64_t>(in->vx) * in->vx + static_cast<int64_t>(in->vy) * in->vy +
              static_cast<int64_t>(in->vz) * in->vz;
  double length = std::sqrt(static_cast<double>(q));
  const int32_t c[3] = {in->vx, in->vy, in->vz};
  for (int i = 0; i < 3; ++i) {
    // Truncated toward zero: 3 in a vector of length 5 gives 2457.6, so 2457. The test for length
    // avoids dividing by zero.
    out[i] = length > 0.0 ? std::trunc(c[i] * 4096.0 / length) : 0.0;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(q));
}

}  // namespace

// Returns the squared length, wrapped to 32 bits, not the length. The input is fully read before
// out is written, so both may be the same vector.
long VectorNormal(const VECTOR* in, VECTOR* out) {
  double n[3];
  int32_t q = Normalise(in, n);
  out->vx = static_cast<int32_t>(n[0]);
  out->vy = static_cast<int32_t>(n[1]);
  out->vz = static_cast<int32_t>(n[2]);
  return q;
}

long VectorNormalS(const VECTOR* in, SVECTOR* out) {
  double n[3];
  int32_t q = Normalise(in, n);
  // Components lie within -4096..4096, so they fit 16 bits.
  out->vx = static_cast<int16_t>(static_cast<int32_t>(n[0]));
  out->vy = static_cast<int16_t>(static_cast<int32_t>(n[1]));
  out->vz = static_cast<int16_t>(static_cast<int32_t>(n[2]));
  return q;
}

int rsin(int angle) {
  const auto& t = SineTable();
  // Masking also brings negative angles into one turn: -1024 becomes 3072.
  int i = angle & 0xFFF;
  int k = angle & 0x3FF;
  switch (i & 0xC00) {
    case 0x000:
      return t[i];
    case 0x400:
      // At exactly 1024, k is 0 and the mirrored index would be 1024, one past the table. The same
      // holds at 3072 below.
      return i == 1024 ? 4096 : t[1024 - k];
    case 0x800:
      return -t[k];
    default:
      return i == 3072 ? -4096 : -t[1024 - k];
  }
}

// Cosine is sine a quarter turn ahead: rcos(2048) is rsin(3072), -4096.
int rcos(int angle) {
  return rsin(angle + 1024);
}

// Gives -2048..2048, truncated toward zero: y 3 and x 4 make 419.5, so 419.
int ratan2(long y, long x) {
  return static_cast<int>(std::atan2(static_cast<double>(y), static_cast<double>(x)) * 2048.0 /
                          std::numbers::pi);
}

long SquareRoot0(long a) {
  // Keeps negative values from the square root, whose result could not be converted to an integer.
  if (a <= 0) return 0;
  return static_cast<long>(std::sqrt(static_cast<double>(a)));
}
