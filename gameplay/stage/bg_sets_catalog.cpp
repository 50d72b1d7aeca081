/*
 * Groups the directory's background pictures by set and answers queries about them. The first
 * valid query builds one table holding each set's pictures by slot, its slot count and its texture
 * list; later queries read the same table. Arguments are checked before the table is touched, so a
 * set or slot out of range never indexes it.
 */
#include <cctype>
#include <cstdint>

#include "gameplay/stage/bg_sets.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/texture_transfer.h"

namespace {

struct SetTable {
  int16_t pictures[kBgSetCount][kBgSetMaxPictures];  // directory indexes by slot
  int count[kBgSetCount];
  TexImageDesc images[kBgSetCount][kBgSetMaxPictures + 1];
  TexTransList lists[kBgSetCount];
};

// Compares characters 4 to 7 of the directory name with the set's name in upper case, so "boss"
// matches a name ending in BOSS.
bool NameInSet(int index, int set) {
  const auto& name = ImageNameTable[static_cast<size_t>(index)];
  for (int k = 0; k < 4; ++k) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(kBgSetNames[set][k])));
    if (name[static_cast<size_t>(4 + k)] != c) return false;
  }
  return true;
}

// A picture's slot is its name's letter; the list places each picture where the directory says.
SetTable BuildSets() {
  SetTable t{};
  for (int set = 1; set < kBgSetCount; ++set) {
    for (int index = kFirstBgPictureIndex; index <= kLastBgPictureIndex; ++index) {
      // 'A' gives slot 0 and 'P' slot 15; a name starting with anything else is left out.
      const int slot = ImageNameTable[static_cast<size_t>(index)][0] - 'A';
      if (!NameInSet(index, set) || slot < 0 || slot >= kBgSetMaxPictures) continue;
      t.pictures[set][slot] = static_cast<int16_t>(index);
      // The count is the highest slot plus one, so a set with only A and C counts 3 and its slot 1
      // holds 0.
      if (slot + 1 > t.count[set]) t.count[set] = slot + 1;
    }
    int n = 0;
    for (int slot = 0; slot < t.count[set]; ++slot) {
      const int index = t.pictures[set][slot];
      const int16_t d = index > 0 ? ImageDescriptorSlots[static_cast<size_t>(index)] : -1;
      // Gaps and pictures without a descriptor add no entry, and n stands still for them, so the
      // texture list has no holes.
      if (d < 0) continue;
      const ImageDescriptor& image = ImageDescriptorDefaults[static_cast<size_t>(d)];
      // Converts pixels to 16-bit VRAM words: four pixels a word in mode 0, two in mode 1, one in
      // mode 2.
      const int shift = 2 - image.colourMode;
      TexImageDesc& e = t.images[set][n++];
      e.clut = static_cast<uint16_t>(image.clutY << 6 | image.clutX >> 4);
      e.clutX = static_cast<uint16_t>(image.clutX);
      e.clutY = static_cast<uint16_t>(image.clutY);
      e.clutWidth = static_cast<uint16_t>(image.colourMode == 0 ? 16 : 256);
      e.clutRows = 1;
      e.x = static_cast<int16_t>(image.x >> shift);
      e.y = image.y;
      e.w = static_cast<int16_t>(image.w >> shift);
      e.h = image.h;
      e.entry = BgPictureEntry(index);
    }
    t.lists[set] = {t.images[set], nullptr};
  }
  return t;
}

SetTable& Sets() {
  static SetTable sets = BuildSets();
  return sets;
}

}  // namespace

int BgSetPictureIndex(int set, int slot) {
  if (set < 1 || set >= kBgSetCount || slot < 0 || slot >= kBgSetMaxPictures) return 0;
  return Sets().pictures[set][slot];
}

int BgSetPictureCount(int set) {
  return set >= 1 && set < kBgSetCount ? Sets().count[set] : 0;
}

TexTransList* BgSetTextureList(int set) {
  if (set < 1 || set >= kBgSetCount) return nullptr;
  return &Sets().lists[set];
}
