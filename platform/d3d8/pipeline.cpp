// The device's vertex pipeline: vertex fetch by FVF code, world/view/projection, Direct3D's
// lighting equations, clipping against the near plane, the viewport mapping, primitive
// assembly and ProcessVertices.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d8/band_renderer.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/device_state.h"
#include "platform/d3d8/rasterizer.h"

namespace {

using Pipeline = IDirect3DDevice8::Pipeline;
using d3d8::RasterVertex;

// Byte offsets of the fields within one vertex, where -1 means the field is absent. A size of 0
// marks a format that cannot be used, and callers must check it before reading.
struct Layout {
  bool transformed = false;  // XYZRHW
  int normal = -1, diffuse = -1, specular = -1, tex = -1;
  int size = 0;
};

// Walks the fields in the fixed order in which the format stores them, using the running size as
// the next field's offset. For example, XYZ with normal and diffuse gives normal 12, diffuse 24
// and size 28. Reordering these steps would shift every later field.
Layout LayoutOf(DWORD fvf) {
  Layout l;
  DWORD pos = fvf & D3DFVF_POSITION_MASK;
  if (pos == D3DFVF_XYZRHW) {
    l.transformed = true;
    l.size = 16;
  } else if (pos == D3DFVF_XYZ) {
    l.size = 12;
  } else {
    return Layout{false, -1, -1, -1, -1, 0};  // unsupported position: nothing drawn
  }
  if (fvf & D3DFVF_NORMAL) l.normal = l.size, l.size += 12;
  // The point size is not read, but its four bytes must be counted to keep the later offsets
  // right.
  if (fvf & D3DFVF_PSIZE) l.size += 4;
  if (fvf & D3DFVF_DIFFUSE) l.diffuse = l.size, l.size += 4;
  if (fvf & D3DFVF_SPECULAR) l.specular = l.size, l.size += 4;
  int texCount = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  if (texCount > 0) l.tex = l.size;
  // Each texture coordinate set counts as two floats. Only the first set's offset is kept.
  l.size += 8 * texCount;
  return l;
}

// Copying the bytes avoids any alignment requirement, since the caller chooses the stride and a
// float may start at any address.
float ReadF(const BYTE* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}
uint32_t ReadU(const BYTE* p) {
  uint32_t u;
  std::memcpy(&u, p, 4);
  return u;
}
void WriteF(BYTE* p, float f) {
  std::memcpy(p, &f, 4);
}
void WriteU(BYTE* p, uint32_t u) {
  std::memcpy(p, &u, 4);
}

// Vectors are rows multiplied from the left, so the result applies a first and then b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
    }
  }
  return r;
}

struct Vec3 {
  double x, y, z;
};
Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
double Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// A zero vector stays zero, so later dot products give 0 instead of NaN. Lighting depends on this
// for vertices without a normal.
Vec3 Normalize(Vec3 v) {
  double len = std::sqrt(Dot(v, v));
  return len > 0.0 ? Vec3{v.x / len, v.y / len, v.z / len} : Vec3{0, 0, 0};
}

struct Color3 {
  double r, g, b;
};
Color3 FromValue(const D3DCOLORVALUE& c) {
  return {c.r, c.g, c.b};
}
// Splits a packed word, alpha in the top byte and then red, green and blue, into channels from 0
// to 1.
D3DCOLORVALUE FromWord(uint32_t c) {
  return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f,
          (c >> 24) / 255.0f};
}
// Clamps first, because sums over several lights can exceed 1 and would otherwise spill into the
// neighbouring channel when packed. Rounding is to nearest, so 0.5 becomes 128.
uint32_t ToByte(double v) {
  v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
  return static_cast<uint32_t>(v * 255.0 + 0.5);
}

// What one draw needs to transform and light its vertices.
struct VertexContext {
  Layout layout;
  // The combined view and projection is left unset for pretransformed vertices, which never reach
  // the code that reads it.
  D3DMATRIX world, viewProj;
  D3DVIEWPORT8 viewport;
  bool lighting = false;
  bool specularEnable = false;
  bool colorVertex = true;
  DWORD diffuseSource, ambientSource, specularSource, emissiveSource;
  D3DMATERIAL8 material;
  // The global ambient, the normal matrix, the eye and the lights are filled in only when lighting
  // is on.
  Color3 globalAmbient;
  double normalMatrix[3][3];  // inverse transpose of the world matrix's 3x3 part
  Vec3 eye;                   // camera position in world space
  struct ActiveLight {
    bool point;
    Vec3 position, toLight;  // toLight: directional lights only
    // Range and attenuation matter only to lights with a position.
    double range;
    double att0, att1, att2;
    Color3 diffuse, specular, ambient;
  };
  ActiveLight lights[Pipeline::kMaxLights];
  int lightCount = 0;
};

// Inverts by cofactors over the determinant. When the determinant is zero or not finite it returns
// false and leaves out untouched, so the caller must supply its own fallback.
bool Invert3(const double m[3][3], double out[3][3]) {
  double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (det == 0.0 || !std::isfinite(det)) return false;
  double inv = 1.0 / det;
  out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
  out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
  out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
  out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
  out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
  out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
  out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
  out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
  out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
  return true;
}

