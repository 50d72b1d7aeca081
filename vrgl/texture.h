// Textures of the graphics object: each pool entry keeps its own copy of the image file it was
// made from, so the Direct3D texture can be made again after a device reset or after its owner
// rewrote the image (a new palette) and asks for another colour key.
#pragma once

#include <cstdint>

#include "platform/d3d8/d3d8.h"

constexpr int kTextureNameSize = 260;

struct Texture {
  IDirect3DTexture8* pTexture;  // null: free or invalidated
  char name[kTextureNameSize];
  uint8_t* image;  // the kept copy of the image file
  uint32_t imageSize;
  int32_t id;
  D3DCOLOR colorKey;  // 0: no transparency
  uint8_t mipLevels;
  int32_t mipFilter;

  Texture();
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  bool Create(const char* textureName, const void* imageBytes, uint32_t size, D3DCOLOR key,
              int32_t textureId, uint8_t levels, int32_t filter);
  bool Recreate(D3DCOLOR key);
  bool Restore();
  void Invalidate();
  void Release();

 private:
  void ResetEntry();
};

// The entry holding this name (first four characters) and id, or a new one: the last free
// entry of the pool. Null when the pool is full or the image cannot be loaded.
Texture* CreateTexture(const char* name, const void* image, uint32_t size, D3DCOLOR colorKey,
                       int32_t id, uint8_t mipLevels = 1, int32_t mipFilter = 3);
