// The system save record: every setting and all progress the game keeps between runs (option
// bytes, unlocks, per-song records, three nonstop courses, the workout diary's head and the
// endless best record). One live copy, reached through LiveSystemData, is read and changed in
// place by every screen; it is stored whole as "system.opt". This header holds the record and
// its small accessors only, so any module can include it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/saves/song_high_score_record.h"

constexpr size_t kSystemDataSize = 14268;
constexpr int kVersionTagSize = 16;
constexpr int kOptionByteCount = 64;
constexpr int kOptionAreaOffset = 80;  // option i is the byte at 80 + i
constexpr int kSystemSongRecordCount = 128;
constexpr int kUnlockWordCount = 32;
constexpr int kSavedCourseCount = 3;
constexpr int kSavedCourseSize = 190;
constexpr int kDiaryHeadSize = 1040;
constexpr int kEndlessBestGroups = 16;

// Option bytes by index (the byte at file offset 80 + index).
enum OptionByte : int {
  kOptSoundOutput = 0,
  kOptVoice = 1,
  kOptTiming = 2,  // signed
  kOptButtonLayout = 4,
  kOptShoulderLayout = 5,
  kOptDancePlay1 = 6,
  kOptDancePlay2 = 7,
  kOptVibration = 8,
  kOptVibration2 = 9,
  kOptAutoSave = 12,
  kOptEditUse = 13,
  kOptGameLevel = 16,
  kOptNumberOfStages = 17,
  kOptStageOption2 = 18,
  kOptNonstopLength = 19,  // stages - 1
  kOptSelectTimer = 20,
  kOptOverDuringSong = 21,  // 0 ON
  kOptEventMode = 22,
  kOptEndingFlag = 23,
  kOptBgEffects = 36,  // 0 ON
  kOptBgBrightness = 37,
  kOptDangerDisplay = 38,
  kOptStepMarkColors = 39,
  kOptCharacterDisplay = 40,
  kOptCalorieCounting = 48,
  kOptCalorieDisplay = 49,
  kOptTimeStageDisplay = 50,
  kOptWorkoutEntry = 51,
  kOptRankingHtml = 56,
  kOptOpenRankingOnExit = 57,
  kOptKeyProfile = 58,  // signed
  kOptJoyProfile = 59,  // signed
};

// The best endless game, at the start of the record's records area.
struct EndlessBestRecord {
  int16_t bestStage;                      // 1-based stage the best game ended in
  int16_t bestTotal[kEndlessBestGroups];  // base-10000 groups, least significant first
};
static_assert(sizeof(EndlessBestRecord) == 34);

struct SystemData {
  uint8_t versionTag[kVersionTagSize];                      // 0x0000
  uint32_t unlockedSongMask;                                // 0x0010
  uint16_t specialUnlocks;                                  // 0x0014 bit 0 unlock 10, 1 unlock 16
  uint8_t specialUnlocksUnseen;                             // 0x0016 the same bits, not yet shown
  uint8_t spare23;                                          // 0x0017
  uint8_t challengeFlag;                                    // 0x0018
  uint8_t zero25[39];                                       // 0x0019
  uint32_t songsPlayed;                                     // 0x0040 saturating
  uint32_t loadCount;                                       // 0x0044 never changed here
  uint8_t zero72[8];                                        // 0x0048
  uint8_t options[kOptionByteCount];                        // 0x0050
  SongHighScoreRecord songRecords[kSystemSongRecordCount];  // 0x0090 per song-table slot
  uint8_t lessonProgress[32];                               // 0x2E90
  uint32_t unlockWords[kUnlockWordCount];                   // 0x2EB0 low earned, high unseen
  uint8_t courses[kSavedCourseCount][kSavedCourseSize];     // 0x2F30 nonstop orders
  uint8_t challengeProgress[16];                            // 0x316A
  uint8_t diaryHead[kDiaryHeadSize];                        // 0x317A workout diary, first bytes
  EndlessBestRecord endlessBest;                            // 0x358A records area
  uint8_t zero13740[528];                                   // 0x35AC
};
static_assert(sizeof(SystemData) == kSystemDataSize);
static_assert(offsetof(SystemData, unlockedSongMask) == 16);
static_assert(offsetof(SystemData, specialUnlocks) == 20);
static_assert(offsetof(SystemData, specialUnlocksUnseen) == 22);
static_assert(offsetof(SystemData, challengeFlag) == 24);
static_assert(offsetof(SystemData, songsPlayed) == 64);
static_assert(offsetof(SystemData, loadCount) == 68);
static_assert(offsetof(SystemData, options) == kOptionAreaOffset);
static_assert(offsetof(SystemData, songRecords) == 144);
static_assert(offsetof(SystemData, lessonProgress) == 11920);
static_assert(offsetof(SystemData, unlockWords) == 11952);
static_assert(offsetof(SystemData, courses) == 12080);
static_assert(offsetof(SystemData, challengeProgress) == 12650);
static_assert(offsetof(SystemData, diaryHead) == 12666);
static_assert(offsetof(SystemData, endlessBest) == 13706);
static_assert(offsetof(SystemData, zero13740) == 13740);

