// Scenes: a camera, a viewport and the drawables and lights to show this frame, plus the
// per-entry operations Render and the draws share (world matrix, screen position, the blend,
// lighting and fog state caches).
#pragma once

#include <cstdint>

#include "platform/d3d8/d3d8.h"
#include "vrgl/primitive.h"

struct Light;
struct Fog;

struct Scene {
  VRGL_Primitive** renderList;  // capacity: the total drawable count
  int32_t renderCount;
  Light** lightList;  // capacity: the light count
  int32_t lightCount;
  Fog* fog;
  uint8_t ambientR, ambientG, ambientB;
  uint8_t clearR, clearG, clearB;
  uint8_t active;
  uint8_t clearTarget;  // 1 clears colour and depth, 0 only depth
  D3DVIEWPORT8 viewport;
  D3DVECTOR eye;
  D3DVECTOR at;
  D3DVECTOR up;
  float fov;
  float aspect;
  float zNear;
  float zFar;

  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
};

// Blend-table rows: 0 off; 1 one, one; 2 source alpha, one; 3 source alpha, inverse source
// alpha; 4 inverse source alpha, one; 5 one, one, background minus source.
void ApplyBlendMode(const VRGL_Primitive* entry);
void ApplyLightingAndFog(const VRGL_Primitive3D* entry);
void ComputeWorldMatrix(const VRGL_Primitive3D* entry, D3DMATRIX* out);
void ComputeScreenPosition(const VRGL_Primitive3D* entry, ScreenPosition* out);
// The screen position of the origin under `world` with the scene's camera in force (through
// pVB_org and pVB_srn); false after logging a failed lock.
bool ProjectOrigin(const D3DMATRIX& world, ScreenPosition* out);
