#include "workout/pc_menu.h"

namespace {

constexpr uint16_t Clut(int x, int y) {
  return static_cast<uint16_t>((y << 6) | (x >> 4));
}
// The field before each rectangle holds the value the menu's list carries there.
constexpr TexImageDesc kImages[] = {
    {Clut(768, 0), 768, 0, 256, 1, 140, 768, 0, 128, 144, kPcMenuLabelsEntry},
    {Clut(768, 146), 768, 146, 16, 1, 12, 768, 146, 64, 52, kPcMenuTopBandEntry},
    {Clut(768, 198), 768, 198, 16, 1, 12, 768, 198, 62, 24, kPcMenuTitleEntry},
    {Clut(768, 256), 768, 256, 256, 1, 156, 768, 256, 32, 64, kPcMenuBottomEntry},
    {}};
constexpr VramBlockDesc kNoBlocks[] = {{}};
TexTransList kList = {kImages, kNoBlocks};

}  // namespace

TexTransList* const PcMenuListHolder = &kList;
