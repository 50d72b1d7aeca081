// Each song's best results, kept in its folder's "records.rec": the rule that decides whether
// a stage's result replaces a stored one, the update after every stage of the normal game,
// and the song-table accessors the other subsystems use.
#pragma once

#include <cstdint>

#include "runtime/saves/song_high_score_record.h"

struct SongRecord;

// The chart slot of a player's stage: single 0..2, double 3..5, six panels 6..8, by the
// difficulty (1 basic, 2 trick, 3 maniac). -1 for any other difficulty.
int GetRecordChartIndex(int player);
bool IsBetterSongResult(uint32_t storedScore, uint16_t storedMaxCombo, uint8_t storedGrade,
                        uint32_t newScore, uint16_t newMaxCombo, uint8_t newGrade);
// Folds both players' results of the stage just ended into the song's "records.rec" and the
// system data's play count; sets the save-pending flag in every mode.
void RecordSongResult();

// The song's record from its folder: a file of at least 92 bytes gives its first 92, anything
// else (missing, short, unreadable) a zeroed record. False in that case.
bool ReadSongHighScore(const char* shortName, SongHighScoreRecord& out);
bool WriteSongHighScore(const char* shortName, const SongHighScoreRecord& record);

const SongRecord* SongByIndex(int index);
const SongRecord* SongById(int id);
const SongRecord* SongByKey(int key);
