// The group wheel, the music select of normal play: the song table cut into groups of at most
// eight table slots (by song pack), listed on the left with "RANDOM" above the first; the songs
// of the current group on a turning carousel of banners. Up and down change the group, left
// and right turn the carousel, start decides. Also the select-screen header and the group
// label that the difficulty select shows again.
#pragma once

#include <cstdint>

#include "runtime/saves/song_high_score_record.h"

struct SongRecord;

constexpr int kMusicGroupCapacity = 16;
constexpr int kMusicGroupSongs = 8;
constexpr int kRandomGroup = -1;

struct MusicGroup {
  int8_t packKey;  // the songs' pack index, -1 built in
  uint8_t number;  // counts the groups of one pack key from 0
  uint8_t count;   // songs that passed the filter
  uint16_t keys[kMusicGroupSongs];
};

struct MusicWheelState {
  int32_t songIndex;     // inside the current group
  int32_t firstVisible;  // group shown in row 0; -1 "RANDOM"
  int32_t cursorRow;     // 0..4
  int32_t currentGroup;  // -1 "RANDOM"
  MusicGroup groups[kMusicGroupCapacity];
  int32_t groupCount;
  int32_t settle;  // frames drawn; the title's grey is 12 x this, at most 128
};

enum class WheelPhase : int32_t {
  Open = 0,
  CurtainIn = 1,
  Browse = 2,
  TurnStart = 3,
  Turn = 4,
  SlideStart = 5,
  SlideOut = 6,
  SlideLoad = 7,
  SlideIn = 8,
  DecideStart = 9,
  FlyOut = 10,
  Blink = 11,
  CurtainOut = 12,
};

// The screen's globals beside the state record.
struct MusicWheelScreen {
  WheelPhase phase;
  int32_t timer;
  int32_t angle;    // carousel angle, 4096 a turn
  int32_t offset;   // the carousel's vertical offset, -20 at rest
  int32_t speed;    // slide speed
  int32_t slideUp;  // 1 up, 0 down
  int32_t previousGroup;
  int32_t turnLeft;  // 1 after left, 0 after right
  int32_t radiusX, radiusY;
  int32_t growth;
  int32_t randomSlot;          // the song-table slot RANDOM last drew; -1 none
  int32_t shownGrey;           // the grey the phase gives the chosen banner; 0 the pulse
  SongHighScoreRecord record;  // of the song under the cursor
  uint8_t savedOnce;           // the saved copy has been made since start-up
  uint8_t opened;              // phase 0 has done its set-up
};

extern MusicWheelState* musicWheel;  // the live state
extern MusicWheelState musicWheelSaved;
extern MusicWheelScreen musicWheelScreen;

int EnterMusicSelectWheel(void* list);
// 0 while running, 4 done.
int RunMusicSelectWheel(void* list);

void BuildMusicGroups();
int IsWheelSong(const SongRecord* song);
void UploadGroupBanners();
void SelectWheelSong(int group, int index);
// The group and index that hold the song of song-table slot `slot`; false when the groups
// hold no song at all.
bool FindSongInGroups(int slot, int* group, int* index);
// A song-table slot whose song passes the filter, drawn at random; -1 when none does.
int DrawRandomWheelSlot();
// Whether RANDOM is offered: some song passes the filter.
bool IsRandomOffered();
// The label of a group row: "RANDOM" or "GROUP n".
const char* GroupLabel(int group);
// The difficulty select's form: "DISK n" and the group's letter for a pack's group.
const char* GroupHeadLabel(int group);
// Medal 0..4 of a stored grade byte; -1 none.
int MedalForGrade(uint8_t grade);

// Where song i of a group of n stands on the carousel: its centre, its depth 0 (in front) to
// 16 and the half sizes of its banner quad.
struct CarouselPlace {
  int x, y, depth, halfW, halfH;
};
CarouselPlace PlaceOnCarousel(int i, int n, int angle, int offset, int radiusX, int radiusY);

// One frame of the wheel's drawing (music_wheel_draw.cpp).
void DrawWheelScreen();
// The header of the select screens (background, style name, stage, ratings, title, bottom
// bar); `frame` is the session frame counter; after the decision only the bar.
void DrawSelectHeader(int frame);
// The current group's head label (y -171, colour row 3).
void DrawGroupHeadLabel();
// The song's BASIC, TRICK and MANIAC foot ratings for the main player's style at (x, y).
void DrawSongFootRatings(const SongRecord* song, int x, int y, int grey);

void ResetMusicWheel();
