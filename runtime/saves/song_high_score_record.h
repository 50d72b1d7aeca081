// A song's best results: one slot per standard chart (single, double and six-panel basic,
// trick and maniac) and the song's play count. The same 92 bytes are the whole of a song
// folder's "records.rec" and one of the 128 per-song records of the system save record.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kRecordChartSlots = 9;
constexpr size_t kSongHighScoreRecordSize = 92;

struct SongHighScoreRecord {
  uint32_t score[kRecordChartSlots];       // 0x00  points of that stage; 0 none
  uint32_t playCount;                      // 0x24  saturating
  uint16_t songId;                         // 0x28  written whenever a slot is replaced
  uint16_t maxCombo[kRecordChartSlots];    // 0x2A
  uint16_t judgedRows[kRecordChartSlots];  // 0x3C
  uint8_t grade[kRecordChartSlots];        // 0x4E  1 best, larger worse, 0 no result
  uint8_t padding;                         // 0x57
  int32_t songKey;                         // 0x58  -1 on the records screen: no record
};
static_assert(sizeof(SongHighScoreRecord) == kSongHighScoreRecordSize);
static_assert(offsetof(SongHighScoreRecord, playCount) == 36);
static_assert(offsetof(SongHighScoreRecord, songId) == 40);
static_assert(offsetof(SongHighScoreRecord, maxCombo) == 42);
static_assert(offsetof(SongHighScoreRecord, judgedRows) == 60);
static_assert(offsetof(SongHighScoreRecord, grade) == 78);
static_assert(offsetof(SongHighScoreRecord, songKey) == 88);

// The record from its 92 stored bytes; false (and a zeroed record) when fewer are given.
bool SongHighScoreFromBytes(const uint8_t* bytes, size_t size, SongHighScoreRecord& out);
// The record's 92 stored bytes; false when `size` is below 92.
bool SongHighScoreToBytes(const SongHighScoreRecord& in, uint8_t* bytes, size_t size);
