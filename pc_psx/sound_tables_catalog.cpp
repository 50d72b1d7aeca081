/*
 * Holds the tables that lead from sound numbers to data.bin entries, filled by constexpr functions
 * so that they are ready before any run-time initialization. Banks list effect ids, not entries;
 * EffectEntry turns an id into its entry, with -1 for an id that has none.
 */
#include <array>

#include "pc_psx/sound_tables.h"

const std::array<int16_t, kMusicTrackCount> MusicTrackEntries = {-1,   1009, -1,   1012, 1011,
                                                                 1015, 1014, 1010, 1013};

namespace {

// Effects of ids 769..814 sit in entries 1016..1061 in id order (id 802 has none); ids
// 1024..1034 in 1062..1072 and ids 1035..1049 in 1144..1158, around the voice clips.
constexpr std::array<int16_t, kEffectLowLast + 1> MakeLow() {
  std::array<int16_t, kEffectLowLast + 1> t{};
  for (int id = 0; id <= kEffectLowLast; ++id) {
    // The index is the id itself, so 0..768 need -1 too. Id 802 still uses up its number: 801 gets
    // 1048 and 803 gets 1050.
    t[id] = id < kEffectLowFirst || id == 802 ? int16_t{-1}
                                              : static_cast<int16_t>(1016 + id - kEffectLowFirst);
  }
  return t;
}

constexpr std::array<int16_t, kEffectHighLast - kEffectHighFirst + 1> MakeHigh() {
  std::array<int16_t, kEffectHighLast - kEffectHighFirst + 1> t{};
  for (int id = kEffectHighFirst; id <= kEffectHighLast; ++id) {
    // Entries 1073..1143 belong to the 71 voice clips, so id 1034 gets 1072 and id 1035 jumps to
    // 1144.
    t[id - kEffectHighFirst] =
        static_cast<int16_t>(id <= 1034 ? 1062 + id - 1024 : 1144 + id - 1035);
  }
  return t;
}

constexpr std::array<int16_t, kVoiceClipCount> MakeVoices() {
  std::array<int16_t, kVoiceClipCount> t{};
  for (int c = 0; c < kVoiceClipCount; ++c) t[c] = static_cast<int16_t>(1073 + c);
  return t;
}

constexpr SoundBankRecord R(uint16_t id) {
  return SoundBankRecord{id, {0, 0, 0, 0}};
}

constexpr SoundBankRecord kBank0[] = {R(768)};
constexpr std::array<SoundBankRecord, 43> MakeBank1() {
  std::array<SoundBankRecord, 43> b{};
  int n = 0;
  // These 39 ids and the four below fill the 43 records exactly; a record left over would hold id
  // 0.
  for (int id = 769; id <= 807; ++id) b[n++] = R(static_cast<uint16_t>(id));
  b[n++] = R(813);
  b[n++] = R(1033);
  b[n++] = R(1039);
  b[n++] = R(1040);
  return b;
}
constexpr std::array<SoundBankRecord, 24> MakeBank2() {
  std::array<SoundBankRecord, 24> b{};
  int n = 0;
  for (int id = 1024; id <= 1049; ++id) {
    // Bank 1 already has these three: 26 ids less 3, plus id 814, give the 24 records.
    if (id != 1033 && id != 1039 && id != 1040) b[n++] = R(static_cast<uint16_t>(id));
  }
  b[n++] = R(814);
  return b;
}
// SoundBankTable keeps pointers into these arrays, so they need static storage.
constexpr auto kBank1 = MakeBank1();
constexpr auto kBank2 = MakeBank2();
// Id 0 has no entry, so a load of bank 3 or 4 skips its one record and ends.
constexpr SoundBankRecord kBank3[] = {R(0)};
constexpr SoundBankRecord kBank4[] = {R(0)};

}  // namespace

const std::array<int16_t, kEffectLowLast + 1> EffectEntriesLow = MakeLow();
const std::array<int16_t, kEffectHighLast - kEffectHighFirst + 1> EffectEntriesHigh = MakeHigh();
const std::array<int16_t, kVoiceClipCount> VoiceClipEntries = MakeVoices();

const std::array<SoundBank, kSoundBankCount> SoundBankTable = {{
    {kBank0, 1},
    {kBank1.data(), static_cast<int16_t>(kBank1.size())},
    {kBank2.data(), static_cast<int16_t>(kBank2.size())},
    {kBank3, 1},
    {kBank4, 1},
}};

int EffectEntry(int id) {
  if (id >= kEffectLowFirst && id <= kEffectLowLast) return EffectEntriesLow[id];
  if (id >= kEffectHighFirst && id <= kEffectHighLast)
    return EffectEntriesHigh[id - kEffectHighFirst];
  return -1;
}
