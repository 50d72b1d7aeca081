// Sounds by number, as the console's sound library took them: numbers below 1280 are sound
// effects, loaded ahead of time from data.bin by sound banks into platform single sounds and
// played at once; numbers from 1280 up are voice clips, loaded one at a time on request and
// played when loaded. Three reserved numbers select a mute filter that silences listed sounds.
// Everything plays at -300 hundredths of a decibel.
#pragma once

#include <cstdint>

class SingleSound;

constexpr int kEffectFilterNone = 272;
constexpr int kEffectFilterA = 273;
constexpr int kEffectFilterB = 274;
constexpr int kFirstVoiceSound = 1280;
constexpr int kSoundVolume = -300;

// Loader state, shared by bank loads and voice loads: only one of them runs at a time.
enum class SoundLoadStep : int32_t { Read = 0, Create = 1, Done = 2 };

struct SoundLoaderState {
  uint8_t* readBuffer = nullptr;
  int32_t bank = 0;
  SoundLoadStep step = SoundLoadStep::Read;
  uint32_t entrySize = 0;
  int32_t recordIndex = 0;
  int32_t currentEntry = 0;
};

struct VoiceState {
  SingleSound* voiceSound = nullptr;  // the loaded clip; replaced by each load
  int32_t requestStep = 0;            // the music service's voice request: 0, 1, 2
  int32_t loadStep = 0;               // the request's own voice-clip load: 0, 1, 2
  int32_t priorityCounter = 0;        // play priority of effects, counting up
};

extern SoundLoaderState soundLoader;
extern VoiceState voiceState;

// The single sound of an effect id, or null.
SingleSound* EffectSlot(int id);

// Back to the start state: the loader and voice state cleared, every effect slot empty (the
// sounds themselves belong to the platform's audio object).
void ResetSoundEffects();

void PlaySound(int number);
int PlaySoundEffect(int id);
int RequestVoice(int clip);
int PlayVoiceClip();
int OpenSoundBank(int bank);
int StepSoundBankLoad();
int CheckSoundBankLoaded();
int CheckSoundBankCurrent(int bank);
void SelectVoice(int clip);
int VoiceService();

// The voice-clip load that job 18..34 runs, for one clip: 1 when done (or without audio).
// The voice request drives its own copy of it through voiceState.loadStep.
int RunVoiceClipLoad(int32_t& step, int clip);

// One step of the voice request of the music service; true when the clip has been played.
bool StepVoiceRequest();
