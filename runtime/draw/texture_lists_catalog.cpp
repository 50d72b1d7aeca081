// The built-in texture lists. Pictures are 4-bit with one 16-colour CLUT row, or 8-bit with one
// 256-colour row; every list's colour blocks carry the same colours as its pictures' palettes,
// at the pictures' CLUT places.
#include <array>
#include <cstddef>
#include <utility>

#include "runtime/draw/texture_lists.h"

namespace {

constexpr uint16_t ClutWord(int x, int y) {
  return static_cast<uint16_t>((y << 6) | (x >> 4));
}

// A picture `texels` wide and `h` lines high at VRAM word (x, y), its palette at (cx, cy).
constexpr TexImageDesc Pic(int entry, int bits, int x, int y, int texels, int h, int cx, int cy,
                           int rows = 1) {
  const int perWord = bits == 4 ? 4 : bits == 8 ? 2 : 1;
  return TexImageDesc{ClutWord(cx, cy),
                      static_cast<uint16_t>(cx),
                      static_cast<uint16_t>(cy),
                      static_cast<uint16_t>(bits == 4 ? 16 : 256),
                      static_cast<uint16_t>(rows),
                      0,
                      static_cast<int16_t>(x),
                      static_cast<int16_t>(y),
                      static_cast<int16_t>(texels / perWord),
                      static_cast<int16_t>(h),
                      entry};
}
constexpr TexImageDesc P4(int entry, int x, int y, int texels, int h, int cx, int cy) {
  return Pic(entry, 4, x, y, texels, h, cx, cy);
}
constexpr TexImageDesc P8(int entry, int x, int y, int texels, int h, int cx, int cy) {
  return Pic(entry, 8, x, y, texels, h, cx, cy);
}
// A colour block: `rows` CLUT rows of a 4-bit (16) or 8-bit (256) palette.
constexpr VramBlockDesc Clut(int entry, int bits, int x, int y, int rows = 1) {
  return VramBlockDesc{static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                       static_cast<uint16_t>(bits == 4 ? 16 : 256), static_cast<uint16_t>(rows),
                       static_cast<uint32_t>(entry)};
}
constexpr TexImageDesc kNoImage{};
constexpr VramBlockDesc kNoBlock{};

// --- The auto-load overlay: its backdrop at (640, 0), and the picture it places at (832, 0).
constexpr TexImageDesc kAloadImages[] = {P4(1, 640, 0, 768, 240, 640, 496), kNoImage};
constexpr VramBlockDesc kAloadBlocks[] = {Clut(544, 4, 640, 496), kNoBlock};
constexpr TexImageDesc kAloadPicture[] = {P4(4, 832, 0, 256, 240, 832, 240), kNoImage};
constexpr VramBlockDesc kAloadPictureBlocks[] = {Clut(547, 4, 832, 240), kNoBlock};

// --- Job 3: the menu-music backdrop.
constexpr TexImageDesc kMenuMusicImages[] = {P4(9, 320, 0, 320, 240, 320, 496), kNoImage};
constexpr VramBlockDesc kMenuMusicBlocks[] = {Clut(556, 4, 320, 496), kNoBlock};

// --- Job 5, the title pack: the title (640 x 480), the caution picture (640 x 480) and the
// menu's pictures, over the two areas the title releases.
constexpr TexImageDesc kTitleImages[] = {
    P8(304, 640, 0, 640, 480, 640, 480),  P8(305, 320, 0, 640, 480, 640, 481),
    P4(306, 960, 0, 256, 256, 640, 496),  P4(307, 960, 256, 256, 224, 656, 496),
    P4(308, 960, 480, 256, 32, 672, 496), kNoImage};
constexpr VramBlockDesc kTitleBlocks[] = {
    Clut(784, 8, 640, 480), Clut(785, 8, 640, 481), Clut(786, 4, 640, 496), Clut(787, 4, 656, 496),
    Clut(788, 4, 672, 496), Clut(789, 4, 688, 496), Clut(790, 4, 704, 496), kNoBlock};

// --- Job 6.
constexpr TexImageDesc kJob6Images[] = {P8(323, 320, 0, 320, 240, 320, 480), kNoImage};
constexpr VramBlockDesc kJob6Blocks[] = {Clut(806, 8, 320, 480), kNoBlock};

// --- Job 8: course select and stage song grid, in the areas the course select releases.
constexpr TexImageDesc kCourseImages[] = {P4(273, 640, 0, 256, 256, 640, 480),
                                          P4(274, 704, 0, 256, 256, 656, 480),
                                          P4(275, 768, 0, 256, 256, 672, 480),
                                          P4(276, 640, 256, 256, 224, 688, 480),
                                          P4(277, 704, 256, 256, 224, 704, 480),
                                          P4(278, 768, 256, 256, 224, 720, 480),
                                          kNoImage};
constexpr VramBlockDesc kCourseBlocks[] = {Clut(752, 4, 640, 480),
                                           Clut(753, 4, 656, 480),
                                           Clut(754, 4, 672, 480),
                                           Clut(755, 4, 688, 480),
                                           Clut(756, 4, 704, 480),
                                           Clut(757, 4, 720, 480),
                                           kNoBlock};

// --- Job 10: the workout results and the stage results, left of the number fonts at x 800.
constexpr TexImageDesc kWorkoutImages[] = {P4(36, 320, 0, 256, 256, 320, 496),
                                           P4(37, 384, 0, 256, 256, 336, 496),
                                           P4(38, 448, 0, 256, 256, 352, 496),
                                           P4(39, 512, 0, 256, 256, 368, 496),
                                           P4(40, 320, 256, 256, 224, 384, 496),
                                           P4(41, 384, 256, 256, 224, 400, 496),
                                           P4(42, 448, 256, 256, 224, 416, 496),
                                           P4(43, 512, 256, 256, 224, 432, 496),
                                           P4(44, 576, 0, 256, 256, 448, 496),
                                           P4(45, 576, 256, 256, 224, 464, 496),
                                           kNoImage};
constexpr VramBlockDesc kWorkoutBlocks[] = {Clut(609, 4, 320, 496), Clut(610, 4, 336, 496),
                                            Clut(611, 4, 352, 496), Clut(612, 4, 368, 496),
                                            Clut(613, 4, 384, 496), Clut(614, 4, 400, 496),
                                            Clut(615, 4, 416, 496), Clut(616, 4, 432, 496),
                                            Clut(617, 4, 448, 496), Clut(618, 4, 464, 496),
                                            Clut(727, 4, 480, 496), Clut(728, 4, 496, 496),
                                            Clut(729, 4, 512, 496), kNoBlock};
constexpr TexImageDesc kResultsImages[] = {
    P8(46, 320, 0, 320, 240, 320, 480), P4(47, 480, 0, 256, 256, 320, 496),
    P4(48, 544, 0, 256, 256, 336, 496), P4(49, 608, 0, 256, 256, 352, 496), kNoImage};
constexpr VramBlockDesc kResultsBlocks[] = {Clut(730, 8, 320, 480), Clut(731, 4, 320, 496),
                                            Clut(732, 4, 336, 496), Clut(733, 4, 352, 496),
                                            kNoBlock};

// --- Job 11: the endless-mode pictures.
constexpr TexImageDesc kEndlessImages[] = {
    P8(279, 320, 0, 320, 240, 320, 480), P4(1540, 480, 0, 256, 256, 320, 496),
    P4(280, 544, 0, 256, 256, 336, 496), P4(284, 608, 0, 256, 256, 352, 496), kNoImage};
constexpr VramBlockDesc kEndlessBlocks[] = {
    Clut(758, 8, 320, 480), Clut(759, 4, 320, 496), Clut(760, 4, 336, 496), Clut(761, 4, 352, 496),
    Clut(762, 4, 368, 496), Clut(763, 4, 384, 496), Clut(764, 4, 400, 496), kNoBlock};

// --- Job 15: the attract dancer scene's instruction pictures, by play variant.
constexpr TexImageDesc kInstSImages[] = {P4(23, 640, 0, 256, 128, 640, 496),
                                         P4(24, 640, 128, 256, 128, 656, 496),
                                         P4(25, 704, 0, 256, 128, 672, 496),
                                         P4(26, 704, 128, 256, 128, 688, 496),
                                         P4(27, 768, 0, 256, 128, 704, 496),
                                         P4(28, 768, 128, 256, 128, 720, 496),
                                         P4(29, 832, 0, 256, 128, 736, 496),
                                         P4(30, 832, 128, 256, 128, 752, 496),
                                         P4(31, 640, 256, 256, 112, 768, 496),
                                         P4(32, 704, 256, 256, 112, 784, 496),
                                         P4(33, 768, 256, 256, 112, 800, 496),
                                         P4(34, 832, 256, 256, 112, 816, 496),
                                         P4(1967, 896, 0, 256, 192, 832, 496),
                                         P4(1965, 960, 192, 256, 64, 848, 496),
                                         kNoImage};
constexpr VramBlockDesc kInstSBlocks[] = {
    Clut(595, 4, 640, 496), Clut(596, 4, 656, 496), Clut(597, 4, 672, 496),
    Clut(598, 4, 688, 496), Clut(599, 4, 704, 496), Clut(600, 4, 720, 496),
    Clut(601, 4, 736, 496), Clut(602, 4, 752, 496), Clut(603, 4, 768, 496),
    Clut(604, 4, 784, 496), Clut(605, 4, 800, 496), Clut(606, 4, 816, 496),
    Clut(607, 4, 832, 496), Clut(608, 4, 848, 496), kNoBlock};
constexpr TexImageDesc kInstDImages[] = {
    P4(10, 640, 0, 256, 128, 640, 496),    P4(11, 640, 128, 256, 128, 656, 496),
    P4(12, 704, 0, 256, 128, 672, 496),    P4(13, 704, 128, 256, 128, 688, 496),
    P4(14, 768, 0, 256, 128, 704, 496),    P4(15, 768, 128, 256, 128, 720, 496),
    P4(16, 832, 0, 256, 128, 736, 496),    P4(17, 832, 128, 256, 128, 752, 496),
    P4(18, 640, 256, 256, 112, 768, 496),  P4(20, 704, 256, 256, 112, 784, 496),
    P4(21, 768, 256, 256, 112, 800, 496),  P4(1967, 896, 0, 256, 192, 816, 496),
    P4(1969, 960, 192, 256, 64, 832, 496), kNoImage};
constexpr VramBlockDesc kInstDBlocks[] = {
    Clut(569, 4, 640, 496), Clut(570, 4, 656, 496), Clut(571, 4, 672, 496),
    Clut(572, 4, 688, 496), Clut(573, 4, 704, 496), Clut(574, 4, 720, 496),
    Clut(575, 4, 736, 496), Clut(576, 4, 752, 496), Clut(577, 4, 768, 496),
    Clut(578, 4, 784, 496), Clut(579, 4, 800, 496), Clut(580, 4, 816, 496),
    Clut(581, 4, 832, 496), Clut(582, 4, 848, 496), kNoBlock};

// --- Job 9: the music-select pictures (the backdrop strip, the title band and the select
// frame), the same for the nine song groups here, and the wheel variant's three pictures.
constexpr TexImageDesc kMusicSelectImages[] = {P4(1700, 0, 0, 640, 128, 704, 483),
                                               P8(1701, 160, 0, 640, 96, 320, 487),
                                               P8(1702, 160, 96, 256, 128, 576, 487), kNoImage};
constexpr VramBlockDesc kMusicSelectBlocks[] = {Clut(1703, 4, 704, 483), Clut(1704, 8, 320, 487),
                                                Clut(1705, 8, 576, 487), kNoBlock};

constexpr TexImageDesc kWheelVariantImages[] = {P4(1513, 960, 0, 256, 256, 960, 0),
                                                P4(1516, 640, 0, 512, 256, 640, 0),
                                                P4(1514, 832, 256, 256, 128, 832, 256), kNoImage};
constexpr VramBlockDesc kWheelVariantBlocks[] = {
    {640, 0, 16, 16, 1517}, {832, 256, 16, 6, 1515}, kNoBlock};

// --- The session texture set (job 7) and the lists it shares.
constexpr TexImageDesc kSession0[] = {
    P4(357, 640, 0, 256, 128, 640, 480), P4(358, 640, 128, 256, 128, 656, 480),
    P4(359, 704, 0, 256, 128, 672, 480), P4(360, 704, 128, 256, 128, 688, 480), kNoImage};
constexpr TexImageDesc kSession1[] = {
    P4(345, 768, 0, 256, 128, 704, 480), P4(346, 768, 128, 256, 128, 720, 480),
    P4(347, 832, 0, 256, 128, 736, 480), P4(348, 832, 128, 256, 128, 752, 480), kNoImage};
constexpr TexImageDesc kSession2[] = {P4(351, 896, 0, 256, 128, 768, 480),
                                      P4(352, 896, 128, 256, 128, 784, 480),
                                      P4(353, 960, 0, 128, 256, 800, 480), kNoImage};
constexpr TexImageDesc kSession3[] = {P4(343, 640, 256, 256, 224, 816, 480),
                                      P4(344, 704, 256, 256, 224, 832, 480), kNoImage};
constexpr TexImageDesc kSession4[] = {P4(350, 768, 256, 256, 112, 848, 480),
                                      P4(349, 768, 368, 256, 112, 864, 480), kNoImage};
constexpr TexImageDesc kSession5[] = {
    P4(334, 640, 0, 128, 128, 640, 496), P4(335, 672, 0, 128, 128, 656, 496),
    P4(336, 640, 128, 128, 128, 672, 496), P4(337, 672, 128, 128, 128, 688, 496), kNoImage};
// Twenty small pictures, four columns of five.
#define SMALL_PICTURE(entry, i, cy) \
  P4(entry, 640 + 16 * ((i) % 4), 256 + 48 * ((i) / 4), 64, 48, 640 + 16 * ((i) % 16), cy)
constexpr TexImageDesc kSession7[] = {
    SMALL_PICTURE(372, 0, 498),  SMALL_PICTURE(373, 1, 498),  SMALL_PICTURE(374, 2, 498),
    SMALL_PICTURE(375, 3, 498),  SMALL_PICTURE(376, 4, 498),  SMALL_PICTURE(377, 5, 498),
    SMALL_PICTURE(378, 6, 498),  SMALL_PICTURE(379, 7, 498),  SMALL_PICTURE(380, 8, 498),
    SMALL_PICTURE(381, 9, 498),  SMALL_PICTURE(382, 10, 498), SMALL_PICTURE(383, 11, 498),
    SMALL_PICTURE(384, 12, 498), SMALL_PICTURE(385, 13, 498), SMALL_PICTURE(386, 14, 498),
    SMALL_PICTURE(387, 15, 498), SMALL_PICTURE(388, 16, 499), SMALL_PICTURE(389, 17, 499),
    SMALL_PICTURE(390, 18, 499), SMALL_PICTURE(391, 19, 499), kNoImage};
constexpr TexImageDesc kSession8[] = {
    SMALL_PICTURE(392, 0, 500),  SMALL_PICTURE(393, 1, 500),  SMALL_PICTURE(394, 2, 500),
    SMALL_PICTURE(395, 3, 500),  SMALL_PICTURE(396, 4, 500),  SMALL_PICTURE(397, 5, 500),
    SMALL_PICTURE(398, 6, 500),  SMALL_PICTURE(399, 7, 500),  SMALL_PICTURE(400, 8, 500),
    SMALL_PICTURE(401, 9, 500),  SMALL_PICTURE(402, 10, 500), SMALL_PICTURE(403, 11, 500),
    SMALL_PICTURE(404, 12, 500), SMALL_PICTURE(405, 13, 500), SMALL_PICTURE(406, 14, 500),
    SMALL_PICTURE(407, 15, 500), SMALL_PICTURE(408, 16, 501), SMALL_PICTURE(409, 17, 501),
    SMALL_PICTURE(410, 18, 501), SMALL_PICTURE(411, 19, 501), kNoImage};
#undef SMALL_PICTURE
// The workout screen's pictures.
constexpr TexImageDesc kSession9[] = {
    P4(338, 320, 0, 256, 128, 320, 496),   P4(339, 320, 128, 256, 128, 336, 496),
    P4(340, 384, 0, 256, 128, 352, 496),   P4(341, 384, 128, 256, 128, 368, 496),
    P4(342, 448, 0, 256, 128, 384, 496),   P4(367, 448, 128, 256, 128, 400, 496),
    P4(368, 512, 0, 256, 128, 416, 496),   P4(369, 512, 128, 256, 128, 432, 496),
    P4(370, 576, 0, 256, 128, 448, 496),   P4(371, 576, 128, 256, 128, 464, 496),
    P4(363, 320, 256, 256, 224, 480, 496), kNoImage};
// The dancer select's pictures with the ending flag set.
constexpr TexImageDesc kSession10[] = {P4(1803, 640, 256, 256, 224, 816, 480),
                                       P4(1804, 704, 256, 256, 224, 832, 480), kNoImage};

constexpr TexImageDesc kSessionCommonImages[] = {
    P4(1772, 896, 256, 256, 96, 880, 480),  P4(1773, 896, 352, 256, 96, 896, 480),
    P4(1774, 960, 256, 128, 96, 912, 480),  P4(1775, 960, 352, 128, 96, 928, 480),
    P4(1776, 992, 256, 128, 96, 944, 480),  P4(1777, 992, 352, 128, 96, 960, 480),
    P4(1514, 832, 256, 256, 128, 832, 256), kNoImage};
constexpr VramBlockDesc kSessionCommonBlocks[] = {{832, 256, 16, 6, 1515}, kNoBlock};

// --- The play screen: the common pictures, the six-panel extra, the one-image switches.
constexpr TexImageDesc kPlayCommonImages[] = {P4(1966, 640, 0, 256, 256, 640, 496),
                                              P4(1967, 704, 0, 256, 192, 656, 496),
                                              P4(1977, 704, 192, 256, 64, 672, 496),
                                              P4(1968, 768, 0, 256, 256, 688, 496),
                                              P4(1969, 832, 0, 256, 64, 704, 496),
                                              P4(1978, 832, 64, 256, 64, 720, 496),
                                              P4(1979, 832, 128, 256, 128, 736, 496),
                                              P4(1970, 896, 0, 256, 256, 752, 496),
                                              P4(1971, 960, 0, 256, 192, 768, 496),
                                              P4(1972, 640, 256, 256, 224, 784, 496),
                                              P4(1973, 704, 256, 256, 224, 800, 496),
                                              P4(1974, 768, 256, 256, 224, 816, 496),
                                              P4(1975, 832, 256, 128, 224, 832, 496),
                                              P4(1976, 864, 256, 64, 224, 848, 496),
                                              kNoImage};
constexpr VramBlockDesc kPlayCommonBlocks[] = {Clut(1980, 4, 640, 496), Clut(1981, 4, 656, 496),
                                               Clut(1982, 4, 672, 496), Clut(1983, 4, 688, 496),
                                               Clut(1984, 4, 704, 496), Clut(1985, 4, 720, 496),
                                               Clut(1986, 4, 736, 496), Clut(1987, 4, 752, 496),
                                               Clut(1988, 4, 768, 496), Clut(1989, 4, 784, 496),
                                               Clut(1990, 4, 800, 496), Clut(1991, 4, 816, 496),
                                               Clut(1992, 4, 832, 496), Clut(1993, 4, 848, 496),
                                               Clut(1994, 4, 864, 496), kNoBlock};
constexpr TexImageDesc kPlayVariantExtra[] = {P4(1965, 960, 192, 256, 64, 880, 496), kNoImage};
constexpr VramBlockDesc kPlayVariantExtraBlocks[] = {Clut(807, 4, 880, 496), kNoBlock};

constexpr TexImageDesc kSwitch0[] = {P4(1965, 960, 192, 256, 64, 880, 496), kNoImage};
constexpr TexImageDesc kSwitch1[] = {P4(333, 896, 192, 256, 64, 896, 496), kNoImage};
constexpr TexImageDesc kSwitch2[] = {P4(332, 896, 192, 256, 64, 896, 496), kNoImage};
constexpr TexImageDesc kSwitch3[] = {
    P4(324, 896, 192, 64, 64, 896, 496), P4(325, 912, 192, 64, 64, 912, 496),
    P4(326, 928, 192, 64, 64, 928, 496), P4(327, 944, 192, 64, 64, 944, 496), kNoImage};
constexpr TexImageDesc kSwitch4[] = {P4(328, 896, 192, 256, 64, 896, 496), kNoImage};
constexpr TexImageDesc kSwitch5[] = {P4(329, 896, 192, 256, 64, 896, 496), kNoImage};
constexpr TexImageDesc kSwitch6[] = {P4(330, 896, 192, 256, 64, 896, 496), kNoImage};
constexpr TexImageDesc kSwitch7[] = {P4(331, 896, 192, 256, 64, 896, 496), kNoImage};

// --- The music select's album pictures, uploaded one at a time over image 175: 32 x 40 words
// of 256 colours each, for the 20 entries that hold one.
constexpr int kAlbumPictureFirst = 1541;
constexpr int kAlbumClutFirst = 1561;
#define ALBUM(n, k)                                                                        \
  constexpr TexImageDesc kAlbum##n##Images[] = {                                           \
      P8(kAlbumPictureFirst + (k), 320, 0, 64, 40, 320, 482), kNoImage};                   \
  constexpr VramBlockDesc kAlbum##n##Blocks[] = {Clut(kAlbumClutFirst + (k), 8, 320, 482), \
                                                 kNoBlock};                                \
  TexTransList kAlbum##n = {kAlbum##n##Images, kAlbum##n##Blocks};
