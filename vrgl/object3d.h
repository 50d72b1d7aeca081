// Models, lights and fog of the graphics object. A model is compiled-in content (vertices,
// triangles, textured parts, bones) that an Object3D draws, optionally animated by a motion of
// per-bone matrices per frame. Lights are taken anew every frame; a scene has at most one fog.
#pragma once

#include <cstdint>

#include "platform/d3d8/d3d8.h"
#include "vrgl/primitive.h"

struct ModelVertex {
  float x, y, z;
  float nx, ny, nz;
  D3DCOLOR diffuse;
  float u, v;
};
static_assert(sizeof(ModelVertex) == 36);
constexpr DWORD kFvfModelVertex = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A transformed and lit model vertex.
struct ModelVertexSrn {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  D3DCOLOR specular;
  float u, v;
};
static_assert(sizeof(ModelVertexSrn) == 32);
constexpr DWORD kFvfModelVertexSrn = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

struct ModelPart {
  D3DMATERIAL8 material;  // not set by the draw: the default material is in force
  int32_t variantCount;
  const int32_t* variants;  // texture indices, null for an untextured part
};

struct ModelRecord {
  int32_t textureCount;
  int32_t partCount;
  int32_t vertexCount;
  int32_t triangleCount;
  int32_t boneCount;
  const ModelPart* parts;
  const ModelVertex* vertices;
  const int32_t* boneRanges;  // boneCount + 1
  const uint16_t* indices;    // 3 x triangleCount
  const int32_t* partRanges;  // partCount + 1
};

// A bone matrix: rows 1 to 3 of a 4x4 matrix (rotation and scale), then the translation row;
// the fourth column is 0, 0, 0, 1.
struct BoneMatrix {
  float m[4][3];
};

struct MotionRecord {
  uint32_t frameCount;
  int32_t bonesPerFrame;
  const BoneMatrix* const* frames;  // frameCount frames of bonesPerFrame matrices
};

struct Object3D : VRGL_Primitive3D {
  const ModelRecord* model;
  const MotionRecord* motion;
  Texture** textureTable;  // model textureCount entries, filled by the caller
  int32_t* variantTable;   // model partCount entries
  int32_t frame;
  uint8_t doubleSided;
  IDirect3DVertexBuffer8* pVertexBuffer_srn;
  IDirect3DIndexBuffer8* pIndexBuffer;

  Object3D();
  ~Object3D();
  bool Create(const ModelRecord* modelRecord, const MotionRecord* motionRecord);
  bool Restore();
  void Invalidate();
  void Release();
  void Draw();
};

struct Light {
  uint8_t visible;
  uint8_t inUse;
  uint8_t point;     // 0 directional
  D3DVECTOR vector;  // position of a point light, direction of a directional one
  float range;
  D3DCOLORVALUE diffuse;
  D3DCOLORVALUE ambient;
  D3DCOLORVALUE specular;

  Light();
  void Init();
  void SetDiffuse(float r, float g, float b);
  void SetSpecular(float r, float g, float b);
  void SetAmbient(float r, float g, float b);
  void AddToScene(int sceneIndex);
  void ToD3DLight(D3DLIGHT8* out) const;
};

struct Fog {
  uint8_t visible;
  uint8_t inUse;
  uint8_t r, g, b;
  float start;  // fraction of the scene's near-to-far range

  Fog();
  bool Apply(int sceneIndex);
};
