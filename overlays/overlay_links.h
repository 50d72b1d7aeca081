// The sound, music and pad-word calls of the overlays, the debug menu and the PC menu, reached
// through this table of function pointers only so that tests can put doubles in; every entry starts
// at the real call.
#pragma once

#include "pc_psx/pad_words.h"

struct OverlayLinks {
  void (*PlaySound)(int number);
  int (*PlaySoundEffect)(int id);
  int (*CdAudioPlayTrack)(int track, unsigned startSectors);
  int (*CdAudioFadeOut)(int frames);
  int (*IsBgmPlaying)();
  PadWords (*ReadPadWords)(int player);
};

extern OverlayLinks overlayLinks;

void ResetOverlayLinks();
