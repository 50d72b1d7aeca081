// The ring of the last 1000 songs of a workout: the song, each player's difficulty, grade and
// calories, and the list view of the workout result screen that shows them newest first.
#pragma once

#include <cstdint>

constexpr int kPlayRecordCount = 1000;

struct PlayRecordEntry {
  uint8_t songKey;        // low 8 bits of the song's key
  uint8_t difficulty[2];  // 0 when the player sat out
  uint8_t grade[2];       // 0 when the player sat out
  uint8_t spare[3];
  int32_t calories[2];  // thousandths of a kcal; -1 when the player sat out
};

struct PlayRecordRing {
  int32_t lastIndex;   // slot of the newest entry
  int32_t playCount;   // saturating at INT32_MAX
  int32_t shownCount;  // play count when the latest song began
  int32_t calorieSnapshot[2];
  PlayRecordEntry entries[kPlayRecordCount];
};

struct PlayRecordListView {
  int32_t top;
  int32_t scroll;  // 0 none, 1 down, 2 up
  int32_t scrollFrame;
  int32_t animationFrame;
};

extern PlayRecordRing PlayRecords;
extern PlayRecordListView PlayRecordList;

constexpr int32_t kPlayRowPitch = 73;
constexpr int32_t kPlayScrollFrames = 8;

void ClearPlayRecords();
void AppendPlayRecord();
void MarkPlaysShown();
// Rows the list holds: the play count, at most 1000.
int32_t PlayRecordRows();
// Row i (0 newest): its entry, its number, and whether it was played since the last result.
const PlayRecordEntry& PlayRecordRow(int32_t row);
int32_t PlayRecordNumber(int32_t row);
bool IsPlayRecordUnshown(int32_t row);
// One frame of the list's scrolling; gives the rows' pixel offset for this frame.
int32_t StepPlayRecordList(bool upHeld, bool downHeld);
