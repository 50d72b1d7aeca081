// The song record and the song-pack header: the records the game shares with song-pack
// plug-ins. A pack is built against this header and exports its SongPackHeader as
// "dll_header"; the game checks every slot, count, entry number, offset and name in it before
// use. The built-in songs (MusicDatabase) use the same SongRecord layout.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kSongShortNameSize = 8;  // at most 4 characters and a NUL
constexpr int kSongShortNameMaxLength = 4;
constexpr int kSongPackSlotCount = 32;
constexpr int kSongChartTypeCount = 9;

// One song. Every field keeps its fixed offset; the title pointer lives in the unused area at
// 48, where a 64-bit pointer has room, so offset 28 stays a free 32-bit word.
struct SongRecord {
  uint16_t id;               // 0x000
  uint8_t perSongByte;       // 0x002  0, 252 or 255 in the built-in records
  uint8_t zero3;             // 0x003
  uint16_t key;              // 0x004  equal to the id for the built-in songs
  uint16_t musicEntry;       // 0x006  full music in the edition's music archive
  uint16_t previewEntry;     // 0x008  preview clip in the edition's music archive
  int16_t defaultSortKey;    // 0x00A
  uint16_t ratings[4];       // 0x00C  per style kind: four 4-bit foot ratings
  uint32_t categoryFlags;    // 0x014  bit n = category n; bit 16 top lead; bit 17 top group
  uint16_t unlockThreshold;  // 0x018  play count
  uint8_t unlockBit;         // 0x01A  1-based; 0 = never locked
  uint8_t alternateTitle;    // 0x01B  0 = none
  uint32_t titleWord;        // 0x01C  free (the title pointer is at 0x030)
  char shortName[kSongShortNameSize];  // 0x020  names the song's folder and files
  int32_t chartLength;                 // 0x028  in bars, computed at start-up
  uint32_t unused44;                   // 0x02C
  const char* title;                   // 0x030
  uint8_t unused56[281];               // 0x038
  uint8_t availability[15];            // 0x151  practice and edit switches
  uint8_t availability352[3];          // 0x160
  uint8_t unused355;                   // 0x163
  int32_t packSlot;                    // 0x164  -1 = built in
  uint8_t availability360[2];          // 0x168
  uint8_t marker;                      // 0x16A  read by the edit and training screens
  uint8_t unused363;                   // 0x16B
  uint16_t userChartCount;             // 0x16C  user step charts in the song's folder
  uint16_t userChartFirst;             // 0x16E  first name in the user-chart name table
};
static_assert(sizeof(SongRecord) == 368);
static_assert(offsetof(SongRecord, key) == 4);
static_assert(offsetof(SongRecord, ratings) == 12);
static_assert(offsetof(SongRecord, categoryFlags) == 20);
static_assert(offsetof(SongRecord, unlockThreshold) == 24);
static_assert(offsetof(SongRecord, shortName) == 32);
static_assert(offsetof(SongRecord, chartLength) == 40);
static_assert(offsetof(SongRecord, title) == 48);
static_assert(offsetof(SongRecord, availability) == 337);
static_assert(offsetof(SongRecord, availability352) == 352);
static_assert(offsetof(SongRecord, packSlot) == 356);
static_assert(offsetof(SongRecord, availability360) == 360);
static_assert(offsetof(SongRecord, marker) == 362);
static_assert(offsetof(SongRecord, userChartCount) == 364);
static_assert(offsetof(SongRecord, userChartFirst) == 366);

// What a song pack exports as "dll_header". The words at 4 and 8, which the game never read
// before, give the number of offsets in the data-file and music-archive tables, so that every
// entry number and offset a pack names can be checked against its tables. The pointers are the
// host's own width (8 bytes on 64-bit Linux), as a record that a shared object exports and the
// game reads in place must have: the fields keep the original order, not its 32-bit offsets.
struct SongPackHeader {
  const char* dataFileName;   // plain file name in the program's folder
  uint32_t dataOffsetCount;   // offsets in dataOffsets (entries + 1)
  uint32_t musicOffsetCount;  // offsets in musicOffsets (entries + 1)
  int32_t slot;               // 0..31, also the pack's data-file id
  int32_t songCount;
  SongRecord* songs;
  const uint32_t* dataOffsets;        // the pack's data file
  const uint32_t* musicOffsets;       // the pack's music archive
  const uint32_t* backgroundEntries;  // data-file entries, per song
  const uint32_t* bannerEntries;
  const uint32_t* bigBannerEntries;
  const uint32_t* perEntries;                         // "per.ssq"
  const uint32_t* timingEntries;                      // "timing.ssq"
  const uint32_t* chartEntries[kSongChartTypeCount];  // chart types 0..8
  const uint32_t* reserved88;
  const uint32_t* musicEntries;  // music-archive entries, per song
  const uint32_t* previewEntries;
  int32_t firstAllSongIndex;  // written at start-up
};
