// The state the select screens run in, reset for a test: the game state records, the sprite
// layers and image directory, the system data with its defaults, the player records and session
// bytes, the select routines, flow utilities and play links, and the song table.
#pragma once

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"

namespace testsupport {

inline void ResetSelectWorld() {
  ResetGameStateRecords();
  ResetSpriteLayers();
  ResetImageDirectory();
  ResetSpriteText();
  ResetSystemData();
  SetSystemDataDefaults();
  ResetPlayerRecords();
  ResetSessionGlobals();
  ResetPlayModeFlags();
  ResetSelectRoutines();
  ResetFlowUtilState();
  ResetPlayLinks();
  ResetMusicDatabase();
  ResetSongTable();
  ResetSongQueries();
}

// The forty built-in songs in song-table slots 0..39.
inline void UseBuiltInSongTable() {
  for (int i = 0; i < kBuiltInSongCount; ++i) {
    MusicDatabase.songs[i].packSlot = -1;
    SongTable.songs[i] = &MusicDatabase.songs[i];
  }
  SongTable.count = kBuiltInSongCount;
}

}  // namespace testsupport
