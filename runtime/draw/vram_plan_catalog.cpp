// The VRAM plan's rows (see vram_plan.h). Places are VRAM words; a font's palette place is that
// of its first row.
#include <cstring>

#include "runtime/draw/font_tables.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/vram_plan.h"
#include "runtime/entry/boot_images.h"
#include "runtime/game_ids.h"

namespace {

// The packet fonts where start-up puts them.
constexpr VramFontPlace kScaled = {kPlanScaledFont, 128, 256, 128, 256, false};
constexpr VramFontPlace kScaledAgain = {kPlanScaledFont, 128, 256, 128, 256, true};
constexpr VramFontPlace kSmall = {kPlanSmallFont, 192, 480, 256, 496, false};
constexpr VramFontPlace kMenu = {kPlanMenuFont, 0, 480, 256, 480, false};
constexpr VramFontPlace kMenuAgain = {kPlanMenuFont, 0, 480, 256, 480, true};
constexpr VramFontPlace kSystemAgain = {kPlanSystemFont, 256, 256, 256, 256, true};

// The stage's sprite fonts, placed with its pictures, and the 8x8 font of its debug line, whose
// lower-case glyphs lie below background slot f.
#define STAGE_FONTS                                                                            \
  {kFontACXX12, 960, 256, 960, 384, true}, {kFontSC1216, 880, 256, 880, 448, true},            \
      {kFontNM1220, 944, 256, 944, 456, true}, {kFontSmallDigits, 888, 256, 880, 464, true}, { \
    kPlanSmallFont, 192, 480, 256, 496, false, "unexpected play disp"                          \
  }

// The results' sprite fonts, placed with their pictures.
#define RESULTS_FONTS                                                           \
  {kFontSC1216, 800, 0, 800, 192, true}, {kFontACXX12, 832, 0, 832, 128, true}, \
      {kFontACXX16, 864, 0, 864, 128, true}, {                                  \
    kFontREXX16, 896, 0, 896, 128, true                                         \
  }

}  // namespace

const VramScreenPlan VramPlan[] = {
    // The auto-load overlay's card messages and the loading line. (No screen built here draws
    // with the PC font; one that does reads its last glyph row from under the button icons at
    // (128, 382) unless it places the font again.)
    {"start-up", "boot, aload", {kScaled, kSmall, kMenu}},
    {"title", "boot, title", {}},
    // The demo play of the attract: the stage's texts.
    {"attract demo play", "boot, inst d, play common, background slots", {STAGE_FONTS}},
    {"main menu", "boot, title", {}},
    {"main menu: quit box", "boot, title", {kScaledAgain}},
    // The overlay executive's "NOW LOADING" line.
    {"now loading", "boot", {kMenuAgain}},
    {"style select", "boot, session common", {}},
    // The dancers' names are pictures.
    {"dancer select", "boot, session common, session set 3", {}},
    // The song wheel's variant (the list of the demo's edition). NMXX32 lies on AC1112's last
    // two columns (lower-case letters), both places being fixed; the select reads only the
    // numbers from AC1112.
    {"music select",
     "boot, session common, wheel variant",
     {{kFontAC1112, 800, 0, 800, 208, true, "0123456789/"},
      {kFontNMXX32, 816, 0, 800, 224, true},
      {kFontREXX16, 960, 256, 800, 240, true},
      {kFontACXX12, 960, 384, 816, 208, true},
      {kFontACXX16, 992, 384, 816, 224, true}}},
    {"difficulty select", "boot, session common, music select 0", {}},
    {"list-type select",
     "boot, session common, session set 1",
     {{kFontACXX12, 992, 0, 992, 128, true}, {kFontNMXX32, 992, 256, 1008, 480, true}}},
    {"course select",
     "boot, course",
     {kSystemAgain,
      {kFontACXX12, 800, 0, 800, 160, true},
      {kFontAC1112, 960, 0, 1008, 0, true},
      {kFontACXX16, 832, 256, 832, 384, true},
      {kFontNMXX32, 992, 256, 1008, 480, true}}},
    // ACXX12 (the song names) is where the screen before placed it: the list-type select's
    // place in the first round, the stage's (960, 256) in the later ones.
    {"stage song grid",
     "boot, course",
     {{kFontACXX16, 832, 256, 832, 384, true}, {kFontACXX12, 992, 0, 992, 128, false}, kMenuAgain}},
    {"stage", "boot, play common, background slots", {STAGE_FONTS}},
    {"results", "boot, results", {kScaledAgain, RESULTS_FONTS}},
    // The message boxes after a game: the save's outcome and its questions.
    {"auto-save", "boot", {kScaledAgain, kMenuAgain}},
    {"endless set-up",
     "boot, endless",
     {{kFontACXX12, 992, 256, 992, 384, true},
      {kFontNMXX32, 800, 256, 800, 448, true},
      {kFontSC1216, 1008, 0, 1008, 192, true}}},
    {"endless stage", "boot, play common, background slots", {STAGE_FONTS}},
    {"endless results", "boot, results", {RESULTS_FONTS}},
};
const int VramPlanCount = static_cast<int>(sizeof VramPlan / sizeof VramPlan[0]);