ALBUM(6, 0)
ALBUM(7, 1)
ALBUM(11, 2)
ALBUM(12, 3)
ALBUM(14, 4)
ALBUM(16, 5)
ALBUM(18, 6)
ALBUM(19, 7)
ALBUM(20, 8)
ALBUM(22, 9)
ALBUM(23, 10)
ALBUM(26, 11)
ALBUM(27, 12)
ALBUM(28, 13)
ALBUM(29, 14)
ALBUM(30, 15)
ALBUM(31, 16)
ALBUM(55, 17)
ALBUM(56, 18)
ALBUM(57, 19)
#undef ALBUM

// --- The title's extra picture.
constexpr TexImageDesc kTitleExtraImages[] = {P4(482, 640, 0, 256, 256, 720, 496), kNoImage};
constexpr VramBlockDesc kTitleExtraBlocks[] = {Clut(919, 4, 720, 496), kNoBlock};

// --- Each built-in song's background: an 8-bit 320 x 240 picture placed at (320, 0) with its
// colours at (320, 240), by song key 1..40.
constexpr int kSongBackgroundFirst = 1581;
constexpr int kSongBackgroundClutFirst = 1621;
template <int K>
struct SongBackground {
  static constexpr TexImageDesc images[] = {
      P8(kSongBackgroundFirst + K, 320, 0, 320, 240, 320, 240), kNoImage};
  static constexpr VramBlockDesc blocks[] = {Clut(kSongBackgroundClutFirst + K, 8, 320, 240),
                                             kNoBlock};
  static inline TexTransList list = {images, blocks};
  static inline TexTransList* const holder = &list;
};
template <int... K>
constexpr auto MakeSongBackgrounds(std::integer_sequence<int, K...>) {
  return std::array<TexTransList* const*, sizeof...(K)>{&SongBackground<K>::holder...};
}

