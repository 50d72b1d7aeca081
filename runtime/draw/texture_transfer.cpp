/*
 * Turns picture records into texture pages and block records into VRAM contents. TexTransSub2 and
 * TexTransSub2AllCluts check a list holder, walk its zero-terminated records and pass each to
 * Place or LoadVramBlocks, which read the bytes through a TextureEntrySource. Place reuses or
 * clones a page that already carries the entry's name before it reads any data. New and reused
 * pages go to the head of TexturePageList, and the list walkers compare that head before and after
 * to decide whether to evict covered pages.
 */
#include "runtime/draw/texture_transfer.h"

#include <cstring>
#include <new>
#include <vector>

#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/song_files.h"
#include "vrgl/report.h"
#include "vrgl/texture.h"

namespace {

// A negative entry has size 0, which ReadEntry and LoadVramBlocks both take as nothing to read.
uint32_t DataBinSize(int entry) {
  return entry < 0 ? 0 : DataBinEntrySize(entry);
}
bool DataBinReadWhole(int entry, void* buffer, uint32_t size) {
  // The reader fills exactly the entry's size, which is the buffer's.
  return size == DataBinEntrySize(entry) && DataBinRead(entry, buffer, size) == 1;
}

// Where a page's picture comes from, and whether its palette goes into VRAM.
struct ImageSource {
  const TextureEntrySource* entries;
  bool pack;

  uint32_t Size(int entry) const { return entry < 0 ? 0 : entries->size(entry); }
  bool Read(int entry, void* buffer, uint32_t size) const {
    return entries->read(entry, buffer, size);
  }
};

// The whole entry in a buffer of its own size, or an empty vector.
std::vector<uint8_t> ReadEntry(const ImageSource& source, int entry) {
  std::vector<uint8_t> buffer;
  uint32_t size = source.Size(entry);
  // An empty vector stands for every failure here: no data, no memory or a failed read. Place
  // needs to test only for that.
  if (size == 0) return buffer;
  try {
    buffer.resize(size);
  } catch (const std::bad_alloc&) {
    return {};
  }
  if (!source.Read(entry, buffer.data(), size)) buffer.clear();
  return buffer;
}

// Tries three ways in turn: a page of the same name at the same place is moved to the head and
// returned, one elsewhere lends its image to a clone, and otherwise the entry is read. Null means
// no free slot, no image or no texture, and the page list is then unchanged.
TexturePage* Place(const TexImageDesc* desc, int x, int y, const ImageSource& source) {
  char name[5];
  TexturePageName(static_cast<uint32_t>(desc->entry), name);
  // A pack picture's CLUT word is made from its coordinates; no palette goes into VRAM.
  bool fromPack = source.pack;
  // The CLUT word holds y from bit 6 up and x / 16 below it: (944, 456) gives 29184 + 59 = 0x723B.
  // The low four bits of x are lost, so x has to be a multiple of 16.
  uint16_t clut =
      fromPack ? static_cast<uint16_t>((desc->clutY << 6) | (desc->clutX >> 4)) : desc->clut;
  // Cut to 16 bits first, so that the comparison below uses the same form as the stored page
  // corners.
  uint16_t px = static_cast<uint16_t>(x), py = static_cast<uint16_t>(y);
  TexturePage* elsewhere = nullptr;
  for (TexturePage* page = TexturePageList; page != nullptr; page = page->next) {
    if (std::strncmp(page->name, name, sizeof(name)) != 0) continue;
    // A hit here reads nothing and does not copy the palette to VRAM again.
    if (page->x0 == px && page->y0 == py) {
      MoveTexturePageToHead(page);
      return page;
    }
    elsewhere = page;
  }
  // Asked for before any texture is created, so a full page table leaves no texture to release.
  TexturePage* slot = FreeTexturePageSlot();
  if (slot == nullptr) return nullptr;
  // Built aside and copied into the slot only once the texture exists, so a failure leaves the
  // slot as it was.
  TexturePage made = {};
  Texture* texture = nullptr;
  if (elsewhere == nullptr) {
    made.w = static_cast<uint16_t>(desc->w);
    made.h = static_cast<uint16_t>(desc->h);
    std::vector<uint8_t> image = ReadEntry(source, desc->entry);
    if (image.empty()) return nullptr;
    texture = CreateTexture(name, image.data(), static_cast<uint32_t>(image.size()),
                            kTexturePageColourKey, TexturePageTextureId(clut, px, py), 1, 3);
  } else {
    const Texture* first = elsewhere->textures[0];
    if (first == nullptr || first->image == nullptr) return nullptr;
    // The size comes from the page that owns the image, not from the record, because its image is
    // the one being cloned.
    made.w = elsewhere->w;
    made.h = elsewhere->h;
    // The clone's image is the kept copy, so its own size bounds it.
    texture = CreateTexture(name, first->image, first->imageSize, kTexturePageColourKey,
                            TexturePageTextureId(clut, px, py), 1, 3);
  }
  if (texture == nullptr) return nullptr;
  std::memcpy(made.name, name, sizeof(name));
  made.x0 = px;
  made.y0 = py;
  // The far corner is exclusive: x 160 with width 64 gives x1 224, where a neighbouring page may
  // begin.
  made.x1 = static_cast<uint16_t>(px + made.w);
  made.y1 = static_cast<uint16_t>(py + made.h);
  made.textures[0] = texture;
  made.count = 1;
  *slot = made;
  // The palette is taken from the texture's kept image, so this also serves a clone, for which no
  // entry was read.
  if (!fromPack) {
    CopyImagePaletteToVram(texture->image, texture->imageSize, desc->clut, desc->clutWidth,
                           desc->clutRows);
  }
  LinkTexturePageAtHead(slot);
  return slot;
}

// Both sizes must be zero to end a list; a record with only one of them zero is still processed.
bool EndOf(const TexImageDesc& d) {
  return d.w == 0 && d.h == 0;
}
bool EndOf(const VramBlockDesc& d) {
  return d.w == 0 && d.h == 0;
}

// The null tests come before the holder's list is used, and the dead-link marker is only compared
// by address. Callers get null after the report and must not walk the list.
const TexTransList* CheckedList(TexTransList* const* holder) {
  if (holder == nullptr || *holder == nullptr) {
    vrgl_report.Write("NULL was passed to TexTransSub2() in A_TEST.", true);
    return nullptr;
  }
  if (*holder == kDeadTexTransList) {
    vrgl_report.Write("dead link was passed to TexTransSub2() in A_TEST.", true);
    return nullptr;
  }
  return *holder;
}

}  // namespace

