// The texture-page cache: each page is one image placed at a VRAM rectangle, holding one
// platform texture per CLUT it is drawn with; the palettes come from the emulated VRAM blocks
// at the CLUT. Pages are kept most recently placed or used first, found per packet by texture
// page and texel, and evicted when a newer page covers them or an area is released.
#pragma once

#include <cstddef>
#include <cstdint>

struct Texture;

constexpr int kTexturePagePoolSize = 256;
constexpr int kTexturesPerPage = 64;
// Every texture of the cache is made with this colour key, one mip level and mip filter 3.
constexpr uint32_t kTexturePageColourKey = 0xFFF800F8u;

struct TexturePage {
  char name[5];  // four upper-case hex digits
  uint16_t x0, y0, x1, y1;
  uint16_t w, h;
  uint16_t count;  // textures held; 0 marks a free slot
  Texture* textures[kTexturesPerPage];
  TexturePage* next;
  TexturePage* prev;
};

extern TexturePage TexturePagePool[kTexturePagePoolSize];
extern TexturePage* TexturePageList;

// The texture id of a CLUT at a page position.
int32_t TexturePageTextureId(uint16_t clut, uint16_t x0, uint16_t y0);
// Four upper-case hex digits of the low 16 bits.
void TexturePageName(uint32_t value, char out[5]);

// The lowest free slot, or null.
TexturePage* FreeTexturePageSlot();
void LinkTexturePageAtHead(TexturePage* page);
void UnlinkTexturePage(TexturePage* page);
void MoveTexturePageToHead(TexturePage* page);

TexturePage* CreateTexturePageFromImage(int x, int y, int w, int h, const void* image,
                                        uint32_t size);
TexturePage* TexturePageFor(uint16_t tpage, uint8_t u, uint8_t v);
Texture* TextureForClut(TexturePage* page, uint16_t clut);
void EvictCoveredTexturePages();
void ReleaseVramArea(int x, int y, int w, int h);

// Palette entries of a BMP image with the 40-byte information header (at byte 54): the
// colours-used field, or 16 / 256 for 4 / 8 bits per pixel; bounded by the image's size.
uint32_t BmpPaletteSize(const uint8_t* image, size_t size);
// Rewrites the texture's kept palette from the VRAM blocks at clut and re-creates it.
void CopyVramPaletteToTexture(Texture* texture, uint16_t clut);
// Writes an image's palette into the VRAM blocks at clut: for each of rows CLUT rows,
// ceil(width / 16) blocks of 16 entries in file order.
void CopyImagePaletteToVram(const uint8_t* image, size_t size, uint16_t clut, int width, int rows);

// Releases every page and its textures and has VRAM writes refresh the cached palettes again
// (start-up, shutdown, tests).
void ResetTexturePages();
