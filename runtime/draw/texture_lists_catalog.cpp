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
// A 16-bit picture: no colour table; (cx, cy) names the colour block whose flag makes its
// semi-transparent quads blend.
constexpr TexImageDesc P16(int entry, int x, int y, int w, int h, int cx, int cy) {
  return TexImageDesc{ClutWord(cx, cy),
                      static_cast<uint16_t>(cx),
                      static_cast<uint16_t>(cy),
                      0,
                      1,
                      0,
                      static_cast<int16_t>(x),
                      static_cast<int16_t>(y),
                      static_cast<int16_t>(w),
                      static_cast<int16_t>(h),
                      entry};
}
// A colour block: `rows` CLUT rows of a 4-bit (16) or 8-bit (256) palette.
constexpr VramBlockDesc Clut(int entry, int bits, int x, int y, int rows = 1) {
  return VramBlockDesc{static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                       static_cast<uint16_t>(bits == 4 ? 16 : 256), static_cast<uint16_t>(rows),
                       static_cast<uint32_t>(entry)};
}
constexpr TexImageDesc kNoImage{};
constexpr VramBlockDesc kNoBlock{};

// Named pictures lie at their image-directory places; the unnamed ones fill the space their
// screen leaves, with their palettes in the free rows 491..495, 497..499, 501, 502 and 505..510.

// --- The auto-load overlay: its backdrop at (640, 0), and the picture it places at (832, 0).
constexpr TexImageDesc kAloadImages[] = {P4(1, 640, 0, 768, 240, 640, 497), kNoImage};
constexpr VramBlockDesc kAloadBlocks[] = {Clut(544, 4, 640, 497), kNoBlock};
constexpr TexImageDesc kAloadPicture[] = {P4(4, 832, 0, 256, 240, 832, 240), kNoImage};
constexpr VramBlockDesc kAloadPictureBlocks[] = {Clut(547, 4, 832, 240), kNoBlock};

// --- Job 3: the menu-music backdrop.
constexpr TexImageDesc kMenuMusicImages[] = {P4(9, 320, 0, 320, 240, 320, 497), kNoImage};
constexpr VramBlockDesc kMenuMusicBlocks[] = {Clut(556, 4, 320, 497), kNoBlock};

// --- Job 5, the title pack: the title (also the main menu's background), the caution
// picture, the menu's label strips with their normal and highlight colours in one row, the
// menu's bottom band and the 16-bit particle frames, whose colour block only carries the
// semi-transparency flag their clut word points at.
constexpr TexImageDesc kTitleImages[] = {
    P8(304, 640, 0, 640, 480, 640, 480),  P8(305, 320, 0, 640, 480, 0, 487),
    P4(306, 960, 0, 256, 224, 640, 481),  P4(307, 960, 256, 256, 66, 640, 482),
    P16(308, 960, 384, 16, 96, 960, 432), kNoImage};
constexpr VramBlockDesc kTitleBlocks[] = {Clut(784, 8, 640, 480),
                                          Clut(785, 8, 0, 487),
                                          Clut(786, 4, 640, 481),
                                          Clut(787, 4, 656, 481),
                                          Clut(788, 4, 640, 482),
                                          Clut(789, 4, 960, 432),
                                          kNoBlock};

// --- Job 6.
constexpr TexImageDesc kJob6Images[] = {P8(323, 320, 0, 320, 240, 320, 491), kNoImage};
constexpr VramBlockDesc kJob6Blocks[] = {Clut(806, 8, 320, 491), kNoBlock};

// --- Job 8: the pictures of the course select and the stage song grid, which follow it: the
// top band, the labels and plates, the mode plate, the band pieces and item bars, the type
// plates and the button plate; and the select sheet of the wheel variant, which the grid's
// option lines read their labels and plates from. Both screens are also entered in later
// stages, after the play screen has taken this part of VRAM.
constexpr TexImageDesc kCourseImages[] = {
    P4(273, 0, 256, 640, 96, 672, 483),         P8(274, 512, 160, 256, 64, 320, 486),
    P4(275, 416, 160, 256, 64, 688, 483),       P8(276, 160, 96, 256, 128, 576, 487),
    P8(277, 320, 480, 640, 24, 320, 504),       P8(278, 288, 96, 256, 152, 576, 486),
    Pic(1516, 4, 640, 0, 512, 256, 640, 0, 16), kNoImage};
