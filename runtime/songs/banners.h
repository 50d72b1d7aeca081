// Song banners: the small picture each song list shows per song. They live in the banner area
// of VRAM (x 512..1023, y 256..511), one 128 x 32 8-bit banner per cell, eight cells to a column:
// cell c at (512 + 64 (c / 8), 256 + 32 (c mod 8)). A built-in song's banner comes from its
// data.bin picture, a pack song's from its pack's data file.
#pragma once

#include <cstdint>

#include "runtime/draw/texture_transfer.h"
#include "runtime/songs/song_record.h"

// A banner picture: 128 x 32 texels of 8 bits, 64 VRAM words wide.
constexpr int kBannerPictureWords = 64;
constexpr int kBannerPictureRows = 32;
constexpr int kBannerCellCount = 64;
constexpr int kBannerColumnCells = 8;
constexpr int kBannerListCapacity = 128;

// Song keys and their count, as the song lists hand them over.
struct BannerList {
  int32_t keys[kBannerListCapacity];
  int32_t count;
};
static_assert(sizeof(BannerList) == 516);

// One TexTransList per built-in song, by its position 0..39 among them; each list's first
// image is the song's banner.
constexpr int kBannerImageCount = 40;
extern TexTransList* const BannerImageTable[kBannerImageCount];
constexpr int kBannerFirstEntry = 1430;  // data.bin entry of the first built-in song's banner

// Releases the banner area and loads each listed song's banner into its cell; keys no known
// song has are skipped, as are cells outside the area.
void LoadSongBanners(const BannerList* list);
// A built-in song's position 0..39, a pack song's position in its pack; 0 when not found.
int GetSongBannerIndex(const SongRecord* song);
// The banner of the song with that id into first-column cell 0..7; other cells or unknown ids
// load nothing. 1 when a banner was placed.
int LoadSongBannerToCell(int cell, int songId);
// Releases the banner area and loads the five songs' banners into first-column cells 0..4;
// the last load's result.
int LoadFiveSongBanners(const uint16_t songIds[5]);
void ReleaseBannerArea();
void ReleaseBannerColumn();

void DrawSongBannerEx(int x, int y, int w, int h, int32_t otIndex, int key);
// 152 x 30 at ordering-table index 9.
void DrawSongBanner(int x, int y, int key);
// First-column cell 0..7 as 152 x 30 at index 0, or 128 x 36 at index 2.
void DrawBanner152x30(int x, int y, int cell);
void DrawBanner128x36(int x, int y, int cell);

// The colour-and-code word of a packet: the colour, the GPU code of primitive kind `mode`
// (0 SPRT, 1 POLY_FT3, 2 POLY_FT4, 3 POLY_GT3, 4 POLY_GT4, 5 POLY_G3, 6 POLY_G4, 7 TILE) with
// the raw-texture bit for 0x808080 and the semi-transparency bit when `semi` is non-zero.
uint32_t MakeSpriteColourWord(uint32_t colour, int semi, int mode);
