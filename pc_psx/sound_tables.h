// The compiled-in sound tables: which data.bin entry holds each music track, sound effect and
// voice clip, and the sound banks that load effects ahead of time. The data kit links these
// tables and makes an entry of the right kind for each one: the music tracks are IMA ADPCM
// WAVE images (stereo, 44.1 kHz), effects and voice clips PCM WAVE images.
#pragma once

#include <array>
#include <cstdint>

// data.bin entry of each menu and system music track; -1 stands for 1009.
constexpr int kMusicTrackCount = 9;
extern const std::array<int16_t, kMusicTrackCount> MusicTrackEntries;
constexpr int16_t kDefaultMusicTrackEntry = 1009;

// Sound effects: ids 769..814 and 1024..1049. Entries by id (-1: none), one table for the ids
// below 1024 and one for the ids from 1024.
constexpr int kEffectLowFirst = 769;
constexpr int kEffectLowLast = 814;
constexpr int kEffectHighFirst = 1024;
constexpr int kEffectHighLast = 1049;
extern const std::array<int16_t, kEffectLowLast + 1> EffectEntriesLow;
extern const std::array<int16_t, kEffectHighLast - kEffectHighFirst + 1> EffectEntriesHigh;

// A sound-bank record: an effect id and four values this system does not read.
struct SoundBankRecord {
  uint16_t id;
  uint16_t unused[4];
};
static_assert(sizeof(SoundBankRecord) == 10);

struct SoundBank {
  const SoundBankRecord* records;
  int16_t count;
};
constexpr int kSoundBankCount = 5;
extern const std::array<SoundBank, kSoundBankCount> SoundBankTable;

// Voice clips 0..70 by data.bin entry; -1 stands for 1073.
constexpr int kVoiceClipCount = 71;
extern const std::array<int16_t, kVoiceClipCount> VoiceClipEntries;
constexpr int16_t kDefaultVoiceClipEntry = 1073;

// The data.bin entry of an effect id, or -1.
int EffectEntry(int id);