// Gathers the state once per draw, so that the work per vertex reads only the context. It returns
// early for unlit draws, which skips the matrix inversions.
void BuildContext(const Pipeline& p, DWORD fvf, VertexContext& c) {
  c.layout = LayoutOf(fvf);
  c.world = p.world;
  // Pretransformed vertices use neither matrix.
  if (!c.layout.transformed) c.viewProj = Multiply(p.view, p.projection);
  c.viewport = p.viewport;
  // Pretransformed vertices are never lit, whatever the render state says, since they have no
  // world position.
  c.lighting = p.rs[D3DRS_LIGHTING] != FALSE && !c.layout.transformed;
  c.specularEnable = p.rs[D3DRS_SPECULARENABLE] != FALSE;
  c.colorVertex = p.rs[D3DRS_COLORVERTEX] != FALSE;
  c.diffuseSource = p.rs[D3DRS_DIFFUSEMATERIALSOURCE];
  c.ambientSource = p.rs[D3DRS_AMBIENTMATERIALSOURCE];
  c.specularSource = p.rs[D3DRS_SPECULARMATERIALSOURCE];
  c.emissiveSource = p.rs[D3DRS_EMISSIVEMATERIALSOURCE];
  c.material = p.material;
  c.lightCount = 0;
  if (!c.lighting) return;
  D3DCOLORVALUE amb = FromWord(p.rs[D3DRS_AMBIENT]);
  c.globalAmbient = {amb.r, amb.g, amb.b};
  double w3[3][3], inv[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) w3[i][j] = p.world.m[i][j];
  }
  // Copying with the indices swapped yields the inverse transpose, which keeps normals
  // perpendicular to their surface under uneven scaling. With x scaled by 2, the normal's x is
  // multiplied by 0.5; Light restores the length afterwards.
  if (Invert3(w3, inv)) {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) c.normalMatrix[i][j] = inv[j][i];
    }
  } else {
    // A world matrix that flattens space has no inverse, so normals are then turned by the matrix
    // itself.
    std::memcpy(c.normalMatrix, w3, sizeof(w3));
  }
  // Camera position: the point the view matrix maps to the origin.
  double v3[3][3], vinv[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) v3[i][j] = p.view.m[i][j];
  }
  // The origin stands in for the eye when the view matrix cannot be inverted.
  c.eye = {0, 0, 0};
  if (Invert3(v3, vinv)) {
    // Solving eye x R + t = 0 gives eye = -t x R inverse. With no rotation and a _43 of 10, the
    // eye is at z = -10.
    double t[3] = {-p.view._41, -p.view._42, -p.view._43};
    c.eye = {t[0] * vinv[0][0] + t[1] * vinv[1][0] + t[2] * vinv[2][0],
             t[0] * vinv[0][1] + t[1] * vinv[1][1] + t[2] * vinv[2][1],
             t[0] * vinv[0][2] + t[1] * vinv[1][2] + t[2] * vinv[2][2]};
  }
  // Enabled lights are taken in index order and those after the eighth are ignored. The two
  // vectors run in parallel, so lightEnabled must be at least as long as lights.
  for (size_t i = 0; i < p.lights.size() && c.lightCount < Pipeline::kMaxLights; ++i) {
    if (!p.lightEnabled[i]) continue;
    const D3DLIGHT8& l = p.lights[i];
    VertexContext::ActiveLight& a = c.lights[c.lightCount++];
    // Every type other than directional is lit from its position, with range and attenuation.
    a.point = l.Type != D3DLIGHT_DIRECTIONAL;
    a.position = {l.Position.x, l.Position.y, l.Position.z};
    // Reversed so that it points from the surface to the light, and normalized here once instead
    // of for each vertex.
    a.toLight = Normalize({-l.Direction.x, -l.Direction.y, -l.Direction.z});
    a.range = l.Range;
    a.att0 = l.Attenuation0, a.att1 = l.Attenuation1, a.att2 = l.Attenuation2;
    a.diffuse = FromValue(l.Diffuse);
    a.specular = FromValue(l.Specular);
    a.ambient = FromValue(l.Ambient);
  }
}

// Picks a vertex colour only if vertex colours are enabled and the vertex really has the requested
// one. In all other cases the material's colour is used, so a format without diffuse still lights
// sensibly.
D3DCOLORVALUE MaterialColor(const VertexContext& c, DWORD source, const D3DCOLORVALUE& mat,
                            bool hasDiffuse, uint32_t diffuse, bool hasSpecular,
                            uint32_t specular) {
  if (c.colorVertex) {
    if (source == D3DMCS_COLOR1 && hasDiffuse) return FromWord(diffuse);
    if (source == D3DMCS_COLOR2 && hasSpecular) return FromWord(specular);
  }
  return mat;
}

