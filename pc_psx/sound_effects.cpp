/*
 * Turns sound numbers into playing sounds, with loading split into steps that the caller repeats,
 * so that a read can finish between calls. Bank loads fill the effect slots, from which
 * PlaySoundEffect plays at once; a voice number only queues a request, and StepVoiceRequest later
 * loads that clip and plays it. Both kinds of load use the one soundLoader and its buffer, so one
 * has to reach Done before the other starts.
 */
#include "pc_psx/sound_effects.h"

#include <new>

#include "pc_psx/archive_reads.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/sound_tables.h"
#include "vrgl/audio.h"

SoundLoaderState soundLoader;
VoiceState voiceState;

namespace {

constexpr int kLowSlots = kEffectLowLast - kEffectLowFirst + 1;
constexpr int kHighSlots = kEffectHighLast - kEffectHighFirst + 1;
SingleSound* lowSlots[kLowSlots];
SingleSound* highSlots[kHighSlots];

// The slot's address is returned so that the bank loader can store into it; ids between the two
// ranges, such as 900, have no slot.
SingleSound** SlotOf(int id) {
  if (id >= kEffectLowFirst && id <= kEffectLowLast) return &lowSlots[id - kEffectLowFirst];
  if (id >= kEffectHighFirst && id <= kEffectHighLast) return &highSlots[id - kEffectHighFirst];
  return nullptr;
}

bool WithAudio() {
  return vrgl_audio.IsReady();
}

// Slots and the voice sound point into the audio object's sound list; after the audio has been
// released (or made again) an old pointer is not followed.
SingleSound* Live(SingleSound* s) {
  const SingleSound* list = vrgl_audio.soundList;
  if (s == nullptr || list == nullptr || s < list || s >= list + VRGL_audio::kSoundCount) {
    return nullptr;
  }
  return s;
}

// Mute list A: 773, 774, 1040 and the voices 1280..1326 but 1281 and 1324.
bool InListA(int n) {
  return n == 773 || n == 774 || n == 1040 || (n >= 1280 && n <= 1326 && n != 1281 && n != 1324);
}

// Mute list B: 773, 774, 1040, 1282, 1286, 1307..1312.
bool InListB(int n) {
  return n == 773 || n == 774 || n == 1040 || n == 1282 || n == 1286 || (n >= 1307 && n <= 1312);
}

bool Muted(int n) {
  int filter = musicStreamState.effectFilter;
  return (filter == kEffectFilterA && InListA(n)) || (filter == kEffectFilterB && InListB(n));
}

void FreeLoaderBuffer() {
  delete[] soundLoader.readBuffer;
  soundLoader.readBuffer = nullptr;
}

// Reads a data.bin entry whole into a new loader buffer; false for an empty entry or no memory.
bool ReadEntry(int entry) {
  // The old buffer goes first, so a false return leaves none behind. After true the read may still
  // be running: the buffer has to stay until DataBinReader is idle or failed.
  FreeLoaderBuffer();
  uint32_t size = entry >= 0 ? DataBinReader.entrySize(entry) : 0;
  soundLoader.entrySize = size;
  if (size == 0) return false;
  soundLoader.readBuffer = new (std::nothrow) uint8_t[size];
  if (soundLoader.readBuffer == nullptr) return false;
  DataBinReader.read(entry, soundLoader.readBuffer);
  return true;
}

SingleSound* MakeSound() {
  SingleSound* s =
      CreateSingleSound(soundLoader.currentEntry, soundLoader.readBuffer, soundLoader.entrySize, 0);
  if (s != nullptr && s->buffer != nullptr) s->buffer->SetVolume(kSoundVolume);
  return s;
}

}  // namespace

SingleSound* EffectSlot(int id) {
  SingleSound** slot = SlotOf(id);
  return slot != nullptr ? Live(*slot) : nullptr;
}

void ResetSoundEffects() {
  FreeLoaderBuffer();
  soundLoader = SoundLoaderState{};
  voiceState = VoiceState{};
  for (SingleSound*& s : lowSlots) s = nullptr;
  for (SingleSound*& s : highSlots) s = nullptr;
}

void PlaySound(int number) {
  if (Muted(number)) return;
  if (number < kFirstVoiceSound) {
    PlaySoundEffect(number);
  } else {
    // Number 1280 becomes clip 24 and 1326 clip 70, the last in the table; RequestVoice refuses
    // 1327 and up.
    RequestVoice(number - 1256);
  }
}

int PlaySoundEffect(int number) {
  int id = static_cast<uint16_t>(number);
  if (!WithAudio() || id == 0) return 0;
  // Filter numbers are handled before the mute and entry checks, which would drop them because
  // they have no entry.
  if (id >= kEffectFilterNone && id <= kEffectFilterB) {
    musicStreamState.effectFilter = id;
    return 0;
  }
  if (Muted(id) || EffectEntry(id) < 0) return 0;
  SingleSound* s = EffectSlot(id);
  if (s == nullptr) return 0;
  // A repeated effect restarts from its beginning.
  s->Stop();
  s->Play(static_cast<DWORD>(voiceState.priorityCounter));
  ++voiceState.priorityCounter;
  return 0;
}

