// The calls of the save code and the message boxes that tests replace with doubles (to see the
// sounds played and the texts drawn), as one table of function pointers; each entry starts at
// the module's own function.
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
};

extern SavesLinks savesLinks;

// Every entry back to its start value.
void ResetSavesLinks();