// Direct3D's vertex lighting: emissive + ambient x global ambient + the sum over the lights of
// attenuation x (ambient x light ambient + diffuse x light diffuse x N.L); specular from the
// half-way vector with the local viewer.
void Light(const VertexContext& c, Vec3 pos, Vec3 normal, bool hasDiffuse, uint32_t diffuseIn,
           bool hasSpecular, uint32_t specularIn, uint32_t& diffuseOut, uint32_t& specularOut) {
  const D3DMATERIAL8& m = c.material;
  D3DCOLORVALUE md =
      MaterialColor(c, c.diffuseSource, m.Diffuse, hasDiffuse, diffuseIn, hasSpecular, specularIn);
  D3DCOLORVALUE ma =
      MaterialColor(c, c.ambientSource, m.Ambient, hasDiffuse, diffuseIn, hasSpecular, specularIn);
  D3DCOLORVALUE ms = MaterialColor(c, c.specularSource, m.Specular, hasDiffuse, diffuseIn,
                                   hasSpecular, specularIn);
  D3DCOLORVALUE me = MaterialColor(c, c.emissiveSource, m.Emissive, hasDiffuse, diffuseIn,
                                   hasSpecular, specularIn);
  // The part that does not depend on the lights; each light then adds to it. Nothing is clamped
  // until the final packing, so the order of the lights does not matter beyond rounding.
  Color3 d{me.r + ma.r * c.globalAmbient.r, me.g + ma.g * c.globalAmbient.g,
           me.b + ma.b * c.globalAmbient.b};
  Color3 s{0, 0, 0};
  // The normal is always brought to unit length, even if the world matrix scales it. Without a
  // normal n is zero, so N.L is 0 and only ambient and emissive remain.
  Vec3 n = Normalize(normal);
  Vec3 toEye = Normalize(c.eye - pos);
  for (int i = 0; i < c.lightCount; ++i) {
    const VertexContext::ActiveLight& l = c.lights[i];
    Vec3 L = l.toLight;
    double atten = 1.0;
    if (l.point) {
      Vec3 delta = l.position - pos;
      double dist = std::sqrt(Dot(delta, delta));
      // Beyond its range a light adds nothing, not even its ambient part. A distance exactly equal
      // to the range is still lit.
      if (dist > l.range) continue;
      L = Normalize(delta);
      double denom = l.att0 + l.att1 * dist + l.att2 * dist * dist;
      // No attenuation given (all three zero) lights at full strength.
      atten = denom > 0.0 ? 1.0 / denom : 1.0;
    }
    double nl = Dot(n, L);
    // Added before the facing test, so surfaces turned away from the light still receive its
    // ambient part.
    d.r += atten * ma.r * l.ambient.r;
    d.g += atten * ma.g * l.ambient.g;
    d.b += atten * ma.b * l.ambient.b;
    // A surface facing away gets neither diffuse nor specular from this light. Checking here also
    // stops a highlight from showing on the back.
    if (nl <= 0.0) continue;
    d.r += atten * md.r * l.diffuse.r * nl;
    d.g += atten * md.g * l.diffuse.g * nl;
    d.b += atten * md.b * l.diffuse.b * nl;
    if (c.specularEnable) {
      Vec3 h = Normalize(L + toEye);
      double nh = Dot(n, h);
      if (nh > 0.0) {
        // A power of 0 gives the full highlight wherever N.H is positive.
        double k = m.Power > 0.0f ? std::pow(nh, static_cast<double>(m.Power)) : 1.0;
        s.r += atten * ms.r * l.specular.r * k;
        s.g += atten * ms.g * l.specular.g * k;
        s.b += atten * ms.b * l.specular.b * k;
      }
    }
  }
  // Alpha comes straight from the chosen diffuse colour and is not changed by any light.
  diffuseOut = ToByte(md.a) << 24 | ToByte(d.r) << 16 | ToByte(d.g) << 8 | ToByte(d.b);
  specularOut = 0xFF000000u | ToByte(s.r) << 16 | ToByte(s.g) << 8 | ToByte(s.b);
}

// Channels stay in the 0 to 255 scale, as floats so that they can be interpolated. The alpha of
// the specular word is dropped.
void SetColors(RasterVertex& r, uint32_t diffuse, uint32_t specular) {
  r.r = static_cast<float>((diffuse >> 16) & 255);
  r.g = static_cast<float>((diffuse >> 8) & 255);
  r.b = static_cast<float>(diffuse & 255);
  r.a = static_cast<float>(diffuse >> 24);
  r.sr = static_cast<float>((specular >> 16) & 255);
  r.sg = static_cast<float>((specular >> 8) & 255);
  r.sb = static_cast<float>(specular & 255);
}

// Divides by w and maps -1 to 1 onto the viewport, turning y over because screen rows grow
// downwards. In a 64x48 viewport at the origin, cx = cy = 0 with cw = 5 gives x 32, y 24 and rhw
// 0.2. Only position fields are written, so colours and texture coordinates set earlier survive.
void ToScreen(const VertexContext& c, double cx, double cy, double cz, double cw, RasterVertex& r) {
  if (!(cw != 0.0)) {
    r.x = r.y = r.z = r.rhw = 0.0f;  // no place on the screen: dropped by the rasterizer
    return;
  }
  double inv = 1.0 / cw;
  const D3DVIEWPORT8& vp = c.viewport;
  r.x = static_cast<float>(vp.X + (1.0 + cx * inv) * vp.Width * 0.5);
  r.y = static_cast<float>(vp.Y + (1.0 - cy * inv) * vp.Height * 0.5);
  r.z = static_cast<float>(vp.MinZ + cz * inv * (vp.MaxZ - vp.MinZ));
  r.rhw = static_cast<float>(inv);
}

