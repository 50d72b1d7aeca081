/*
 * Builds the overlays' picture lists at compile time from entry numbers and VRAM positions. Each
 * list pairs image descriptors with the colour blocks they use, both closed by an empty element.
 * The message pictures are generated as sets, turned into lists that point into those sets, and
 * then exposed as arrays of pointers. Several lists share one VRAM place, so loading one replaces
 * the picture another put there.
 */
#include <array>
#include <cstddef>
#include <utility>

#include "overlays/overlay_pictures.h"

namespace {

// Row in the upper bits, column in units of 16 words below: (992, 240) gives 15360 + 62 = 15422.
// The low four bits of x are lost, so x must be a multiple of 16.
constexpr uint16_t ClutWord(int x, int y) {
  return static_cast<uint16_t>((y << 6) | (x >> 4));
}
// A 4-bit picture `texels` wide at VRAM word (x, y), its 16 colours at (cx, cy).
constexpr TexImageDesc P4(int entry, int x, int y, int texels, int h, int cx, int cy) {
  // The width is stored in VRAM words of four 4-bit texels each, so 640 texels become 160.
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

// The second and third pictures share both picture and colour positions, so only one of them can
// be in VRAM at a time.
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

// Twelve texels take three words, 988 to 990, and so end before the colours' column at 992.
constexpr TexImageDesc kDigitImages[] = {P4(kDigitStripEntry, 988, 0, 12, 192, 992, 240), kEnd};
constexpr VramBlockDesc kDigitBlocks[] = {Clut16(kDigitStripEntry + 1, 992, 240), kNoBlock};
TexTransList kDigitList = {kDigitImages, kDigitBlocks};

// The frame sheet: 256 x 128 texels at (896, 256), colours at (896, 497).
constexpr TexImageDesc kInfoFrameImages[] = {P4(kInfoFrameEntry, 896, 256, 256, 128, 896, 497),
                                             P4(kDigitStripEntry, 988, 0, 12, 192, 992, 240), kEnd};
constexpr VramBlockDesc kInfoFrameBlocks[] = {Clut16(kInfoColourEntry, 896, 497),
                                              Clut16(kDigitStripEntry + 1, 992, 240), kNoBlock};
TexTransList kInfoFrameList = {kInfoFrameImages, kInfoFrameBlocks};

// The large picture of a message: 256 x 192 texels at (768, 0), colours at (384, 511). The
// small pictures of a message: one sheet of four 64 x 64 pictures at (832, 256), colours at
// (400, 511).
template <int N>
struct PictureSet {
  // The second element of each row stays empty and ends that row's list.
  TexImageDesc images[N][2];
  VramBlockDesc blocks[N][2];
};
template <int N>
constexpr PictureSet<N> MakeSet(int entry, int x, int y, int texels, int h, int cx, int cy) {
  PictureSet<N> p{};
  for (int i = 0; i < N; ++i) {
    p.images[i][0] = P4(entry + i, x, y, texels, h, cx, cy);
    // Colour entries follow all N pictures: large picture 0 is entry 1190 with colours 1205, and
    // picture 14 is 1204 with 1219.
    p.blocks[i][0] = Clut16(entry + N + i, cx, cy);
  }
  return p;
}
constexpr PictureSet<kInfoPictureCount> kLarge =
    MakeSet<kInfoPictureCount>(kInfoPictureEntry, 768, 0, 256, 192, 384, 511);
// The sheet and its colours lie clear of the large picture's, so a message can have both in VRAM
// together.
constexpr PictureSet<kInfoSmallMessages> kSmall =
    MakeSet<kInfoSmallMessages>(kInfoSmallEntry, 832, 256, 256, 64, 400, 511);

template <int N, std::size_t... I>
constexpr std::array<TexTransList, N> ListsOf(const PictureSet<N>& p, std::index_sequence<I...>) {
  // The lists keep pointers into p, so it must be an object that lives as long as they do, as
  // kLarge and kSmall are.
  return {TexTransList{p.images[I], p.blocks[I]}...};
}
constinit std::array<TexTransList, kInfoPictureCount> largeLists =
    ListsOf(kLarge, std::make_index_sequence<kInfoPictureCount>());
constinit std::array<TexTransList, kInfoSmallMessages> smallLists =
    ListsOf(kSmall, std::make_index_sequence<kInfoSmallMessages>());

template <int N, std::size_t... I>
constexpr std::array<TexTransList*, N> PointersOf(std::array<TexTransList, N>& lists,
                                                  std::index_sequence<I...>) {
  return {&lists[I]...};
}

}  // namespace

TexTransList* const StartupPictureListHolder = &kStartupLists[0];
TexTransList* const StartupPairListHolders[2] = {&kStartupLists[1], &kStartupLists[2]};
TexTransList* const DigitStripListHolder = &kDigitList;
TexTransList* const InfoFrameListHolder = &kInfoFrameList;
// Indexed by picture number less 19: number 26 is element 7, entry 1197.
constinit const std::array<TexTransList*, kInfoPictureCount> InfoPictureLists =
    PointersOf<kInfoPictureCount>(largeLists, std::make_index_sequence<kInfoPictureCount>());
// Indexed by message less 11: message 15 is element 4, entry 1224.
constinit const std::array<TexTransList*, kInfoSmallMessages> InfoSmallPictureLists =
    PointersOf<kInfoSmallMessages>(smallLists, std::make_index_sequence<kInfoSmallMessages>());
