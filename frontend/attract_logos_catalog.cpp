/*
 * Builds, at compile time, four one-picture texture lists that differ just in their data.bin
 * entries. Since all of them load to the same VRAM place, uploading one logo overwrites the one
 * before it.
 */
#include "frontend/attract_logos.h"

namespace {

constexpr int kLogoX = 640, kLogoY = 0, kClutX = 640, kClutY = 480;

constexpr TexImageDesc Logo(int n) {
  // Packs the palette's place into one word, y in the upper bits and x in steps of 16: (480 << 6)
  // | (640 >> 4) = 30760. The width below is halved because a 16-bit VRAM word holds two 8-bit
  // texels.
  return TexImageDesc{static_cast<uint16_t>((kClutY << 6) | (kClutX >> 4)),
                      kClutX,
                      kClutY,
                      256,
                      1,
                      0,
                      kLogoX,
                      kLogoY,
                      kAttractLogoWidth / 2,
                      kAttractLogoHeight,
                      kAttractLogoFirstEntry + 2 * n};
}
constexpr VramBlockDesc LogoColours(int n) {
  return VramBlockDesc{kClutX, kClutY, 256, 1,
                       static_cast<uint32_t>(kAttractLogoFirstEntry + 2 * n + 1)};
}

constexpr TexImageDesc kImages[kAttractLogoCount][2] = {
    {Logo(0), {}}, {Logo(1), {}}, {Logo(2), {}}, {Logo(3), {}}};
constexpr VramBlockDesc kBlocks[kAttractLogoCount][2] = {
    {LogoColours(0), {}}, {LogoColours(1), {}}, {LogoColours(2), {}}, {LogoColours(3), {}}};

TexTransList kLists[kAttractLogoCount] = {{kImages[0], kBlocks[0]},
                                          {kImages[1], kBlocks[1]},
                                          {kImages[2], kBlocks[2]},
                                          {kImages[3], kBlocks[3]}};

}  // namespace

TexTransList* const AttractLogoLists[kAttractLogoCount] = {&kLists[0], &kLists[1], &kLists[2],
                                                           &kLists[3]};