// Fetches, transforms and lights one vertex.
void ProcessVertex(const VertexContext& c, const BYTE* v, Pipeline::Processed& out,
                   uint32_t* diffuseOut = nullptr, uint32_t* specularOut = nullptr) {
  const Layout& l = c.layout;
  bool hasDiffuse = l.diffuse >= 0, hasSpecular = l.specular >= 0;
  // A vertex without diffuse counts as opaque white and one without specular as black, the neutral
  // values for modulating and adding.
  uint32_t diffuse = hasDiffuse ? ReadU(v + l.diffuse) : 0xFFFFFFFFu;
  uint32_t specular = hasSpecular ? ReadU(v + l.specular) : 0u;
  RasterVertex& r = out.screen;
  r.u = l.tex >= 0 ? ReadF(v + l.tex) : 0.0f;
  r.v = l.tex >= 0 ? ReadF(v + l.tex + 4) : 0.0f;
  if (l.transformed) {
    r.x = ReadF(v), r.y = ReadF(v + 4), r.z = ReadF(v + 8), r.rhw = ReadF(v + 12);
    // The clip coordinates mean nothing here. The pretransformed flag is what lets such a vertex
    // pass the near-plane test despite its w of 0.
    out.cx = out.cy = out.cz = out.cw = 0.0;
    out.pretransformed = true;
    SetColors(r, diffuse, specular);
    // The two output pointers go together: a caller that passes diffuseOut must pass specularOut
    // too.
    if (diffuseOut) *diffuseOut = diffuse, *specularOut = specular;
    return;
  }
  out.pretransformed = false;
  double x = ReadF(v), y = ReadF(v + 4), z = ReadF(v + 8);
  const D3DMATRIX& w = c.world;
  // The world position is computed separately rather than through one combined matrix, because
  // lighting needs it.
  Vec3 wp{x * w._11 + y * w._21 + z * w._31 + w._41, x * w._12 + y * w._22 + z * w._32 + w._42,
          x * w._13 + y * w._23 + z * w._33 + w._43};
  const D3DMATRIX& m = c.viewProj;
  out.cx = wp.x * m._11 + wp.y * m._21 + wp.z * m._31 + m._41;
  out.cy = wp.x * m._12 + wp.y * m._22 + wp.z * m._32 + m._42;
  out.cz = wp.x * m._13 + wp.y * m._23 + wp.z * m._33 + m._43;
  out.cw = wp.x * m._14 + wp.y * m._24 + wp.z * m._34 + m._44;
  if (c.lighting) {
    Vec3 n{0, 0, 0};
    if (l.normal >= 0) {
      double nx = ReadF(v + l.normal), ny = ReadF(v + l.normal + 4), nz = ReadF(v + l.normal + 8);
      const auto& k = c.normalMatrix;
      // The normal is multiplied by the 3x3 part only, since a translation must not move a
      // direction.
      n = {nx * k[0][0] + ny * k[1][0] + nz * k[2][0], nx * k[0][1] + ny * k[1][1] + nz * k[2][1],
           nx * k[0][2] + ny * k[1][2] + nz * k[2][2]};
    }
    // The input colours are passed by value, so writing the results into the same variables does
    // not disturb the calculation.
    Light(c, wp, n, hasDiffuse, diffuse, hasSpecular, specular, diffuse, specular);
  }
  SetColors(r, diffuse, specular);
  if (diffuseOut) *diffuseOut = diffuse, *specularOut = specular;
  // A vertex behind the eye gets a mirrored position here. The Emit functions test cz and cw first
  // and use the clip coordinates instead in that case.
  ToScreen(c, out.cx, out.cy, out.cz, out.cw, r);
}

// Clip-space vertex for near-plane clipping.
struct ClipVertex {
  double c[4];
  double a[9];  // r g b a sr sg sb u v
};

// Colours and texture coordinates go in without dividing by w. Interpolating them in a straight
// line in clip space is then correct in perspective.
ClipVertex ToClipVertex(const Pipeline::Processed& p) {
  const RasterVertex& r = p.screen;
  return {{p.cx, p.cy, p.cz, p.cw}, {r.r, r.g, r.b, r.a, r.sr, r.sg, r.sb, r.u, r.v}};
}

RasterVertex FromClipVertex(const VertexContext& ctx, const ClipVertex& v) {
  RasterVertex r;
  // The order must match the attribute order in ToClipVertex, or channels would be swapped on
  // clipped primitives only.
  float* dst[9] = {&r.r, &r.g, &r.b, &r.a, &r.sr, &r.sg, &r.sb, &r.u, &r.v};
  for (int k = 0; k < 9; ++k) *dst[k] = static_cast<float>(v.a[k]);
  ToScreen(ctx, v.c[0], v.c[1], v.c[2], v.c[3], r);
  return r;
}

// Smallest w accepted after clipping. It keeps the division in ToScreen finite and positive, which
// the test on z alone cannot promise for every projection matrix.
constexpr double kMinW = 1e-6;

// Blends position and attributes by the same k, where 0 gives a and 1 gives b.
ClipVertex LerpClip(const ClipVertex& a, const ClipVertex& b, double k) {
  ClipVertex r;
  for (int i = 0; i < 4; ++i) r.c[i] = a.c[i] + (b.c[i] - a.c[i]) * k;
  for (int i = 0; i < 9; ++i) r.a[i] = a.a[i] + (b.a[i] - a.a[i]) * k;
  return r;
}