constexpr VramBlockDesc kCourseBlocks[] = {
    Clut(752, 4, 672, 483), Clut(753, 8, 320, 486), Clut(754, 4, 688, 483), Clut(755, 8, 576, 487),
    Clut(756, 8, 320, 504), Clut(757, 8, 576, 486), {640, 0, 16, 16, 1517}, kNoBlock};

// --- Job 10: the workout results, and the stage results beside the number fonts at x 800.
constexpr TexImageDesc kWorkoutImages[] = {P4(36, 320, 0, 256, 256, 320, 492),
                                           P4(37, 384, 0, 256, 256, 336, 492),
                                           P4(38, 448, 0, 256, 256, 352, 492),
                                           P4(39, 512, 0, 256, 256, 368, 492),
                                           P4(40, 320, 256, 256, 224, 384, 492),
                                           P4(41, 384, 256, 256, 224, 400, 492),
                                           P4(42, 448, 256, 256, 224, 416, 492),
                                           P4(43, 512, 256, 256, 224, 432, 492),
                                           P4(44, 576, 0, 256, 256, 448, 492),
                                           P4(45, 576, 256, 256, 224, 464, 492),
                                           kNoImage};
constexpr VramBlockDesc kWorkoutBlocks[] = {Clut(609, 4, 320, 492), Clut(610, 4, 336, 492),
                                            Clut(611, 4, 352, 492), Clut(612, 4, 368, 492),
                                            Clut(613, 4, 384, 492), Clut(614, 4, 400, 492),
                                            Clut(615, 4, 416, 492), Clut(616, 4, 432, 492),
                                            Clut(617, 4, 448, 492), Clut(618, 4, 464, 492),
                                            Clut(727, 4, 480, 492), Clut(728, 4, 496, 492),
                                            Clut(729, 4, 512, 492), kNoBlock};
constexpr TexImageDesc kResultsImages[] = {
    P8(46, 640, 256, 320, 204, 640, 485), P4(47, 800, 256, 640, 52, 896, 485),
    P4(48, 320, 0, 256, 256, 320, 493), P4(49, 384, 0, 256, 256, 336, 493), kNoImage};
constexpr VramBlockDesc kResultsBlocks[] = {Clut(730, 8, 640, 485), Clut(731, 4, 896, 485),
                                            Clut(732, 4, 320, 493), Clut(733, 4, 336, 493),
                                            kNoBlock};

// --- Job 11: the endless set-up screen: its backdrop (GSLBK_16), the title and row labels
// (GSLIT_25) and the two columns of value cells, all 8-bit cells sharing one palette.
constexpr TexImageDesc kEndlessImages[] = {
    P4(279, 640, 0, 640, 480, 640, 483), P8(1540, 800, 0, 320, 216, 640, 481),
    P8(280, 832, 256, 146, 216, 640, 482), P8(284, 909, 256, 146, 168, 640, 482), kNoImage};
constexpr VramBlockDesc kEndlessBlocks[] = {Clut(758, 4, 640, 483), Clut(759, 8, 640, 481),
                                            Clut(760, 8, 640, 482), kNoBlock};
// The rest break places the button plate again after releasing the area it lay in.
constexpr TexImageDesc kEndlessBreakImages[] = {
    {0x7E14, 320, 504, 256, 1, 149, 320, 480, 320, 24, 1995}, kNoImage};

