// The music select's banner tables of the built-in songs: each song's small list banner and
// large wheel banner, one 4-bit picture each, placed where the screen asks. A picture brings its
// colours to a staging place, from which the screen copies them to the slot's colour rows.
#include <array>
#include <utility>

#include "frontend/music_select_list.h"

namespace {

// The first field is the palette position packed as a GPU clut id: y from bit 6 up, x in units of
// 16 words, so clutX has to be a multiple of 16. Widths are in VRAM words of four texels: 48 words
// make a list banner 192 texels wide.
constexpr TexImageDesc Banner(int entry, int x, int y, int words, int h, int clutX, int clutY) {
  return TexImageDesc{static_cast<uint16_t>((clutY << 6) | (clutX >> 4)),
                      static_cast<uint16_t>(clutX),
                      static_cast<uint16_t>(clutY),
                      16,
                      1,
                      0,
                      static_cast<int16_t>(x),
                      static_cast<int16_t>(y),
                      static_cast<int16_t>(words),
                      static_cast<int16_t>(h),
                      entry};
}

// One instantiation per banner gives each its own static storage, so the pointers kept in the
// tables stay valid for the whole run.
template <int K>
struct Banners {
  // The empty descriptor closes the array, as the list pointing to it is given no count.
  static constexpr TexImageDesc list[] = {Banner(kListBannerFirstEntry + K, 864, 0, 48, 54,
                                                 kListBannerStagingClutX, kListBannerStagingClutY),
                                          TexImageDesc{}};
  static constexpr TexImageDesc wheel[] = {
      Banner(kWheelBannerFirstEntry + K, 800, 0, 32, 225, kWheelBannerStagingClutX,
             kWheelBannerStagingClutY),
      TexImageDesc{}};
  static inline TexTransList listBanner = {list, nullptr};
  static inline TexTransList wheelBanner = {wheel, nullptr};
};

template <int... K>
constexpr std::array<TexTransList*, sizeof...(K)> ListBanners(std::integer_sequence<int, K...>) {
  return {&Banners<K>::listBanner...};
}
template <int... K>
constexpr std::array<TexTransList*, sizeof...(K)> WheelBanners(std::integer_sequence<int, K...>) {
  return {&Banners<K>::wheelBanner...};
}

// Element i is the address of the lists of Banners<i>; such addresses are constants, so the tables
// need no start-up code.
constexpr auto kListBanners = ListBanners(std::make_integer_sequence<int, kSelectBannerCount>());
constexpr auto kWheelBanners = WheelBanners(std::make_integer_sequence<int, kSelectBannerCount>());

}  // namespace

// A plain array cannot be initialised from a std::array, so the elements are spelled out. Eight
// rows of five cover 40 banners: a smaller kSelectBannerCount fails to compile, a larger one
// leaves null pointers at the end.
#define BANNER_ROW(t, i) t[i], t[i + 1], t[i + 2], t[i + 3], t[i + 4]
TexTransList* const ListBannerTable[kSelectBannerCount] = {
    BANNER_ROW(kListBanners, 0),  BANNER_ROW(kListBanners, 5),  BANNER_ROW(kListBanners, 10),
    BANNER_ROW(kListBanners, 15), BANNER_ROW(kListBanners, 20), BANNER_ROW(kListBanners, 25),
    BANNER_ROW(kListBanners, 30), BANNER_ROW(kListBanners, 35)};
TexTransList* const WheelBannerTable[kSelectBannerCount] = {
    BANNER_ROW(kWheelBanners, 0),  BANNER_ROW(kWheelBanners, 5),  BANNER_ROW(kWheelBanners, 10),
    BANNER_ROW(kWheelBanners, 15), BANNER_ROW(kWheelBanners, 20), BANNER_ROW(kWheelBanners, 25),
    BANNER_ROW(kWheelBanners, 30), BANNER_ROW(kWheelBanners, 35)};
#undef BANNER_ROW