extern SystemData* LiveSystemData;
// Taken after each successful load or save; SystemDataChanged compares against it.
extern SystemData SystemDataBackup;

extern const uint8_t kSystemDataVersionTag[kVersionTagSize];
extern const uint8_t kDefaultOptionBytes[kOptionByteCount];

// The stored form: exactly kSystemDataSize bytes, little-endian, field by field.
bool SystemDataFromBytes(const uint8_t* bytes, size_t size, SystemData& out);
bool SystemDataToBytes(const SystemData& in, uint8_t* bytes, size_t size);

// Byte `offset` of the live record in its stored form; 0 outside the record.
uint8_t SystemDataByte(int offset);
uint8_t GetOptionByte(int option);
void SetOptionByte(int option, uint8_t value);

int IsSystemDataValid(const SystemData* record);
void SnapshotSystemData();
int SystemDataChanged();
// Copies exactly `size` bytes; nothing when size <= 0.
void CopyWords(const void* source, void* destination, int size);

int GetGameLevel();
int IsOverDuringSongOn();
int GetStageOption(int position);
int GetNonstopStageCount();
void SetNonstopStageOption(int value);
int IsEventMode();
int IsEndingFlagSet();
int IsSelectTimerOff();
int GetCharacterDisplayOption();
void SetOptionByte23(int flag);
EndlessBestRecord* GetSaveRecordsArea();
// The 16-bit word 68 bytes into a card file head (the song id of an edit-data file).
int GetEntryWord68(const uint8_t* record);

uint32_t MergeUnlockFlags(uint32_t* word, uint32_t bits);
uint32_t SetUnlockFlags(int index, uint32_t bits);
void GetUnlockFlags(int index, uint32_t* out);
bool HasNewUnlocks();
uint32_t ReadUnlockedSongMask();
void WriteUnlockedSongMask(uint32_t value);
void GrantUnlock(int n);
bool TestUnlockBit(int n);
void ClearUnlockBit(int n);

bool IsSongUnlockedById(int id);
// Unlocks the built-in songs whose play-count threshold `count` has reached, then extra 10 at
// 100 plays and extra 16 at 10, each once.
void CheckPlayCountUnlocks(uint32_t count);

// New data in the live record: tag, defaults, unlocked songs, the first courses, a new diary.
void SetSystemDataDefaults();
// Reads "system.opt": a whole record with a valid tag replaces the live one, anything else
// leaves it as it is; then the option bytes are repaired and the settings kept outside the
// record are handed out.
void LoadSystemData();
// "system.opt" read into `staged`: kStagedTaken when it is a whole record with a valid tag.
enum StagedRead : int { kStagedTaken = 1, kStagedUnreadable = 2, kStagedInvalid = 3 };
int ReadStagedSystemData(SystemData& staged);
// A staged record made live: its option bytes repaired, its diary head handed to the diary.
void TakeSystemData(const SystemData& staged);
// Out-of-range option bytes replaced by their defaults.
void RepairOptionBytes(SystemData& record);
// The load's last steps on the live record: the settings kept outside it, the sound options
// and the workout diary's head.
void ApplyLoadedSystemData();
// The option-dependent mapping of the console pads' held words onto the players' buttons.
void MapPadButtons(const uint32_t rawHeld[2], uint32_t mapped[2]);

// Zeroed live record and backup, the song queries pointed at the live unlock mask (tests and
// start-up).
void ResetSystemData();