TexTransList kAloadList = {kAloadImages, kAloadBlocks};
TexTransList kAloadPictureList = {kAloadPicture, kAloadPictureBlocks};
TexTransList kMenuMusicList = {kMenuMusicImages, kMenuMusicBlocks};
TexTransList kTitleList = {kTitleImages, kTitleBlocks};
TexTransList kJob6List = {kJob6Images, kJob6Blocks};
TexTransList kCourseList = {kCourseImages, kCourseBlocks};
TexTransList kWorkoutList = {kWorkoutImages, kWorkoutBlocks};
TexTransList kResultsList = {kResultsImages, kResultsBlocks};
TexTransList kEndlessList = {kEndlessImages, kEndlessBlocks};
TexTransList kInstSList = {kInstSImages, kInstSBlocks};
TexTransList kInstDList = {kInstDImages, kInstDBlocks};
TexTransList kWheelVariantList = {kWheelVariantImages, kWheelVariantBlocks};
TexTransList kMusicSelectLists[kMusicSelectListCount] = {
    {kMusicSelectImages, kMusicSelectBlocks}, {kMusicSelectImages, kMusicSelectBlocks},
    {kMusicSelectImages, kMusicSelectBlocks}, {kMusicSelectImages, kMusicSelectBlocks},
    {kMusicSelectImages, kMusicSelectBlocks}, {kMusicSelectImages, kMusicSelectBlocks},
    {kMusicSelectImages, kMusicSelectBlocks}, {kMusicSelectImages, kMusicSelectBlocks},
    {kMusicSelectImages, kMusicSelectBlocks}};
