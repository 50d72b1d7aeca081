/*
 * Holds the live system record, converts it to and from its stored bytes and answers questions
 * about options and unlocks. A load reads the file into a staging record, checks its size and
 * version tag, and only then replaces the live record; out-of-range options are repaired and the
 * settings passed to the modules that use them. A failed load keeps what the live record already
 * holds, so SetSystemDataDefaults belongs before LoadSystemData. Unlock words keep the earned
 * flags in the low 16 bits and those not yet shown in the high 16.
 */
#include "runtime/saves/system_data.h"

#include <bit>
#include <cstring>

#include "pc_psx/sound_effects.h"
#include "platform/le_bytes.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/song_queries.h"
#include "workout/key_profiles.h"
#include "workout/ranking_options.h"
#include "workout/workout_diary.h"

// The stored form is the record's own bytes on a little-endian host: option reads by file
// offset take them straight from the live record.
static_assert(std::endian::native == std::endian::little);
// The copies between the diary and the record's diaryHead move kDiaryHeadSize bytes, which would
// run past a smaller struct.
static_assert(sizeof(WorkoutDiary) >= kDiaryHeadSize);

namespace {

SystemData liveRecord;

constexpr int kUnlockExtra10 = 10;
constexpr int kUnlockExtra16 = 16;
// Fifteen songs make three courses of five stages. A stage entry takes 38 bytes and begins with
// its song id.
constexpr int kCourseSongs = 15;
constexpr int kCourseStageSize = 38;
constexpr int kCourseStages = 5;

// The checked option bytes, in the order the load repairs them.
struct OptionRange {
  uint8_t option;
  int8_t low;
  int8_t high;
  // Set when the stored byte is a signed number: 0xF8 then reads as -8 and not as 248.
  bool isSigned;
};
// Bounds are inclusive. Options missing here keep whatever the file held; the ranking switches and
// the profile numbers are among them, and ApplyLoadedSystemData limits those as it uses them.
constexpr OptionRange kOptionRanges[] = {
    {kOptSoundOutput, 0, 1, false},
    {kOptVoice, 0, 2, false},
    {kOptTiming, -8, 8, true},
    {kOptButtonLayout, 0, 3, false},
    {kOptShoulderLayout, 0, 2, false},
    {kOptDancePlay1, 0, 1, false},
    {kOptDancePlay2, 0, 1, false},
    {kOptVibration, 0, 3, false},
    {kOptVibration2, 0, 1, false},
    {kOptAutoSave, 0, 1, false},
    {kOptEditUse, 0, 1, false},
    {kOptGameLevel, 0, 7, false},
    {kOptNumberOfStages, 0, 4, false},
    {kOptNonstopLength, 1, 4, false},
    {kOptSelectTimer, 0, 1, false},
    {kOptOverDuringSong, 0, 1, false},
    {kOptEventMode, 0, 1, false},
    {kOptEndingFlag, 0, 1, false},
    {24, 0, 1, false},
    {kOptBgEffects, 0, 1, false},
    {kOptBgBrightness, 0, 15, false},
    {kOptDangerDisplay, 0, 2, false},
    {kOptStepMarkColors, 0, 1, false},
    {kOptCharacterDisplay, 0, 1, false},
    {kOptCalorieCounting, 0, 1, false},
    {kOptCalorieDisplay, 0, 1, false},
    {kOptTimeStageDisplay, 0, 2, false},
};

uint8_t AtMostOne(uint8_t v) {
  return v > 1 ? 1 : v;
}

// A profile byte as the profile selectors take it: -1..4, anything else -1.
int32_t ProfileNumber(uint8_t v) {
  const int n = static_cast<int8_t>(v);
  return n >= -1 && n <= 4 ? n : -1;
}

void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The order of the reads is the stored layout and must match WriteSongRecord. The padding byte is
// kept so that a record read and written again gives the same 92 bytes.
void ReadSongRecord(LeReader& r, SongHighScoreRecord& s) {
  for (uint32_t& v : s.score) v = r.U32();
  s.playCount = r.U32();
  s.songId = r.U16();
  for (uint16_t& v : s.maxCombo) v = r.U16();
  for (uint16_t& v : s.judgedRows) v = r.U16();
  r.Bytes(s.grade, sizeof s.grade);
  s.padding = r.U8();
  s.songKey = r.I32();
}

void WriteSongRecord(LeWriter& w, const SongHighScoreRecord& s) {
  for (uint32_t v : s.score) w.U32(v);
  w.U32(s.playCount);
  w.U16(s.songId);
  for (uint16_t v : s.maxCombo) w.U16(v);
  for (uint16_t v : s.judgedRows) w.U16(v);
  w.Bytes(s.grade, sizeof s.grade);
  w.U8(s.padding);
  w.I32(s.songKey);
}

// A missing song counts as locked here, while IsSongUnlockedById treats an unknown id as unlocked;
// hence the null check before it.
bool IsSongSlotUnlocked(const SongRecord* song) {
  return song != nullptr && IsSongUnlockedById(song->id);
}

}  // namespace

