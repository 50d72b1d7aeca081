// The chart being edited as a user chart file: the file image built from the editor's chart,
// a file read back into the editor (its header values checked, its rows cleaned), and the
// named save, which writes the new file before it removes the one it replaces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "practice/edit_chart.h"

constexpr size_t kChartSaveImageSize = 1664;

// Editor messages the file paths end in.
enum EditFileMessage : uint8_t {
  kMessageSavedData = 25,
  kMessageDataLoaded = 29,
  kMessageFailedSaving = 44,
  kMessageFailedLoading = 47,
};

// Song, kind, level and difficulty of a chart: those being edited, or those chosen in the
// save name entry.
struct ChartIdentity {
  int16_t songIndex;
  ChartKind kind;
  uint8_t level;       // 0..9
  uint8_t difficulty;  // 0..2
};

// Builds the file image of the model's chart under an 8-character name; returns its size
// (24 + the song's rows), 0 when the image does not fit.
size_t BuildChartFileImage(const EditChartModel& m, const ChartIdentity& values, const char* name,
                           uint8_t* image, size_t imageSize);

// The header values of a file image; false when the image is shorter than its header or a
// kind, level or difficulty lies outside what the editor's tables hold.
bool ReadChartIdentity(const uint8_t* file, size_t size, ChartIdentity* out);

// Takes a file image into the model (cleared first; the model's kind becomes the file's);
// `bars` and `shortBars` are the song's. On a refused header the model is left as it was and
// the message is "Failed loading.".
struct ChartLoadResult {
  bool loaded;
  ChartIdentity identity;
  uint8_t message;
};
ChartLoadResult LoadChartImageIntoModel(EditChartModel& m, const uint8_t* file, size_t size,
                                        int bars, bool shortBars);
// Clears what a loaded chart may not hold: the first bar, rows past the song, markers
// without steps or off a beat's first row, and rows with more panels than a step has.
void CleanLoadedChart(EditChartModel& m);

// A chart file a save replaces: its song folder and 8-character name.
struct ReplacedChart {
  const char* shortName;  // null: nothing is replaced
  const char* chartName;
};
// Named save: writes the chart under `name` into the song's folder (through a temporary file
// renamed over the target), and only then deletes the replaced file when it had another name
// or lay in another folder. A failed write keeps every file as it was.
struct ChartSaveResult {
  bool saved;
  uint8_t message;
};
ChartSaveResult SaveChartNamed(const EditChartModel& m, const ChartIdentity& values,
                               const char* name, const char* shortName,
                               const ReplacedChart& replaced);