TexTransList kSessionLists[kSessionSetLists] = {
    {kSession0, nullptr}, {kSession1, nullptr}, {kSession2, nullptr}, {kSession3, nullptr},
    {kSession4, nullptr}, {kSession5, nullptr}, {nullptr, nullptr},   {kSession7, nullptr},
    {kSession8, nullptr}, {kSession9, nullptr}, {kSession10, nullptr}};
TexTransList kSessionCommonList = {kSessionCommonImages, kSessionCommonBlocks};
TexTransList kPlayCommonList = {kPlayCommonImages, kPlayCommonBlocks};
TexTransList kPlayVariantExtraList = {kPlayVariantExtra, kPlayVariantExtraBlocks};
TexTransList kTitleExtraList = {kTitleExtraImages, kTitleExtraBlocks};
TexTransList kSwitchLists[kSwitchListCount] = {
    {kSwitch0, nullptr}, {kSwitch1, nullptr}, {kSwitch2, nullptr}, {kSwitch3, nullptr},
    {kSwitch4, nullptr}, {kSwitch5, nullptr}, {kSwitch6, nullptr}, {kSwitch7, nullptr}};

constexpr auto kSongBackgrounds =
    MakeSongBackgrounds(std::make_integer_sequence<int, kSongBackgroundCount>());

}  // namespace

