// The base edition's built-in songs: forty song records, their count, the alternate titles
// (indexed from 1 by a record's alternate-title index) and the special song list, whose order
// gives a song's special rank.
#pragma once

#include <cstdint>

#include "runtime/songs/song_record.h"

constexpr int kBuiltInSongCount = 40;
constexpr int kSpecialSongListSize = 16;
constexpr int kAlternateTitleCount = 4;

struct MusicDatabaseTable {
  SongRecord songs[kBuiltInSongCount];
  int32_t count;
  const char* alternateTitles[kAlternateTitleCount + 1];  // [0] unused
  int16_t specialSongIds[kSpecialSongListSize];
};

extern MusicDatabaseTable MusicDatabase;

// Puts the built-in records back as compiled (tests; the start-up writes into them).
void ResetMusicDatabase();