// --- Job 15: the attract dancer scene's pictures by play variant: the nine instruction
// pictures, the how-to bands and the tile, with two pictures of the play field.
#define INSTRUCTIONS(first)                                                                       \
  P4((first) + 0, 448, 0, 256, 80, 320, 489), P4((first) + 1, 512, 0, 256, 80, 336, 489),         \
      P4((first) + 2, 576, 0, 256, 80, 352, 489), P4((first) + 3, 448, 80, 256, 80, 368, 489),    \
      P4((first) + 4, 512, 80, 256, 80, 384, 489), P4((first) + 5, 576, 80, 256, 80, 400, 489),   \
      P4((first) + 6, 448, 160, 256, 80, 416, 489), P4((first) + 7, 512, 160, 256, 80, 432, 489), \
      P4((first) + 8, 576, 160, 256, 80, 448, 489)
#define INSTRUCTION_CLUTS(first)                                                                  \
  Clut((first) + 0, 4, 320, 489), Clut((first) + 1, 4, 336, 489), Clut((first) + 2, 4, 352, 489), \
      Clut((first) + 3, 4, 368, 489), Clut((first) + 4, 4, 384, 489),                             \
      Clut((first) + 5, 4, 400, 489), Clut((first) + 6, 4, 416, 489),                             \
      Clut((first) + 7, 4, 432, 489), Clut((first) + 8, 4, 448, 489)
constexpr TexImageDesc kInstSImages[] = {INSTRUCTIONS(23),
                                         P8(32, 320, 0, 256, 64, 0, 488),
                                         P8(33, 320, 64, 256, 64, 0, 489),
                                         P8(34, 320, 128, 64, 64, 0, 490),
                                         P4(1967, 800, 256, 32, 32, 800, 496),
                                         P4(1965, 960, 192, 256, 64, 880, 497),
                                         kNoImage};
constexpr VramBlockDesc kInstSBlocks[] = {INSTRUCTION_CLUTS(595),
                                          Clut(604, 8, 0, 488),
                                          Clut(605, 8, 0, 489),
                                          Clut(606, 8, 0, 490),
                                          Clut(607, 4, 800, 496),
                                          Clut(608, 4, 880, 497),
                                          kNoBlock};
// The four-panel list has no title band (the scene never shows it): its 20 and 21 are the
// subtitle band and the background tile, as the six-panel list's 33 and 34.
constexpr TexImageDesc kInstDImages[] = {INSTRUCTIONS(10),
                                         P8(20, 320, 64, 256, 64, 0, 489),
                                         P8(21, 320, 128, 64, 64, 0, 490),
                                         P4(1967, 800, 256, 32, 32, 800, 496),
                                         Pic(1969, 4, 992, 286, 128, 122, 992, 414, 7),
                                         kNoImage};
constexpr VramBlockDesc kInstDBlocks[] = {INSTRUCTION_CLUTS(569),
                                          Clut(578, 8, 0, 489),
                                          Clut(579, 8, 0, 490),
                                          Clut(580, 4, 800, 496),
                                          Clut(581, 4, 992, 414, 7),
                                          Clut(582, 4, 928, 497),
                                          kNoBlock};
#undef INSTRUCTIONS
#undef INSTRUCTION_CLUTS

// --- Job 9: the music-select pictures (the backdrop strip, the title band and the select
// frame), the same for the nine song groups here, and the wheel variant's three pictures.
// (Entries 1805..1810: 1698..1706 are dancer textures.)
constexpr TexImageDesc kMusicSelectImages[] = {P4(1805, 0, 0, 640, 128, 704, 483),
                                               P8(1806, 160, 0, 640, 96, 320, 487),
                                               P8(1807, 160, 96, 256, 128, 576, 487), kNoImage};
constexpr VramBlockDesc kMusicSelectBlocks[] = {Clut(1808, 4, 704, 483), Clut(1809, 8, 320, 487),
                                                Clut(1810, 8, 576, 487), kNoBlock};

