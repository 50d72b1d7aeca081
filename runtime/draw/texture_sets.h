// The placement of the game's font images and of the texture lists several screens share: the
// play screen's common pictures, the session's set, the title's extra picture, and the two
// one-image switches of the play screen and the music select.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/draw/texture_transfer.h"

// Uploads font image `id` (one of the kFont ids of runtime/game_ids.h) with its image at (x, y)
// and its colours at (clutX, clutY), and records the place in the image's descriptor. Returns 0.
int PlaceTexture(int id, int x, int y, int clutX, int clutY);

// Where a screen puts one font image: the image at (x, y), its colours at (clutX, clutY).
struct FontPlacement {
  int16_t font;
  int16_t x, y;
  int16_t clutX, clutY;
};
// PlaceTexture for each placement in order.
void PlaceFonts(std::span<const FontPlacement> placements);
// The play common list (the holder), the six-panel extra and the play fonts. Returns 0.
int TransferCommonTextures(TexTransList* const* holder, int ignored);
int TransferSessionCommonList();
// Lists 1 and 3 (or 10 with the ending flag) of the session set, while job 7 is the current
// job; list 9 of the session set held as the read result.
int TransferSessionTimEntry1();
int TransferSessionTimEntry3();
int TransferOverlayTimEntry9();
int TransferTitleExtra();
// 1 when the picture was (or, for a null entry, would have been) uploaded.
int SwitchTimListEntry(int index);
int SwitchImage175(int index);
void ResetImageSwitches();

// The current indexes of the two switches.
struct ImageSwitchState {
  int16_t timList;
  int16_t image175;
};
extern ImageSwitchState imageSwitches;

// The read result of the CD-read state as a set of list holders (a single list is a set of
// one), and making a set the read result.
TexTransList* const* ReadResultSet();
void MakeReadResult(TexTransList* const* set);
