// The software rasterizer behind the Direct3D device: screen-space triangles, lines and points
// with the fixed-function pixel stage (texture stage 0, specular add, table fog, alpha test,
// depth, alpha blending). Pixel centres are at integer coordinates and shared edges follow the
// top-left rule, so a mesh covers every pixel once. Vertex positions snap to 1/16 pixel and
// attributes step in fixed point, so the same calls give the same pixels on every machine.
//
// DrawTriangle picks a span loop specialised for the state (texture, blend, depth, perspective)
// from a table; DrawTriangleReference is the plain per-pixel path it is checked against.
#pragma once

#include <cstdint>
#include <string_view>

namespace d3d8 {

// Colour channels are 0..255 floats.
struct RasterVertex {
  float x, y, z, rhw;
  float r, g, b, a;
  float sr, sg, sb;
  float u, v;
};

struct RasterTexture {
  const uint32_t* texels = nullptr;  // A8R8G8B8, width per row
  int width = 0;
  int height = 0;
  bool operator==(const RasterTexture&) const = default;
};

// A row of the depth buffer cleared whole and not filled yet: the clear is written into the row
// the first time a primitive tests or writes depth in it, so a frame that draws little or no
// depth does not pay for clearing it all.
struct DepthRow {
  bool pending = false;
  uint32_t value = 0;
};

struct RasterState {
  uint32_t* color = nullptr;                           // A8R8G8B8
  uint32_t* depth = nullptr;                           // 24-bit depth in the low bits
  DepthRow* depthRows = nullptr;                       // one per row of depth, or null
  int pitch = 0;                                       // pixels per row of both buffers
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // half-open pixel rectangle
  RasterTexture texture;                               // texels null: no texture bound
  uint32_t addressU = 1, addressV = 1;                 // D3DTADDRESS_*
  uint32_t colorOp = 4, colorArg1 = 2, colorArg2 = 0;  // D3DTOP_*, D3DTA_*
  uint32_t alphaOp = 2, alphaArg1 = 2, alphaArg2 = 0;
  uint32_t textureFactor = 0xFFFFFFFFu;
  bool blend = false;
  uint32_t srcBlend = 2, destBlend = 1, blendOp = 1;  // D3DBLEND_*, D3DBLENDOP_*
  bool zEnable = false;
  bool zWrite = true;
  uint32_t zFunc = 4;  // D3DCMP_*
  bool alphaTest = false;
  uint32_t alphaFunc = 8;
  uint32_t alphaRef = 0;
  bool fog = false;
  uint32_t fogColor = 0;
  float fogStart = 0.0f, fogEnd = 1.0f;
  bool specular = false;
  bool flat = false;  // colours of the first vertex
  uint32_t cull = 1;  // D3DCULL_*: 1 none, 2 clockwise, 3 counter-clockwise
  // The rows [bandY0, bandY1) this call may write, for a frame shared by several threads. The
  // clip rectangle alone decides the values, so bands put together give the one-call picture.
  int bandY0 = 0, bandY1 = INT32_MAX;
  bool operator==(const RasterState&) const = default;
};

constexpr uint32_t kDepthMax = 0xFFFFFFu;
uint32_t DepthFromZ(float z);
// Clears [x1, x2) x [y1, y2) of a depth buffer of `pitch` pixels per row to `value`; with
// `rows`, whole rows are only marked for clearing.
void ClearDepth(uint32_t* depth, DepthRow* rows, int pitch, int x1, int y1, int x2, int y2,
                uint32_t value);

void DrawTriangle(const RasterState& state, const RasterVertex& v0, const RasterVertex& v1,
                  const RasterVertex& v2);
// Two triangles drawn one after the other, as by two DrawTriangle calls. The halves of a quad
// whose attributes lie on one plane are drawn together, a row at a time.
void DrawTrianglePair(const RasterState& state, const RasterVertex& a0, const RasterVertex& a1,
                      const RasterVertex& a2, const RasterVertex& b0, const RasterVertex& b1,
                      const RasterVertex& b2);
void DrawTriangleReference(const RasterState& state, const RasterVertex& v0, const RasterVertex& v1,
                           const RasterVertex& v2);
void DrawLine(const RasterState& state, const RasterVertex& v0, const RasterVertex& v1);
void DrawPoint(const RasterState& state, const RasterVertex& v);

// The vector instructions the span loops draw with: "avx2" where this build has those loops
// and the processor runs them, else the build's own ("sse2", "neon" or "plain").
const char* RasterSimdName();
// Draws with the span loops of that name from now on (the tests compare each with the
// reference); false, and nothing changes, where they are not built or the processor lacks them.
bool UseRasterSpans(std::string_view name);

// a * b / 255, rounded, for 0..255 operands.
constexpr uint32_t Mul255(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128u;
  return (t + (t >> 8)) >> 8;
}

}  // namespace d3d8
