// The sorted-list music select's screen (music_select_list.h holds its list): the drawers of
// the wheel banners, the side list and the song's badge.
#pragma once

#include <cstdint>

struct SongRecord;

struct MusicSelectScreen {
  const SongRecord* previewSong;  // the song whose preview was started last
};
extern MusicSelectScreen musicSelectScreen;

// A window slot's large banner as 2 rows of 5 quads of 64 x 45 at (x, y + 12): the next quad.
int DrawWheelBanner(int layer, int quad, int slot, int x, int y, int grey);
// Banner column 0..2 of a slot's small banner over the corners (top-left, top-right,
// bottom-left, bottom-right) as its two pieces: the next quad.
int DrawListBanner(int layer, int quad, int slot, int column, const int32_t xs[4],
                   const int32_t ys[4], int colourMode, int grey);
// The picture of image 175 a song's badge byte shows; -1 none.
int BadgePicture(uint8_t badge);
int DrawSongBadge(int layer, int quad, int key, int mode);
