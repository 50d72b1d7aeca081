// The menus' cursor, decide and cancel sounds, the sound-effect set chosen by the VOICE option,
// and the small resumable loader of the sound bank an overlay asks for.
#pragma once

#include <cstdint>

void PlayMenuSound794();  // cursor moved between Yes and No
void PlayMenuSound780();  // Yes confirmed
void PlayMenuSound792();  // No or cancel
void PlayMenuSound795();
void PlayMenuSound793();  // after a menu cursor move
void PlayMenuSound796();
void PlaySoundControl257();  // sound output mode 0
void PlaySoundControl258();  // sound output mode 1

// Set 1 mutes the booing, 2 nothing, any other value the voices.
void SelectSoundEffectSet(int set);
// Music fade-out over 6 frames, then sound 264.
void StopSoundsAndPlay264();
// 1 while the music stream plays.
int IsBgmPlaying();

// The overlay sound banks: kinds 3 and 4 have a bank, other kinds none.
const char* OverlayBankName(int kind);
void StartOverlayBankLoad(int kind, void* buffer);
// 1 when done, 0 while loading.
int StepOverlayBankLoad();

struct OverlayBankLoad {
  int32_t kind;
  void* buffer;
  int32_t state;  // 0..7, 7 done
};
extern OverlayBankLoad overlayBankLoad;
void ResetOverlayBankLoad();
