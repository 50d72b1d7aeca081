// The sound and music calls of the overlays, reached through this table of function pointers
// only so that tests can put doubles in; every entry starts at the real call.
#pragma once

struct OverlayLinks {
  void (*PlaySound)(int number);
  int (*PlaySoundEffect)(int id);
  int (*CdAudioPlayTrack)(int track, unsigned startSectors);
  int (*CdAudioFadeOut)(int frames);
  int (*IsBgmPlaying)();
};

extern OverlayLinks overlayLinks;

void ResetOverlayLinks();
