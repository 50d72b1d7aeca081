#include "tools/datakit/screen_data.h"

#include <cstdlib>
#include <string>

#include "runtime/draw/texture_lists.h"
#include "tools/datakit/image_painters.h"

namespace {

// The overlays' data images, entries 1246..1257: the challenge mode's is the largest the
// overlay area takes; the others are laid out by their overlays, which this build does not
// have, so each holds its name and room for its tables.
constexpr int kOverlayImageFirst = 1246;
constexpr const char* kOverlayNames[12] = {
    "a0_aload.bin", "a1_opt.bin", "a2_rec.bin",  "a3_edit.bin", "a4_info.bin", "a5_lesso.bin",
    "a6_train.bin", "a7_nso.bin", "a8_chal.bin", "a9_end.bin",  "aa_link.bin", "ab_pda.bin"};
constexpr uint32_t kChallengeImageBytes = 252704;
constexpr uint32_t kOverlayImageBytes = 32768;
constexpr int kInfoDataEntry = 1173;
constexpr uint32_t kInfoDataBytes = 4096;

Bytes NamedBlock(const std::string& name, uint32_t size) {
  Bytes out(size, 0);
  const std::string head = "Pendaro " + name;
  for (size_t i = 0; i < head.size() && i < out.size(); ++i) out[i] = static_cast<uint8_t>(head[i]);
  return out;
}

// The 16x16 block of VRAM words of the menu sprite slot: a white arrow on a blue square with
// clear corners, in the console's 15-bit colours.
Bytes IconBlock() {
  Bytes out;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool corner = (x == 0 || x == 15) && (y == 0 || y == 15);
      const int dx = x - 4, dy = y - 8;
      const bool arrow = (dx >= 0 && dx <= 7 && std::abs(dy) <= 7 - dx && std::abs(dy) <= 4) ||
                         (dx >= -2 && dx < 0 && std::abs(dy) <= 1);
      uint16_t px = corner ? 0 : arrow ? 0x7FFF : (20u << 10) | (6u << 5) | 4u;
      PutU16(out, px);
    }
  }
  return out;
}

}  // namespace

void AddScreenData(ArchiveBuilder& data) {
  for (int i = 0; i < BuiltinTexListCount(); ++i) {
    const BuiltinTexList l = BuiltinTexListAt(i);
    if (l.list != nullptr) AddListPictures(data, *l.list);
  }
  for (int m = 0; m < 12; ++m) {
    // The information overlay's image carries its messages (overlay_data.cpp).
    if (m == 4) continue;
    const uint32_t size = m == 8 ? kChallengeImageBytes : kOverlayImageBytes;
    data.Set(static_cast<uint32_t>(kOverlayImageFirst + m), NamedBlock(kOverlayNames[m], size));
  }
  data.Set(kInfoDataEntry, NamedBlock("information data", kInfoDataBytes));
  data.Set(kMenuIconBlockEntry, IconBlock());
  // The menu sheet of menu sprite slot 0 and its colours.
  PictureSpec sheet;
  sheet.name = "";
  sheet.entry = 1178;
  sheet.width = 88;
  sheet.height = 96;
  sheet.bits = 4;
  sheet.vramX = 960;
  sheet.vramY = 0;
  sheet.clutX = 960;
  sheet.clutY = 95;
  const Picture p = PaintPicture(sheet);
  data.Set(1178, PictureBmp(p));
  data.Set(1179, PictureClutBlocks(FlaggedPalette(p), 16, 1));
}
