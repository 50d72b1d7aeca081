/*
 * Converts between the editor's chart model and the bytes of a user chart file, and saves a chart
 * in place of an older one. Loading checks the header values first, then turns the rows into the
 * editor's bit order, cleans them and recounts the notes. Saving builds the whole image in memory,
 * writes it and removes the replaced file last, so a failed save leaves the old chart in place.
 */
#include "practice/edit_chart_file.h"

#include <strings.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/windows.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_table.h"

namespace {

uint8_t ToFileOrder(uint8_t row, ChartKind kind) {
  // Each nibble is permuted on its own with the table {0, 3, 2, 1}, which swaps bits 1 and 3. A
  // single chart repeats its low nibble in the high one: 0x02 becomes 0x08 and then 0x88.
  uint8_t v = PermutePanelBits(row, kFileBitOrder, 0);
  v = PermutePanelBits(v, kFileBitOrder, 1);
  if (kind == ChartKind::Single) v = static_cast<uint8_t>((v & 0x0F) | (v << 4));
  return v;
}

// Swapping bits 1 and 3 undoes itself, so the same table entry serves both directions. For a
// single chart the repeated high nibble is dropped.
uint8_t FromFileOrder(uint8_t row, ChartKind kind) {
  uint8_t v = PermutePanelBits(row, kFileBitOrder, 0);
  if (kind == ChartKind::Single) return v & 0x0F;
  return PermutePanelBits(v, kFileBitOrder, 1);
}

// Reads the least significant byte first, independent of alignment. The bytes are widened to
// unsigned before the shift so that a high top byte does not shift into a sign bit.
int32_t ReadS32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

// Looks at the three rows after the marker, since a marker alone holds no notes.
bool GroupHoldsSteps(const EditChartModel& m, int beat, int sideCode) {
  for (int i = 1; i < 4 && beat + i < kEditChartRows; ++i) {
    if (ChartNibble(m, beat + i, sideCode) != 0) return true;
  }
  return false;
}

int Panels(int value) {
  return std::popcount(static_cast<unsigned>(value));
}

// "<folder>\<short name>\<chart name>.ssq"; false when a name could leave the folder.
bool ChartFilePath(char* out, size_t size, const char* shortName, const char* chartName) {
  char file[MAX_PATH];
  if (shortName == nullptr || chartName == nullptr || !win::IsValidWindowsName(shortName) ||
      !PathJoin(file, sizeof file, chartName, ".ssq") || !win::IsValidWindowsName(file)) {
    return false;
  }
  return PathJoin(out, size, MusicFolderPath, "\\", shortName, "\\", file);
}

}  // namespace

size_t BuildChartFileImage(const EditChartModel& m, const ChartIdentity& values, const char* name,
                           uint8_t* image, size_t imageSize) {
  const int rows = ChartRowCount(m);
  const size_t size = kUserChartHeaderSize + static_cast<size_t>(rows);
  // Zero means that nothing was written, and SaveChartNamed treats it as a failed save.
  if (image == nullptr || imageSize < size) return 0;
  std::memset(image, 0, imageSize);
  // Copies a fixed number of bytes, so `name` must have that many readable even when the text is
  // shorter.
  std::memcpy(image + kUserChartNameOffset, name, kUserChartNameLength);
  // The word counts 16 bytes more than the rows and is stored low byte first: 1280 rows give 1296,
  // or 0x510, written as 10 05 00 00.
  const uint32_t sizeWord = 16 + static_cast<uint32_t>(rows);
  for (int i = 0; i < 4; ++i) {
    image[kUserChartSizeWordOffset + i] = static_cast<uint8_t>(sizeWord >> (8 * i));
  }
  image[kUserChartKindOffset] = static_cast<uint8_t>(values.kind);
  image[kUserChartUnitOffset] = 1;
  image[kUserChartSongIndexOffset] = static_cast<uint8_t>(values.songIndex);
  image[kUserChartSongIndexOffset + 1] = static_cast<uint8_t>(values.songIndex >> 8);
  image[kUserChartLevelOffset] =
      static_cast<uint8_t>(((values.difficulty + 1) << 4) | (values.level & 0x0F));
  image[kUserChartKindCopyOffset] = static_cast<uint8_t>(values.kind);
  for (int r = 0; r < rows; ++r) {
    if (m.chart[r] != 0) image[kUserChartRowsOffset + r] = ToFileOrder(m.chart[r], m.kind);
  }
  return size;
}

bool ReadChartIdentity(const uint8_t* file, size_t size, ChartIdentity* out) {
  UserChartHeader header{};
  if (!ReadUserChartHeader(file, size, &header)) return false;
  const int kind = header.kindCopy;
  const int level = header.difficultyAndLevel & 0x0F;
  const int difficultyCode = header.difficultyAndLevel >> 4;
  // These index the editor's tables: values the editor never writes refuse the file.
  if (kind > static_cast<int>(ChartKind::SixPanel) || level > 9 || difficultyCode > 3) return false;
  out->songIndex = header.songIndex;
  out->kind = static_cast<ChartKind>(kind);
  out->level = static_cast<uint8_t>(level);
  // A chart with no difficulty is edited as the first one.
  out->difficulty = static_cast<uint8_t>(difficultyCode == 0 ? 0 : difficultyCode - 1);
  // `out` is filled only after all checks have passed, so a refused file leaves it unchanged.
  return true;
}