// The picture sheets carry the rows of their colour blocks.
constexpr TexImageDesc kWheelVariantImages[] = {
    P4(1513, 960, 0, 256, 256, 960, 0), Pic(1516, 4, 640, 0, 512, 256, 640, 0, 16),
    Pic(1514, 4, 832, 256, 256, 128, 832, 256, 6), kNoImage};
constexpr VramBlockDesc kWheelVariantBlocks[] = {
    {640, 0, 16, 16, 1517}, {832, 256, 16, 6, 1515}, kNoBlock};

// --- The session texture set (job 7) and the lists it shares. List 1 is the list select's,
// lists 3 and 10 the dancer select's, list 9 the workout screen's; list 6 is empty.
constexpr TexImageDesc kSession0[] = {
    P4(357, 0, 0, 256, 128, 320, 498), P4(358, 64, 0, 256, 128, 336, 498),
    P4(359, 0, 128, 256, 128, 352, 498), P4(360, 64, 128, 256, 128, 368, 498), kNoImage};
// The list-type select's, with its backdrop (the select screens' shared LSLBK_16 place; the
// style select before it releases that part of VRAM).
constexpr TexImageDesc kSession1[] = {
    P8(345, 512, 160, 256, 64, 320, 486), P4(346, 416, 160, 256, 64, 688, 483),
    P4(347, 0, 256, 640, 96, 672, 483),   P8(348, 288, 96, 256, 152, 576, 486),
    P4(896, 640, 0, 640, 480, 640, 483),  kNoImage};
constexpr TexImageDesc kSession2[] = {P4(351, 0, 352, 256, 128, 384, 498),
                                      P4(352, 64, 352, 256, 128, 400, 498),
                                      P4(353, 128, 352, 128, 128, 416, 498), kNoImage};
constexpr TexImageDesc kSession3[] = {P8(343, 512, 0, 128, 160, 0, 484),
                                      P8(344, 576, 0, 128, 160, 0, 485), kNoImage};
constexpr TexImageDesc kSession4[] = {P4(350, 128, 0, 128, 112, 432, 498),
                                      P4(349, 128, 112, 128, 112, 448, 498), kNoImage};
constexpr TexImageDesc kSession5[] = {
    P4(334, 160, 0, 128, 128, 464, 498), P4(335, 192, 0, 128, 128, 480, 498),
    P4(336, 160, 128, 128, 128, 496, 498), P4(337, 192, 128, 128, 128, 512, 498), kNoImage};
// Twenty small pictures, four columns of five, ending above the boot fonts at line 480.
#define SMALL_PICTURE(entry, i, cy) \
  P4(entry, 224 + 16 * ((i) % 4), 240 + 48 * ((i) / 4), 64, 48, 320 + 16 * ((i) % 16), cy)
constexpr TexImageDesc kSession7[] = {
    SMALL_PICTURE(372, 0, 499),  SMALL_PICTURE(373, 1, 499),  SMALL_PICTURE(374, 2, 499),
    SMALL_PICTURE(375, 3, 499),  SMALL_PICTURE(376, 4, 499),  SMALL_PICTURE(377, 5, 499),
    SMALL_PICTURE(378, 6, 499),  SMALL_PICTURE(379, 7, 499),  SMALL_PICTURE(380, 8, 499),
    SMALL_PICTURE(381, 9, 499),  SMALL_PICTURE(382, 10, 499), SMALL_PICTURE(383, 11, 499),
    SMALL_PICTURE(384, 12, 499), SMALL_PICTURE(385, 13, 499), SMALL_PICTURE(386, 14, 499),
    SMALL_PICTURE(387, 15, 499), SMALL_PICTURE(388, 16, 501), SMALL_PICTURE(389, 17, 501),
    SMALL_PICTURE(390, 18, 501), SMALL_PICTURE(391, 19, 501), kNoImage};
