/*
 * Ties each built-in song's position, 0 to 39, to the data.bin entry of its banner picture. The
 * data stands in three layers that point at one another: image descriptors, transfer lists over
 * them and the exported table of pointers to those lists. LoadBuiltInBanner indexes the table by
 * position and sets the size and colour table on its own copy, so these entries stay as written.
 */
#include "runtime/songs/banners.h"

namespace {

// An 8-bit 128 x 32 banner (64 VRAM words) whose 256 colours go to the banner area's corner.
constexpr TexImageDesc Banner(int id) {
  // The first value packs the colour table's place as y << 6 | x >> 4: y 256 and x 512 give
  // 0x4020. Id 39 reads entry 1430 + 39 = 1469.
  return TexImageDesc{(256 << 6) | (512 >> 4), 512, 256, 256, 1, 0, 512, 256, 64, 32,
                      kBannerFirstEntry + id};
}

// The zeroed second descriptor follows the picture, the same two-element shape LoadBuiltInBanner
// builds for Tim_Trans.
#define BANNER_LIST(id) \
  {                     \
    Banner(id), {}      \
  }
// Row order is the lookup: row i must stay the banner of built-in position i.
const TexImageDesc kBannerImages[kBannerImageCount][2] = {
    BANNER_LIST(0),  BANNER_LIST(1),  BANNER_LIST(2),  BANNER_LIST(3),  BANNER_LIST(4),
    BANNER_LIST(5),  BANNER_LIST(6),  BANNER_LIST(7),  BANNER_LIST(8),  BANNER_LIST(9),
    BANNER_LIST(10), BANNER_LIST(11), BANNER_LIST(12), BANNER_LIST(13), BANNER_LIST(14),
    BANNER_LIST(15), BANNER_LIST(16), BANNER_LIST(17), BANNER_LIST(18), BANNER_LIST(19),
    BANNER_LIST(20), BANNER_LIST(21), BANNER_LIST(22), BANNER_LIST(23), BANNER_LIST(24),
    BANNER_LIST(25), BANNER_LIST(26), BANNER_LIST(27), BANNER_LIST(28), BANNER_LIST(29),
    BANNER_LIST(30), BANNER_LIST(31), BANNER_LIST(32), BANNER_LIST(33), BANNER_LIST(34),
    BANNER_LIST(35), BANNER_LIST(36), BANNER_LIST(37), BANNER_LIST(38), BANNER_LIST(39),
};
#undef BANNER_LIST

#define LIST(id) \
  { kBannerImages[id], nullptr }
TexTransList bannerLists[kBannerImageCount] = {
    LIST(0),  LIST(1),  LIST(2),  LIST(3),  LIST(4),  LIST(5),  LIST(6),  LIST(7),
    LIST(8),  LIST(9),  LIST(10), LIST(11), LIST(12), LIST(13), LIST(14), LIST(15),
    LIST(16), LIST(17), LIST(18), LIST(19), LIST(20), LIST(21), LIST(22), LIST(23),
    LIST(24), LIST(25), LIST(26), LIST(27), LIST(28), LIST(29), LIST(30), LIST(31),
    LIST(32), LIST(33), LIST(34), LIST(35), LIST(36), LIST(37), LIST(38), LIST(39),
};
#undef LIST

}  // namespace

// A const object has internal linkage by default; the extern declaration in banners.h is what lets
// other sources link to this one.
TexTransList* const BannerImageTable[kBannerImageCount] = {
    &bannerLists[0],  &bannerLists[1],  &bannerLists[2],  &bannerLists[3],  &bannerLists[4],
    &bannerLists[5],  &bannerLists[6],  &bannerLists[7],  &bannerLists[8],  &bannerLists[9],
    &bannerLists[10], &bannerLists[11], &bannerLists[12], &bannerLists[13], &bannerLists[14],
    &bannerLists[15], &bannerLists[16], &bannerLists[17], &bannerLists[18], &bannerLists[19],
    &bannerLists[20], &bannerLists[21], &bannerLists[22], &bannerLists[23], &bannerLists[24],
    &bannerLists[25], &bannerLists[26], &bannerLists[27], &bannerLists[28], &bannerLists[29],
    &bannerLists[30], &bannerLists[31], &bannerLists[32], &bannerLists[33], &bannerLists[34],
    &bannerLists[35], &bannerLists[36], &bannerLists[37], &bannerLists[38], &bannerLists[39],
};
