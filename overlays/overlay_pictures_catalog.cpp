#include "overlays/overlay_pictures.h"

namespace {

constexpr uint16_t ClutWord(int x, int y) {
  return static_cast<uint16_t>((y << 6) | (x >> 4));
}
// A 4-bit picture `texels` wide at VRAM word (x, y), its 16 colours at (cx, cy).
constexpr TexImageDesc P4(int entry, int x, int y, int texels, int h, int cx, int cy) {
  return TexImageDesc{ClutWord(cx, cy),
                      static_cast<uint16_t>(cx),
                      static_cast<uint16_t>(cy),
                      16,
                      1,
                      0,
                      static_cast<int16_t>(x),
                      static_cast<int16_t>(y),
                      static_cast<int16_t>(texels / 4),
                      static_cast<int16_t>(h),
                      entry};
}
constexpr VramBlockDesc Clut16(int entry, int x, int y) {
  return VramBlockDesc{static_cast<uint16_t>(x), static_cast<uint16_t>(y), 16, 1,
                       static_cast<uint32_t>(entry)};
}
constexpr TexImageDesc kEnd{};
constexpr VramBlockDesc kNoBlock{};

constexpr TexImageDesc kStartupImages[3][2] = {
    {P4(kStartupPictureEntry, 640, 0, 640, 480, 640, 496), kEnd},
    {P4(kStartupPictureEntry + 1, 512, 0, 512, 480, 512, 496), kEnd},
    {P4(kStartupPictureEntry + 2, 512, 0, 512, 480, 512, 496), kEnd},
};
constexpr VramBlockDesc kStartupBlocks[3][2] = {
    {Clut16(kStartupPictureEntry + 3, 640, 496), kNoBlock},
    {Clut16(kStartupPictureEntry + 4, 512, 496), kNoBlock},
    {Clut16(kStartupPictureEntry + 5, 512, 496), kNoBlock},
};
TexTransList kStartupLists[3] = {{kStartupImages[0], kStartupBlocks[0]},
                                 {kStartupImages[1], kStartupBlocks[1]},
                                 {kStartupImages[2], kStartupBlocks[2]}};

constexpr TexImageDesc kDigitImages[] = {P4(kDigitStripEntry, 988, 0, 12, 192, 992, 240), kEnd};
constexpr VramBlockDesc kDigitBlocks[] = {Clut16(kDigitStripEntry + 1, 992, 240), kNoBlock};
TexTransList kDigitList = {kDigitImages, kDigitBlocks};

// The frame sheet: 256 x 128 texels at (896, 256), colours at (896, 497).
constexpr TexImageDesc kInfoFrameImages[] = {P4(kInfoFrameEntry, 896, 256, 256, 128, 896, 497),
                                             P4(kDigitStripEntry, 988, 0, 12, 192, 992, 240), kEnd};
constexpr VramBlockDesc kInfoFrameBlocks[] = {Clut16(kInfoColourEntry, 896, 497),
                                              Clut16(kDigitStripEntry + 1, 992, 240), kNoBlock};
TexTransList kInfoFrameList = {kInfoFrameImages, kInfoFrameBlocks};

// The large picture of a message: 256 x 192 texels at (768, 0), colours at (384, 511).
template <int N>
struct PictureLists {
  TexImageDesc images[N][2];
  VramBlockDesc blocks[N][2];
  TexTransList lists[N];
};
constexpr int kLargeW = 256;
constexpr int kLargeH = 192;
PictureLists<kInfoPictureCount> MakeLarge() {
  PictureLists<kInfoPictureCount> p{};
  for (int i = 0; i < kInfoPictureCount; ++i) {
    p.images[i][0] = P4(kInfoPictureEntry + i, 768, 0, kLargeW, kLargeH, 384, 511);
    p.blocks[i][0] = Clut16(kInfoPictureEntry + kInfoPictureCount + i, 384, 511);
  }
  return p;
}
// The small pictures of a message: one sheet of four 64 x 64 pictures at (832, 256), colours at
// (400, 511).
PictureLists<kInfoSmallMessages> MakeSmall() {
  PictureLists<kInfoSmallMessages> p{};
  for (int i = 0; i < kInfoSmallMessages; ++i) {
    p.images[i][0] = P4(kInfoSmallEntry + i, 832, 256, 256, 64, 400, 511);
    p.blocks[i][0] = Clut16(kInfoSmallEntry + kInfoSmallMessages + i, 400, 511);
  }
  return p;
}
PictureLists<kInfoPictureCount> large = MakeLarge();
PictureLists<kInfoSmallMessages> small = MakeSmall();

template <int N>
TexTransList* Linked(PictureLists<N>& p, int i) {
  p.lists[i] = TexTransList{p.images[i], p.blocks[i]};
  return &p.lists[i];
}

}  // namespace

TexTransList* const StartupPictureListHolder = &kStartupLists[0];
TexTransList* const StartupPairListHolders[2] = {&kStartupLists[1], &kStartupLists[2]};
TexTransList* const DigitStripListHolder = &kDigitList;
TexTransList* const InfoFrameListHolder = &kInfoFrameList;
TexTransList* const InfoPictureLists[kInfoPictureCount] = {
    Linked(large, 0),  Linked(large, 1),  Linked(large, 2),  Linked(large, 3),  Linked(large, 4),
    Linked(large, 5),  Linked(large, 6),  Linked(large, 7),  Linked(large, 8),  Linked(large, 9),
    Linked(large, 10), Linked(large, 11), Linked(large, 12), Linked(large, 13), Linked(large, 14)};
TexTransList* const InfoSmallPictureLists[kInfoSmallMessages] = {
    Linked(small, 0), Linked(small, 1), Linked(small, 2), Linked(small, 3), Linked(small, 4)};
