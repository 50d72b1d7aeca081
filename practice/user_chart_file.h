// The user step chart file: a 24-byte header and one byte per sixteenth-note row, stored as
// "<chart name>.ssq" in the song's folder. Read field by field from a bounded byte span.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kUserChartHeaderSize = 24;
constexpr size_t kUserChartNameLength = 8;

// Offsets in the header.
constexpr size_t kUserChartNameOffset = 0;        // 8 characters, no NUL
constexpr size_t kUserChartSizeWordOffset = 8;    // s32: 16 + the row bytes that follow
constexpr size_t kUserChartKindOffset = 12;       // ChartKind, read by the song-folder listing
constexpr size_t kUserChartUnitOffset = 14;       // 1 = a row per sixteenth note
constexpr size_t kUserChartSongIndexOffset = 16;  // s16
constexpr size_t kUserChartLevelOffset = 18;      // high nibble difficulty + 1, low nibble level
constexpr size_t kUserChartKindCopyOffset = 19;   // the editor's copy of the kind
constexpr size_t kUserChartRowsOffset = 24;

enum class ChartKind : uint8_t { Single = 0, Couple = 1, Double = 2, SixPanel = 3 };

struct UserChartHeader {
  char name[kUserChartNameLength];
  int32_t sizeWord;
  uint8_t kind;
  uint8_t rowUnit;
  int16_t songIndex;
  uint8_t difficultyAndLevel;
  uint8_t kindCopy;
};

// Reads the header from the first `size` bytes of a file image; false when it is shorter
// than the header.
bool ReadUserChartHeader(const uint8_t* bytes, size_t size, UserChartHeader* out);
