/*
 * Fills the overlays' call table with the real sound, music and pad functions, both at start and
 * on reset.
 */
#include "overlays/overlay_links.h"

#include "pc_psx/cd_audio.h"
#include "pc_psx/sound_effects.h"
#include "runtime/screens/menu_sounds.h"

namespace {
constexpr OverlayLinks DefaultOverlayLinks() {
  OverlayLinks l{};
  l.PlaySound = ::PlaySound;
  l.PlaySoundEffect = ::PlaySoundEffect;
  l.CdAudioPlayTrack = [](int track, unsigned start) { return ::CdAudioPlayTrack(track, start); };
  l.CdAudioFadeOut = ::CdAudioFadeOut;
  l.IsBgmPlaying = ::IsBgmPlaying;
  l.ReadPadWords = ::ReadPadWords;
  return l;
}
}  // namespace

// Initialised at compile time, so the pointers are set before any dynamic initialiser runs.
constinit OverlayLinks overlayLinks = DefaultOverlayLinks();

void ResetOverlayLinks() {
  overlayLinks = DefaultOverlayLinks();
}
