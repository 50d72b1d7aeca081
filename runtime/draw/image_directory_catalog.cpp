// The compiled-in picture directory: names, descriptors and which name uses which descriptor.
//
// VRAM map (in VRAM words; a picture's x field counts texels of its own mode). The console kept
// its display buffers at x 0..320 (320x240 screens) or 0..640 (640x480 screens); here the
// display is not in VRAM, so pictures may lie there too. Pictures a screen shows together do
// not overlap:
// - play (320x240): the song's own picture (320, 0) with its palette row (320, 240); the ten
//   background slots a..j of the running set at (480, 0), (640, 0), (800, 0), (0, 0), (160, 0),
//   (160, 256), (320, 256), (480, 256), (640, 256) and (320, 0), palettes at (320, 242 + slot);
//   slot f lies on the first glyph rows of the 8x8 and 16x16 fonts at line 480 (starting higher,
//   its cells would cross the texture pages' row at line 256), and the screens after play that
//   read those fonts place them again;
//   slot j takes the song picture's place, which a set with ten pictures never shows;
//   GAMEN_25 (0, 228) down to line 480 (its first twelve lines share the slot at (0, 0) and hold
//   nothing), GMSLC_25 (960, 0), ARROW_16 and ARROS_25 from (800, 256), DANGR_16 (896, 256),
//   the judgement words from (992, 286) with their palettes at (992, 414..420);
// - attract dancer scene: LHOWT_25, SHOWT_25, BTILE_25 at x 320, the nine instruction pictures
//   at x 448..640 (lines 0..240);
// - title pack: TITLE_25 (640, 0), PLOGO_16 and ZLOGO_16 at (960, 0) and (960, 128), CAUT_25
//   (320, 0), the part of the title's area left of TITLE_25, off the fonts of lines 256..511;
// - select screens (640x480): the shared full-screen backdrop GSLBK_16 = LSLBK_16 = SELBK_16 at
//   (640, 0), GSLIT_25 (800, 0), the other select pictures packed in (0..640, 0..480) and
//   HBOTA_25 in (320, 480) (the place the endless rest break uploads it again);
// - results: RSLIT_25 (640, 256), RSLUP_16 (800, 256);
// - the font images at the places the texture placement first gives them (their palette stays
//   (0, 0) until they are placed), the display set-up's two at (192, 480) and (0, 480).
// Palettes lie in lines 480..511 apart from the background rows.
#include <string_view>

#include "runtime/draw/image_directory.h"

