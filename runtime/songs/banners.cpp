#include "runtime/songs/banners.h"

#include "pc_psx/gpu_packets.h"
#include "pc_psx/system_stubs.h"
#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "runtime/draw/c_init.h"
#include "runtime/draw/prim_builders.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "vrgl/texture.h"

namespace {

constexpr int kAreaX = 512;
constexpr int kAreaY = 256;
constexpr int kCellW = kBannerPictureWords;
constexpr int kCellH = kBannerPictureRows;

// The first AllSongIndex position of a song with that key, or -1.
int AllSongPositionByKey(int key) {
  for (int i = 0; i < AllSongIndex.count && i < kSongTableCapacity; ++i) {
    const SongRecord* s = AllSongIndex.songs[i];
    if (s != nullptr && s->key == key) return i;
  }
  return -1;
}

// A song's position within its pack's range of the AllSongIndex (the built-in songs: 0..39),
// or -1.
int RangePosition(const SongRecord* song) {
  if (song == nullptr) return -1;
  int first = 0, count = kBannerImageCount;
  if (song->packSlot != -1) {
    first = GetPackFirstSong(song->packSlot);
    count = GetPackSongCount(song->packSlot);
    if (first < 0 || count <= 0) return -1;
  }
  for (int i = first; i < first + count && i < AllSongIndex.count && i < kSongTableCapacity; ++i) {
    if (AllSongIndex.songs[i] == song) return i - first;
  }
  return -1;
}

// A song's cell: its built-in position, or its position in its pack.
int CellOf(const SongRecord* song) {
  return song->packSlot == -1 ? GetSongBannerIndex(song) : GetSongIndexInPack(song);
}

// A built-in banner into the cell at (cx, cy): its picture copied as 64 x 32 with its colours
// going to the given colour table.
bool LoadBuiltInBanner(const SongRecord* song, int cx, int cy, int clutY) {
  const int index = RangePosition(song);
  if (index < 0 || index >= kBannerImageCount) return false;
  const TexTransList* list = BannerImageTable[index];
  if (list == nullptr || list->images == nullptr) return false;
  TexImageDesc copy[2] = {list->images[0], {}};
  copy[0].w = kCellW;
  copy[0].h = kCellH;
  copy[0].clutX = kAreaX;
  copy[0].clutY = static_cast<uint16_t>(clutY);
  copy[0].clut = GetClut(kAreaX, clutY);
  TexTransList one = {copy, nullptr};
  TexTransList* holder = &one;
  Tim_Trans(&holder, 0x8000 | cx, cy, kAreaX, clutY, -1);
  return true;
}

// A pack banner becomes a texture page with its own palette but puts no colours into VRAM; the
// cell is drawn through the colour table at (512, clutY), so the banner's colours go there.
bool LoadPackBanner(const SongRecord* song, int cx, int cy, int clutY) {
  const RECT place = {static_cast<int16_t>(cx), static_cast<int16_t>(cy), kCellW, kCellH};
  if (!LoadPackSongAsset(song, 14, nullptr, 0, reinterpret_cast<intptr_t>(&place))) return false;
  const uint16_t tpage = GetTPage(1, 0, cx, cy);
  TexturePage* page = TexturePageFor(tpage, 0, static_cast<uint8_t>(cy));
  if (page != nullptr && page->textures[0] != nullptr) {
    const Texture* t = page->textures[0];
    CopyImagePaletteToVram(t->image, t->imageSize, GetClut(kAreaX, clutY), 256, 1);
  }
  return true;
}

bool LoadBanner(const SongRecord* song, int cx, int cy, int clutY) {
  return song->packSlot == -1 ? LoadBuiltInBanner(song, cx, cy, clutY)
                              : LoadPackBanner(song, cx, cy, clutY);
}

// The first-column cell of a song id: built-in banners name their cell's colour table, pack
// banners have their cell released first.
int LoadFirstColumnCell(int cell, int songId) {
  if (cell < 0 || cell >= kBannerColumnCells) return 0;
  const SongRecord* song = FindSongById(songId);
  if (song == nullptr) return 0;
  const int cy = kAreaY + kCellH * cell;
  if (song->packSlot != -1) ReleaseVramArea(kAreaX, cy, kCellW, kCellH);
  return LoadBanner(song, kAreaX, cy, cy) ? 1 : 0;
}

// One banner cell as a stretched sprite of its 128 x 32 texels.
void DrawCell(int x, int y, int w, int h, int32_t otIndex, int column, int row, int clutY) {
  SpriteQuadParams q{};
  q.x = static_cast<int16_t>(x);
  q.y = static_cast<int16_t>(y);
  q.w = static_cast<int16_t>(w);
  q.h = static_cast<int16_t>(h);
  q.u = 0;
  q.v = static_cast<uint16_t>(kCellH * row);
  q.tw = 128;
  // The last cell of a column ends at the page's last line; 32 more would wrap to line 0 in the
  // 8-bit texel sums and turn the banner upside down.
  q.th = static_cast<uint16_t>(q.v + kCellH > 255 ? 255 - q.v : kCellH);
  q.colourCode = MakeSpriteColourWord(0x808080, 0, 2);
  q.clut = GetClut(kAreaX, clutY);
  q.tpage = GetTPage(1, 0, kAreaX + kCellW * column, kAreaY);
  q.otSlot = otIndex;
  AddSpriteQuadRecord(q);
}

}  // namespace

