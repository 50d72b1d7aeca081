// The two sets of twelve small pictures the screens draw to show inputs: key caps and joypad
// buttons, placed in VRAM at start-up and drawn as textured sprites; and the two help pictures
// ("keyboard.bmp", "buttons.bmp") made into platform textures for the configuration screens
// and the key-help overlay.
#pragma once

#include <cstdint>

#include "runtime/draw/texture_transfer.h"

struct Texture;

struct IconEntry {
  int16_t pageX, pageY;  // texture page in VRAM
  int16_t u, v;          // source rectangle in the page
  int16_t sourceW, sourceH;
  int16_t screenW, screenH;  // size drawn at scale 0
};

constexpr int kIconCount = 12;
extern const IconEntry KeyIconTable[kIconCount];
extern const IconEntry ButtonIconTable[kIconCount];

// Data-archive images and entries.
constexpr int kKeyIconImage = 2579;     // placed at VRAM (0, 430), 228x48
constexpr int kButtonIconImage = 2582;  // placed at VRAM (128, 382), 128x48
constexpr int kKeyboardBitmapEntry = 542;
constexpr int kButtonsBitmapEntry = 543;
constexpr uint32_t kHelpColourKey = 0xFFF800F8u;

// The image lists of the two icon sets.
extern const TexImageDesc KeyIconImages[2];
extern const TexImageDesc ButtonIconImages[2];

// The help textures, null when their entry could not be made into one.
extern Texture* KeyboardHelpTexture;
extern Texture* ButtonsHelpTexture;

// The drawn size of an icon: scale 2 doubles it, 1 gives 5/4, -1 3/4, -2 half; any other
// scale keeps the table size.
void IconScreenSize(const IconEntry& entry, int scale, int* w, int* h);

void UploadKeyIconImage();
void UploadButtonIconImage();
void DrawKeyIcon(uint8_t icon, int x, int y, int grey, int otEntry, int8_t scale);
void DrawButtonIcon(uint8_t icon, int x, int y, int grey, int otEntry, int8_t scale);
void LoadConfigBitmaps();
// Forgets the help textures (tests; the graphics pools own them).
void ResetConfigBitmaps();
