// The dancer select: each playing player picks the dancer behind the play field from a grid of
// 6 x 8 portraits (the 48 dancer slots); both move at once, never onto the same dancer, and the
// first start ends the screen for both. Skipped when CHARACTER DISPLAY is off.
#pragma once

#include <cstdint>

#include "runtime/draw/texture_transfer.h"

constexpr int kDancerColumns = 6;
constexpr int kDancerRows = 8;
constexpr int kDancerSlots = kDancerColumns * kDancerRows;

// Direction bits of the grid.
constexpr uint32_t kDancerLeft = 0x8000;
constexpr uint32_t kDancerRight = 0x2000;
constexpr uint32_t kDancerDown = 0x4000;
constexpr uint32_t kDancerUp = 0x1000;

enum class DancerPhase : int32_t { Start = 0, CurtainIn = 1, Browse = 2, CurtainOut = 3, Done = 4 };

struct DancerSelectState {
  int32_t choice[2];  // kept between rounds
  DancerPhase phase;
  int32_t timer;
  int32_t hold[2];
  int32_t blink;
};
extern DancerSelectState dancerSelect;

void EnterDancerSelect();
// 1 running, 2 decided, 4 done.
int RunDancerSelect();
void LeaveDancerSelect();

int StepDancerSlot(int slot, uint32_t direction);
// The slot a player reaches from its choice in one direction: the first available one that the
// other playing player does not hold, or the choice itself.
int NextDancerSlot(int player, uint32_t direction);
void DrawDancerPicture(int x, int y, int player);
// Creates the texture page from a copy of the image, so the caller's bytes stay as they were.
// 1 when the page was made.
int UploadImageKeepSource(int x, int y, int w, int h, const uint8_t* image, int32_t length);

// Where slot s keeps its portrait (20 x 40 VRAM words).
int DancerPortraitX(int slot);
int DancerPortraitY(int slot);

// The screen's own pictures: the backdrop page at (640, 0), the two cursor frames at (836, 184)
// and the portraits of the built-in dancers (slots 0..23, one picture per grid row).
extern TexTransList* const DancerSelectListHolder;
constexpr int kDancerSelectBackdropEntry = 890;
constexpr int kDancerSelectFramesEntry = 891;
constexpr int kDancerPortraitRowsEntry = 892;  // rows 0..3: entries 892..895

void ResetDancerSelect();
