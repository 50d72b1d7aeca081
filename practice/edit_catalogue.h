// The edit-data catalogue: which user step charts a play may use. The edit list (up to 15 edit
// charts found on memory card slot 1, offered by the stage song grid, the course select and the
// list-type select) with the load state the polling screens wait on; and the chart buffers that
// hold a whole user chart file per player, or per stage of a nonstop course, for the chart
// loader. Nothing here draws or reads pads.
#pragma once

#include <cstdint>

struct SongRecord;
struct StageSettings;

constexpr int kCourseChartSlotCount = 5;
constexpr int kEditListSize = 15;
constexpr int kChartBufferSize = 1216;
constexpr int kChartBufferCount = 5;
constexpr int kEditTitleSize = 24;
constexpr int kEditDisplayNameSize = 11;

// `EditListLoadState` (the byte of PlayModeFlags).
enum EditListLoadState : uint8_t {
  kEditListIdle = 0,
  kEditListReading = 1,
  kEditListValid = 2,
  kEditListChecking = 3,
};

// The course chart load index once the course's last stage has been passed.
constexpr uint8_t kCourseChartsDone = 6;

struct CourseChartSlot {
  const SongRecord* song;  // null: none
  int16_t chartIndex;      // among the song's user chart names; -1 none
  uint8_t spare[2];
};

struct EditListEntry {
  char title[kEditTitleSize];              // the card directory entry of the file
  char displayName[kEditDisplayNameSize];  // "[" + the edit name + "]"
  uint8_t spare[2];
  int16_t songId;  // -1 marks an empty entry
  uint8_t chartKind;
  uint8_t difficultyAndLevel;  // as byte 18 of a user chart header
};

struct ChartBuffer {
  uint8_t bytes[kChartBufferSize];
};

struct EditCatalogue {
  CourseChartSlot courseSlots[kCourseChartSlotCount];
  EditListEntry entries[kEditListSize];
  ChartBuffer buffers[kChartBufferCount];
  int32_t bufferSizes[kChartBufferCount];  // bytes of the file each buffer holds; 0 none
  int16_t courseStageCounter;              // course stages whose buffer has been handed out
};
extern EditCatalogue editCatalogue;

// The chart each player chose on the difficulty select, shared with training.
constexpr int kStageChartNameSize = 12;
struct StageChartChoiceBlock {
  char name[kStageChartNameSize];
  uint8_t row;  // 0 battle, 1 basic, 2 trick, 3 maniac, 4 and up user charts
  uint8_t level;
  uint8_t difficulty;
};
extern StageChartChoiceBlock StageChartChoice[2];

// Edit list.
void ClearCourseChartSlots();
// The course stage counter and the course chart load index back to 0 (a new game session).
void ResetCourseStageCounter();
void ClearEditList();
void StartEditCardRead();
int RequestEditListLoad(int flag);
// Steps the card directory scan: 0 while it runs, 1 when it has finished.
int BuildEditList();
int SetEditListState(int cardResult);
int FindNextEditEntry(int songId, int start);
int EditKindFitsStyle(int chartKind);
const SongRecord* GetEditEntrySong(int entry);
const char* GetEditListName(int entry);
int GetEditEntryType(int entry);

// Chart buffers. Null when the player (or, with -1, the course stage) plays no user chart.
ChartBuffer* GetPlayerChartBuffer(int player);
// The same as the chart loader reads it: the file's bytes and their count.
const uint8_t* GetPlayerChartImage(int player, int32_t* size);
int LoadStageCharts();
int ApplyCourseStage(int unused, int order, int stage, int player, StageSettings* settings);

void ResetEditCatalogue();