// Distance inside the near plane (z >= 0) and the plane w >= kMinW.
double ClipDistance(const ClipVertex& v, int plane) {
  return plane == 0 ? v.c[2] : v.c[3] - kMinW;
}

// Where a draw's primitives go: to the rasterizer now, or kept for the bands of the frame.
struct Sink {
  // A reference, so the raster state must outlive the sink. It is read only when drawing at once;
  // for bands the state is handed over by AddState before the first primitive.
  const d3d8::RasterState& state;
  d3d8::BandRenderer* bands;
  void Triangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) const {
    if (bands) {
      bands->AddTriangle(a, b, c);
    } else {
      d3d8::DrawTriangle(state, a, b, c);
    }
  }
  // (v0, v1, v2), then (v1, v3, v2).
  void StripPair(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2,
                 const RasterVertex& v3) const {
    if (bands) {
      bands->AddStripPair(v0, v1, v2, v3);
    } else {
      // The second triangle lists v3 before v2 so that both have the same winding; otherwise
      // culling would remove every other triangle of a strip.
      d3d8::DrawTrianglePair(state, v0, v1, v2, v1, v3, v2);
    }
  }
  void Line(const RasterVertex& a, const RasterVertex& b) const {
    if (bands) {
      bands->AddLine(a, b);
    } else {
      d3d8::DrawLine(state, a, b);
    }
  }
  void Point(const RasterVertex& a) const {
    if (bands) {
      bands->AddPoint(a);
    } else {
      d3d8::DrawPoint(state, a);
    }
  }
};

// Uses the same limits as ClipDistance, so a primitive accepted here is one that clipping would
// leave whole. The pretransformed check has to come first.
bool InsideNear(const Pipeline::Processed& p) {
  return p.pretransformed || (p.cz >= 0.0 && p.cw >= kMinW);
}

// Sends the triangle on unchanged when all corners are inside. Otherwise it cuts the polygon
// against each plane in turn, switching between two buffers, and draws what is left as a fan.
void EmitTriangle(const Sink& out, const VertexContext& ctx, const Pipeline::Processed& a,
                  const Pipeline::Processed& b, const Pipeline::Processed& c) {
  if (InsideNear(a) && InsideNear(b) && InsideNear(c)) {
    out.Triangle(a.screen, b.screen, c.screen);
    return;
  }
  // Cutting a convex polygon by one plane adds at most one corner, so three corners become at most
  // five after two planes. Another plane would need this size checked again.
  ClipVertex poly[2][6];
  int n = 3, cur = 0;
  poly[0][0] = ToClipVertex(a), poly[0][1] = ToClipVertex(b), poly[0][2] = ToClipVertex(c);
  for (int plane = 0; plane < 2 && n > 0; ++plane) {
    ClipVertex* in = poly[cur];
    // Inside this loop the name hides the sink; after the loop it means the sink again.
    ClipVertex* out = poly[cur ^ 1];
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ClipVertex& p = in[i];
      const ClipVertex& q = in[(i + 1) % n];
      double dp = ClipDistance(p, plane), dq = ClipDistance(q, plane);
      if (dp >= 0.0) out[m++] = p;
      // The edge crosses the plane, so a new corner goes where the distance is zero. With
      // distances 1 and -3, k is 1 / 4, a quarter of the way from p to q. The signs differ, so the
      // divisor cannot be zero.
      if ((dp >= 0.0) != (dq >= 0.0)) out[m++] = LerpClip(p, q, dp / (dp - dq));
    }
    n = m;
    cur ^= 1;
  }
  // The triangle was completely outside.
  if (n < 3) return;
  RasterVertex first = FromClipVertex(ctx, poly[cur][0]);
  // Fanning out from the first corner keeps the original winding, so culling treats a clipped
  // triangle like a whole one.
  for (int i = 1; i + 1 < n; ++i) {
    out.Triangle(first, FromClipVertex(ctx, poly[cur][i]), FromClipVertex(ctx, poly[cur][i + 1]));
  }
}

// Two triangles of a strip, (v0, v1, v2) and (v1, v3, v2), drawn together when neither
// reaches the near plane.
void EmitStripPair(const Sink& out, const VertexContext& ctx, const Pipeline::Processed& v0,
                   const Pipeline::Processed& v1, const Pipeline::Processed& v2,
                   const Pipeline::Processed& v3) {
  if (InsideNear(v0) && InsideNear(v1) && InsideNear(v2) && InsideNear(v3)) {
    out.StripPair(v0.screen, v1.screen, v2.screen, v3.screen);
    return;
  }
  // The same two triangles in the same order as StripPair, each clipped on its own.
  EmitTriangle(out, ctx, v0, v1, v2);
  EmitTriangle(out, ctx, v1, v3, v2);
}