ChartLoadResult LoadChartImageIntoModel(EditChartModel& m, const uint8_t* file, size_t size,
                                        int bars, bool shortBars) {
  ChartLoadResult result{};
  result.message = kMessageFailedLoading;
  // This check comes before the first write to the model, so a refused file leaves the chart being
  // edited intact.
  if (!ReadChartIdentity(file, size, &result.identity)) return result;
  const int32_t sizeWord = ReadS32(file + kUserChartSizeWordOffset);
  const int held = static_cast<int>(size - kUserChartHeaderSize);
  // The row count is limited by the file's own size word, by the bytes that follow the header and
  // by the chart buffer. A word below 16 gives no rows.
  const int rows = std::clamp(sizeWord - 16, 0, std::min(held, kEditChartRows));
  m.kind = result.identity.kind;
  // The length comes from the song and not from the file. It must be set, like the kind, before
  // CleanLoadedChart, which uses both to decide what to keep.
  m.barCount = static_cast<uint8_t>(ClampEditorBarCount(bars));
  m.firstEditableRow = shortBars ? 12 : 16;
  std::memset(m.chart, 0, sizeof m.chart);
  for (int r = 0; r < rows; ++r) {
    const uint8_t v = file[kUserChartRowsOffset + r];
    if (v != 0) m.chart[r] = FromFileOrder(v, m.kind);
  }
  CleanLoadedChart(m);
  m.marks = EditAreaMarks{};
  if (IsWholeByteKind(m.kind) || m.kind == ChartKind::Single) m.side = 0;
  CountChartNotes(m);
  result.loaded = true;
  result.message = kMessageDataLoaded;
  return result;
}

// Brings loaded rows into the form the editing code expects. The first 16 rows and those past the
// song's end are emptied, then markers without notes and rows with too many panels are removed.
void CleanLoadedChart(EditChartModel& m) {
  const int rows = ChartRowCount(m);
  std::memset(m.chart, 0, 16);
  if (rows < kEditChartRows) std::memset(m.chart + rows, 0, kEditChartRows - rows);
  if (IsWholeByteKind(m.kind)) {
    for (int r = 16; r < rows; ++r) {
      uint8_t& v = m.chart[r];
      // One full nibble is widened to a marker for both sides, because these kinds have no groups
      // of one side.
      if (v == 0x0F || v == 0xF0) v = 0xFF;
      if (v == 0xFF && r % 4 == 0) {
        if (!GroupHoldsSteps(m, r, kWholeByte)) v = 0;
        continue;
      }
      // A row over the limit is emptied, not trimmed. This also removes a 0xFF that is off the
      // beat.
      if (Panels(v) > 2) v = 0;
    }
    return;
  }
  const int sides = m.kind == ChartKind::Couple ? 2 : 1;
  for (int side = 0; side < sides; ++side) {
    for (int r = 16; r < rows; ++r) {
      const int v = ChartNibble(m, r, side);
      if (v == 0xF) {
        // A full nibble is valid just as a marker, on a beat's first row with notes after it.
        if (r % 4 != 0 || !GroupHoldsSteps(m, r, side)) SetChartNibble(m, r, side, 0);
      } else if (Panels(v) == 3) {
        SetChartNibble(m, r, side, 0);
      }
    }
  }
}

ChartSaveResult SaveChartNamed(const EditChartModel& m, const ChartIdentity& values,
                               const char* name, const char* shortName,
                               const ReplacedChart& replaced) {
  // The buffer is shared between calls, so saves must not overlap.
  static uint8_t image[kChartSaveImageSize];
  ChartSaveResult result{false, kMessageFailedSaving};
  const size_t size = BuildChartFileImage(m, values, name, image, sizeof image);
  // The extra byte ends the string when the name fills its whole length.
  char chartName[kUserChartNameLength + 1] = {};
  std::memcpy(chartName, name, kUserChartNameLength);
  // The conditions run in order: the file is written only after the image was built and the save
  // prepared.
  if (size == 0 || PrepareChartSave(shortName, chartName, 0, image, size) == 0 ||
      WriteChartFile() == 0) {
    return result;  // the replaced file is still there
  }
  result = {true, kMessageSavedData};
  if (replaced.shortName == nullptr || replaced.chartName == nullptr) return result;
  // The new file has taken the old one's place when folder and name are the same (names
  // that differ only in case are one file to the game's file layer).
  if (strcasecmp(replaced.shortName, shortName) == 0 &&
      strcasecmp(replaced.chartName, chartName) == 0) {
    return result;
  }
  char path[MAX_PATH];
  // The outcome of the delete does not change the result, since the new chart is already stored.
  if (ChartFilePath(path, sizeof path, replaced.shortName, replaced.chartName)) DeleteFileA(path);
  return result;
}
