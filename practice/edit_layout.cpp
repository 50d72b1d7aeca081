/*
 * Turns chart rows, zoom and chart kind into pixel coordinates and short texts for the step
 * editor. A row goes through RowDrawPosition to a chart position, RowY scales its distance from
 * the cursor by RowSpacing, and RowYVisible tells whether the result falls on the strip. Nothing
 * here keeps state, so the caller holds the zoom scale from frame to frame.
 */
#include "practice/edit_layout.h"

#include <algorithm>
#include <cstdio>

int StepZoomScale(int scale, int zoom) {
  const int target = 16 * (std::clamp(zoom, 1, 4) - 1);
  // Capping at the target lets an odd scale settle: 17 heading for 16 gives 16, not 15.
  if (scale < target) return std::min(scale + 2, target);
  if (scale > target) return std::max(scale - 2, target);
  return scale;
}

int RowSpacing(int scale) {
  // Multiplying first keeps the steps between zoom levels: scale 8 gives 4 + 32 / 16 = 6.
  return 4 + 4 * scale / 16;
}

int32_t RowDrawPosition(const EditChartModel& m, int row) {
  const int position = TripletPosition(m, row, IsWholeByteKind(m.kind) ? kWholeByte : m.side);
  // Twelfth k (positions 2..4) stands at (k - 1) thirds of the beat.
  if (position >= 2) return (row & ~3) * 256 + (position - 2) * 1024 / 3;
  return row * 256;
}

int RowY(int32_t rowPosition, int32_t cursorPosition, int scale, int glide) {
  // Dividing last keeps positions between rows: 341 units at spacing 16 give 21 pixels, not 16.
  return kCursorRowY + (rowPosition - cursorPosition) * RowSpacing(scale) / 256 + glide;
}

bool RowYVisible(int y) {
  return y >= kStripTopY && y <= kStripBottomY;
}

int StepZoneY(bool playing) {
  return playing ? -60 : -76;
}

int LaneX(ChartKind kind, bool doubleWorkArea, int rowBit) {
  if (rowBit < 0 || rowBit > 7) return kNoLane;
  if (kind == ChartKind::SixPanel) {
    // Row bits: 0 left, 1 right, 2 up, 3 down, 4 upper-left, 6 upper-right.
    constexpr int kSlot[8] = {0, 5, 3, 2, 1, -1, 4, -1};
    return kSlot[rowBit] < 0 ? kNoLane : -50 + kSlot[rowBit] * kLaneWidth;
  }
  const int side = rowBit / 4;
  if (kind == ChartKind::Single && side == 1) return kNoLane;
  constexpr int kSlot[4] = {0, 3, 2, 1};  // left, right, up, down to left, down, up, right
  const int base = side == 0 ? (doubleWorkArea ? -69 : -85) : (doubleWorkArea ? 0 : 16);
  // In the double area bit 5 is side 1, slot 3: 0 + 3 * 17 = 51.
  return base + kSlot[rowBit % 4] * kLaneWidth;
}

int LaneLineXs(ChartKind kind, bool doubleWorkArea, int* xs) {
  if (kind == ChartKind::SixPanel) {
    xs[0] = -52;
    xs[1] = 52;
    return 2;
  }
  if (doubleWorkArea) {
    xs[0] = -69;
    xs[1] = 69;
    return 2;
  }
  xs[0] = -85;
  xs[1] = -16;
  xs[2] = 16;
  xs[3] = 85;
  return 4;
}

int ScrollMarkerY(int row, int bars) {
  // A one-bar song has no rows to scroll through: the divisor stays at least 1.
  const int span = std::max(1, bars * 16 - 16);
  // With 20 bars the span is 304, so rows 16, 168 and 320 land on -78, -3 and 72.
  return -78 + 150 * (row - 16) / span;
}

int BarLength(bool shortBars) {
  return shortBars ? 12 : 16;
}

bool IsBarRow(int row, bool shortBars) {
  return row % BarLength(shortBars) == 0;
}

void FormatBarLabel(int row, bool shortBars, char* out, size_t size) {
  std::snprintf(out, size, "%.2d", row / BarLength(shortBars) + 1);
}

const char* ChartKindWord(ChartKind kind) {
  switch (kind) {
    case ChartKind::Single:
      return "SINGLE";
    case ChartKind::Couple:
      return "COUPLE";
    case ChartKind::Double:
      return "DOUBLE";
    case ChartKind::SixPanel:
      return "6 PANEL";
  }
  return "SINGLE";
}

int StatusLastBar(int bars, bool shortBars) {
  return shortBars ? 59 : bars;
}

void FormatBgmTime(int32_t time, char* out, size_t size) {
  const int32_t t = std::max<int32_t>(time, 0);
  // The hundredths are cut, not rounded: a remainder of 5 gives 500 / 75 = 06.
  std::snprintf(out, size, "%.2d.%.2d", static_cast<int>(t / 75),
                static_cast<int>(t % 75 * 100 / 75));
}
