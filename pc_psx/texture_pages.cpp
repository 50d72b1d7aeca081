/*
 * Keeps a fixed pool of pages that tie a VRAM rectangle to the textures made from one image,
 * linked newest first. An upload creates a page at the head, a draw finds it by texture page and
 * texel, and TextureForClut then picks or makes the texture for the CLUT. Palettes are read from
 * the VRAM blocks, and a write handler refreshes affected textures when a block changes. Eviction
 * releases a page's textures and frees its slot. ResetTexturePages installs that handler, so it
 * has to run before palette updates can arrive.
 */
#include "pc_psx/texture_pages.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "pc_psx/ordering_table.h"
#include "pc_psx/vram.h"
#include "platform/le_bytes.h"
#include "vrgl/graphic.h"
#include "vrgl/texture.h"

TexturePage TexturePagePool[kTexturePagePoolSize];
TexturePage* TexturePageList = nullptr;

namespace {

constexpr size_t kPaletteOffset = 54;

// A page outliving the graphics device (released first at shutdown) holds textures already gone.
bool InLiveTexturePool(const Texture* t) {
  const Texture* pool = vrgl_graphic.pTexture;
  if (pool == nullptr || vrgl_graphic.settings.textureCount <= 0) return false;
  auto at = reinterpret_cast<uintptr_t>(t), first = reinterpret_cast<uintptr_t>(pool);
  auto end = reinterpret_cast<uintptr_t>(pool + vrgl_graphic.settings.textureCount);
  return first <= at && at < end;
}

// Textures whose CLUT starts in a block that LoadImage wrote take the new colours.
void RefreshTexturesOfBlock(uint32_t blockIndex) {
  for (TexturePage* page = TexturePageList; page != nullptr; page = page->next) {
    for (int i = 0; i < page->count && i < kTexturesPerPage; ++i) {
      Texture* t = page->textures[i];
      // The liveness test must come before the id is read. The low 15 bits of the id are the CLUT,
      // which doubles as the index of its first VRAM block.
      if (t != nullptr && InLiveTexturePool(t) &&
          static_cast<uint32_t>(t->id & 0x7FFF) == blockIndex) {
        CopyVramPaletteToTexture(t, static_cast<uint16_t>(blockIndex));
      }
    }
  }
}

// Shared edges count as covered, so a page covers another with the same rectangle.
bool Covers(const TexturePage& q, const TexturePage& p) {
  return q.x0 <= p.x0 && p.x1 <= q.x1 && q.y0 <= p.y0 && p.y1 <= q.y1;
}

// Such a page survives even when covered. With the display at (0, 240) sized 320x240, a page at
// (0, 256) sized 255x200 is kept, but one starting at column 256 is not.
bool KeptForDisplay(const TexturePage& p) {
  const RECT& d = GpuEmulation.dispEnv.disp;
  return d.x <= p.x0 && p.x1 <= d.x + d.w && d.y <= p.y0 && p.y1 <= d.y + d.h && p.x0 < 256 &&
         p.y0 >= 256;
}

void Evict(TexturePage* page) {
  for (int i = 0; i < page->count && i < kTexturesPerPage; ++i) {
    Texture* t = page->textures[i];
    // A texture that no longer carries the page's name is not this page's to release.
    if (t != nullptr && InLiveTexturePool(t) &&
        std::strncmp(t->name, page->name, sizeof(page->name)) == 0)
      t->Release();
  }
  // Unlinking needs the page's links, so it comes before the clear; the clear then sets count to
  // 0, which frees the slot.
  UnlinkTexturePage(page);
  std::memset(page, 0, sizeof(*page));
}

}  // namespace

// The CLUT fills bits 0-14, y0 / 2 starts at bit 15 and x0 / 2 at bit 23. CLUT 0x4014 at (320,
// 256) gives 0x4014 | 0x400000 | 0x50000000 = 0x50404014.
int32_t TexturePageTextureId(uint16_t clut, uint16_t x0, uint16_t y0) {
  uint32_t id =
      clut | (static_cast<uint32_t>(y0 >> 1) << 15) | (static_cast<uint32_t>(x0 >> 1) << 23);
  return static_cast<int32_t>(id);
}

// The mask keeps the text to four digits, which with the terminator exactly fill the buffer.
void TexturePageName(uint32_t value, char out[5]) {
  std::snprintf(out, 5, "%04X", value & 0xFFFFu);
}

TexturePage* FreeTexturePageSlot() {
  for (TexturePage& page : TexturePagePool) {
    if (page.count == 0) return &page;
  }
  return nullptr;
}

