// Texture pool entries and CreateTexture.
#include "vrgl/texture.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/d3dx/d3dx8.h"
#include "vrgl/graphic.h"
#include "vrgl/report.h"

namespace {
// A texture released while bound must not stay in the bind cache, or the next draw of the
// same entry would skip binding its new texture.
void ForgetIfBound(Texture* t) {
  if (vrgl_graphic.currentTexture == t) vrgl_graphic.BindTexture(nullptr);
}
}  // namespace

Texture::Texture() {
  pTexture = nullptr;
  image = nullptr;
  ResetEntry();
}

Texture::~Texture() {
  Release();
}

void Texture::ResetEntry() {
  pTexture = nullptr;
  name[0] = '\0';
  std::memset(name, 0, sizeof(name));
  image = nullptr;
  imageSize = 0;
  id = 0;
  colorKey = 0;
  mipLevels = 0;
  mipFilter = 0;
}

bool Texture::Create(const char* textureName, const void* imageBytes, uint32_t size, D3DCOLOR key,
                     int32_t textureId, uint8_t levels, int32_t filter) {
  if (!textureName) textureName = "";
  size_t length = std::strlen(textureName);
  if (length >= sizeof(name)) return false;
  if (!imageBytes && size != 0) return false;
  // An entry reused while it still keeps an image gives that copy up first.
  delete[] image;
  image = nullptr;
  colorKey = key;
  mipFilter = filter;
  mipLevels = levels;
  imageSize = size;
  id = textureId;
  image = new (std::nothrow) uint8_t[size > 0 ? size : 1];
  if (!image) {
    imageSize = 0;
    return false;
  }
  if (size > 0) std::memcpy(image, imageBytes, size);
  // The name is in place before the texture is made, so a failure's log line names it.
  std::memcpy(name, textureName, length + 1);
  return Recreate(key);
}

bool Texture::Recreate(D3DCOLOR key) {
  colorKey = key;
  const GraphicSettings& s = vrgl_graphic.settings;
  IDirect3DTexture8* created = nullptr;
  HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
      vrgl_graphic.pd3dDevice, image, imageSize, D3DX_DEFAULT, D3DX_DEFAULT, mipLevels,
      s.textureUsage, s.textureFormat, D3DPOOL_DEFAULT, static_cast<DWORD>(s.textureFilter),
      static_cast<DWORD>(mipFilter), key, nullptr, nullptr, &created);
  if (FAILED(hr) || !created) {
    std::string line = "fail to load texure: ";
    line += name;
    line += "\n";
    vrgl_report.Write(line.c_str(), false);
    Release();
    return false;
  }
  if (pTexture) {
    ForgetIfBound(this);
    pTexture->Release();
  }
  pTexture = created;
  return true;
}

bool Texture::Restore() {
  if (!image) return true;
  return Recreate(colorKey);
}

void Texture::Invalidate() {
  if (!pTexture) return;
  ForgetIfBound(this);
  pTexture->Release();
  pTexture = nullptr;
}

void Texture::Release() {
  Invalidate();
  ForgetIfBound(this);
  delete[] image;
  ResetEntry();
}

Texture* CreateTexture(const char* name, const void* image, uint32_t size, D3DCOLOR colorKey,
                       int32_t id, uint8_t mipLevels, int32_t mipFilter) {
  VRGL_graphic& g = vrgl_graphic;
  const char* key = name ? name : "";
  Texture* freeEntry = nullptr;
  for (int32_t i = 0; g.pTexture && i < g.settings.textureCount; ++i) {
    Texture& t = g.pTexture[i];
    if (std::strncmp(t.name, key, 4) == 0 && t.id == id) return &t;
    if (!t.pTexture) freeEntry = &t;
  }
  if (!freeEntry || !freeEntry->Create(key, image, size, colorKey, id, mipLevels, mipFilter)) {
    vrgl_report.Write("Failed in CreateTexture() in VRGL_graphic_texture", true);
    return nullptr;
  }
  return freeEntry;
}