int RequestVoice(int clip) {
  // A clip outside the table cannot be loaded: the request is not queued.
  if (!WithAudio() || clip < 0 || clip >= kVoiceClipCount) return 0;
  musicStreamState.voiceRequest = 1;
  musicStreamState.voiceClip = clip;
  return clip;
}

int PlayVoiceClip() {
  SingleSound* s = Live(voiceState.voiceSound);
  // As a DWORD, -1 is the largest value, so a clip outranks the effects, which pass their running
  // count.
  if (s != nullptr) s->Play(static_cast<DWORD>(-1));
  return 0;
}

int OpenSoundBank(int bank) {
  soundLoader.bank = bank;
  soundLoader.recordIndex = 0;
  // Bank 0 means that no bank is to be loaded; so does a number outside the table.
  soundLoader.step =
      bank <= 0 || bank >= kSoundBankCount ? SoundLoadStep::Done : SoundLoadStep::Read;
  return bank;
}

// Returns -1 while there is more to do and 0 once done. Read runs on into Create in the same call,
// so a record whose data is ready at once takes one call.
int StepSoundBankLoad() {
  SoundLoaderState& l = soundLoader;
  if (!WithAudio()) {
    FreeLoaderBuffer();
    l.step = SoundLoadStep::Done;
    return 0;
  }
  if (l.step == SoundLoadStep::Read) {
    if (l.bank <= 0 || l.bank >= kSoundBankCount || l.recordIndex >= SoundBankTable[l.bank].count) {
      l.step = SoundLoadStep::Done;
      return -1;
    }
    int id = SoundBankTable[l.bank].records[l.recordIndex].id;
    int entry = EffectEntry(id);
    if (entry < 0) {
      ++l.recordIndex;
      return -1;
    }
    l.currentEntry = entry;
    if (!ReadEntry(entry)) {
      // An empty entry or lack of memory ends the whole bank, whereas a failed read below costs
      // only its own id.
      l.step = SoundLoadStep::Done;
      return -1;
    }
    l.step = SoundLoadStep::Create;
  }
  if (l.step == SoundLoadStep::Create) {
    if (DataBinReader.isFailed()) {
      // The id is skipped.
    } else if (DataBinReader.isIdle()) {
      int id = SoundBankTable[l.bank].records[l.recordIndex].id;
      SingleSound** slot = SlotOf(id);
      SingleSound* s = MakeSound();
      if (slot != nullptr) *slot = s;
    } else {
      return -1;
    }
    ++l.recordIndex;
    l.step = SoundLoadStep::Read;
    FreeLoaderBuffer();
    return -1;
  }
  FreeLoaderBuffer();
  return 0;
}

int CheckSoundBankLoaded() {
  return soundLoader.step == SoundLoadStep::Done ? 0 : -1;
}

// Compares the number only; OpenSoundBank sets it before anything is loaded, so
// CheckSoundBankLoaded is needed too.
int CheckSoundBankCurrent(int bank) {
  return soundLoader.bank == bank ? 0 : -1;
}

void SelectVoice(int clip) {
  if (!WithAudio()) return;
  // A clip outside the table leaves -1 here, which ReadEntry refuses, so the load ends without a
  // sound.
  int entry = -1;
  if (clip >= 0 && clip < kVoiceClipCount) {
    entry = VoiceClipEntries[clip];
    if (entry == -1) entry = kDefaultVoiceClipEntry;
  }
  soundLoader.currentEntry = entry;
  soundLoader.step = SoundLoadStep::Read;
}

// Unlike the bank loader, each step takes its own call: with ready data the first call reads, the
// second creates and the third returns 1.
int VoiceService() {
  SoundLoaderState& l = soundLoader;
  if (!WithAudio()) return 1;
  switch (l.step) {
    case SoundLoadStep::Read:
      if (Live(voiceState.voiceSound) != nullptr) voiceState.voiceSound->Release();
      voiceState.voiceSound = nullptr;
      l.step = ReadEntry(l.currentEntry) ? SoundLoadStep::Create : SoundLoadStep::Done;
      return 0;
    case SoundLoadStep::Create:
      if (DataBinReader.isFailed()) {
        l.step = SoundLoadStep::Done;
      } else if (DataBinReader.isIdle()) {
        voiceState.voiceSound = MakeSound();
        l.step = SoundLoadStep::Done;
      }
      return 0;
    case SoundLoadStep::Done:
      break;
  }
  FreeLoaderBuffer();
  return 1;
}

// The caller's step starts at 0, and the clip is looked at only then; at 2, further calls return 1
// without touching the loader.
int RunVoiceClipLoad(int32_t& step, int clip) {
  if (!WithAudio()) return 1;
  if (step == 0) {
    SelectVoice(clip);
    step = 1;
  }
  if (step == 1) {
    if (VoiceService() != 1) return 0;
    step = 2;
  }
  return 1;
}

bool StepVoiceRequest() {
  switch (voiceState.requestStep) {
    case 0:
      voiceState.loadStep = 0;
      voiceState.requestStep = 1;
      return false;
    case 1:
      if (RunVoiceClipLoad(voiceState.loadStep, musicStreamState.voiceClip) == 1) {
        voiceState.requestStep = 2;
      }
      return false;
    default:
      // Also reached when the load failed: the voice sound is then null, nothing plays, and the
      // request still ends.
      PlayVoiceClip();
      voiceState.requestStep = 0;
      return true;
  }
}
