// Small services the screens of the game flow share: byte-valued pad wrappers, the bounded
// delay loop, the record of the current music with the delayed song-preview request, the
// music fade counter, the fixed name tables, the dancer pick and the game's own generator.
#pragma once

#include <cstddef>
#include <cstdint>

struct SongRecord;

// Current music, preview delay, fade and the game's random seed.
struct FlowUtilState {
  int32_t currentMusic;     // track or entry last started; -1 known to have stopped
  int32_t previewDelay;     // frames
  int32_t fadeCounter;      // 0 no fade, else frames of the running fade-out from 1
  int32_t fadeMusic;        // music the fade belongs to; -1 none
  int32_t fadeDone;         // read by GetMusicFadeState; nothing sets it
  uint32_t randSeed;        // 0xA59C at start-up
  uint8_t alternateDancer;  // set by GetCharacterName(-1)
  int32_t fadeVolume;       // last volume of the fade (goes to no mixer)
};

extern FlowUtilState flowUtilState;

// Start-up values.
void ResetFlowUtilState();

uint8_t IsStartTriggered(int player);
uint8_t IsStartHeld(int player);
uint8_t IsLeftHeld(int player);
uint8_t IsRightHeld(int player);
uint8_t IsUpHeld(int player);
uint8_t IsDownHeld(int player);
uint8_t IsUpperLeftHeld(int player);
uint8_t IsUpperRightHeld(int player);

int PlayMusicTrack(int track);
int PlayMusicById(int entry);
int PlayPackSongMusic(const SongRecord* song);
int32_t GetCurrentMusic();
void ForgetStoppedMusic();
void RequestSongPreview(int track);
int StartMusicFadeOut();
int StopMusicFade();
int StepMusicFade();
int GetMusicFadeState();
int TakeMusicFadeDone();

const char* GetDifficultyName(int index);
const char* GetModifierName(int index, int sixPanels);
const char* GetStyleName(int index);
const char* GetSongGroupName(int index);
const char* GetCharacterName(int index);
const char* GetStageName(int stage);
int8_t PickCharacter(int slot, int variant);
int32_t GetCharacterScale(int character);

int WaitFrames(int count, int limit);
uint8_t GetPlayVariantFlag();
int ResetStageFlags();
void ApplySoundEffectSetOption();
// Appends behind the text in a buffer of `size` bytes, cutting what does not fit; always NUL-ends.
char* StrAppend(char* buffer, size_t size, const char* text);
int ContainsSubstring(const char* text, const char* pattern, int caseSensitive);
