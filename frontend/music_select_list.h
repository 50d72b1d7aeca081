// The music select's sorted song list: the songs of the session's song group in their order,
// the wheel state the screen turns, the seven-slot window of banners that follows the cursor,
// and the entry and leave handlers. When the wheel-variant flag is set the group wheel runs
// instead (music_wheel.h).
#pragma once

#include <cstdint>

#include "runtime/draw/texture_transfer.h"

struct SongRecord;

constexpr int kMusicListCapacity = 128;
constexpr int kWindowSlots = 7;

struct WindowSlot {
  int16_t previousX, previousY;  // where the slot was drawn last, to see it move
  int16_t zoom;                  // 0..5
  const SongRecord* song;
};

struct MusicSelectList {
  int32_t reloadCountdown;
  int32_t cursor;  // list index of the song under the cursor
  int32_t angle;   // 4096 a turn of the whole list
  int32_t targetIndex;
  int32_t targetAngle;
  int32_t lastCursor;            // -1 on entry
  int32_t previousWindowCursor;  // -1 on entry
  int32_t count;
  int32_t timeBonus;   // frames of countdown hold left for the song just reached
  int16_t hold[2][2];  // per player, frames left and right have been held
  uint16_t keys[kMusicListCapacity];
  int16_t seen[kMusicListCapacity];
  int16_t previewDelay;
  int16_t framesSinceEntry;
  int16_t settle;
  int16_t windowTop;
  WindowSlot slots[kWindowSlots];
};

// The wheel-variant flag of the play-mode flags: the group wheel is the music select.
uint8_t& WheelVariantFlag();

void EnterMusicSelect(void* list);
// Status for the round machine: 0 before input, 1 running, 2 decided, 3 leaving, 4 done.
int RunMusicSelect(void* list);
int LeaveMusicSelect();

void BuildSortedSongList(MusicSelectList* list);
void RefreshWheelSlots(MusicSelectList* list);
// The two banners of a window slot from the song key's banner tables (nothing for a negative
// key or a song the tables do not hold).
void UploadListBanner(int slot, int key);
void UploadWheelBanner(int slot, int key);
// The exact angle of list entry `index` of `count` (0 for an empty list).
int EntryAngle(int index, int count);
// The new window top after the cursor left the window.
int PagedWindowTop(const MusicSelectList* list);
// The window top that puts `cursor` in the middle of the seven slots: never negative, so a
// short list (two songs) reads only its own entries.
int CentredWindowTop(int cursor, int count);

// The banner tables of the built-in songs, by their position 0..39: the small list banner (a
// 192 x 54 4-bit picture) and the large wheel banner (the 320 x 90 banner cut into ten pieces of
// 64 x 45, the top row stacked in the first 64-texel column and the bottom row in the second).
constexpr int kSelectBannerCount = 40;
constexpr int kListBannerFirstEntry = 810;
constexpr int kWheelBannerFirstEntry = 850;
// Where a banner's upload leaves its colours before they are copied to the slot's rows.
constexpr int kListBannerStagingClutX = 624;
constexpr int kListBannerStagingClutY = 504;
constexpr int kWheelBannerStagingClutX = 784;
constexpr int kWheelBannerStagingClutY = 481;
extern TexTransList* const ListBannerTable[kSelectBannerCount];
extern TexTransList* const WheelBannerTable[kSelectBannerCount];

// Where the pieces go: list banners of slot s at x 16 (54 + 3 (s / 4)), y 56 (s mod 4), piece k
// (0..5) a 64 x 27 texel column-row; wheel banners at the slot's base.
int ListBannerX(int slot, int piece);
int ListBannerY(int slot, int piece);
constexpr int kWheelBannerBaseX[kWindowSlots] = {800, 832, 800, 832, 864, 896, 928};
constexpr int kWheelBannerBaseY[kWindowSlots] = {0, 0, 256, 256, 256, 256, 256};

void ResetMusicSelect();
