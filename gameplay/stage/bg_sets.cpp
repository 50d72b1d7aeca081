/*
 * Turns the image directory into one texture list per background set and hands out pointers to
 * those lists. The lists are built together on the first call and kept for the rest of the run, so
 * all callers share the same writable data.
 */
#include "gameplay/stage/bg_sets.h"

#include <cctype>
#include <cstring>

#include "gameplay/stage/bg_anim.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/texture_transfer.h"

namespace {

constexpr int kMaxSetPictures = 16;

struct SetLists {
  // The array is one longer than the picture limit, so an all-zero entry follows even a full set.
  TexImageDesc images[kBgSetCount][kMaxSetPictures + 1];
  TexTransList lists[kBgSetCount];
};

// The pictures whose names end in the set's name, in directory order, at their directory places.
SetLists BuildSetLists() {
  SetLists out{};
  for (int set = 1; set < kBgSetCount; ++set) {
    char upper[4];
    const char* name = BgSetName(set);
    for (int k = 0; k < 4; ++k) {
      upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[k])));
    }
    int n = 0;
    for (int index = kFirstBgPictureIndex; index <= kLastBgPictureIndex; ++index) {
      const auto& entry = ImageNameTable[static_cast<size_t>(index)];
      if (std::memcmp(entry.data() + 4, upper, 4) != 0 || n == kMaxSetPictures) continue;
      const int slot = ImageDescriptorSlots[static_cast<size_t>(index)];
      if (slot < 0) continue;
      const ImageDescriptor& d = ImageDescriptorDefaults[static_cast<size_t>(slot)];
      // Directory x and width count pixels, while the list counts 16-bit VRAM words: a 256-pixel
      // picture in mode 1 (8-bit) is 128 words wide.
      const int shift = 2 - d.colourMode;
      TexImageDesc& t = out.images[set][n++];
      // The packed palette position: the row in the bits from 6 up, x in units of 16 below.
      t.clut = static_cast<uint16_t>(d.clutY << 6 | d.clutX >> 4);
      t.clutX = static_cast<uint16_t>(d.clutX);
      t.clutY = static_cast<uint16_t>(d.clutY);
      t.clutWidth = static_cast<uint16_t>(d.colourMode == 0 ? 16 : 256);
      t.clutRows = 1;
      t.x = static_cast<int16_t>(d.x >> shift);
      t.y = d.y;
      t.w = static_cast<int16_t>(d.w >> shift);
      t.h = d.h;
      t.entry = BgPictureEntry(index);
    }
    out.lists[set] = {out.images[set], nullptr};
  }
  return out;
}

}  // namespace

TexTransList* BgSetTextureList(int set) {
  static SetLists lists = BuildSetLists();
  if (set < 1 || set >= kBgSetCount) return nullptr;
  return &lists.lists[set];
}