TexTransList* const AloadListHolder = &kAloadList;
TexTransList* const AloadPictureListHolder = &kAloadPictureList;
TexTransList* const MenuMusicListHolder = &kMenuMusicList;
TexTransList* const TitleListHolder = &kTitleList;
TexTransList* const Job6ListHolder = &kJob6List;
TexTransList* const CourseListHolder = &kCourseList;
TexTransList* const WorkoutResultsListHolder = &kWorkoutList;
TexTransList* const ResultsListHolder = &kResultsList;
TexTransList* const EndlessListHolder = &kEndlessList;
TexTransList* const InstSListHolder = &kInstSList;
TexTransList* const InstDListHolder = &kInstDList;
TexTransList* const WheelVariantListHolder = &kWheelVariantList;
TexTransList* const MusicSelectListHolders[kMusicSelectListCount] = {
    &kMusicSelectLists[0], &kMusicSelectLists[1], &kMusicSelectLists[2],
    &kMusicSelectLists[3], &kMusicSelectLists[4], &kMusicSelectLists[5],
    &kMusicSelectLists[6], &kMusicSelectLists[7], &kMusicSelectLists[8]};
TexTransList* const SessionTextureSet[kSessionSetLists] = {
    &kSessionLists[0], &kSessionLists[1], &kSessionLists[2], &kSessionLists[3],
    &kSessionLists[4], &kSessionLists[5], &kSessionLists[6], &kSessionLists[7],
    &kSessionLists[8], &kSessionLists[9], &kSessionLists[10]};
