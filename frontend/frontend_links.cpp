/*
 * Fills the table of function pointers with the real services, at start-up and again on reset.
 * Both go through one constexpr function, so the two states match and a reset undoes whatever
 * doubles were put in the slots.
 */
#include "frontend/frontend_links.h"

#include "pc_psx/cd_audio.h"
#include "pc_psx/sound_effects.h"
#include "runtime/entry/program_entry.h"
#include "runtime/screens/load_jobs.h"
#include "vrgl/input.h"

namespace {

constexpr FrontendLinks DefaultFrontendLinks() {
  FrontendLinks l{};
  l.PlaySound = ::PlaySound;
  l.PlaySoundEffect = ::PlaySoundEffect;
  l.RequestVoice = ::RequestVoice;
  l.CdAudioPlayTrack = ::CdAudioPlayTrack;
  l.QuitGame = ::QuitGame;
  l.StartLoadJob = ::StartLoadJob;
  l.RunLoadJobStep = ::RunLoadJobStep;
  return l;
}

}  // namespace

// Constant-initialised, so the table is complete before any code runs.
constinit FrontendLinks frontendLinks = DefaultFrontendLinks();

void ResetFrontendLinks() {
  frontendLinks = DefaultFrontendLinks();
}
