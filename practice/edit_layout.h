// Where the step editor's screen puts the chart strip's pieces: row spacing as the zoom
// glides, the lanes and their lines, where rows and triplet rows stand, the scroll bar's
// marker, bar labels and the status panel's values. Screen coordinates, (0, 0) at the centre.
#pragma once

#include <cstddef>
#include <cstdint>

#include "practice/edit_chart.h"

constexpr int kLaneWidth = 17;
constexpr int kNoLane = -1000;
constexpr int kCursorRowY = -60;
constexpr int kStripTopY = -136;
constexpr int kStripBottomY = 120;

// The zoom scale glides by 2 a frame towards 16 x (zoom - 1).
int StepZoomScale(int scale, int zoom);
// Pixels between two sixteenth rows at a zoom scale.
int RowSpacing(int scale);
// The chart position (256 per row) a row is drawn at: a triplet group's twelfths stand at
// the thirds of their beat.
int32_t RowDrawPosition(const EditChartModel& m, int row);
// The y of a chart position with the cursor (or the playback) at `cursorPosition`.
int RowY(int32_t rowPosition, int32_t cursorPosition, int scale, int glide);
bool RowYVisible(int y);
// The step zone's receptors: just above the cursor row, lower during playback.
int StepZoneY(bool playing);

// The left edge of the lane of a row bit (0..7) of the chart, or kNoLane when that panel has
// no lane (side 1 of a single chart). Lanes run left, down, up, right per side; a six-panel
// chart has one group: left, upper-left, down, up, upper-right, right.
int LaneX(ChartKind kind, bool doubleWorkArea, int rowBit);
// The white lines along the lane area; returns how many were written (at most 4).
int LaneLineXs(ChartKind kind, bool doubleWorkArea, int* xs);

// The scroll bar's marker for a row of a song of `bars` bars.
int ScrollMarkerY(int row, int bars);

int BarLength(bool shortBars);
bool IsBarRow(int row, bool shortBars);
// "%.2d" of the bar a row opens.
void FormatBarLabel(int row, bool shortBars, char* out, size_t size);

// Status panel values.
const char* ChartKindWord(ChartKind kind);
int StatusLastBar(int bars, bool shortBars);
// A music position in 1/75 s as whole seconds "." hundredths, each "%.2d".
void FormatBgmTime(int32_t time, char* out, size_t size);
