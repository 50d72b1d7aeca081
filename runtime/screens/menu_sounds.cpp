/*
 * Turns menu events into sound-effect ids and loads an overlay's sound bank in small steps.
 * StartOverlayBankLoad fills the one shared overlayBankLoad record, and StepOverlayBankLoad makes
 * at most one state change per call until it returns 1. A new start overwrites a load still in
 * progress.
 */
#include "runtime/screens/menu_sounds.h"

#include "pc_psx/cd_audio.h"
#include "pc_psx/sound_effects.h"
#include "runtime/game_ids.h"
#include "runtime/songs/data_archive.h"

OverlayBankLoad overlayBankLoad = {0, nullptr, 7};

void PlayMenuSound794() {
  PlaySoundEffect(kSoundMenuMove);
}
void PlayMenuSound780() {
  PlaySoundEffect(kSoundDecide);
}
void PlayMenuSound792() {
  PlaySoundEffect(kSoundCancel);
}
void PlayMenuSound795() {
  PlaySoundEffect(kSoundLeave);
}
void PlayMenuSound793() {
  PlaySoundEffect(kSoundChange);
}
void PlayMenuSound796() {
  PlaySoundEffect(kSoundOpen);
}
void PlaySoundControl257() {
  PlaySoundEffect(kSoundControlOutputOff);
}
void PlaySoundControl258() {
  PlaySoundEffect(kSoundControlOutputOn);
}

void SelectSoundEffectSet(int set) {
  // The filter ids travel through PlaySoundEffect like sounds; sets other than 1 and 2, negatives
  // included, select filter A.
  PlaySoundEffect(set == 1 ? kEffectFilterB : set == 2 ? kEffectFilterNone : kEffectFilterA);
}

void StopSoundsAndPlay264() {
  CdAudioFadeOut(6);
  PlaySoundEffect(kSoundControlStop);
}

int IsBgmPlaying() {
  return CdAudioIsPlaying() != 0 ? 1 : 0;
}

const char* OverlayBankName(int kind) {
  switch (kind) {
    case 3:
      return "../data/v9csmode.vab";
    case 4:
      return "../data/v9challe.vab";
    default:
      return nullptr;
  }
}

void ResetOverlayBankLoad() {
  overlayBankLoad = OverlayBankLoad{0, nullptr, 7};
}

void StartOverlayBankLoad(int kind, void* buffer) {
  overlayBankLoad.kind = kind;
  overlayBankLoad.buffer = buffer;
  // A kind without a bank starts at 7, so its first step already reports done.
  overlayBankLoad.state = OverlayBankName(kind) != nullptr ? 0 : 7;
}

int StepOverlayBankLoad() {
  OverlayBankLoad& l = overlayBankLoad;
  switch (l.state) {
    case 0:
      // The load holds here, before anything is opened, until the music has stopped.
      if (IsBgmPlaying() == 1) return 0;
      l.state = 1;
      return 0;
    case 1:
      // A bank that is already current goes straight to 7, so such a request takes three calls: 0
      // to 1, 1 to 7, then done.
      l.state = CheckSoundBankCurrent(l.kind) == -1 ? 2 : 7;
      return 0;
    case 2:
      OpenSoundBank(l.kind);
      l.state = 3;
      return 0;
    case 3:
      // The name only labels the bank; it stands as the read result for the buffer.
      ReplaceReadBuffer(const_cast<char*>(OverlayBankName(l.kind)), l.buffer);
      l.state = 4;
      return 0;
    case 4:
      if (GetCdReadState() != 0) return 0;
      l.state = 5;
      return 0;
    case 5: {
      const int r = StepSoundBankLoad();
      if (r == -1) return 0;
      // -1 means still busy; any other nonzero result restarts the whole load from 0, including
      // the wait for the music.
      l.state = r == 0 ? 6 : 0;
      return 0;
    }
    case 6: {
      const int r = CheckSoundBankLoaded();
      // Here 1 is the busy value and 0 is success; anything else starts over.
      if (r == 1) return 0;
      l.state = r == 0 ? 7 : 0;
      return 0;
    }
    default:
      return 1;
  }
}
