/*
 * Builds the information overlay's messages, mark and data image, and puts them into the archive
 * along with the pictures of the overlays' lists. Message text is written as fixed-width records,
 * has the halves of each byte swapped, and is then packed behind a 64-byte header. The swap has to
 * come before packing, since it belongs to the unpacked form. AddOverlayData is the step that ties
 * these together.
 */
#include "tools/datakit/overlay_data.h"

#include <string>

#include "overlays/overlay_pictures.h"
#include "tools/datakit/image_painters.h"
#include "tools/datakit/lz_pack.h"
#include "workout/pc_menu.h"

namespace {

constexpr uint32_t kInfoImage = 1250;
constexpr uint32_t kMarkBlockEntry = 1174;
constexpr int kMessages = 32;
constexpr int kLines = 16;
constexpr int kChars = 25;
constexpr uint32_t kTableOffset = 32;
constexpr uint32_t kBlockOffset = 64;

// Shift-JIS full-width forms of the characters the texts use.
void PutWide(Bytes& out, char c) {
  uint16_t code = 0x8140;  // the blank
  // Letters and digits are consecutive in Shift-JIS, so 'C' becomes 0x8262. Any other character,
  // lower case included, stays the blank.
  if (c >= 'A' && c <= 'Z') code = static_cast<uint16_t>(0x8260 + (c - 'A'));
  if (c >= '0' && c <= '9') code = static_cast<uint16_t>(0x824F + (c - '0'));
  out.push_back(static_cast<uint8_t>(code >> 8));
  out.push_back(static_cast<uint8_t>(code & 0xFF));
}
void PutText(Bytes& out, const std::string& text) {
  // Always writes 25 characters, 50 bytes: short text is padded with blanks and longer text is
  // cut.
  for (int i = 0; i < kChars; ++i) PutWide(out, i < static_cast<int>(text.size()) ? text[i] : ' ');
}
std::string Two(int n) {
  // Holds for 0 to 99 only; 7 gives "07".
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// A 16 x 16 star of direct colours, clear around it: the new mark.
Bytes MarkBlock() {
  Bytes out;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Doubled coordinates put the centre between pixels 7 and 8: x runs over the odd numbers
      // from -15 to 15, so the star is symmetrical.
      const int dx = x * 2 - 15, dy = y * 2 - 15;
      const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
      const bool star = ax + ay <= 16 || ((ax <= 3 || ay <= 3) && ax + ay <= 26);
      const bool edge = star && ax + ay > 12 && ax > 3 && ay > 3;
      // Yellow, an orange rim; the top bit keeps it opaque under blending.
      const uint16_t px = !star  ? 0
                          : edge ? (0x8000 | (2 << 10) | (16 << 5) | 31)
                                 : (0x8000 | (8 << 10) | (28 << 5) | 31);
      PutU16(out, px);
    }
  }
  return out;
}

}  // namespace

Bytes InfoMessageBlock() {
  Bytes plain;
  for (int m = 0; m < kMessages; ++m) {
    PutText(plain, "MESSAGE " + Two(m + 1));
    for (int k = 0; k < kLines; ++k)
      PutText(plain, "MESSAGE " + Two(m + 1) + " LINE " + Two(k + 1));
  }
  // Swaps the two halves of each byte, so 0x82 becomes 0x28. The block is 32 x 17 x 50 = 27200
  // bytes.
  for (uint8_t& b : plain) b = static_cast<uint8_t>((b << 4) | (b >> 4));
  return plain;
}

Bytes InfoDataImage() {
  const Bytes packed = LzPack(InfoMessageBlock());
  Bytes out(kBlockOffset, 0);
  const std::string head = "Pendaro a4_info.bin";
  // The name must stay under 32 bytes, or the table written next would overwrite its end.
  for (size_t i = 0; i < head.size(); ++i) out[i] = static_cast<uint8_t>(head[i]);
  Bytes table;
  // The block's offset equals the header's size, because the packed bytes are appended straight
  // after it.
  PutU32(table, kBlockOffset);
  PutU32(table, static_cast<uint32_t>(packed.size()));
  for (size_t i = 0; i < table.size(); ++i) out[kTableOffset + i] = table[i];
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

void AddOverlayData(ArchiveBuilder& data) {
  AddListPictures(data, *PcMenuListHolder);
  AddListPictures(data, *StartupPictureListHolder);
  for (TexTransList* l : StartupPairListHolders) AddListPictures(data, *l);
  AddListPictures(data, *DigitStripListHolder);
  AddListPictures(data, *InfoFrameListHolder);
  for (TexTransList* l : InfoPictureLists) AddListPictures(data, *l);
  for (TexTransList* l : InfoSmallPictureLists) AddListPictures(data, *l);
  data.Set(kMarkBlockEntry, MarkBlock());
  data.Set(kInfoImage, InfoDataImage());
}