const TextureEntrySource kDataBinTextureSource = {DataBinSize, DataBinReadWhole};

namespace {

// The pack whose data file PlacePackTexturePage reads; one placement at a time.
int packInUse = -1;
// The source callbacks take only an entry, so the pack reaches them through packInUse, which is
// set just for the length of PlacePackTexturePage.
uint32_t PackSize(int entry) {
  return PackDataEntrySize(packInUse, entry);
}
bool PackReadWhole(int entry, void* buffer, uint32_t size) {
  return ReadPackDataEntry(packInUse, entry, buffer, size) == 1;
}
const TextureEntrySource kPackTextureSource = {PackSize, PackReadWhole};

}  // namespace
// Looked up on each placement or block load, so changing it affects later reads only; pages
// already placed keep their images.
const TextureEntrySource* TextureDataSource = &kDataBinTextureSource;

TexturePage* PlaceTexturePage(const TexImageDesc* desc, int x, int y) {
  return Place(desc, x, y, ImageSource{TextureDataSource, false});
}

TexturePage* PlacePackTexturePage(const TexImageDesc* desc, int x, int y, int pack) {
  if (pack < 0 || pack >= kSongPackSlotCount) return nullptr;
  packInUse = pack;
  TexturePage* page = Place(desc, x, y, ImageSource{&kPackTextureSource, true});
  packInUse = -1;
  return page;
}

int LoadVramBlocks(const VramBlockDesc* desc, int x, int y) {
  ImageSource source{TextureDataSource, false};
  uint32_t whole = source.Size(static_cast<int>(desc->entry));
  // Only whole 4-byte words are loaded: an entry of 10 bytes gives 8, and one under 4 bytes counts
  // as a failure. The read still asks for the full size, because DataBinReadWhole refuses any
  // other.
  uint32_t size = whole & ~3u;
  if (size == 0) return 0;
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(whole);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!source.Read(static_cast<int>(desc->entry), buffer.data(), whole)) return 0;
  LoadVramBlockWords(x, y, desc->w, desc->h, buffer.data(), size);
  return 1;
}

// Returns 0 only for a holder that fails the check; a picture or block that cannot be loaded is
// passed over and the result is still 1.
int TexTransSub2(TexTransList* const* holder) {
  const TexTransList* list = CheckedList(holder);
  if (list == nullptr) return 0;
  TexturePage* head = TexturePageList;
  for (const TexImageDesc* d = list->images; d != nullptr && !EndOf(*d); ++d) {
    PlaceTexturePage(d, d->x, d->y);
  }
  // A changed head shows that a page was added or moved to the front. A one-picture list already
  // at the head skips the eviction.
  if (TexturePageList != head) EvictCoveredTexturePages();
  for (const VramBlockDesc* b = list->blocks; b != nullptr && !EndOf(*b); ++b) {
    LoadVramBlocks(b, b->x, b->y);
  }
  return 1;
}

int TexTransSub2AllCluts(TexTransList* const* holder) {
  const TexTransList* list = CheckedList(holder);
  if (list == nullptr) return 0;
  TexturePage* head = TexturePageList;
  const VramBlockDesc* block = list->blocks;
  for (const TexImageDesc* d = list->images; d != nullptr && !EndOf(*d); ++d) {
    TexturePage* page = PlaceTexturePage(d, d->x, d->y);
    // Image i goes with block record i while the block list lasts.
    const VramBlockDesc* pair = block != nullptr && !EndOf(*block) ? block : nullptr;
    // The block is loaded and stepped past before the page is tested, so a picture that fails does
    // not shift the pairs after it. It must also be in VRAM before the loop below copies palettes
    // from there.
    if (pair != nullptr) {
      LoadVramBlocks(pair, pair->x, pair->y);
      ++block;
    }
    if (page == nullptr || pair == nullptr) continue;
    Texture* first = page->textures[0];
    for (int k = 1; k < d->clutRows && first != nullptr; ++k) {
      if (page->count >= kTexturesPerPage) break;
      uint16_t clut = static_cast<uint16_t>(((pair->y + k) << 6) | (pair->x >> 4));
      Texture* t = CreateTexture(first->name, first->image, first->imageSize, kTexturePageColourKey,
                                 TexturePageTextureId(clut, page->x0, page->y0), 1, 3);
      // A row whose texture fails is skipped without raising the count, which keeps the array free
      // of gaps; later rows then sit at a lower index than their row number.
      if (t == nullptr) continue;
      page->textures[page->count] = t;
      CopyVramPaletteToTexture(t, clut);
      page->count += 1;
    }
  }
  // Blocks are otherwise loaded only as partners of images, so a list without images needs its own
  // pass.
  if (list->images == nullptr) {
    for (const VramBlockDesc* b = list->blocks; b != nullptr && !EndOf(*b); ++b) {
      LoadVramBlocks(b, b->x, b->y);
    }
  }
  if (TexturePageList != head) EvictCoveredTexturePages();
  return 1;
}
