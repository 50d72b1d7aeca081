// The questions every screen asks of the song data: the song with an id or a key, the song in
// a slot, whether it is unlocked or in a category, how hard it is for a style, which title is
// shown; the unlock mask kept up to date from the play count, and the top-songs ranking.
#pragma once

#include <cstdint>

#include "runtime/songs/song_record.h"

int FindSongIndexByKey(int key);
int FindSongIndexByRecord(const SongRecord* song);
SongRecord* GetSongByIndex(int index);
SongRecord* FindSongById(int id);
SongRecord* FindSongByKey(int key);
SongRecord* GetFirstSong();
int GetSongTableCapacity();
int GetSongKey(const SongRecord* song);
// Slots 0..159 of `status` (the song session status bytes): 5 for an empty slot, 1 for a song
// available in `category` (the session's song-list category), others left as they are.
int MarkSelectableSongs(int category, uint8_t* status);
int GetSongFootRating(const SongRecord* song, int ratingWord, int difficulty);
int IsSongAvailable(const SongRecord* song, int category);
int RankTopSongs();
void* SetActiveSongWork(int value);
int GetSpecialListRank(const SongRecord* song);
// Foot rating in bits 0..7 and tier in bits 8..15, for the controlling player's style kind.
int GetSongRatingForStyle(const SongRecord* song, int styleKind);
int IsSongLocked(const SongRecord* song);
int ClassifySong(const SongRecord* song);
const char* GetSongDisplayTitle(int id);
// main and sub must hold the whole title (mainSize, subSize bytes with the NUL); a part that
// does not fit is cut.
int SplitSongTitle(int slot, char* main, int mainSize, char* sub, int subSize);
void UnlockSongsByPlayCount(uint32_t playCount);
uint32_t GetUnlockedSongMask();
uint32_t AddUnlockedSongBits(uint32_t bits);

// The unlock mask is the word at byte 16 of the system data; the system-data module points
// this at its live record. Until it does, the mask is a word of this module.
void SetUnlockedSongMaskWord(uint32_t* word);

constexpr int kSongSessionStatusCount = 160;
constexpr int kActiveSongWorkSize = 40 * 92;  // the built-in songs' high-score records

void ResetSongQueries();
