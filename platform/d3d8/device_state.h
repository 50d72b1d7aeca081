// The device's state block and scratch space, shared by the device and its pipeline.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/rasterizer.h"

struct IDirect3DDevice8::Pipeline {
  static constexpr int kMaxLights = 8;  // lights active at once
  static constexpr DWORD kMaxLightIndex = 256;
  static constexpr int kStages = 8;

  DWORD rs[D3DRS_MAX];
  DWORD tss[kStages][D3DTSS_MAX];
  D3DMATRIX world, view, projection;
  D3DVIEWPORT8 viewport;
  D3DMATERIAL8 material;
  std::vector<D3DLIGHT8> lights;
  std::vector<uint8_t> lightEnabled;
  IDirect3DVertexBuffer8* stream = nullptr;
  UINT stride = 0;
  DWORD fvf = 0;
  IDirect3DIndexBuffer8* indices = nullptr;
  UINT baseVertex = 0;

  // Per-draw scratch, grown once and kept.
  struct Processed {
    double cx, cy, cz, cw;  // clip space (untransformed input)
    bool pretransformed;
    d3d8::RasterVertex screen;
  };
  std::vector<Processed> processed;
  std::vector<uint32_t> stamp;
  uint32_t drawId = 0;
};

namespace d3d8 {
uint32_t FloatBits(float f);
float BitsFloat(uint32_t bits);
}  // namespace d3d8