constexpr TexImageDesc kSession8[] = {
    SMALL_PICTURE(392, 0, 502),  SMALL_PICTURE(393, 1, 502),  SMALL_PICTURE(394, 2, 502),
    SMALL_PICTURE(395, 3, 502),  SMALL_PICTURE(396, 4, 502),  SMALL_PICTURE(397, 5, 502),
    SMALL_PICTURE(398, 6, 502),  SMALL_PICTURE(399, 7, 502),  SMALL_PICTURE(400, 8, 502),
    SMALL_PICTURE(401, 9, 502),  SMALL_PICTURE(402, 10, 502), SMALL_PICTURE(403, 11, 502),
    SMALL_PICTURE(404, 12, 502), SMALL_PICTURE(405, 13, 502), SMALL_PICTURE(406, 14, 502),
    SMALL_PICTURE(407, 15, 502), SMALL_PICTURE(408, 16, 505), SMALL_PICTURE(409, 17, 505),
    SMALL_PICTURE(410, 18, 505), SMALL_PICTURE(411, 19, 505), kNoImage};
#undef SMALL_PICTURE
constexpr TexImageDesc kSession9[] = {
    P4(338, 320, 0, 256, 128, 320, 506),   P4(339, 320, 128, 256, 128, 336, 506),
    P4(340, 384, 0, 256, 128, 352, 506),   P4(341, 384, 128, 256, 128, 368, 506),
    P4(342, 448, 0, 256, 128, 384, 506),   P4(367, 448, 128, 256, 128, 400, 506),
    P4(368, 512, 0, 256, 128, 416, 506),   P4(369, 512, 128, 256, 128, 432, 506),
    P4(370, 576, 0, 256, 128, 448, 506),   P4(371, 576, 128, 256, 128, 464, 506),
    P4(363, 320, 256, 256, 224, 480, 506), kNoImage};
constexpr TexImageDesc kSession10[] = {P8(1803, 512, 0, 128, 160, 0, 484),
                                       P8(1804, 576, 0, 128, 160, 0, 485), kNoImage};

// The style select's 16-bit pictures (background, banner and label page, the two figures, the
// rising shape, the dance pad; their colour block carries only the semi-transparency flag),
// the button plate, and the group wheel's sheet with the colour rows it carries.
constexpr TexImageDesc kSessionCommonImages[] = {
    P16(1772, 640, 0, 160, 256, 0, 496),           P16(1773, 832, 0, 164, 256, 0, 496),
    P8(1774, 320, 480, 640, 24, 320, 504),         P16(1775, 640, 256, 104, 256, 0, 496),
    P16(1776, 832, 256, 52, 48, 0, 496),           P16(1777, 896, 256, 64, 64, 0, 496),
    Pic(1514, 4, 896, 384, 256, 128, 896, 384, 6), kNoImage};
constexpr VramBlockDesc kSessionCommonBlocks[] = {
    {896, 384, 16, 6, 1515}, {0, 496, 16, 1, 1949}, kNoBlock};

// --- The play screen: the gauge and stamp sheet, the arrows, the judgement words (at the fixed
// place the field draws them from, over a font the select screens place again), the labels and
// badges, the danger tiles and eight more pictures in the corner the background slots leave.
constexpr TexImageDesc kPlayCommonImages[] = {P8(1966, 0, 228, 320, 252, 320, 503),
                                              P4(1967, 800, 256, 32, 32, 800, 496),
                                              P8(1968, 808, 256, 32, 64, 320, 500),
                                              Pic(1969, 4, 992, 286, 128, 122, 992, 414, 7),
                                              P8(1970, 960, 0, 128, 192, 320, 511),
                                              P4(1971, 896, 256, 128, 64, 912, 496),
                                              P4(1972, 856, 288, 64, 64, 816, 508),
                                              P4(1973, 840, 352, 64, 64, 832, 508),
                                              P4(1974, 856, 352, 64, 64, 848, 508),
                                              P4(1975, 840, 416, 64, 64, 864, 508),
                                              P4(1976, 856, 416, 64, 64, 880, 508),
                                              P4(1977, 856, 256, 64, 32, 896, 508),
                                              P4(1978, 872, 256, 32, 32, 912, 508),
                                              P4(1979, 800, 320, 128, 128, 928, 508),
                                              kNoImage};