SystemData* LiveSystemData = &liveRecord;
SystemData SystemDataBackup;

const uint8_t kSystemDataVersionTag[kVersionTagSize] = {
    0x01, 0x02, 0x01, 0x0B, 0x01, 0x00, 0x0A, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};

// Option defaults; 112, 124 and 134 hold values no reader uses.
const uint8_t kDefaultOptionBytes[kOptionByteCount] = {
    0,   1, 0, 0, 0, 0,  1,  1, 0, 0, 0, 0, 1,  0, 0, 0,  // 80..95
    3,   2, 2, 4, 0, 0,  0,  0, 0, 0, 0, 0, 0,  0, 0, 0,  // 96..111
    247, 0, 0, 0, 0, 11, 2,  0, 1, 0, 0, 0, 31, 0, 0, 0,  // 112..127
    0,   1, 1, 0, 0, 0,  23, 0, 1, 1, 0, 0, 0,  0, 0, 0,  // 128..143
};

bool SongHighScoreFromBytes(const uint8_t* bytes, size_t size, SongHighScoreRecord& out) {
  out = SongHighScoreRecord{};
  if (bytes == nullptr || size < kSongHighScoreRecordSize) return false;
  // The reader is limited to 92 bytes, so extra input is ignored.
  LeReader r(bytes, kSongHighScoreRecordSize);
  ReadSongRecord(r, out);
  return r.Ok();
}

bool SongHighScoreToBytes(const SongHighScoreRecord& in, uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kSongHighScoreRecordSize) return false;
  LeWriter w(bytes, kSongHighScoreRecordSize);
  WriteSongRecord(w, in);
  return w.Ok();
}

bool SystemDataFromBytes(const uint8_t* bytes, size_t size, SystemData& out) {
  if (bytes == nullptr || size != kSystemDataSize) return false;
  LeReader r(bytes, size);
  // Fields are read into a local record, so a failure leaves out untouched, unlike
  // SongHighScoreFromBytes, which zeroes it.
  SystemData d;
  r.Bytes(d.versionTag, sizeof d.versionTag);
  d.unlockedSongMask = r.U32();
  d.specialUnlocks = r.U16();
  d.specialUnlocksUnseen = r.U8();
  d.spare23 = r.U8();
  d.challengeFlag = r.U8();
  r.Bytes(d.zero25, sizeof d.zero25);
  d.songsPlayed = r.U32();
  d.loadCount = r.U32();
  r.Bytes(d.zero72, sizeof d.zero72);
  r.Bytes(d.options, sizeof d.options);
  for (SongHighScoreRecord& s : d.songRecords) ReadSongRecord(r, s);
  r.Bytes(d.lessonProgress, sizeof d.lessonProgress);
  for (uint32_t& w : d.unlockWords) w = r.U32();
  r.Bytes(d.courses, sizeof d.courses);
  r.Bytes(d.challengeProgress, sizeof d.challengeProgress);
  r.Bytes(d.diaryHead, sizeof d.diaryHead);
  d.endlessBest.bestStage = r.I16();
  for (int16_t& g : d.endlessBest.bestTotal) g = r.I16();
  r.Bytes(d.zero13740, sizeof d.zero13740);
  // The position check catches a list of reads that no longer adds up to the stored size, for
  // example after a field is added on one side only.
  if (!r.Ok() || r.Position() != kSystemDataSize) return false;
  out = d;
  return true;
}

// The writes must keep the same order as the reads in SystemDataFromBytes. A larger buffer is
// accepted, and only the first kSystemDataSize bytes are written.
bool SystemDataToBytes(const SystemData& d, uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kSystemDataSize) return false;
  LeWriter w(bytes, kSystemDataSize);
  w.Bytes(d.versionTag, sizeof d.versionTag);
  w.U32(d.unlockedSongMask);
  w.U16(d.specialUnlocks);
  w.U8(d.specialUnlocksUnseen);
  w.U8(d.spare23);
  w.U8(d.challengeFlag);
  w.Bytes(d.zero25, sizeof d.zero25);
  w.U32(d.songsPlayed);
  w.U32(d.loadCount);
  w.Bytes(d.zero72, sizeof d.zero72);
  w.Bytes(d.options, sizeof d.options);
  for (const SongHighScoreRecord& s : d.songRecords) WriteSongRecord(w, s);
  w.Bytes(d.lessonProgress, sizeof d.lessonProgress);
  for (uint32_t v : d.unlockWords) w.U32(v);
  w.Bytes(d.courses, sizeof d.courses);
  w.Bytes(d.challengeProgress, sizeof d.challengeProgress);
  w.Bytes(d.diaryHead, sizeof d.diaryHead);
  w.I16(d.endlessBest.bestStage);
  for (int16_t g : d.endlessBest.bestTotal) w.I16(g);
  w.Bytes(d.zero13740, sizeof d.zero13740);
  return w.Ok() && w.Position() == kSystemDataSize;
}

