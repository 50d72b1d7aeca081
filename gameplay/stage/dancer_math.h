// Small vector arithmetic for building the dancer figure and its motions.
#pragma once

#include <cmath>

namespace dancer_math {

struct V3 {
  float x, y, z;
};
inline V3 operator+(V3 a, V3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(V3 a, V3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 Cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(V3 a) {
  return std::sqrt(Dot(a, a));
}
// The unit vector along a; `fallback` for a vector too short to have a direction.
inline V3 Normalize(V3 a, V3 fallback = {0.0f, 1.0f, 0.0f}) {
  const float l = Length(a);
  return l > 1e-5f ? a * (1.0f / l) : fallback;
}

}  // namespace dancer_math