// Clips by moving whichever end lies outside onto the plane, one plane after the other.
void EmitLine(const Sink& out, const VertexContext& ctx, const Pipeline::Processed& a,
              const Pipeline::Processed& b) {
  if (InsideNear(a) && InsideNear(b)) {
    out.Line(a.screen, b.screen);
    return;
  }
  ClipVertex p = ToClipVertex(a), q = ToClipVertex(b);
  for (int plane = 0; plane < 2; ++plane) {
    double dp = ClipDistance(p, plane), dq = ClipDistance(q, plane);
    if (dp < 0.0 && dq < 0.0) return;
    // The other end is inside at this point, so the divisor is not zero. With distances -1 and 3,
    // k is -1 / -4 = 0.25, measured from p in either branch.
    if (dp < 0.0)
      p = LerpClip(p, q, dp / (dp - dq));
    else if (dq < 0.0)
      q = LerpClip(p, q, dp / (dp - dq));
  }
  out.Line(FromClipVertex(ctx, p), FromClipVertex(ctx, q));
}

// A point has no extent to clip, so it is either kept or dropped whole.
void EmitPoint(const Sink& out, const Pipeline::Processed& a) {
  if (InsideNear(a)) out.Point(a.screen);
}

}  // namespace

namespace d3d8 {

RasterState BuildRasterState(const Pipeline& p, const IDirect3DTexture8* texture, uint32_t* color,
                             uint32_t* depth, DepthRow* depthRows, int width, int height) {
  RasterState s;
  s.color = color;
  s.depth = depth;
  // The row data is passed on only along with a depth buffer.
  s.depthRows = depth ? depthRows : nullptr;
  s.pitch = width;
  s.clipX0 = static_cast<int>(p.viewport.X);
  s.clipY0 = static_cast<int>(p.viewport.Y);
  // The right and bottom edges are exclusive and trimmed to the target's size, so a viewport
  // reaching past the target cannot lead to writes outside it.
  s.clipX1 = std::min<int>(static_cast<int>(p.viewport.X + p.viewport.Width), width);
  s.clipY1 = std::min<int>(static_cast<int>(p.viewport.Y + p.viewport.Height), height);
  if (texture) {
    s.texture.texels = texture->Texels();
    s.texture.width = static_cast<int>(texture->Width());
    s.texture.height = static_cast<int>(texture->Height());
  }
  // Only the first texture stage is passed to the rasterizer.
  const DWORD* t = p.tss[0];
  s.addressU = t[D3DTSS_ADDRESSU];
  s.addressV = t[D3DTSS_ADDRESSV];
  s.colorOp = t[D3DTSS_COLOROP];
  s.colorArg1 = t[D3DTSS_COLORARG1];
  s.colorArg2 = t[D3DTSS_COLORARG2];
  s.alphaOp = t[D3DTSS_ALPHAOP];
  s.alphaArg1 = t[D3DTSS_ALPHAARG1];
  s.alphaArg2 = t[D3DTSS_ALPHAARG2];
  s.textureFactor = p.rs[D3DRS_TEXTUREFACTOR];
  s.blend = p.rs[D3DRS_ALPHABLENDENABLE] != FALSE;
  s.srcBlend = p.rs[D3DRS_SRCBLEND];
  s.destBlend = p.rs[D3DRS_DESTBLEND];
  s.blendOp = p.rs[D3DRS_BLENDOP];
  // Depth testing needs both the render state and an actual buffer.
  s.zEnable = p.rs[D3DRS_ZENABLE] != D3DZB_FALSE && depth != nullptr;
  s.zWrite = p.rs[D3DRS_ZWRITEENABLE] != FALSE;
  s.zFunc = p.rs[D3DRS_ZFUNC];
  s.alphaTest = p.rs[D3DRS_ALPHATESTENABLE] != FALSE;
  s.alphaFunc = p.rs[D3DRS_ALPHAFUNC];
  s.alphaRef = p.rs[D3DRS_ALPHAREF];
  s.fog = p.rs[D3DRS_FOGENABLE] != FALSE && p.rs[D3DRS_FOGTABLEMODE] == D3DFOG_LINEAR;
  s.fogColor = p.rs[D3DRS_FOGCOLOR];
  // Render states are DWORDs, so the fog distances are stored as the bits of a float and must be
  // reinterpreted, not converted. For example, 0x3F800000 is 1.0.
  s.fogStart = BitsFloat(p.rs[D3DRS_FOGSTART]);
  s.fogEnd = BitsFloat(p.rs[D3DRS_FOGEND]);
  s.specular = p.rs[D3DRS_SPECULARENABLE] != FALSE;
  s.flat = p.rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
  s.cull = p.rs[D3DRS_CULLMODE];
  return s;
}

}  // namespace d3d8

namespace {

// Vertices needed for count primitives: a list of 4 triangles needs 12, a strip of 4 needs 6. An
// unknown type gives -1, which DrawSequence uses to refuse the draw.
int VerticesFor(D3DPRIMITIVETYPE type, UINT count) {
  switch (type) {
    case D3DPT_POINTLIST:
      return static_cast<int>(count);
    case D3DPT_LINELIST:
      return static_cast<int>(count * 2);
    case D3DPT_LINESTRIP:
      return static_cast<int>(count + 1);
    case D3DPT_TRIANGLELIST:
      return static_cast<int>(count * 3);
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return static_cast<int>(count + 2);
    default:
      return -1;
  }
}

}  // namespace