uint8_t SystemDataByte(int offset) {
  if (offset < 0 || offset >= static_cast<int>(kSystemDataSize)) return 0;
  return reinterpret_cast<const uint8_t*>(LiveSystemData)[offset];
}

uint8_t GetOptionByte(int option) {
  return option >= 0 && option < kOptionByteCount ? LiveSystemData->options[option] : 0;
}

void SetOptionByte(int option, uint8_t value) {
  if (option >= 0 && option < kOptionByteCount) LiveSystemData->options[option] = value;
}

// Checks only tag byte 0 and the 16-bit number in bytes 6 and 7, low byte first: 0x0A, 0x00 gives
// 10. Other tag bytes may differ and the record still passes.
int IsSystemDataValid(const SystemData* record) {
  if (record == nullptr) return 0;
  const uint16_t version =
      static_cast<uint16_t>(record->versionTag[6] | record->versionTag[7] << 8);
  return record->versionTag[0] == 1 && version == 10 ? 1 : 0;
}

void SnapshotSystemData() {
  SystemDataBackup = *LiveSystemData;
}

// Compares the whole record byte by byte. A change in LiveWorkoutDiary does not show here until it
// has been copied into diaryHead.
int SystemDataChanged() {
  return std::memcmp(LiveSystemData, &SystemDataBackup, kSystemDataSize) != 0 ? 1 : 0;
}

void CopyWords(const void* source, void* destination, int size) {
  // Exactly `size` bytes: a size that is not a whole number of words must not copy past it.
  if (size <= 0 || source == nullptr || destination == nullptr) return;
  std::memmove(destination, source, static_cast<size_t>(size));
}

int GetGameLevel() {
  return GetOptionByte(kOptGameLevel) + 1;
}
// The stored byte is inverted: 0 means on.
int IsOverDuringSongOn() {
  return GetOptionByte(kOptOverDuringSong) == 0 ? 1 : 0;
}
// Reads the option bytes that follow kOptNumberOfStages, with position 0 being that option itself.
// The stored value is one less than the result, and an offset outside the record gives 0 + 1 = 1.
int GetStageOption(int position) {
  return SystemDataByte(kOptionAreaOffset + kOptNumberOfStages + position) + 1;
}
int GetNonstopStageCount() {
  return GetOptionByte(kOptNonstopLength) + 1;
}
// Takes the stored value and not the count: after storing 4, GetNonstopStageCount returns 5. The
// range 1 to 4 is not checked here, only when a record is loaded.
void SetNonstopStageOption(int value) {
  SetOptionByte(kOptNonstopLength, static_cast<uint8_t>(value));
}
int IsEventMode() {
  return GetOptionByte(kOptEventMode) == 1 ? 1 : 0;
}
int IsEndingFlagSet() {
  return GetOptionByte(kOptEndingFlag) == 1 ? 1 : 0;
}
int IsSelectTimerOff() {
  return GetOptionByte(kOptSelectTimer) == 0 ? 1 : 0;
}
int GetCharacterDisplayOption() {
  return GetOptionByte(kOptCharacterDisplay);
}
void SetOptionByte23(int flag) {
  SetOptionByte(kOptEndingFlag, flag != 0 ? 1 : 0);
}
EndlessBestRecord* GetSaveRecordsArea() {
  return &LiveSystemData->endlessBest;
}
// Reads bytes 68 and 69, low byte first, so a record that is not null must have at least 70 bytes.
int GetEntryWord68(const uint8_t* record) {
  return record != nullptr ? (record[68] | record[69] << 8) : 0;
}

