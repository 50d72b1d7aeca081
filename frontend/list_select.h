// The list-type select: when a game is not a plain single-song game the players choose where
// the stage comes from: a nonstop course, the internet-ranking songs or the official stage
// list. The choice is the session's play mode; the round machine goes on by it.
#pragma once

#include <cstdint>

struct SongRecord;

constexpr int kListTypeCount = 5;
constexpr int32_t kListTypes[kListTypeCount] = {-1, 3, 4, 5, -1};  // -1 stops the cursor
constexpr int kListSongCapacity = 30;

struct ListSong {
  const SongRecord* song;  // null past the list's count
  int16_t tag;             // course slot, 0, or 0 edit entry / 1 group-7 song; -1 past the count
};

struct ListSongs {
  ListSong songs[kListSongCapacity];
  int32_t count;
};

struct TypeStrip {
  int16_t drawnX[2];  // the horizontal offset drawn last, per display buffer
  int16_t drawnY[2];  // always 0
  int16_t bounce;     // 0..8
};

struct ListSelectContext {
  int32_t cursor;  // 1..3
  int32_t listTypes[kListTypeCount];
  int16_t settle;
  ListSongs courseSongs;
  ListSongs rankingSongs;
  ListSongs editSongs;
  TypeStrip strips[3];
};

void EnterListSelect(void* context);
// 0 before input, 1 running, 2 decided or timed out, 3 leaving, 4 done.
int RunListSelect(void* context);
void LeaveListSelect();
void BuildListTypeLists(ListSelectContext* context);
