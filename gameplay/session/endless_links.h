// The calls of endless mode that tests replace with doubles (sounds, the dancer characters, the
// texture upload of the front end), as one table of function pointers (restored with
// ResetEndlessLinks); the game never changes it. Each slot starts at the module's own function.
#pragma once

#include <cstdint>

struct EndlessLinks {
  void (*PlaySound)(int id);
  // Dancer characters.
  bool (*IsCharacterAvailable)(int slot);
  void (*SetDancerCharacter)(int position, int slot);
  int32_t (*GetCharacterPictureSize)(int slot);
  const uint8_t* (*GetCharacterPicture)(int slot);
  void (*LoadCharacterBackground)();
  // Places an image file as a texture page at a VRAM rectangle, leaving the image unchanged.
  int (*UploadImageKeepSource)(int x, int y, int w, int h, const uint8_t* image, int32_t size);
};

extern EndlessLinks endlessLinks;

// Every slot back to its start value.
void ResetEndlessLinks();