uint32_t MergeUnlockFlags(uint32_t* word, uint32_t bits) {
  if (word == nullptr) return 0;
  bits &= 0xFFFFu;
  const uint32_t old = *word;
  // With a word of 0x00010001 and bits 0x0007, earned is 0x0006. Its lowest flag, 0x0002, goes to
  // the high half, so the word becomes 0x00030007. The return value is still 0x0006, all the newly
  // earned flags.
  const uint32_t earned = bits & ~(old & 0xFFFFu);
  // Only the lowest newly earned flag is marked as not yet shown.
  const uint32_t unseen = earned != 0 ? (earned & (0u - earned)) << 16 : 0;
  *word = (old & 0xFFFF0000u) | unseen | ((old | bits) & 0xFFFFu);
  return earned;
}

uint32_t SetUnlockFlags(int index, uint32_t bits) {
  // An index out of range changes nothing and comes back as the result, so the result is a set of
  // flags only for a valid index.
  if (index < 0 || index >= kUnlockWordCount) return static_cast<uint32_t>(index);
  return MergeUnlockFlags(&LiveSystemData->unlockWords[index], bits);
}

void GetUnlockFlags(int index, uint32_t* out) {
  if (index < 0 || index >= kUnlockWordCount || out == nullptr) return;
  *out = LiveSystemData->unlockWords[index] & 0xFFFFu;
}

bool HasNewUnlocks() {
  for (uint32_t w : LiveSystemData->unlockWords) {
    if ((w & 0xFFFF0000u) != 0) return true;
  }
  return false;
}

uint32_t ReadUnlockedSongMask() {
  return LiveSystemData->unlockedSongMask;
}
void WriteUnlockedSongMask(uint32_t value) {
  LiveSystemData->unlockedSongMask = value;
}

// The test of specialUnlocks makes each grant happen once, so a repeated call does not mark the
// unlock as unseen again. Number 10 uses bit 0 and fills unlock word 3; number 16 uses bit 1 and
// fills word 2.
void GrantUnlock(int n) {
  SystemData& d = *LiveSystemData;
  if (n == kUnlockExtra10 && (d.specialUnlocks & 1u) == 0) {
    d.specialUnlocks |= 1u;
    d.specialUnlocksUnseen |= 1u;
    SetUnlockFlags(3, 0xFFFF);
  } else if (n == kUnlockExtra16 && (d.specialUnlocks & 2u) == 0) {
    d.specialUnlocks |= 2u;
    d.specialUnlocksUnseen |= 2u;
    SetUnlockFlags(2, 0xFFFF);
  }
}

// Tells whether an unlock is still to be shown, not whether it is held: after ClearUnlockBit this
// is false while specialUnlocks keeps its bit. Number 13 asks about the unlock words, which
// ClearUnlockBit does not touch.
bool TestUnlockBit(int n) {
  const uint8_t unseen = LiveSystemData->specialUnlocksUnseen;
  if (n == kUnlockExtra10) return (unseen & 1u) != 0;
  if (n == kUnlockExtra16) return (unseen & 2u) != 0;
  if (n == 13) return HasNewUnlocks();
  return false;
}

void ClearUnlockBit(int n) {
  if (n == kUnlockExtra10) LiveSystemData->specialUnlocksUnseen &= ~1u;
  if (n == kUnlockExtra16) LiveSystemData->specialUnlocksUnseen &= ~2u;
}

bool IsSongUnlockedById(int id) {
  const SongRecord* song = FindSongById(id);
  return song == nullptr || IsSongLocked(song) != 1;
}

// Can be called with the same count again, because GrantUnlock ignores what is already held. A
// count of 10 grants number 16, and a count of 100 grants both.
void CheckPlayCountUnlocks(uint32_t count) {
  UnlockSongsByPlayCount(count);
  if (count >= 100) GrantUnlock(kUnlockExtra10);
  if (count >= 10) GrantUnlock(kUnlockExtra16);
}

void SetSystemDataDefaults() {
  SetUnlockedSongMaskWord(&LiveSystemData->unlockedSongMask);
  SystemData& d = *LiveSystemData;
  std::memset(&d, 0, sizeof d);
  std::memcpy(d.versionTag, kSystemDataVersionTag, sizeof d.versionTag);
  SetUnlockFlags(0, 0xFFFF);
  // On the zeroed word the call above leaves 0x0001FFFF. Dropping the high half keeps the flags
  // earned but not new, so HasNewUnlocks is false for a fresh record.
  d.unlockWords[0] &= 0xFFFFu;
  std::memcpy(d.options, kDefaultOptionBytes, sizeof d.options);
  for (int a = 0; a < kSystemSongRecordCount; ++a) {
    // Slots whose song is locked or missing get id 0xFFFF.
    d.songRecords[a].songId = IsSongSlotUnlocked(GetSongByIndex(a)) ? 0 : 0xFFFF;
  }
  // The first fifteen unlocked songs, in song-table order, fill the three courses.
  int c = 0;
  // i walks the song table while c counts the songs placed. If the table ends before fifteen are
  // found, the remaining stage entries stay zero.
  for (int i = 0; c < kCourseSongs && i <= 255; ++i) {
    const SongRecord* song = GetSongByIndex(i);
    if (song == nullptr) break;
    if (!IsSongSlotUnlocked(song)) continue;
    // For c = 7 this is course 1, stage 2, at byte 2 * 38 = 76.
    PutU16(&d.courses[c / kCourseStages][(c % kCourseStages) * kCourseStageSize], song->id);
    ++c;
  }
  InitWorkoutDiary(&LiveWorkoutDiary);
  // The record carries the new diary's head, so a load that keeps these defaults hands the
  // same diary back instead of a zeroed one (no goals, no body weight).
  std::memcpy(d.diaryHead, &LiveWorkoutDiary, kDiaryHeadSize);
}