// The page must not be in the list already, since its old links are overwritten without repairing
// its neighbours.
void LinkTexturePageAtHead(TexturePage* page) {
  page->prev = nullptr;
  page->next = TexturePageList;
  if (TexturePageList != nullptr) TexturePageList->prev = page;
  TexturePageList = page;
}

void UnlinkTexturePage(TexturePage* page) {
  if (page->prev != nullptr) page->prev->next = page->next;
  if (page->next != nullptr) page->next->prev = page->prev;
  if (TexturePageList == page) TexturePageList = page->next;
  page->next = page->prev = nullptr;
}

void MoveTexturePageToHead(TexturePage* page) {
  if (TexturePageList == page) return;
  UnlinkTexturePage(page);
  LinkTexturePageAtHead(page);
}

// Returns null when the pool is full or the texture cannot be made. The page is built in a local
// copy, so its slot stays free until the texture exists.
TexturePage* CreateTexturePageFromImage(int x, int y, int w, int h, const void* image,
                                        uint32_t size) {
  TexturePage* page = FreeTexturePageSlot();
  if (page == nullptr) return nullptr;
  TexturePage made = {};
  made.x0 = static_cast<uint16_t>(x);
  made.y0 = static_cast<uint16_t>(y);
  made.x1 = static_cast<uint16_t>(x + w);
  made.y1 = static_cast<uint16_t>(y + h);
  made.w = static_cast<uint16_t>(w);
  made.h = static_cast<uint16_t>(h);
  // The name comes from the low 16 bits of the buffer's address, which is how a repeated upload
  // from one buffer is recognised below.
  TexturePageName(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(image)), made.name);
  // A buffer uploaded again to the same place holds a new picture: the texture cache would hand
  // the old one back by name and id, and the eviction of the old page would then release the
  // texture the new page draws with. The old page goes first.
  for (TexturePage* p = TexturePageList; p != nullptr;) {
    // Read before Evict, which zeroes the page's links.
    TexturePage* following = p->next;
    if (p->x0 == made.x0 && p->y0 == made.y0 &&
        std::strncmp(p->name, made.name, sizeof(made.name)) == 0)
      Evict(p);
    p = following;
  }
  // The first texture's CLUT is derived from the page's own position: (320, 256) gives (256 << 6)
  // | 20.
  uint16_t clut = static_cast<uint16_t>((y << 6) | (x >> 4));
  made.textures[0] = CreateTexture(made.name, image, size, kTexturePageColourKey,
                                   TexturePageTextureId(clut, made.x0, made.y0), 1, 3);
  if (made.textures[0] == nullptr) return nullptr;
  made.count = 1;
  *page = made;
  LinkTexturePageAtHead(page);
  return page;
}

// Turns a texel into a VRAM column and row and returns the newest page holding it, or null. In
// 4-bit mode a column holds four texels: tpage 16 | 5 with u = 31 gives x = 320 + 7 = 327 and y =
// 256 + v. The list order is left as it is.
TexturePage* TexturePageFor(uint16_t tpage, uint8_t u, uint8_t v) {
  int depth = (tpage >> 7) & 3;
  int shift = depth >= 2 ? 0 : 2 - depth;  // the reserved depth 3 reads as 16-bit
  uint16_t x = static_cast<uint16_t>((u >> shift) + (tpage & 15) * 64);
  uint16_t y = static_cast<uint16_t>((tpage & 16) * 16 + v);
  for (TexturePage* page = TexturePageList; page != nullptr; page = page->next) {
    if (page->x0 <= x && x < page->x1 && page->y0 <= y && y < page->y1) return page;
  }
  return nullptr;
}

// Looks for a texture with this CLUT and otherwise makes one from the first texture's image,
// adding it to the page. When none can be made, the first texture is returned, so the result is
// null only if the page has no first texture.
Texture* TextureForClut(TexturePage* page, uint16_t clut) {
  for (int i = 0; i < page->count && i < kTexturesPerPage; ++i) {
    Texture* t = page->textures[i];
    if (t != nullptr && (t->id & 0x7FFF) == (clut & 0x7FFF)) return t;
  }
  Texture* first = page->textures[0];
  // A page holds at most 64 textures; further CLUTs draw with the first.
  if (first == nullptr || page->count >= kTexturesPerPage) return first;
  Texture* made = CreateTexture(first->name, first->image, first->imageSize, kTexturePageColourKey,
                                TexturePageTextureId(clut, page->x0, page->y0), 1, 3);
  if (made == nullptr) return first;
  page->textures[page->count] = made;
  // The new texture starts with the palette stored in the image, so the colours of this CLUT have
  // to be copied in.
  CopyVramPaletteToTexture(made, clut);
  page->count += 1;
  return made;
}