TexTransList* const SessionCommonListHolder = &kSessionCommonList;
TexTransList* const PlayCommonListHolder = &kPlayCommonList;
TexTransList* const PlayVariantExtraListHolder = &kPlayVariantExtraList;
TexTransList* const TitleExtraListHolder = &kTitleExtraList;
TexTransList* const SwitchTable[kSwitchListCount] = {
    &kSwitchLists[0], &kSwitchLists[1], &kSwitchLists[2], &kSwitchLists[3],
    &kSwitchLists[4], &kSwitchLists[5], &kSwitchLists[6], &kSwitchLists[7]};
TexTransList* const PictureTable[kPictureTableCount] = {
    nullptr,   nullptr,  nullptr,   nullptr,   nullptr,   nullptr,   &kAlbum6,  &kAlbum7,
    nullptr,   nullptr,  nullptr,   &kAlbum11, &kAlbum12, nullptr,   &kAlbum14, nullptr,
    &kAlbum16, nullptr,  &kAlbum18, &kAlbum19, &kAlbum20, nullptr,   &kAlbum22, &kAlbum23,
    nullptr,   nullptr,  &kAlbum26, &kAlbum27, &kAlbum28, &kAlbum29, &kAlbum30, &kAlbum31,
    nullptr,   nullptr,  nullptr,   nullptr,   nullptr,   nullptr,   nullptr,   nullptr,
    nullptr,   nullptr,  nullptr,   nullptr,   nullptr,   nullptr,   nullptr,   nullptr,
    nullptr,   nullptr,  nullptr,   nullptr,   nullptr,   nullptr,   nullptr,   &kAlbum55,
    &kAlbum56, &kAlbum57};