void RepairOptionBytes(SystemData& record) {
  for (const OptionRange& range : kOptionRanges) {
    uint8_t& byte = record.options[range.option];
    const int value = range.isSigned ? static_cast<int8_t>(byte) : byte;
    // A bad value becomes the default and not the nearest bound: a timing byte of 0xF8 (-8) is
    // kept, but 0xF7 (-9) is replaced.
    if (value < range.low || value > range.high) byte = kDefaultOptionBytes[range.option];
  }
}

// Passes the record's settings to the modules that work with them. LoadSystemData calls it even
// when no file was taken, so the values already in the live record are applied then.
void ApplyLoadedSystemData() {
  const SystemData& d = *LiveSystemData;
  SetRankingHtmlEnabled(AtMostOne(d.options[kOptRankingHtml]));
  SetOpenRankingOnExit(AtMostOne(d.options[kOptOpenRankingOnExit]));
  SelectJoyProfile(ProfileNumber(d.options[kOptJoyProfile]));
  SelectKeyProfile(ProfileNumber(d.options[kOptKeyProfile]));
  PlaySoundEffect(d.options[kOptSoundOutput] == 1 ? kSoundControlOutputOn : kSoundControlOutputOff);
  ApplySoundEffectSetOption();
  std::memcpy(&LiveWorkoutDiary, d.diaryHead, kDiaryHeadSize);
}

int ReadStagedSystemData(SystemData& staged) {
  // Static, so the function must not run twice at the same time.
  static uint8_t bytes[kSystemDataSize];
  if (ReadSystemDataFile(bytes, sizeof bytes) != 1) return kStagedUnreadable;
  // staged may already be filled when the tag check fails, so callers must use it only after
  // kStagedTaken.
  if (!SystemDataFromBytes(bytes, sizeof bytes, staged) || IsSystemDataValid(&staged) != 1) {
    return kStagedInvalid;
  }
  return kStagedTaken;
}

// Unlike LoadSystemData, this takes no snapshot and applies only the diary, so SystemDataChanged
// keeps comparing with the earlier backup.
void TakeSystemData(const SystemData& staged) {
  *LiveSystemData = staged;
  RepairOptionBytes(*LiveSystemData);
  std::memcpy(&LiveWorkoutDiary, LiveSystemData->diaryHead, kDiaryHeadSize);
}

void LoadSystemData() {
  // Read into a staging record: only a whole record with a valid tag replaces the live one.
  static SystemData staged;
  const bool taken = ReadStagedSystemData(staged) == kStagedTaken;
  if (taken) *LiveSystemData = staged;
  RepairOptionBytes(*LiveSystemData);
  // Taken after the repair, so repaired option bytes do not count as a change.
  if (taken) SnapshotSystemData();
  ApplyLoadedSystemData();
}

void MapPadButtons(const uint32_t rawHeld[2], uint32_t mapped[2]) {
  // The three mappings (play variant, option layouts, plain) all pass a pad's held buttons to
  // its player; nothing fills the raw words on this platform.
  if (GetMainState()->inputSwitches[1] != 1) return;
  // Bits are added to what mapped already holds, so clearing it first is the caller's job.
  for (int p = 0; p < 2; ++p) mapped[p] |= rawHeld[p];
}

// Leaves a zeroed record and not the defaults: its tag fails IsSystemDataValid until
// SetSystemDataDefaults or a load fills it. The backup is zeroed as well, so SystemDataChanged
// returns 0.
void ResetSystemData() {
  LiveSystemData = &liveRecord;
  std::memset(&liveRecord, 0, sizeof liveRecord);
  std::memset(&SystemDataBackup, 0, sizeof SystemDataBackup);
  SetUnlockedSongMaskWord(&LiveSystemData->unlockedSongMask);
}
