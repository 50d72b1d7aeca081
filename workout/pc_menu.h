// The PC three-choice menu the main menu opens: after a two-stage black wipe three picture
// items slide in from the right; up and down pick one, start takes it, select leaves. Item 0
// starts the game session, item 1 the nonstop-order editor, item 2 goes back to the main menu.
// It runs at 320x240 as a state of the screen machine.
#pragma once

#include <cstdint>

#include "runtime/draw/texture_transfer.h"

// Phases of the cursor word: the wipe, the items arriving, then the highlighted item.
constexpr int32_t kPcMenuWipe = -2;
constexpr int32_t kPcMenuArriving = -1;
constexpr int kPcMenuItemCount = 3;

struct PcMenuState {
  int32_t cursor;  // a phase above, or the highlighted item 0..2
  int32_t wipeCounter;
  int32_t titleX;  // -240 up to -60
  int32_t itemOffsets[kPcMenuItemCount];
  uint8_t highlight;  // grey level of the highlighted item, 129..210
};
extern PcMenuState pcMenu;

// What PcMenuInput decides.
enum PcMenuChoice : int {
  kPcMenuUndecided = 0,
  kPcMenuBack = 1,     // the main menu
  kPcMenuNonstop = 2,  // the nonstop-order editor
  kPcMenuGame = 3,     // the game session
};

// The four pictures: the item labels (entry 2585), the top band (430), the title strip (498) and
// the bottom strip (474), each with its colour table at its own top-left corner.
constexpr int kPcMenuLabelsEntry = 2585;
constexpr int kPcMenuTopBandEntry = 430;
constexpr int kPcMenuTitleEntry = 498;
constexpr int kPcMenuBottomEntry = 474;
extern TexTransList* const PcMenuListHolder;

// The VRAM of the menu's pictures: (768, 0), 128 x 256 words placed, 128 x 512 released.
constexpr int kPcMenuVramX = 768;

void PcMenuInit();
int PcMenuInput();
void PcMenuDraw();
void ReleasePcMenuArea();

// 1 when the sort mode last stored is 1, else 2.
int32_t GetSongSortMode();

void ResetPcMenu();
