// The practice modes' work area: one block of memory that the challenge, training, the step
// editor and the lesson lay out in turn. The challenge, training and the editor read the
// practice data (data.bin entry 1163) into its start and use the room behind it (the chart
// expansion, the chosen user chart, the card directory); the lesson reads its scripts (1161) and
// tempo tables (1162) one behind the other, then a directory area, then the expanded script.
// Every piece carries its size, so a reader bounds itself by what is left; a layout whose
// entries leave less than the room its readers keep does not fit and hands out nothing.
#pragma once

#include <cstdint>

constexpr int kLessonScriptEntry = 1161;
constexpr int kLessonTempoEntry = 1162;
constexpr int kPracticeDataEntry = 1163;

// The challenge's chart expansion has the whole area less entry 1163.
constexpr uint32_t kModeWorkAreaSize = 204800;
// The lesson's card directory area between its tables and the expanded script.
constexpr uint32_t kLessonDirectoryBytes = 10752;

// The least room each layout keeps behind its entries: a user chart file, the card directory
// and the challenge's expanded charts behind entry 1163; the expanded section script behind the
// lesson's directory area.
constexpr uint32_t kPracticeRoomKept = 65536;
constexpr uint32_t kLessonScriptRoomKept = 32768;

extern uint8_t ModeWorkArea[kModeWorkAreaSize];

// A piece of the work area; an empty piece (null, 0) when its layout does not fit.
struct WorkAreaSpan {
  uint32_t offset;
  uint32_t size;
  uint8_t* Data() const { return size == 0 ? nullptr : ModeWorkArea + offset; }
};

struct PracticeWorkLayout {
  bool fits;
  WorkAreaSpan data;    // entry 1163
  WorkAreaSpan behind;  // everything after it
};

struct LessonWorkLayout {
  bool fits;
  WorkAreaSpan scripts;    // entry 1161
  WorkAreaSpan tempo;      // entry 1162, right behind
  WorkAreaSpan directory;  // the card directory area
  WorkAreaSpan script;     // the expanded script: everything after the directory area
};

// The layouts for given entry sizes, and for the entries of the open data.bin.
PracticeWorkLayout MakePracticeWorkLayout(uint32_t dataSize);
LessonWorkLayout MakeLessonWorkLayout(uint32_t scriptsSize, uint32_t tempoSize);
PracticeWorkLayout PracticeLayout();
LessonWorkLayout LessonLayout();

// Reads a data.bin entry whole into a piece; 0 when the entry is larger than the piece or the
// read fails, 1 on success.
int ReadEntryIntoWorkArea(int entry, WorkAreaSpan span);
