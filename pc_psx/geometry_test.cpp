/*
 * Checks the fixed-point geometry calls against exact integer results, including the truncation
 * and wrapping that callers get to see. The matrix, vector and angle tests work on local values
 * alone. The projection and stack tests go through the global geometry state, so they start with
 * InitGeom to be free of what ran before.
 */
#include "pc_psx/geometry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The angles cover the quadrant borders, the middle of each quadrant, a negative angle and one
// past a full turn. 1023 gives 4095 and 1 gives 6 because the table truncates.
TEST(Geometry, SineAndCosineValues) {
  struct Case {
    int angle, sine;
  } cases[] = {{0, 0},        {1024, 4096}, {1023, 4095},       {2048, 0},
               {3072, -4096}, {512, 2896},  {4096 + 512, 2896}, {-1024, -4096},
               {2560, -2896}, {1536, 2896}, {3584, -2896},      {1, 6}};
  for (const Case& c : cases) EXPECT_EQ(rsin(c.angle), c.sine) << c.angle;
  EXPECT_EQ(rcos(0), 4096);
  EXPECT_EQ(rcos(2048), -4096);
  EXPECT_EQ(rcos(1024), 0);
}

TEST(Geometry, ArcTangentAndSquareRoot) {
  EXPECT_EQ(ratan2(3, 4), 419);
  // About 341.7 before truncation, just over a twelfth of a turn.
  EXPECT_EQ(ratan2(100, 173), 341);
  EXPECT_EQ(ratan2(0, -1), 2048);
  EXPECT_EQ(ratan2(-1, 0), -1024);
  EXPECT_EQ(SquareRoot0(17), 4);
  EXPECT_EQ(SquareRoot0(16777216), 4096);
  EXPECT_EQ(SquareRoot0(-4), 0);
}

TEST(Geometry, RotationBuilders) {
  MATRIX m = {};
  // The translation is set beforehand to show that the rotation builders leave it alone.
  m.t[0] = 7;
  m.t[2] = -9;
  SVECTOR zero = {0, 0, 0, 0};
  RotMatrix(&zero, &m);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m.m[i][j], i == j ? 4096 : 0);
  }
  EXPECT_EQ(m.t[0], 7);
  EXPECT_EQ(m.t[2], -9);

  SVECTOR quarterZ = {0, 0, 1024, 0};
  RotMatrix(&quarterZ, &m);
  // A quarter turn about z takes x to y, and y to negative x.
  EXPECT_EQ(m.m[0][1], -4096);
  EXPECT_EQ(m.m[1][0], 4096);
  EXPECT_EQ(m.m[0][0], 0);

  // Order matters: Y after X differs from X after Y for a quarter turn of each.
  SVECTOR xy = {1024, 1024, 0, 0};
  MATRIX a = {}, b = {};
  RotMatrix(&xy, &a);     // RY x RX
  RotMatrixYXZ(&xy, &b);  // RX x RY
  // This element is 4096 x 4096 in 4.12, the z column of RY times the y column of RX.
  EXPECT_EQ(a.m[0][1], 4096);
  EXPECT_EQ(a.m[1][2], -4096);
  EXPECT_EQ(b.m[0][2], 4096);
  EXPECT_EQ(b.m[1][0], 4096);
}

TEST(Geometry, ProductKeepsSumsIn32BitsAndScalesTranslation) {
  MATRIX m0 = {{{2048, 0, 0}, {0, 4096, 0}, {0, 0, -4096}}, 0, {100, 200, 300}};
  MATRIX m1 = {{{4096, 0, 0}, {0, 2048, 0}, {0, 0, 4096}}, 0, {1000, -2000, 3000}};
  MulMatrix2(&m0, &m1);
  EXPECT_EQ(m1.m[0][0], 2048);
  EXPECT_EQ(m1.m[1][1], 2048);
  EXPECT_EQ(m1.m[2][2], -4096);
  EXPECT_EQ(m1.t[0], 500);    // half of 1000
  EXPECT_EQ(m1.t[1], -2000);  // m0's own translation is not added
  EXPECT_EQ(m1.t[2], -3000);
  // A product whose 32-bit form would overflow: 4096 x 32767 three times.
  MATRIX big0 = {{{4096, 4096, 4096}, {0, 0, 0}, {0, 0, 0}}, 0, {}};
  MATRIX big1 = {{{32767, 0, 0}, {32767, 0, 0}, {32767, 0, 0}}, 0, {}};
  MulMatrix2(&big0, &big1);
  // 4096 x 32767 >> 14 is 8191; three of them make 24573, shifted to 98292, which wraps to 32756
  // in 16 bits.
  EXPECT_EQ(big1.m[0][0], static_cast<int16_t>(((4096 * 32767) >> 14) * 3 << 2));
}