namespace {

using Name = std::array<char, kImageNameLength>;

// The background sets in directory order: the set name and its pictures' first three
// characters (slot letter and the two cell-size codes).
struct BgSet {
  std::string_view set;
  std::string_view pictures;
};
constexpr BgSet kBgSets[] = {
    {"BOSS", "A86 B88 C87 DBA ED9 FD9 G55 HD3 I97"},
    {"DPOP", "A87 B99 C99 D99 EBA FBA GBA H99 I99 J99"},
    {"DSAD", "A97 B99 C9A D88 E88 F55 G88 H88 I99 J99"},
    {"FEVE", "ABA B99 C99 DBA E99 F99 G99 HD7 I99 J99"},
    {"LIGH", "ADC BDC CDC D9C E99 F99 GB9 HB9 I99 JBA"},
    {"MERO", "A87 B97 CBA D9C E9C F55 G55 HD7"},
    {"BEXO", "A99 B99 CD1 DBA E9A F88 GDC H85 I99 JBA"},
    {"QATT", "AAA B88 C88 D87 E87 F95 G95 H55 I55"},
    {"QDIS", "A87 B87 CD6 D8C E8C F88 G86 HBA I87"},
    {"QHIP", "A97 B87 C88 D8C E8C F55 GD6 HD6 I99"},
    {"QIIZ", "A88 B88 C88 D87 E87 F87 GD5 H97 I8C"},
    {"QPAR", "A88 B88 C88 D88 E85 F55 G8C H8C I87"},
    {"QPOP", "A88 B88 C8C D8C ED7 FD6 G87 H87 IBA"},
    {"QSAM", "A88 B88 C88 D87 E87 F8C G96 HD5 IBA"},
    {"RAPP", "A99 B87 CD4 D4C EBA F99 G8A H77 I99 J99"},
    {"RIOT", "A87 BB9 CDA DBA E9C F9C G9A H97"},
    {"TOYS", "ABA BDC CDC DDC ED7 FBA G88 H88 I88 J87"},
};

// Names 159..226, then the font images 227..240.
constexpr std::string_view kOtherNames[] = {
    "DANGR_16", "GAMEN_25", "GMSLC_25", "GOVER_25", "BTILE_25", "CGCHK_25", "INSB1_16", "INSB2_16",
    "INSB3_16", "INST4_16", "INST5_16", "ZLOGO_16", "PADV_16",  "RSLIT_25", "RSLUP_16", "AHR12_25",
    "ALBM0_25", "ALBM1_25", "CHR00_25", "CHR01_25", "CHR02_25", "CHR03_25", "CHR04_25", "CHR05_25",
    "CHR06_25", "CHR07_25", "CHR08_25", "CHR09_25", "CHR10_25", "CHR11_25", "CHR12_25", "CHR13_25",
    "CHR14_25", "CHR15_25", "GSLBK_16", "GSLIT_25", "LNKBK_16", "LSLBK_16", "LSLIT_25", "LSLMD_16",
    "LSLTP_16", "LSLTY_25", "MSLBK_16", "MSLIT_25", "SELBK_16", "SSLDF_MM", "SSLDM_MM", "SSLIS_25",
    "SSLIT_25", "SSLTS_25", "SSLTY_25", "SSSIT_25", "PLOGO_16", "BOTAN_25", "CAUT_25",  "QLINK_25",
    "HBOTA_25", "INST0_16", "INST1_16", "INST2_16", "INST3_16", "LHOWT_25", "MCMES_16", "SHOWT_25",
    "SSLLM_25", "TITLE_25", "ARROS_25", "ARROW_16", "AA0808",   "AC0808",   "AC0812",   "AC1112",
    "AC1616",   "NM1216",   "NM1220",   "NM1821",   "SC1216",   "ACXX12",   "ACXX16",   "ACXX20",
    "NMXX32",   "REXX16",
};
static_assert(1 + kLastBgPictureIndex + std::size(kOtherNames) == kImageNameCount);

constexpr Name MakeName(std::string_view s) {
  Name n{};
  for (size_t i = 0; i < s.size() && i < n.size(); ++i) n[i] = s[i];
  return n;
}

constexpr std::array<Name, kImageNameCount> BuildNames() {
  std::array<Name, kImageNameCount> names{};
  names[0] = MakeName("NONE");
  int index = kFirstBgPictureIndex;
  for (const BgSet& set : kBgSets) {
    for (size_t p = 0; p + 3 <= set.pictures.size(); p += 4) {
      Name n{};
      for (int k = 0; k < 3; ++k) n[k] = set.pictures[p + k];
      n[3] = '_';
      for (int k = 0; k < 4; ++k) n[4 + k] = set.set[k];
      names[index++] = n;
    }
  }
  for (std::string_view s : kOtherNames) names[index++] = MakeName(s);
  return names;
}

// A cell-size code of a background picture's name: 8 .. 160 texels, or 0 for the whole width
// (D, 320) or height (C, 240).
constexpr uint8_t CellSize(char code) {
  switch (code) {
    case '1':
      return 8;
    case '2':
      return 16;
    case '3':
      return 24;
    case '4':
      return 32;
    case '5':
      return 40;
    case '6':
      return 48;
    case '7':
      return 60;
    case '8':
      return 64;
    case '9':
      return 80;
    case 'A':
      return 120;
    case 'B':
      return 160;
    default:
      return 0;  // 'C', 'D'
  }
}

// VRAM word position of background slot a..j.
struct Place {
  int16_t x, y;
};
constexpr Place kBgSlotPlaces[10] = {{480, 0},   {640, 0},   {800, 0},   {0, 0},     {160, 0},
                                     {160, 256}, {320, 256}, {480, 256}, {640, 256}, {320, 0}};

// One non-background picture, in VRAM words; `same` names an earlier index whose descriptor
// it shares.
struct Row {
  int16_t index;
  uint8_t mode;
  int16_t vramX, vramY, w, h;
  int16_t clutX, clutY;
  int16_t same = 0;
};
constexpr Row kRows[] = {
    {159, 0, 896, 256, 128, 64, 912, 496},   // DANGR_16
    {160, 1, 0, 228, 320, 252, 320, 503},    // GAMEN_25
    {161, 1, 960, 0, 128, 192, 320, 511},    // GMSLC_25
    {162, 1, 0, 0, 0, 0, 0, 0, 160},         // GOVER_25
    {163, 1, 320, 128, 64, 64, 0, 490},      // BTILE_25
    {165, 0, 448, 160, 256, 80, 416, 489},   // INSB1_16
    {166, 0, 512, 160, 256, 80, 432, 489},   // INSB2_16
    {167, 0, 576, 160, 256, 80, 448, 489},   // INSB3_16
    {168, 0, 512, 80, 256, 80, 384, 489},    // INST4_16
    {169, 0, 576, 80, 256, 80, 400, 489},    // INST5_16
    {170, 0, 960, 128, 256, 128, 976, 480},  // ZLOGO_16
    {172, 1, 640, 256, 320, 204, 640, 485},  // RSLIT_25
    {173, 0, 800, 256, 640, 52, 896, 485},   // RSLUP_16
    {175, 1, 480, 0, 64, 40, 0, 486},        // ALBM0_25
    {177, 1, 512, 0, 128, 160, 0, 484},      // CHR00_25 (and every even one)
    {178, 1, 576, 0, 128, 160, 0, 485},      // CHR01_25 (and every odd one)
    {179, 1, 0, 0, 0, 0, 0, 0, 177},        {180, 1, 0, 0, 0, 0, 0, 0, 178},
    {181, 1, 0, 0, 0, 0, 0, 0, 177},        {182, 1, 0, 0, 0, 0, 0, 0, 178},
    {183, 1, 0, 0, 0, 0, 0, 0, 177},        {184, 1, 0, 0, 0, 0, 0, 0, 178},
    {185, 1, 0, 0, 0, 0, 0, 0, 177},        {186, 1, 0, 0, 0, 0, 0, 0, 178},
    {187, 1, 0, 0, 0, 0, 0, 0, 177},        {188, 1, 0, 0, 0, 0, 0, 0, 178},
    {189, 1, 0, 0, 0, 0, 0, 0, 177},        {190, 1, 0, 0, 0, 0, 0, 0, 178},
    {191, 1, 0, 0, 0, 0, 0, 0, 177},        {192, 1, 0, 0, 0, 0, 0, 0, 178},
    {193, 0, 640, 0, 640, 480, 640, 483},    // GSLBK_16
    {194, 1, 800, 0, 320, 216, 640, 481},    // GSLIT_25
    {195, 0, 0, 128, 640, 128, 656, 483},    // LNKBK_16
    {196, 0, 0, 0, 0, 0, 0, 0, 193},         // LSLBK_16
    {197, 1, 512, 160, 256, 64, 320, 486},   // LSLIT_25
    {198, 0, 416, 160, 256, 64, 688, 483},   // LSLMD_16
    {199, 0, 0, 256, 640, 96, 672, 483},     // LSLTP_16
    {200, 1, 288, 96, 256, 152, 576, 486},   // LSLTY_25
    {201, 0, 0, 0, 640, 128, 704, 483},      // MSLBK_16
    {202, 1, 160, 0, 640, 96, 320, 487},     // MSLIT_25
    {203, 0, 0, 0, 0, 0, 0, 0, 193},         // SELBK_16
    {206, 1, 288, 256, 256, 128, 576, 488},  // SSLIS_25
    {207, 1, 160, 256, 256, 128, 320, 488},  // SSLIT_25
    {208, 1, 416, 256, 256, 128, 0, 481},    // SSLTS_25
    {209, 1, 160, 384, 256, 96, 0, 482},     // SSLTY_25
    {210, 1, 160, 96, 256, 128, 576, 487},   // SSSIT_25
    {211, 0, 960, 0, 256, 128, 960, 480},    // PLOGO_16
    {213, 1, 320, 0, 640, 480, 0, 487},      // CAUT_25
    {215, 1, 320, 480, 640, 24, 320, 504},   // HBOTA_25
    {216, 0, 448, 0, 256, 80, 320, 489},     // INST0_16
    {217, 0, 512, 0, 256, 80, 336, 489},     // INST1_16
    {218, 0, 576, 0, 256, 80, 352, 489},     // INST2_16
    {219, 0, 448, 80, 256, 80, 368, 489},    // INST3_16
    {220, 1, 320, 0, 256, 64, 0, 488},       // LHOWT_25
    {222, 1, 320, 64, 256, 64, 0, 489},      // SHOWT_25
    {223, 1, 288, 384, 256, 96, 0, 483},     // SSLLM_25
    {224, 1, 640, 0, 640, 480, 640, 480},    // TITLE_25
    {225, 1, 808, 256, 32, 64, 320, 500},    // ARROS_25
    {226, 0, 800, 256, 32, 32, 800, 496},    // ARROW_16
    {227, 0, 912, 128, 48, 128, 0, 0},       // AA0808
    {228, 0, 192, 480, 256, 24, 256, 496},   // AC0808
    {229, 0, 924, 0, 48, 192, 0, 0},         // AC0812
    {230, 0, 960, 0, 72, 192, 0, 0},         // AC1112
    {231, 0, 0, 480, 768, 32, 256, 480},     // AC1616
    {232, 0, 936, 0, 12, 192, 0, 0},         // NM1216
    {233, 0, 944, 256, 12, 200, 0, 0},       // NM1220
    {234, 0, 939, 0, 24, 256, 0, 0},         // NM1821
    {235, 0, 880, 256, 12, 192, 0, 0},       // SC1216
    {236, 0, 960, 256, 128, 128, 0, 0},      // ACXX12
    {237, 0, 832, 256, 128, 128, 0, 0},      // ACXX16
    {238, 0, 880, 0, 128, 192, 0, 0},        // ACXX20
    {239, 0, 992, 256, 64, 192, 0, 0},       // NMXX32
    {240, 0, 896, 256, 256, 128, 0, 0},      // REXX16
};
// 164, 171, 174, 176, 204, 205, 212, 214 and 221 have no picture.
static_assert(std::size(kRows) == kImageNameCount - 1 - kLastBgPictureIndex - 9);

struct Directory {
  std::array<int16_t, kImageNameCount> slots{};
  std::array<ImageDescriptor, kImageDescriptorCount> descriptors{};
};

constexpr ImageDescriptor MakeDescriptor(uint8_t mode, int vramX, int vramY, int w, int h,
                                         uint8_t cellW, uint8_t cellH, int clutX, int clutY) {
  ImageDescriptor d{};
  d.x = static_cast<int16_t>(vramX << (2 - mode));
  d.y = static_cast<int16_t>(vramY);
  d.w = static_cast<int16_t>(w);
  d.h = static_cast<int16_t>(h);
  d.colourMode = mode;
  d.cellWidth = cellW;
  d.cellHeight = cellH;
  d.clutX = static_cast<int16_t>(clutX);
  d.clutY = static_cast<int16_t>(clutY);
  return d;
}

constexpr Directory BuildDirectory() {
  Directory dir;
  for (int16_t& s : dir.slots) s = -1;
  std::array<Name, kImageNameCount> names = BuildNames();
  int next = 0;
  for (int i = kFirstBgPictureIndex; i <= kLastBgPictureIndex; ++i) {
    const Name& n = names[static_cast<size_t>(i)];
    int slot = n[0] - 'A';
    const Place& p = kBgSlotPlaces[slot];
    dir.descriptors[static_cast<size_t>(next)] =
        MakeDescriptor(1, p.x, p.y, 320, 240, CellSize(n[1]), CellSize(n[2]), 320, 242 + slot);
    dir.slots[static_cast<size_t>(i)] = static_cast<int16_t>(next++);
  }
  for (const Row& r : kRows) {
    if (r.same != 0) {
      dir.slots[static_cast<size_t>(r.index)] = dir.slots[static_cast<size_t>(r.same)];
      continue;
    }
    dir.descriptors[static_cast<size_t>(next)] =
        MakeDescriptor(r.mode, r.vramX, r.vramY, r.w, r.h, 0, 0, r.clutX, r.clutY);
    dir.slots[static_cast<size_t>(r.index)] = static_cast<int16_t>(next++);
  }
  return dir;
}

constexpr Directory kDirectory = BuildDirectory();

constexpr bool AllDescriptorsUsed() {
  int used = 0;
  for (int16_t s : kDirectory.slots) used = s + 1 > used ? s + 1 : used;
  return used == kImageDescriptorCount;
}
static_assert(AllDescriptorsUsed());

}  // namespace

const std::array<std::array<char, kImageNameLength>, kImageNameCount> ImageNameTable = BuildNames();
const std::array<int16_t, kImageNameCount> ImageDescriptorSlots = kDirectory.slots;
const std::array<ImageDescriptor, kImageDescriptorCount> ImageDescriptorDefaults =
    kDirectory.descriptors;
std::array<ImageDescriptor, kImageDescriptorCount> ImageDescriptors = kDirectory.descriptors;
