// The dancer select's own pictures.
#include "frontend/dancer_select.h"

namespace {

constexpr uint16_t Clut(int x, int y) {
  return static_cast<uint16_t>((y << 6) | (x >> 4));
}

// Backdrop: 4-bit 256 x 256 (one texture page), colours at (640, 496). Frames: 8-bit 112 x 48
// (frame p at texel 56 p), colours at (640, 497). Portrait rows: 16-bit 120 x 40 each.
constexpr TexImageDesc kImages[] = {
    {Clut(640, 496), 640, 496, 16, 1, 0, 640, 0, 64, 256, kDancerSelectBackdropEntry},
    {Clut(640, 497), 640, 497, 256, 1, 0, 836, 184, 56, 48, kDancerSelectFramesEntry},
    {0, 0, 0, 0, 0, 0, 836, 24, 120, 40, kDancerPortraitRowsEntry + 0},
    {0, 0, 0, 0, 0, 0, 836, 64, 120, 40, kDancerPortraitRowsEntry + 1},
    {0, 0, 0, 0, 0, 0, 836, 104, 120, 40, kDancerPortraitRowsEntry + 2},
    {0, 0, 0, 0, 0, 0, 836, 144, 120, 40, kDancerPortraitRowsEntry + 3},
    {},
};

TexTransList dancerSelectList = {kImages, nullptr};

}  // namespace

TexTransList* const DancerSelectListHolder = &dancerSelectList;