TEST(Geometry, TranslationScalesEveryValueByOneRule) {
  // (c x t) / 4096 truncated toward zero, the two lowest bits of the magnitude cleared.
  struct Case {
    int16_t c;
    int32_t t;
    int32_t scaled;
  } cases[] = {
      {4096, 70000, 70000},            // past 16 bits: the high half is scaled too
      {2048, 70001, 35000},            // 35000.5
      {2048, 1001, 500},               // 500.5, then 500
      {-2048, 1001, -500},             // the same magnitude either sign
      {2048, -1001, -500},             //
      {1, 4095, 0},                    // below one unit
      {-1, 1, 0},                      //
      {4096, 0x7FFFFFFF, 0x7FFFFFFC},  // the largest value
      {-4096, INT32_MIN, INT32_MIN},   // 2^31 wraps to 32 bits
      {1024, -200000, -50000},         //
      {3, 100000, 72},                 // 73.24: 73, then 72
  };
  for (const Case& c : cases) {
    // With one nonzero factor in each matrix the other two terms of the sum are 0, so t[0] shows a
    // single scaling.
    MATRIX m0 = {{{c.c, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, {}};
    MATRIX m1 = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, {c.t, 0, 0}};
    MulMatrix2(&m0, &m1);
    EXPECT_EQ(m1.t[0], c.scaled) << c.c << " x " << c.t;
  }
}

// An identity matrix leaves the vector unchanged, so the result is the vector plus the
// translation: -2 + 20 = 18.
TEST(Geometry, ApplyRotTransAddsTranslation) {
  MATRIX id = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, {10, 20, 30}};
  SVECTOR v = {1, -2, 3, 0}, out;
  ApplyRotTrans(&id, &v, &out);
  EXPECT_EQ(out.vx, 11);
  EXPECT_EQ(out.vy, 18);
  EXPECT_EQ(out.vz, 33);
}

TEST(Geometry, PerspectiveProjectionThroughTheCurrentSlot) {
  InitGeom();
  EXPECT_EQ(SetGeomOffset(160, 120), 160);
  SetGeomScreen(512);
  MATRIX id = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, {0, 0, 0}};
  SetRotMatrix(&id);
  SVECTOR far = {100, -40, 1024, 0}, flat = {10, 20, 0, 0};
  int32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0, p = 77, flag = 88;
  EXPECT_EQ(RotTransPers4(&far, &flat, &far, &flat, &s0, &s1, &s2, &s3, &p, &flag), 0);
  // x is 100 x 512 / 1024 + 160 = 210, and y is -40 x 512 / 1024 + 120 = 100.
  EXPECT_EQ(s0, (100 << 16) | 210);  // halved, then offset
  EXPECT_EQ(s1, (140 << 16) | 170);  // z 0: not divided
  EXPECT_EQ(s2, s0);
  // The last two outputs keep the values they were given.
  EXPECT_EQ(p, 77);
  EXPECT_EQ(flag, 88);
  SetGeomOffset(-200, -300);
  RotTransPers4(&flat, &flat, &flat, &flat, &s0, &s1, &s2, &s3, &p, &flag);
  // x is 10 - 200 = -190, or FF42 in 16 bits, and y is 20 - 300 = -280, or FEE8. The sign of x
  // must not reach the upper half.
  EXPECT_EQ(s0, static_cast<int32_t>((0xFEE8u << 16) | 0xFF42u));
}

TEST(Geometry, MatrixStackIsBounded) {
  InitGeom();
  MATRIX id = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, {5, 5, 5}};
  SetRotMatrix(&id);
  // Twenty pushes take the index from 0 to 20, one past the last slot.
  for (int i = 0; i < 20; ++i) PushMatrix();
  MATRIX other = id;
  other.t[0] = 99;
  EXPECT_EQ(SetRotMatrix(&other), nullptr);  // index 20 changes nothing
  for (int i = 0; i < 20; ++i) PopMatrix();
  // Back at slot 0, the first matrix is intact and the refused one has left no trace.
  EXPECT_EQ(Geometry.stack[0].t[0], 5);
  PopMatrix();  // index -1: projection reads a cleared matrix
  SetGeomOffset(3, 4);
  SVECTOR v = {50, 60, 70, 0};
  int32_t s[4];
  RotTransPers4(&v, &v, &v, &v, &s[0], &s[1], &s[2], &s[3], nullptr, nullptr);
  // The cleared matrix turns the point into 0, 0, 0; at depth 0 nothing is divided and only the
  // offset remains.
  EXPECT_EQ(s[0], (4 << 16) | 3);
}

TEST(Geometry, NormalisingVectors) {
  VECTOR in = {3, 0, 4, 0}, out;
  EXPECT_EQ(VectorNormal(&in, &out), 25);
  // The length is 5, so the components are 2457.6 and 3276.8, both truncated.
  EXPECT_EQ(out.vx, 2457);
  EXPECT_EQ(out.vy, 0);
  EXPECT_EQ(out.vz, 3276);
  SVECTOR s;
  VECTOR neg = {0, -10, 0, 0};
  EXPECT_EQ(VectorNormalS(&neg, &s), 100);
  // A vector along one axis gives exactly one unit, with its sign kept.
  EXPECT_EQ(s.vy, -4096);
  // Length 0 must give zeros rather than a division by zero.
  VECTOR zero = {0, 0, 0, 0};
  EXPECT_EQ(VectorNormal(&zero, &out), 0);
  EXPECT_EQ(out.vx, 0);
  EXPECT_EQ(out.vz, 0);
}

}  // namespace