// Shared by DrawPrimitive and DrawIndexedPrimitive: `indexAt(i)` gives the stream vertex of the
// i-th vertex of the primitive sequence, or -1 when it is out of range.
template <typename IndexFn>
static HRESULT DrawSequence(IDirect3DDevice8::Pipeline& p, const IDirect3DTexture8* texture,
                            uint32_t* color, uint32_t* depth, d3d8::DepthRow* depthRows, int width,
                            int height, d3d8::BandRenderer* bands, D3DPRIMITIVETYPE type,
                            UINT count, IndexFn indexAt) {
  // The upper limit also keeps the index arithmetic small: three times 0xFFFFF still fits an int.
  // It is checked before VerticesFor multiplies.
  if (count == 0 || count > 0xFFFFFu) return D3DERR_INVALIDCALL;
  if (VerticesFor(type, count) < 0) return D3DERR_INVALIDCALL;
  if (!p.stream) return D3DERR_INVALIDCALL;
  VertexContext ctx;
  BuildContext(p, p.fvf, ctx);
  // A stride larger than the layout is fine and skips the extra bytes. A smaller one would make
  // the last vertex read past the end of the buffer.
  if (ctx.layout.size == 0 || p.stride < static_cast<UINT>(ctx.layout.size)) {
    return D3DERR_INVALIDCALL;
  }
  size_t vertexCount = p.stream->Size() / p.stride;
  // New stamps start at 0, a value drawId never has during a draw, so new entries count as not yet
  // processed.
  if (p.processed.size() < vertexCount) {
    p.processed.resize(vertexCount);
    p.stamp.resize(vertexCount, 0);
  }
  // Raising the id makes all results of earlier draws stale at once, without clearing the array.
  if (++p.drawId == 0) {  // stamps wrapped: forget them all
    std::fill(p.stamp.begin(), p.stamp.end(), 0);
    p.drawId = 1;
  }
  const BYTE* data = p.stream->Data();
  // Processes a vertex on first use and returns the stored result afterwards, so one shared by
  // several triangles is transformed and lit once per draw. The pointers stay valid because the
  // scratch vector is not resized after this point.
  auto fetch = [&](int64_t index) -> const Pipeline::Processed* {
    if (index < 0 || static_cast<size_t>(index) >= vertexCount) return nullptr;
    if (p.stamp[index] != p.drawId) {
      ProcessVertex(ctx, data + static_cast<size_t>(index) * p.stride, p.processed[index]);
      p.stamp[index] = p.drawId;
    }
    return &p.processed[index];
  };
  d3d8::RasterState rs = d3d8::BuildRasterState(p, texture, color, depth, depthRows, width, height);
  // Must come before the first primitive, as the band calls in Sink carry no state of their own.
  if (bands) bands->AddState(rs);
  const Sink out{rs, bands};
  for (UINT i = 0; i < count; ++i) {
    switch (type) {
      case D3DPT_POINTLIST:
        // An index out of range drops just this primitive; the draw goes on and still succeeds.
        if (auto a = fetch(indexAt(i))) EmitPoint(out, *a);
        break;
      case D3DPT_LINELIST:
      case D3DPT_LINESTRIP: {
        UINT first = type == D3DPT_LINELIST ? 2 * i : i;
        auto a = fetch(indexAt(first));
        auto b = fetch(indexAt(first + 1));
        if (a && b) EmitLine(out, ctx, *a, *b);
        break;
      }
      case D3DPT_TRIANGLESTRIP:
        // A strip of count triangles has count + 2 vertices, so i + 3 is within the sequence
        // whenever i + 1 is below count. A missing vertex still lets the other triangle of the
        // pair be drawn.
        if (i + 1 < count) {
          // Two strip triangles at a time: (i, i+1, i+2), then the odd one, which keeps the
          // winding, (i+1, i+3, i+2).
          const Pipeline::Processed* v[4] = {fetch(indexAt(i)), fetch(indexAt(i + 1)),
                                             fetch(indexAt(i + 2)), fetch(indexAt(i + 3))};
          if (v[0] && v[1] && v[2] && v[3]) {
            EmitStripPair(out, ctx, *v[0], *v[1], *v[2], *v[3]);
          } else {
            if (v[0] && v[1] && v[2]) EmitTriangle(out, ctx, *v[0], *v[1], *v[2]);
            if (v[1] && v[3] && v[2]) EmitTriangle(out, ctx, *v[1], *v[3], *v[2]);
          }
          // Together with the loop's own step this moves on by two triangles, so i stays even
          // throughout a strip.
          ++i;
          break;
        }
        // An odd count leaves one last strip triangle, which is drawn singly below.
        [[fallthrough]];
      default: {
        UINT i0, i1, i2;
        if (type == D3DPT_TRIANGLELIST) {
          i0 = 3 * i, i1 = 3 * i + 1, i2 = 3 * i + 2;
        } else if (type == D3DPT_TRIANGLESTRIP) {
          // Odd triangles of a strip keep the winding of the first.
          i0 = i, i1 = (i & 1) ? i + 2 : i + 1, i2 = (i & 1) ? i + 1 : i + 2;
        } else {
          // Every triangle of a fan shares the first vertex.
          i0 = 0, i1 = i + 1, i2 = i + 2;
        }
        auto a = fetch(indexAt(i0));
        auto b = fetch(indexAt(i1));
        auto c = fetch(indexAt(i2));
        if (a && b && c) EmitTriangle(out, ctx, *a, *b, *c);
        break;
      }
    }
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice8::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex,
                                        UINT primitiveCount) {
  // The index is widened to 64 bits before adding, so a huge start vertex is rejected as out of
  // range instead of wrapping round to a valid one. An empty depth array is passed as null, which
  // turns depth testing off.
  return DrawSequence(*pipe_, liveDefault_->boundTexture, color_.data(),
                      depth_.empty() ? nullptr : depth_.data(), depthRows_.data(), width_, height_,
                      Bands(), type, primitiveCount,
                      [&](UINT i) { return static_cast<int64_t>(startVertex) + i; });
}

// The two unnamed parameters are not needed, because vertices are processed only as the indices
// ask for them.
HRESULT IDirect3DDevice8::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT, UINT, UINT startIndex,
                                               UINT primitiveCount) {
  IDirect3DIndexBuffer8* ib = pipe_->indices;
  if (!ib) return D3DERR_INVALIDCALL;
  D3DINDEXBUFFER_DESC desc;
  ib->GetDesc(&desc);
  size_t indexSize = desc.Format == D3DFMT_INDEX32 ? 4 : 2;
  // Whole indices in the buffer, the limit for every lookup below.
  size_t indexCount = ib->Size() / indexSize;
  const BYTE* data = ib->Data();
  UINT base = pipe_->baseVertex;
  return DrawSequence(*pipe_, liveDefault_->boundTexture, color_.data(),
                      depth_.empty() ? nullptr : depth_.data(), depthRows_.data(), width_, height_,
                      Bands(), type, primitiveCount, [&](UINT i) -> int64_t {
                        size_t at = static_cast<size_t>(startIndex) + i;
                        // Reading past the index buffer yields -1, so only the primitives that
                        // need the missing index are skipped.
                        if (at >= indexCount) return -1;
                        uint32_t v;
                        if (indexSize == 2) {
                          uint16_t s;
                          std::memcpy(&s, data + at * 2, 2);
                          v = s;
                        } else {
                          std::memcpy(&v, data + at * 4, 4);
                        }
                        // The base vertex is added in 64 bits after the lookup, so the sum cannot
                        // wrap; DrawSequence checks it against the stream.
                        return static_cast<int64_t>(v) + base;
                      });
}

