// The calls the save code and the message boxes make into other modules, as one table of
// function pointers so that tests can put in doubles (and see the sounds played and the texts
// drawn). Each entry starts at the module's own function; where that module is not part of the
// build yet, at the least that keeps the flow going, and its definition says so.
#pragma once

#include <cstdint>

struct SavesLinks {
  int (*PlaySoundEffect)(int id);
  // The shutter wipe's sound switch: a confirmed Yes makes the next wipe play its sound.
  void (*ShutterSoundOn)();
  // The scaled-font scheme texts and the 16-pixel font of the text kit.
  int (*SchemeTextWidth)(const char* text, int size);
  void (*DrawSchemeText)(const char* text, int x, int y, int size, int scheme, int32_t otIndex);
  void (*DrawText16)(int x, int y, const char* text, uint32_t flags);
  // The display-mode byte of the VRAM upload queue (low nibble requested, high nibble current).
  void (*SetDisplayModeByte)(uint8_t value);
  // The shared menu sprite slots of the overlays (slot 0..2).
  void (*LoadMenuSpriteSlot)(int slot);
};

extern SavesLinks savesLinks;

// Every entry back to its start value.
void ResetSavesLinks();
