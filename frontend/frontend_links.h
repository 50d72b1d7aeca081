// The services the front-end screens call that their tests watch: the sounds, the voice clips,
// the menu music, the quit request, the function keys and the stage's load job. This table exists
// only so tests can put doubles in; every slot starts at the real service.
#pragma once

#include <cstdint>

struct FrontendLinks {
  void (*PlaySound)(int id);
  int (*PlaySoundEffect)(int id);
  int (*RequestVoice)(int clip);
  int (*CdAudioPlayTrack)(int track, uint32_t startSectors);
  void (*QuitGame)();
  int (*StartLoadJob)(int id, int flags);
  int (*RunLoadJobStep)();
};

extern FrontendLinks frontendLinks;

// Every slot back to the real service.
void ResetFrontendLinks();