// A page is dropped when one nearer the head covers it. The head itself has nothing newer and
// always stays.
void EvictCoveredTexturePages() {
  if (TexturePageList == nullptr || TexturePageList->next == nullptr) return;
  for (TexturePage* p = TexturePageList->next; p != nullptr;) {
    TexturePage* following = p->next;
    if (!KeptForDisplay(*p)) {
      // Stopping at p limits the search to newer pages; the break is needed because p is cleared
      // once evicted.
      for (TexturePage* q = TexturePageList; q != p; q = q->next) {
        if (Covers(*q, *p)) {
          Evict(p);
          break;
        }
      }
    }
    p = following;
  }
}

void ReleaseVramArea(int x, int y, int w, int h) {
  TexturePage area = {};
  area.x0 = static_cast<uint16_t>(x);
  area.y0 = static_cast<uint16_t>(y);
  area.x1 = static_cast<uint16_t>(x + w);
  area.y1 = static_cast<uint16_t>(y + h);
  // The area poses as the newest page, so the normal sweep evicts what lies inside it. It is a
  // local, so it must leave the list before the function returns.
  LinkTexturePageAtHead(&area);
  EvictCoveredTexturePages();
  UnlinkTexturePage(&area);
}

uint32_t BmpPaletteSize(const uint8_t* image, size_t size) {
  LeReader r(image, size);
  if (size < kPaletteOffset || r.U32At(14) != 40) return 0;
  const uint32_t bits = r.U16At(28);
  uint32_t n = r.U32At(46);
  if (n == 0) n = bits == 4 ? 16 : bits == 8 ? 256 : 0;
  if (n > 256) n = 256;
  // Only whole entries count: 43 bytes after the header leave room for 10.
  size_t room = (size - kPaletteOffset) / 4;
  return n > room ? static_cast<uint32_t>(room) : n;
}

void CopyVramPaletteToTexture(Texture* texture, uint16_t clut) {
  if (texture == nullptr || texture->image == nullptr) return;
  const uint32_t n = BmpPaletteSize(texture->image, texture->imageSize);
  // A palette of n entries lies wholly inside the image.
  LeWriter palette(n > 0 ? texture->image + kPaletteOffset : nullptr,
                   n > 0 ? texture->imageSize - kPaletteOffset : 0);
  for (uint32_t i = 0; i < n; ++i) {
    // Each block supplies 16 entries, so entry 20 comes from pixel 4 of block clut + 1. A missing
    // block, or an index past the table, gives white.
    uint32_t index = clut + i / kVramBlockPixels;
    const VramBlock* block =
        index < static_cast<uint32_t>(kVramBlockCount) ? VramBlockTable[index] : nullptr;
    palette.U32(block != nullptr ? block->pixel[i % kVramBlockPixels] : 0xFFFFFFFFu);
  }
  texture->Recreate(kTexturePageColourKey);
}

void CopyImagePaletteToVram(const uint8_t* image, size_t size, uint16_t clut, int width, int rows) {
  uint32_t n = BmpPaletteSize(image, size);
  LeReader palette(image, size);
  uint32_t next = 0;
  int blocksPerRow = (width + kVramBlockPixels - 1) / kVramBlockPixels;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < blocksPerRow; ++j) {
      // CLUT rows lie 64 blocks apart. With width 24 and two rows, entries 0-31 fill clut and clut
      // + 1, and entry 32 starts at clut + 64.
      uint32_t index = clut + 64u * static_cast<uint32_t>(i) + static_cast<uint32_t>(j);
      VramBlock* block = VramBlockAt(index);  // null past the table: skipped
      // The entry counter advances for skipped blocks too, so later blocks still get their own
      // colours.
      for (int p = 0; p < kVramBlockPixels; ++p, ++next) {
        if (next >= n) return;
        if (block != nullptr) block->pixel[p] = palette.U32At(kPaletteOffset + 4 * next);
      }
    }
  }
}

void ResetTexturePages() {
  for (TexturePage* p = TexturePageList; p != nullptr;) {
    TexturePage* following = p->next;
    // Pages are evicted one by one before the pool is cleared; clearing alone would lose the
    // pointers to textures still to be released.
    Evict(p);
    p = following;
  }
  std::memset(TexturePagePool, 0, sizeof(TexturePagePool));
  TexturePageList = nullptr;
  SetVramWriteHandler(RefreshTexturesOfBlock);
}
