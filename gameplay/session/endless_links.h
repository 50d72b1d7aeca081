// The calls endless mode makes into modules outside it (sounds, the dancer characters, the
// session's quit test, the texture upload of the front end), as one table of function pointers.
// The table is there so that tests can put in doubles (and restore it with ResetEndlessLinks);
// the game never changes it. Each slot starts at the module's own function where that module
// is in the build; where it is not yet, the slot starts at a neutral answer and its definition
// says so, and the module that lands points it at itself.
#pragma once

#include <cstdint>

struct EndlessLinks {
  void (*PlaySound)(int id);
  // Holding Select freezes the display, which ends the set-up screen.
  void (*CheckPlayerQuit)();
  // Dancer characters.
  bool (*IsCharacterAvailable)(int slot);
  int (*UpdateCharacterAvailability)();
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