TexTransList* const* SongBackgroundList(int key) {
  if (key < 1 || key > kSongBackgroundCount) return nullptr;
  return kSongBackgrounds[static_cast<std::size_t>(key - 1)];
}

namespace {

struct Labelled {
  const char* label;
  TexTransList* const* holder;
};
constexpr int kFixedLists = 17;
const Labelled kFixed[kFixedLists] = {
    {"aload", &AloadListHolder},
    {"aload picture", &AloadPictureListHolder},
    {"menu music", &MenuMusicListHolder},
    {"title", &TitleListHolder},
    {"job 6", &Job6ListHolder},
    {"course", &CourseListHolder},
    {"workout results", &WorkoutResultsListHolder},
    {"results", &ResultsListHolder},
    {"endless", &EndlessListHolder},
    {"inst s", &InstSListHolder},
    {"inst d", &InstDListHolder},
    {"wheel variant", &WheelVariantListHolder},
    {"session common", &SessionCommonListHolder},
    {"play common", &PlayCommonListHolder},
    {"play variant extra", &PlayVariantExtraListHolder},
    {"title extra", &TitleExtraListHolder},
    {"", nullptr},
};

}  // namespace

int BuiltinTexListCount() {
  return (kFixedLists - 1) + kMusicSelectListCount + kSessionSetLists + kSwitchListCount +
         kPictureTableCount + kSongBackgroundCount;
}

BuiltinTexList BuiltinTexListAt(int index) {
  auto of = [](const char* label, TexTransList* const* holder) {
    return BuiltinTexList{label, holder != nullptr ? *holder : nullptr};
  };
  if (index < 0) return {"", nullptr};
  if (index < kFixedLists - 1) return of(kFixed[index].label, kFixed[index].holder);
  index -= kFixedLists - 1;
  if (index < kMusicSelectListCount) return of("music select", &MusicSelectListHolders[index]);
  index -= kMusicSelectListCount;
  if (index < kSessionSetLists) return of("session set", &SessionTextureSet[index]);
  index -= kSessionSetLists;
  if (index < kSwitchListCount) return of("play switch", &SwitchTable[index]);
  index -= kSwitchListCount;
  if (index < kPictureTableCount) return of("album", &PictureTable[index]);
  index -= kPictureTableCount;
  if (index < kSongBackgroundCount) return of("song background", SongBackgroundList(index + 1));
  return {"", nullptr};
}