#undef STAGE_FONTS
#undef RESULTS_FONTS

const VramScreenPlan* FindVramScreenPlan(const char* screen) {
  for (const VramScreenPlan& row : VramPlan) {
    if (std::strcmp(row.screen, screen) == 0) return &row;
  }
  return nullptr;
}

namespace {

VramFontImage FromList(const TexImageDesc& image, const VramBlockDesc* block) {
  VramFontImage f{};
  f.entry = image.entry;
  f.x = image.x;
  f.y = image.y;
  f.w = image.w;
  f.h = image.h;
  f.clutX = image.clutX;
  f.clutY = image.clutY;
  f.clutRows = block != nullptr ? block->h : image.clutRows;
  f.paletteEntry = block != nullptr ? static_cast<int>(block->entry) : image.entry;
  f.paletteInImage = block == nullptr;
  f.firstGlyph = 0;
  f.lastGlyph = 95;
  return f;
}

}  // namespace

int VramFontImages(const VramFontPlace& place, VramFontImage out[kMaxFontImages]) {
  switch (place.font) {
    case kPlanScaledFont: {
      int n = 0;
      for (const TexImageDesc* d = ScaledFontListHolder->images; d->w != 0 && n < kMaxFontImages;
           ++d, ++n) {
        out[n] = FromList(*d, nullptr);
        out[n].firstGlyph = 16 * n;
        out[n].lastGlyph = 16 * n + 15 < 93 ? 16 * n + 15 : 93;
      }
      return n;
    }
    case kPlanPcFont:
      out[0] = FromList(PcFontListHolder->images[0], &PcFontListHolder->blocks[0]);
      return 1;
    case kPlanSystemFont:
      out[0] = FromList(SystemFontListHolder->images[0], &SystemFontListHolder->blocks[0]);
      return 1;
    case kPlanSmallFont:
      out[0] = FromList(BootImages[0], &BootImageBlocks[0]);
      return 1;
    case kPlanMenuFont:
      out[0] = FromList(BootImages[1], &BootImageBlocks[1]);
      return 1;
    default:
      break;
  }
  for (const SpriteFontImage& s : SpriteFontImages) {
    if (s.id != place.font) continue;
    VramFontImage f{};
    f.entry = s.imageEntry;
    f.x = place.x;
    f.y = place.y;
    f.w = s.w;
    f.h = s.h;
    f.clutX = place.clutX;
    f.clutY = place.clutY;
    f.clutRows = s.clutRows;
    f.paletteEntry = s.blockEntry;
    f.paletteInImage = false;
    f.firstGlyph = 0;
    f.lastGlyph = 95;
    out[0] = f;
    return 1;
  }
  return 0;
}

const char* VramFontName(int16_t font) {
  switch (font) {
    case kPlanScaledFont:
      return "scaled font";
    case kPlanPcFont:
      return "PC font";
    case kPlanSystemFont:
      return "system font";
    case kFontSmallDigits:
      return "digit strip";
    default:
      // The directory's names of the font images are at most six characters.
      if (font >= kFontAA0808 && font <= kFontREXX16) return ImageNameTable[font].data();
      return "unknown font";
  }
}