constexpr VramBlockDesc kPlayCommonBlocks[] = {Clut(1980, 8, 320, 503), Clut(1981, 4, 800, 496),
                                               Clut(1982, 8, 320, 500), Clut(1983, 4, 992, 414, 7),
                                               Clut(1984, 8, 320, 511), Clut(1985, 4, 912, 496),
                                               Clut(1986, 4, 816, 508), Clut(1987, 4, 832, 508),
                                               Clut(1988, 4, 848, 508), Clut(1989, 4, 864, 508),
                                               Clut(1990, 4, 880, 508), Clut(1991, 4, 896, 508),
                                               Clut(1992, 4, 912, 508), Clut(1993, 4, 928, 508),
                                               Clut(1994, 4, 944, 508), kNoBlock};
constexpr TexImageDesc kPlayVariantExtra[] = {P4(1965, 960, 192, 256, 64, 880, 497), kNoImage};
constexpr VramBlockDesc kPlayVariantExtraBlocks[] = {Clut(807, 4, 880, 497), kNoBlock};

// The play screen's one-image switches, all at the six-panel extra's place.
constexpr TexImageDesc kSwitch0[] = {P4(1965, 960, 192, 256, 64, 880, 497), kNoImage};
constexpr TexImageDesc kSwitch1[] = {P4(333, 960, 192, 256, 64, 896, 497), kNoImage};
constexpr TexImageDesc kSwitch2[] = {P4(332, 960, 192, 256, 64, 896, 497), kNoImage};
constexpr TexImageDesc kSwitch3[] = {
    P4(324, 960, 192, 64, 64, 896, 497), P4(325, 976, 192, 64, 64, 912, 497),
    P4(326, 992, 192, 64, 64, 928, 497), P4(327, 1008, 192, 64, 64, 944, 497), kNoImage};
constexpr TexImageDesc kSwitch4[] = {P4(328, 960, 192, 256, 64, 896, 497), kNoImage};
constexpr TexImageDesc kSwitch5[] = {P4(329, 960, 192, 256, 64, 896, 497), kNoImage};
constexpr TexImageDesc kSwitch6[] = {P4(330, 960, 192, 256, 64, 896, 497), kNoImage};
constexpr TexImageDesc kSwitch7[] = {P4(331, 960, 192, 256, 64, 896, 497), kNoImage};

// --- The music select's album pictures, uploaded one at a time over image 175: 32 x 40 words
// of 256 colours each, for the 20 entries that hold one.
// (Entries 1541..1802 hold the dancers' pictures: these lie past them.)
constexpr int kAlbumPictureFirst = 1822;
constexpr int kAlbumClutFirst = 1470;
#define ALBUM(n, k)                                                                      \
  constexpr TexImageDesc kAlbum##n##Images[] = {                                         \
      P8(kAlbumPictureFirst + (k), 480, 0, 64, 40, 0, 486), kNoImage};                   \
  constexpr VramBlockDesc kAlbum##n##Blocks[] = {Clut(kAlbumClutFirst + (k), 8, 0, 486), \
                                                 kNoBlock};                              \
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
constexpr TexImageDesc kTitleExtraImages[] = {P4(482, 640, 0, 256, 256, 336, 509), kNoImage};
constexpr VramBlockDesc kTitleExtraBlocks[] = {Clut(919, 4, 336, 509), kNoBlock};

// --- Each built-in song's background: an 8-bit 320 x 240 picture placed at (320, 0) with its
// colours at (320, 240), by song key 1..40.
constexpr int kSongBackgroundFirst = 1849;
constexpr int kSongBackgroundClutFirst = 1901;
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
TexTransList kEndlessBreakList = {kEndlessBreakImages, nullptr};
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
TexTransList* const EndlessBreakListHolder = &kEndlessBreakList;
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
constexpr int kFixedLists = 18;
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
    {"endless break", &EndlessBreakListHolder},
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