int GetSongBannerIndex(const SongRecord* song) {
  const int position = RangePosition(song);
  return position < 0 ? 0 : position;
}

void LoadSongBanners(const BannerList* list) {
  ReleaseBannerArea();
  if (list == nullptr) return;
  const int count = list->count < 0                     ? 0
                    : list->count > kBannerListCapacity ? kBannerListCapacity
                                                        : list->count;
  for (int i = 0; i < count; ++i) {
    const int at = AllSongPositionByKey(list->keys[i]);
    if (at < 0) continue;
    const SongRecord* song = AllSongIndex.songs[at];
    const int cell = CellOf(song);
    // There are 64 cells; a pack past its 64th song has no place in VRAM.
    if (cell < 0 || cell >= kBannerCellCount) continue;
    LoadBanner(song, kAreaX + kCellW * (cell / kBannerColumnCells),
               kAreaY + kCellH * (cell % kBannerColumnCells), kAreaY);
  }
}

int LoadSongBannerToCell(int cell, int songId) {
  return LoadFirstColumnCell(cell, songId);
}

int LoadFiveSongBanners(const uint16_t songIds[5]) {
  ReleaseBannerArea();
  int result = 0;
  for (int i = 0; i < 5 && songIds != nullptr; ++i) result = LoadFirstColumnCell(i, songIds[i]);
  return result;
}

void ReleaseBannerArea() {
  ReleaseVramArea(kAreaX, kAreaY, 512, 256);
}

void ReleaseBannerColumn() {
  ReleaseVramArea(kAreaX, kAreaY, kCellW, 256);
}

void DrawSongBannerEx(int x, int y, int w, int h, int32_t otIndex, int key) {
  const int at = AllSongPositionByKey(key);
  if (at < 0) return;
  const int cell = CellOf(AllSongIndex.songs[at]);
  if (cell < 0 || cell >= kBannerCellCount) return;
  DrawCell(x, y, w, h, otIndex, cell / kBannerColumnCells, cell % kBannerColumnCells, kAreaY);
}

void DrawSongBanner(int x, int y, int key) {
  DrawSongBannerEx(x, y, 152, 30, 9, key);
}

void DrawBanner152x30(int x, int y, int cell) {
  if (cell < 0 || cell >= kBannerColumnCells) return;
  DrawCell(x, y, 152, 30, 0, 0, cell, kAreaY + kCellH * cell);
}

void DrawBanner128x36(int x, int y, int cell) {
  if (cell < 0 || cell >= kBannerColumnCells) return;
  DrawCell(x, y, 128, 36, 2, 0, cell, kAreaY + kCellH * cell);
}

uint32_t MakeSpriteColourWord(uint32_t colour, int semi, int mode) {
  static constexpr uint8_t kCodes[8] = {0x64, 0x24, 0x2C, 0x34, 0x3C, 0x30, 0x38, 0x60};
  uint32_t code = mode >= 0 && mode < 8 ? kCodes[mode] : 0;
  colour &= 0xFFFFFFu;
  if (colour == 0x808080u) code |= 1;
  if (semi != 0) code |= 2;
  return code << 24 | colour;
}
