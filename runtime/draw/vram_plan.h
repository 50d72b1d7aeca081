// The VRAM plan: for each screen and overlay, the fonts its words are drawn from and where they
// lie while it shows, and the texture lists whose pictures it has resident. The game does not
// read it; the data kit checks the texture lists against it before it writes a picture, and a
// whole-program test walks the screens and checks that every glyph a screen reads is its font's
// and not a picture's.
//
// The console's 1024 x 512 VRAM is shared by every screen, and many pictures lie on the places of
// fonts that start-up puts there once: the scaled font at (128, 256..376), the PC font at
// (192, 256), the system font at (256, 256), the 8x8 and 16x16 fonts in lines 480..511. In play
// the stage's GAMEN_25 (0, 228) and its background slot f (160, 256) take those places, and no
// other place is left for either. So a screen that draws with a font a picture may cover places
// the font again after its own pictures (`placedAgain`), or the picture moves.
//
// A new screen or overlay adds its row here: its fonts, where it has them, and its lists. The
// kit then fails when one of its pictures lies on one of its fonts that it does not place
// again, and the walk (tests/e2e/vram_e2e_test.cpp, scenario "text-screens") fails when a glyph
// the screen reads shows anything but its font, naming the screen, the font and the picture.
//
// Changes made for the plan:
// - CAUT_25 lies at (320, 0), the part of the title's area left of TITLE_25 (the area the
//   title's release frees), off the fonts.
// - After play the scaled font is placed again by the main menu's quit box, the auto-save and
//   the results' load job; the display set-up's 8x8 and 16x16 fonts by the auto-save, the
//   course select's load job (also the stage song grid's) and the overlay executive before its
//   loading line.
// - In play a user chart's name is drawn in the 12-texel sprite font the play pictures leave in
//   place, as the song title is.
// - The scaled font's 'M' (18 texels sampled) and 'N' (its whole cell) keep out of each other's
//   cells in the kit's strips: the highlighted "NO" read "INO".
// Left as the places are fixed: NMXX32 at (816, 0) lies on AC1112's last two columns in the
// music select (lower case, which it does not read from AC1112); the button icons at (128, 382)
// lie on the PC font's last two lines, which no screen built here reads.
#pragma once

#include <cstdint>

// The fonts a screen draws with. The sprite fonts are image-directory indexes (227..240, and
// the digit strip, game_ids.h); the printers of the packet fonts have places of their own.
constexpr int16_t kPlanScaledFont = -1;  // the scaled font's six strips from (128, 256)
constexpr int16_t kPlanPcFont = -2;      // the PC font at (192, 256)
constexpr int16_t kPlanSystemFont = -3;  // the small system font at (256, 256)
constexpr int16_t kPlanSmallFont = 228;  // "AC0808", the 8x8 font at (192, 480)
constexpr int16_t kPlanMenuFont = 231;   // "AC1616", the 16x16 menu font at (0, 480)

struct VramFontPlace {
  int16_t font;                 // one of the above, or a sprite font's directory index
  int16_t x, y;                 // VRAM words of the image, as the screen has it
  int16_t clutX, clutY;         // its first palette row
  bool placedAgain;             // the screen places it again after its own pictures
  const char* reads = nullptr;  // the characters the screen reads from it; null: all
};

constexpr int kPlanFontsPerScreen = 8;
struct VramScreenPlan {
  const char* screen;
  // The texture lists resident while it shows, by their labels in the catalogue of lists
  // (BuiltinTexListAt; "label N" for the Nth of several lists of one label, "boot" for the
  // display set-up's images, "background slots" for the places of the stage's background
  // pictures), separated by ", ".
  const char* lists;
  VramFontPlace fonts[kPlanFontsPerScreen];  // ended by font 0
};

extern const VramScreenPlan VramPlan[];
extern const int VramPlanCount;
// The row of a screen, or null.
const VramScreenPlan* FindVramScreenPlan(const char* screen);

// One image of a font as the plan places it: its data.bin entry and VRAM rectangle (words), its
// palette rows and the data.bin entry they come from (the image's own palette when the image
// carries it, `paletteInImage`).
struct VramFontImage {
  int entry;
  int x, y, w, h;
  int clutX, clutY, clutRows;
  int paletteEntry;
  bool paletteInImage;
  int firstGlyph, lastGlyph;  // glyphs (character - 32) of the scaled font's strip; else 0..95
};
constexpr int kMaxFontImages = 6;
// The images of a font placed as `place` says; returns how many (0 for an unknown font).
int VramFontImages(const VramFontPlace& place, VramFontImage out[kMaxFontImages]);
// The font's name for messages ("scaled font", "ACXX12", ...).
const char* VramFontName(int16_t font);
