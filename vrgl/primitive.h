// The drawable primitives of the graphics object: the common header, the five 2D kinds in
// screen pixels, the two world-space kinds, the transformed 3D kinds and the billboard, and
// the pool operations. Every entry lives in a fixed pool made at Init, owns a small dynamic
// vertex buffer and copies its vertices into it when drawn.
#pragma once

#include <cstdint>

#include "platform/d3d8/d3d8.h"

struct Texture;

enum : uint8_t {
  kTypeColDot2D = 1,
  kTypeColLine2D = 2,
  kTypeColTri2D = 3,
  kTypeColQuad2D = 4,
  kTypeTexQuad2D = 5,
  kTypeColDot3D = 6,
  kTypeColLine3D = 7,
  kTypeColTri3D = 8,
  kTypeColQuad3D = 9,
  kTypeTexTri3D = 10,
  kTypeTexQuad3D = 11,
  kTypeBillboard = 12,
  kTypeObject3D = 13,
};

struct Vertex2D {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  D3DCOLOR specular;
};
struct TexVertex2D {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  D3DCOLOR specular;
  float u, v;
};
struct Vertex3D {
  float x, y, z;
  D3DCOLOR diffuse;
  D3DCOLOR specular;
};
struct TexVertex3D {
  float x, y, z;
  D3DCOLOR diffuse;
  D3DCOLOR specular;
  float u, v;
};
static_assert(sizeof(Vertex2D) == 24);
static_assert(sizeof(TexVertex2D) == 32);
static_assert(sizeof(Vertex3D) == 20);
static_assert(sizeof(TexVertex3D) == 28);

constexpr DWORD kFvfVertex2D = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;
constexpr DWORD kFvfTexVertex2D = kFvfVertex2D | D3DFVF_TEX1;
constexpr DWORD kFvfVertex3D = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;
constexpr DWORD kFvfTexVertex3D = kFvfVertex3D | D3DFVF_TEX1;

struct VRGL_Primitive {
  uint8_t visible;
  uint8_t blendMode;  // row of the blend table, 0..5
  uint8_t type;       // kType*
  uint8_t inUse;
  IDirect3DVertexBuffer8* pVertexBuffer;
  // With a single scene: where the entry was last appended to the render list, which answers
  // "already in the list" without a scan (the list only grows by appends or is emptied).
  int32_t listedIndex = -1;

  // Appends the entry to the scene's render list unless it is there; the list's count.
  int AddToScene(int sceneIndex);
  // Releases the vertex buffer (device reset).
  void InvalidateBuffer();
};

// Header of the 2D kinds.
struct VRGL_Primitive2D : VRGL_Primitive {
  uint8_t priority;  // larger values are drawn earlier, further back
  uint8_t behind3D;  // 1 draws the entry before all 3D of the scene
};

struct ColDot2D : VRGL_Primitive2D {
  Vertex2D v[1];
  ColDot2D();
  ~ColDot2D();
  bool CreateVertexBuffer();
  void Draw();
};
struct ColLine2D : VRGL_Primitive2D {
  Vertex2D v[2];
  ColLine2D();
  ~ColLine2D();
  void Init();
  bool CreateVertexBuffer();
  void Draw();
};
struct ColTri2D : VRGL_Primitive2D {
  Vertex2D v[3];
  ColTri2D();
  ~ColTri2D();
  void Init();
  bool CreateVertexBuffer();
  void Draw();
};
struct ColQuad2D : VRGL_Primitive2D {
  Vertex2D v[4];  // strip order
  ColQuad2D();
  ~ColQuad2D();
  void Init();
  bool CreateVertexBuffer();
  void Draw();
};
struct TexQuad2D : VRGL_Primitive2D {
  TexVertex2D v[4];  // strip order
  Texture* texture;
  TexQuad2D();
  ~TexQuad2D();
  void Init();
  bool CreateVertexBuffer();
  void Draw();
};

// World-space points and lines, drawn with the identity world matrix.
struct ColDot3D : VRGL_Primitive {
  Vertex3D v[1];
  ColDot3D();
  ~ColDot3D();
  bool CreateVertexBuffer();
  void Draw();
};
struct ColLine3D : VRGL_Primitive {
  Vertex3D v[2];
  ColLine3D();
  ~ColLine3D();
  bool CreateVertexBuffer();
  void Draw();
};

struct ScreenPosition {
  float x, y, z, rhw;
};

// Header of the transformed 3D kinds and Object3D.
struct VRGL_Primitive3D : VRGL_Primitive {
  uint8_t lighting;  // D3DRS_LIGHTING while drawing
  uint8_t fog;       // D3DRS_FOGENABLE while drawing
  D3DVECTOR position;
  D3DVECTOR rotation;  // radians: yaw from y, pitch from x, roll from z
  D3DVECTOR scale;
  ScreenPosition* screenPositions;  // one per scene
  D3DMATRIX* worldMatrices;         // one per scene
  D3DMATRIX* currentWorld;          // the slot of the scene being drawn

  VRGL_Primitive3D();
  ~VRGL_Primitive3D();
  VRGL_Primitive3D(const VRGL_Primitive3D&) = delete;
  VRGL_Primitive3D& operator=(const VRGL_Primitive3D&) = delete;
  void ResetTransform();
};

struct ColTri3D : VRGL_Primitive3D {
  Vertex3D v[3];
  ColTri3D();
  bool CreateVertexBuffer();
  void Draw();
};
struct ColQuad3D : VRGL_Primitive3D {
  Vertex3D v[4];
  ColQuad3D();
  bool CreateVertexBuffer();
  void Draw();
};
struct TexTri3D : VRGL_Primitive3D {
  TexVertex3D v[3];
  Texture* texture;
  TexTri3D();
  bool CreateVertexBuffer();
  void Draw();
};
struct TexQuad3D : VRGL_Primitive3D {
  TexVertex3D v[4];  // strip order
  Texture* texture;
  TexQuad3D();
  bool CreateVertexBuffer();
  void Draw();
};
// Faces the camera: Render gives it the scene's billboard rotation at its position.
struct Billboard : TexQuad3D {
  Billboard();
};

struct Object3D;
struct Light;

ColLine2D* NewColLine2D();
ColTri2D* NewColTri2D();
ColQuad2D* NewColQuad2D();
TexQuad2D* NewTexQuad2D();
Object3D* NewObject3D();
Light* NewLight();

void AllClearColDot2D();
void AllClearColLine2D();
void AllClearColTri2D();
void AllClearColQuad2D();
void AllClearTexQuad2D();
void AllClearLight();
