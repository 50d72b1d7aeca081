/*
 * Merges the result of a finished song into that song's record file and raises the play counts.
 * RecordSongResult first decides whether the session counts at all, then reads the file, compares
 * each counting player with the stored best of their chart slot, and writes the file once at the
 * end. The session globals and player records must therefore still describe the song just played.
 * The remaining functions convert records to and from bytes or look songs up.
 */
#include "workout/song_records.h"

#include <cstdio>

#include "gameplay/play/player_records.h"
#include "runtime/saves/save_page.h"
#include "runtime/saves/system_data.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_queries.h"

namespace {

constexpr uint32_t kCountLimit = 0xFFFFFFFFu;

uint32_t RaisedCount(uint32_t count) {
  // The count stays at its maximum instead of wrapping to 0.
  return count < kCountLimit ? count + 1 : count;
}

// A player whose stage counts for the song's record: taking part, on the song's own chart.
bool PlayerCounts(const PlayerRecord& r) {
  const uint8_t style = r.settings.style;
  return style != kStyleNone && style != kStyleDoubleSecond && r.settings.chartChoice < 0;
}

bool LeavesRecordsAlone() {
  // One condition is enough, and a battle difficulty on either side keeps both players out of the
  // records.
  return sessionGlobals.course != 0 || playModeFlags.workout != 0 ||
         playerRecords[0].settings.difficulty == kDifficultyBattle ||
         playerRecords[1].settings.difficulty == kDifficultyBattle || playModeFlags.endless != 0 ||
         sessionGlobals.playMode != 1;
}

}  // namespace

int GetRecordChartIndex(int player) {
  const StageSettings& s = playerRecords[player & 1].settings;
  const int d = s.difficulty;
  // Only the three standard difficulties have a slot.
  if (d < kDifficultyBasic || d > kDifficultyManiac) return -1;
  // Each style has a block of three slots: a d of 2 gives 7 for six panels, 4 for double and 1 for
  // the rest.
  if (s.style == kStyleSixPanels) return d + 5;
  if (s.style == kStyleDouble) return d + 2;
  return d - 1;
}

bool IsBetterSongResult(uint32_t storedScore, uint16_t storedMaxCombo, uint8_t storedGrade,
                        uint32_t newScore, uint16_t newMaxCombo, uint8_t newGrade) {
  // Grade 0 stands for no result, and otherwise a lower number is better: a new 2 beats a stored 3
  // even with a smaller score. Score and then combo settle equal grades, and a full tie keeps the
  // stored result.
  if (newGrade == 0) return false;
  if (storedGrade == 0) return true;
  if (newGrade != storedGrade) return newGrade < storedGrade;
  if (newScore != storedScore) return newScore > storedScore;
  return newMaxCombo > storedMaxCombo;
}

bool ReadSongHighScore(const char* shortName, SongHighScoreRecord& out) {
  uint8_t bytes[kSongHighScoreRecordSize] = {};
  const size_t got = ReadSongRecords(shortName, bytes, sizeof bytes);
  // A file shorter than a record would leave a half-filled one: it starts afresh instead, and
  // the file is set aside first, so the next result saved does not replace what it held.
  if (got != sizeof bytes) {
    // An empty read has nothing worth keeping, so only a partial one is set aside.
    if (got > 0) {
      char why[80];
      std::snprintf(why, sizeof why, "%zu bytes, shorter than a song's records (%zu)", got,
                    kSongHighScoreRecordSize);
      KeepRefusedSongRecords(shortName, why);
    }
    out = SongHighScoreRecord{};
    return false;
  }
  return SongHighScoreFromBytes(bytes, sizeof bytes, out);
}

bool WriteSongHighScore(const char* shortName, const SongHighScoreRecord& record) {
  uint8_t bytes[kSongHighScoreRecordSize];
  if (!SongHighScoreToBytes(record, bytes, sizeof bytes)) return false;
  return WriteSongRecords(shortName, bytes, sizeof bytes) == 1;
}

void RecordSongResult() {
  const int key = sessionGlobals.songIndex;
  const SongRecord* song = SongByKey(key);
  const int index = FindSongIndexByKey(key);
  // The save is requested before the checks, so a song that leaves the records alone still causes
  // one.
  SetSavePending(1);
  if (LeavesRecordsAlone()) return;

  SystemData& system = *LiveSystemData;
  // The total rises before the song is looked up, so a play of an unknown song counts and can
  // unlock things.
  system.songsPlayed = RaisedCount(system.songsPlayed);
  CheckPlayCountUnlocks(system.songsPlayed);

  if (song == nullptr || index < 0 || index >= kSystemSongRecordCount) return;
  SongHighScoreRecord record;
  ReadSongHighScore(song->shortName, record);
  bool counted = false;
  for (int p = 0; p < kPlayerCount; ++p) {
    const PlayerRecord& r = playerRecords[p];
    if (!PlayerCounts(r)) continue;
    // A difficulty without a slot would write past the nine: that player's result is skipped.
    const int slot = GetRecordChartIndex(p);
    if (slot < 0 || slot >= kRecordChartSlots) continue;
    // The player's score runs across stages, so the part before this one is taken off: 5000 with a
    // start of 3000 gives 2000.
    const uint32_t score = r.score - r.stageStartScore;
    const uint16_t maxCombo = static_cast<uint16_t>(r.maxCombo);
    const uint8_t grade = static_cast<uint8_t>(r.grade);
    // When both players share a slot, the second is compared with what the first has just stored,
    // so the better one remains.
    if (IsBetterSongResult(record.score[slot], record.maxCombo[slot], record.grade[slot], score,
                           maxCombo, grade)) {
      record.score[slot] = score;
      record.maxCombo[slot] = maxCombo;
      record.judgedRows[slot] = static_cast<uint16_t>(r.judgedRows);
      record.grade[slot] = grade;
      record.songId = song->id;
    }
    // The song's play count rises once per song, even when two players count.
    if (!counted) record.playCount = RaisedCount(record.playCount);
    counted = true;
  }
  record.songKey = static_cast<int32_t>(static_cast<uint16_t>(key));
  // With no counting player the file is left untouched.
  if (counted) WriteSongHighScore(song->shortName, record);
}

const SongRecord* SongByIndex(int index) {
  return GetSongByIndex(index);
}

const SongRecord* SongById(int id) {
  return FindSongById(static_cast<uint16_t>(id));
}

const SongRecord* SongByKey(int key) {
  // A key of -1 means no song and is answered without a search.
  return key == -1 ? nullptr : FindSongByKey(key);
}
