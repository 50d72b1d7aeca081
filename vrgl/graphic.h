// The graphics object: the Direct3D device, the settings it was made with, the render-state
// caches and the fixed pools every scene, texture, light, fog and drawable is taken from.
// One instance, vrgl_graphic.
#pragma once

#include <cstdint>

#include "platform/d3d8/d3d8.h"
#include "vrgl/object3d.h"
#include "vrgl/primitive.h"
#include "vrgl/scene.h"
#include "vrgl/texture.h"

struct GraphicSettings {
  uint8_t showDialog;
  uint8_t allowWindow;
  uint8_t listAllModes;
  uint8_t vsync;
  int32_t sceneCount;
  int32_t textureCount;
  int32_t lightCount;
  int32_t fogCount;
  int32_t colDot2DCount;
  int32_t colLine2DCount;
  int32_t colTri2DCount;
  int32_t colQuad2DCount;
  int32_t texQuad2DCount;
  int32_t colDot3DCount;
  int32_t colLine3DCount;
  int32_t colTri3DCount;
  int32_t colQuad3DCount;
  int32_t texTri3DCount;
  int32_t texQuad3DCount;
  int32_t billboardCount;
  int32_t object3DCount;
  int32_t totalDrawableCount;  // set by Init
  uint8_t fullScreen;
  D3DDISPLAYMODE displayMode;
  D3DFORMAT textureFormat;  // 0 lets the image loader choose
  int32_t textureFilter;    // D3DX filter for loading textures
  uint8_t textureUsage;
  D3DCAPS8 caps;
  D3DPRESENT_PARAMETERS presentParameters;

  GraphicSettings();
};

struct VRGL_graphic {
  IDirect3D8* pD3D;
  IDirect3DDevice8* pd3dDevice;
  GraphicSettings settings;
  uint8_t blendCache;
  uint8_t lightingCache;
  uint8_t fogCache;
  uint8_t cullCache;  // 1: D3DCULL_NONE, 0: D3DCULL_CCW
  D3DCOLOR ambientCache;
  Texture* currentTexture;
  D3DMATRIX identity;
  Scene* pScene;
  Texture* pTexture;
  ColDot2D* pColDot2D;
  ColLine2D* pColLine2D;
  ColTri2D* pColTri2D;
  ColQuad2D* pColQuad2D;
  TexQuad2D* pTexQuad2D;
  ColDot3D* pColDot3D;
  ColLine3D* pColLine3D;
  ColTri3D* pColTri3D;
  ColQuad3D* pColQuad3D;
  TexTri3D* pTexTri3D;
  TexQuad3D* pTexQuad3D;
  Billboard* pBillboard;
  Object3D* pObject3D;
  Light* pLight;
  Fog* pFog;
  IDirect3DVertexBuffer8* pVB_org;
  IDirect3DVertexBuffer8* pVB_srn;
  // Per 2D pool, a slot no free slot lies below: only AllClear frees those slots, so the search
  // for the first free one starts there instead of at 0 every time (a frame claims hundreds).
  struct FreeFrom {
    int32_t colLine2D = 0, colTri2D = 0, colQuad2D = 0, texQuad2D = 0;
  } freeFrom;

  bool Init(const GraphicSettings& source);
  void SetDefaultRenderStates();
  void Invalidate();
  bool Restore();
  void Release();
  bool Render();

  // Binds a texture through the current-texture cache (null unbinds).
  void BindTexture(Texture* texture);
  // Sets the cull mode through the cull cache.
  void SetCullNone(bool none);
};

extern VRGL_graphic vrgl_graphic;

// Clears the graphics object to its static state (tests).
void ResetGraphic();

// The material Render and the default states set: diffuse (1, 1, 1, 0), ambient and specular
// white, no emission, power 0.
D3DMATERIAL8 DefaultMaterial();

// Render's five draw lists, made with the pools at Init so a frame allocates nothing.
bool AllocateRenderLists(int32_t capacity);
void FreeRenderLists();

int ScoreDisplayMode(const D3DDISPLAYMODE& mode);
const char* GetFormatName(D3DFORMAT format);
