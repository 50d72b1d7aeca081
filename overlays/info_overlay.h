// The information overlay: lists the messages that play has earned (up to 32, each a title and
// 16 lines) and shows one in a text window, with its pictures. A message and each of its lines
// are earned through the unlock words of the system data; new ones carry a mark until read,
// and leaving the overlay counts the messages read as announced. A task-table overlay: row 1
// the list, row 2 the text window, row 3 the leave task.
#pragma once

#include <cstdint>

#include "overlays/task_runner.h"

constexpr int kInfoMessageCount = 32;
constexpr int kInfoLineCount = 16;
constexpr int kInfoTextBytes = 50;  // 25 two-byte characters
constexpr int kInfoMessageBytes = kInfoTextBytes * (1 + kInfoLineCount);
constexpr int kInfoBlockBytes = kInfoMessageCount * kInfoMessageBytes;
constexpr int kInfoVisibleRows = 16;
// Only the first sixteen messages have pictures.
constexpr int kInfoPictureMessages = 16;
// The glyph cache: 16 glyphs of 4 VRAM words a row from x 640, one row every 16 lines down the
// whole height of VRAM.
constexpr int kGlyphCacheRows = 32;
constexpr int kGlyphCacheCapacity = 16 * kGlyphCacheRows;

// The data image: its name, then the offset table (little-endian words): the packed message
// block's offset and size.
constexpr uint32_t kInfoImageTableOffset = 32;

enum class InfoNewState : uint8_t { None = 0, New = 1, Read = 2 };

struct InfoEntry {
  char title[kInfoTextBytes + 1];
  char lines[kInfoLineCount][kInfoTextBytes + 1];
  uint8_t displayNumber;  // 1-based place in the list
  uint8_t message;        // 0..31
  InfoNewState newState;
  uint16_t newLines;  // the lines not yet announced
};

struct InfoVisibleRow {
  int8_t entry;  // -1 none
  int16_t y;
};

struct InfoGlyph {
  uint16_t character;
  uint8_t page;  // the colour page from bits 5 and 6 of the first byte
};

struct InfoFlash {
  uint8_t on;
  uint8_t level;
};

struct InfoOverlayState {
  uint32_t frameCounter;
  uint16_t holdCounters[2];
  uint32_t animationFrames;
  const char* screenTitle;
  TaskRunnerBytes runner;
  uint8_t linkMode;
  uint8_t musicFlag;
  int entryCount;
  InfoEntry entries[kInfoMessageCount];
  int topRow;
  int cursorRow;  // 0..15 on screen
  InfoVisibleRow rows[kInfoVisibleRows];
  InfoGlyph glyphs[kGlyphCacheCapacity];
  int glyphCount;
  // The scroll record.
  uint8_t soundTimers[2];   // up, down
  uint8_t scrollDirection;  // 0 idle, 1 rows moving down, 2 rows moving up
  int16_t scrollOffset;     // lines the rows still have to travel
  InfoFlash upFlash, downFlash, exitFlash;
  // The text-window record.
  int shownEntry;
  InfoFlash prevFlash, nextFlash;
};

extern InfoOverlayState infoOverlay;
extern const TaskRecord InfoTaskTable[4];

// The main the executive runs for the overlay.
int RunInfoOverlay();
void SetInfoState(int state, int task);
int GetInfoState();

// Builds the entries from the unlock words and the unpacked message block (kInfoBlockBytes,
// halves of each byte exchanged as stored).
void BuildInfoEntries(const uint8_t* block);
// Unpacks the message block of the data image in the overlay area into `out`; false (and a
// block of blanks) when the image has none.
bool UnpackInfoMessages(const uint8_t* image, uint32_t imageSize, uint8_t* out);
// Every distinct two-byte character of the titles once into the cache, as far as it reaches.
void BuildGlyphCache();

// The picture number (19..33) of a message, 0 for none.
int InfoPictureNumber(int message);
// Whether small picture j of a message shows with these earned line flags.
bool InfoSmallPictureShown(int message, int j, uint32_t earned);

void ResetInfoOverlay();
