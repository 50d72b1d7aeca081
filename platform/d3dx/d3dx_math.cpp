// D3DX matrix and vector helpers (row vectors, left-handed).
#include <cmath>

#include "platform/d3dx/d3dx8.h"

D3DMATRIX* D3DXMatrixIdentity(D3DMATRIX* out) {
  *out = D3DMATRIX{};
  out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
  return out;
}

// Depth runs from 0 at zNear to 1 at zFar after the divide by w, which _34 sets to the view-space
// z. With zNear 1 and zFar 101, _33 is 1.01 and _43 is -1.01: z = 1 gives 0, and z = 101 gives 101
// / 101 = 1. The angle is in radians, and zNear must differ from zFar.
D3DMATRIX* D3DXMatrixPerspectiveFovLH(D3DMATRIX* out, float fovY, float aspect, float zNear,
                                      float zFar) {
  float yScale = 1.0f / std::tan(fovY * 0.5f);
  float xScale = yScale / aspect;
  *out = D3DMATRIX{};
  out->_11 = xScale;
  out->_22 = yScale;
  out->_33 = zFar / (zFar - zNear);
  out->_34 = 1.0f;
  out->_43 = -zNear * zFar / (zFar - zNear);
  return out;
}

D3DMATRIX* D3DXMatrixLookAtLH(D3DMATRIX* out, const D3DVECTOR* eye, const D3DVECTOR* at,
                              const D3DVECTOR* up) {
  D3DVECTOR z{at->x - eye->x, at->y - eye->y, at->z - eye->z};
  D3DXVec3Normalize(&z, &z);
  // This is up cross z. If up is parallel to the view direction the product is zero,
  // D3DXVec3Normalize keeps it zero, and the matrix has no usable x or y axis.
  D3DVECTOR x{up->y * z.z - up->z * z.y, up->z * z.x - up->x * z.z, up->x * z.y - up->y * z.x};
  D3DXVec3Normalize(&x, &x);
  // z and x are perpendicular unit vectors here, so their product needs no normalizing.
  D3DVECTOR y{z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x};
  *out = D3DMATRIX{};
  out->_11 = x.x, out->_12 = y.x, out->_13 = z.x;
  out->_21 = x.y, out->_22 = y.y, out->_23 = z.y;
  out->_31 = x.z, out->_32 = y.z, out->_33 = z.z;
  // Minus the dot product of each axis with the eye, so that the eye itself lands on the origin.
  out->_41 = -(x.x * eye->x + x.y * eye->y + x.z * eye->z);
  out->_42 = -(y.x * eye->x + y.y * eye->y + y.z * eye->z);
  out->_43 = -(z.x * eye->x + z.y * eye->y + z.z * eye->z);
  out->_44 = 1.0f;
  return out;
}

// Roll about z first, then pitch about x, then yaw about y.
D3DMATRIX* D3DXMatrixRotationYawPitchRoll(D3DMATRIX* out, float yaw, float pitch, float roll) {
  float sy = std::sin(yaw), cy = std::cos(yaw);
  float sp = std::sin(pitch), cp = std::cos(pitch);
  float sr = std::sin(roll), cr = std::cos(roll);
  D3DMATRIX rz{}, rx{}, ry{};
  D3DXMatrixIdentity(&rz);
  rz._11 = cr, rz._12 = sr, rz._21 = -sr, rz._22 = cr;
  D3DXMatrixIdentity(&rx);
  rx._22 = cp, rx._23 = sp, rx._32 = -sp, rx._33 = cp;
  D3DXMatrixIdentity(&ry);
  ry._11 = cy, ry._13 = -sy, ry._31 = sy, ry._33 = cy;
  D3DMATRIX t;
  // With row vectors the leftmost matrix acts first, so swapping these factors would change the
  // rotation order.
  D3DXMatrixMultiply(&t, &rz, &rx);
  D3DXMatrixMultiply(out, &t, &ry);
  return out;
}

D3DMATRIX* D3DXMatrixScaling(D3DMATRIX* out, float sx, float sy, float sz) {
  D3DXMatrixIdentity(out);
  out->_11 = sx, out->_22 = sy, out->_33 = sz;
  return out;
}

D3DMATRIX* D3DXMatrixTranslation(D3DMATRIX* out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  out->_41 = x, out->_42 = y, out->_43 = z;
  return out;
}

D3DMATRIX* D3DXMatrixMultiply(D3DMATRIX* out, const D3DMATRIX* m1, const D3DMATRIX* m2) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = m1->m[i][0] * m2->m[0][j] + m1->m[i][1] * m2->m[1][j] +
                  m1->m[i][2] * m2->m[2][j] + m1->m[i][3] * m2->m[3][j];
    }
  }
  *out = r;  // out may alias an input
  return out;
}

D3DVECTOR* D3DXVec3Normalize(D3DVECTOR* out, const D3DVECTOR* v) {
  float len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  // A zero vector stays zero instead of turning into NaNs; D3DXMatrixLookAtLH can pass one in.
  if (len == 0.0f) {
    *out = D3DVECTOR{0.0f, 0.0f, 0.0f};
  } else {
    *out = D3DVECTOR{v->x / len, v->y / len, v->z / len};
  }
  return out;
}
