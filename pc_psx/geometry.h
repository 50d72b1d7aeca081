// The console's geometry library done in plain integer and floating-point code with the same
// fixed-point rules: angles in 4096ths of a turn, matrices and unit vectors in 4.12 fixed
// point (4096 = 1.0). A stack of 20 matrices with a current slot stands in for the
// coprocessor's rotation and translation registers.
#pragma once

#include <cstdint>

struct MATRIX {
  int16_t m[3][3];
  int16_t pad;
  int32_t t[3];
};
static_assert(sizeof(MATRIX) == 32);

struct VECTOR {
  int32_t vx, vy, vz, pad;
};
struct SVECTOR {
  int16_t vx, vy, vz, pad;
};
static_assert(sizeof(VECTOR) == 16);
static_assert(sizeof(SVECTOR) == 8);

constexpr int kMatrixStackSize = 20;

struct GeometryState {
  MATRIX stack[kMatrixStackSize];
  int32_t current;
  MATRIX spare;  // written by SetTransMatrix, read by nothing
  int32_t ofx, ofy;
  int32_t h;
};
extern GeometryState Geometry;

void InitGeom();
long SetGeomOffset(long ofx, long ofy);
void SetGeomScreen(long h);
void PushMatrix();
void PopMatrix();
MATRIX* SetRotMatrix(const MATRIX* m);
MATRIX* SetTransMatrix(const MATRIX* m);
long TransMatrix(MATRIX* m, const int32_t v[3]);
MATRIX* RotMatrix(const SVECTOR* r, MATRIX* m);
MATRIX* RotMatrixYXZ(const SVECTOR* r, MATRIX* m);
MATRIX* MulMatrix2(const MATRIX* m0, MATRIX* m1);
void ApplyRotTrans(const MATRIX* m, const SVECTOR* v, SVECTOR* out);
// Projects four points through the current slot into (sy << 16) | sx words; p and flag are
// not written. With the current index outside the stack the points project as through a
// cleared matrix (all at the screen offset).
long RotTransPers4(const SVECTOR* v0, const SVECTOR* v1, const SVECTOR* v2, const SVECTOR* v3,
                   int32_t* sxy0, int32_t* sxy1, int32_t* sxy2, int32_t* sxy3, int32_t* p,
                   int32_t* flag);
// A zero vector gives a zero result.
long VectorNormal(const VECTOR* in, VECTOR* out);
long VectorNormalS(const VECTOR* in, SVECTOR* out);
int rsin(int angle);
int rcos(int angle);
int ratan2(long y, long x);
// Negative arguments give 0.
long SquareRoot0(long a);