HRESULT IDirect3DDevice8::ProcessVertices(UINT srcStartIndex, UINT destIndex, UINT vertexCount,
                                          IDirect3DVertexBuffer8* destBuffer, DWORD flags) {
  Pipeline& p = *pipe_;
  if (!destBuffer || !p.stream || p.stride == 0) return D3DERR_INVALIDCALL;
  VertexContext ctx;
  BuildContext(p, p.fvf, ctx);
  // The source must still be untransformed, as there would be nothing to compute otherwise.
  if (ctx.layout.size == 0 || ctx.layout.transformed ||
      p.stride < static_cast<UINT>(ctx.layout.size)) {
    return D3DERR_INVALIDCALL;
  }
  Layout out = LayoutOf(destBuffer->FVF());
  // The destination must hold screen positions. This also guarantees a size of at least 16, so the
  // division below cannot be by zero.
  if (!out.transformed) return D3DERR_INVALIDCALL;
  size_t srcCount = p.stream->Size() / p.stride;
  size_t dstCount = destBuffer->Size() / static_cast<size_t>(out.size);
  // Both ranges are checked in full before anything is written, so a refused call leaves the
  // destination unchanged.
  if (static_cast<size_t>(srcStartIndex) + vertexCount > srcCount ||
      static_cast<size_t>(destIndex) + vertexCount > dstCount) {
    return D3DERR_INVALIDCALL;
  }
  bool copyData = (flags & D3DPV_DONOTCOPYDATA) == 0;
  const BYTE* src = p.stream->Data();
  BYTE* dst = destBuffer->Data();
  for (UINT i = 0; i < vertexCount; ++i) {
    // A local result is used, so the scratch space and stamps kept for drawing are not touched.
    Pipeline::Processed pv;
    uint32_t diffuse, specular;
    ProcessVertex(ctx, src + static_cast<size_t>(srcStartIndex + i) * p.stride, pv, &diffuse,
                  &specular);
    // Destination vertices are packed at the size of their own format, independent of the source
    // stride.
    BYTE* o = dst + static_cast<size_t>(destIndex + i) * static_cast<size_t>(out.size);
    WriteF(o, pv.screen.x);
    WriteF(o + 4, pv.screen.y);
    WriteF(o + 8, pv.screen.z);
    WriteF(o + 12, pv.screen.rhw);
    // Lit colours are results rather than copied data, so they are written even when the caller
    // asks for no copying. Unlit colours and texture coordinates count as copies.
    if (copyData || ctx.lighting) {
      if (out.diffuse >= 0) WriteU(o + out.diffuse, diffuse);
      if (out.specular >= 0) WriteU(o + out.specular, specular);
    }
    if (copyData && out.tex >= 0) {
      WriteF(o + out.tex, pv.screen.u);
      WriteF(o + out.tex + 4, pv.screen.v);
    }
  }
  return D3D_OK;
}
