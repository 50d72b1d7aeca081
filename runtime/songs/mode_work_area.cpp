/*
 * Splits the shared work area into pieces for the practice modes and reads data.bin entries into
 * them. The pieces lie end to end from offset 0, and the last one takes all that remains.
 */
#include "runtime/songs/mode_work_area.h"

#include "runtime/songs/data_archive.h"

uint8_t ModeWorkArea[kModeWorkAreaSize];

PracticeWorkLayout MakePracticeWorkLayout(uint32_t dataSize) {
  if (dataSize == 0 || dataSize > kModeWorkAreaSize - kPracticeRoomKept) return {};
  return {true, {0, dataSize}, {dataSize, kModeWorkAreaSize - dataSize}};
}

// The tables may take 204800 - 10752 - 32768 = 161280 bytes together. The second size is compared
// with what the first leaves, because the sum of two large sizes could wrap and seem to fit.
LessonWorkLayout MakeLessonWorkLayout(uint32_t scriptsSize, uint32_t tempoSize) {
  constexpr uint32_t kTablesRoom =
      kModeWorkAreaSize - kLessonDirectoryBytes - kLessonScriptRoomKept;
  if (scriptsSize == 0 || tempoSize == 0 || scriptsSize > kTablesRoom ||
      tempoSize > kTablesRoom - scriptsSize) {
    return {};
  }
  const uint32_t directory = scriptsSize + tempoSize;
  const uint32_t script = directory + kLessonDirectoryBytes;
  return {true,
          {0, scriptsSize},
          {scriptsSize, tempoSize},
          {directory, kLessonDirectoryBytes},
          {script, kModeWorkAreaSize - script}};
}

PracticeWorkLayout PracticeLayout() {
  return MakePracticeWorkLayout(DataBinEntrySize(kPracticeDataEntry));
}

LessonWorkLayout LessonLayout() {
  return MakeLessonWorkLayout(DataBinEntrySize(kLessonScriptEntry),
                              DataBinEntrySize(kLessonTempoEntry));
}

// A layout that does not fit hands out pieces of size 0, and those are refused here before
// anything is read.
int ReadEntryIntoWorkArea(int entry, WorkAreaSpan span) {
  const uint32_t size = DataBinEntrySize(entry);
  if (size == 0 || size > span.size || span.offset > kModeWorkAreaSize - span.size) return 0;
  return DataBinRead(entry, ModeWorkArea + span.offset, span.size);
}
