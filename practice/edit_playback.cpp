/*
 * Converts between music time and chart position, works out what a playback covers, picks the row
 * for a recorded press and keeps judge test marks. ComputePlaybackSpan uses TimeFromPosition to
 * find where the music starts, and PlaybackPastEnd takes the resulting span. Both conversions walk
 * the tempo table from its first point and interpolate in the pair they reach, so they need points
 * that do not go backwards. PrepareDoubleJudgeChart and RestoreJudgedChart go around a judge test
 * and share the caller's buffer.
 */
#include "practice/edit_playback.h"

#include <algorithm>
#include <cstring>
#include <iterator>

int TempoPointCount(const EditTempoTable& table) {
  // The last place is the end mark's, also when a table lacks it.
  int count = 0;
  while (count < kEditTempoPoints - 1 && table.points[count].position != kTempoTableEnd) ++count;
  return count;
}

int32_t PositionFromTime(const EditTempoTable& table, int32_t time) {
  const int count = TempoPointCount(table);
  if (count == 0 || time < table.points[0].time) return 0;
  if (count == 1) return table.points[0].position;
  // Stopping at the last pair lets a time past the table run on at that pair's tempo.
  int i = 0;
  while (i + 2 < count && table.points[i + 1].time <= time) ++i;
  const EditTempoPoint& p = table.points[i];
  const EditTempoPoint& q = table.points[i + 1];
  // Two points at one time give no tempo to go by: the earlier point's position stands.
  if (q.time == p.time) return p.position;
  // The product is taken in 64 bits because it can exceed 32. With points (4096, 225) and (8192,
  // 300), time 262 gives 4096 + 37 * 4096 / 75 = 6116.
  return static_cast<int32_t>(p.position + static_cast<int64_t>(time - p.time) *
                                               (q.position - p.position) / (q.time - p.time));
}

int32_t TimeFromPosition(const EditTempoTable& table, int32_t position) {
  const int count = TempoPointCount(table);
  if (count == 0) return 0;
  if (count == 1) return table.points[0].time;
  int j = 0;
  while (j < count && table.points[j].position <= position) ++j;
  // The search leaves j on the first point beyond the position. Clamping keeps a full pair at
  // either end, so a position before the first point is extrapolated backwards, where
  // PositionFromTime returns 0.
  j = std::clamp(j, 1, count - 1);
  const EditTempoPoint& p = table.points[j - 1];
  const EditTempoPoint& q = table.points[j];
  if (q.position == p.position) return p.time;
  return static_cast<int32_t>(p.time + static_cast<int64_t>(position - p.position) *
                                           (q.time - p.time) / (q.position - p.position));
}

PlaybackSpan ComputePlaybackSpan(const EditChartModel& m, const EditTempoTable& table) {
  PlaybackSpan span{};
  // Row 0 means no mark is set, here and for the end. Start row 64 gives 16384 - 2048 = 14336, and
  // the music time is then looked up at 10240.
  span.startPosition = m.marks.startRow != 0 ? m.marks.startRow * kPositionPerRow - 2048 : 0;
  span.endPosition =
      m.marks.endRow != 0 ? m.marks.endRow * kPositionPerRow : m.barCount * 4 * kPositionPerBeat;
  span.musicStartTime =
      span.startPosition > 0
          ? TimeFromPosition(table, std::max(span.startPosition - 4 * kPositionPerBeat, 0))
          : 0;
  return span;
}

bool PlaybackPastEnd(const PlaybackSpan& span, int32_t position) {
  return position > span.endPosition + kPositionPerBeat;
}

int PlaybackSpeed(int level) {
  constexpr int kSpeeds[5] = {2048, 2560, 3072, 3584, 4096};
  return kSpeeds[std::clamp(level, 1, 5) - 1];
}

int RecordTargetRow(const EditChartModel& m, int32_t position, uint8_t* tripletIndex) {
  if (position < 0) return -1;
  int row = 0;
  if (m.tripletMode) {
    row = position / kPositionPerBeat * 4;
    // Divisor 342 keeps the index in 1..3: an offset of 1023 gives 2 + 1, where 341 would give 4.
    // The index is written even if the row is refused further down.
    if (tripletIndex != nullptr) {
      *tripletIndex = static_cast<uint8_t>(position % kPositionPerBeat / 342 + 1);
    }
  } else {
    row = (position + kPositionPerRow / 2) / kPositionPerRow;
    if (m.unit == CursorUnit::Quarter) {
      if (row % 4 == 1 || row % 4 == 2) row &= ~3;
      if (row % 4 == 3) row = (row & ~3) + 4;
    } else if (m.unit == CursorUnit::Eighth && row % 2 == 1) {
      ++row;
    }
  }
  // Limits are tested after rounding, which can push a press past the last row.
  if (row < m.firstEditableRow || row >= ChartRowCount(m)) return -1;
  if (m.marks.startRow != 0 && row < m.marks.startRow) return -1;
  if (m.marks.endRow != 0 && row > m.marks.endRow) return -1;
  return row;
}

int JudgeLevel(int judgedTimeMinusTime) {
  constexpr int kWindows[4][2] = {{-2, 2}, {-6, 5}, {-9, 9}, {-12, 14}};
  // The windows nest, so the narrowest must be tried first: 3 misses -2..2 and gets level 1 from
  // -6..5.
  for (int level = 0; level < 4; ++level) {
    if (judgedTimeMinusTime >= kWindows[level][0] && judgedTimeMinusTime <= kWindows[level][1]) {
      return level;
    }
  }
  return 4;
}

void MarkJudgedRow(EditJudgeMarks& marks, const EditChartModel& m, int row, int player, int level) {
  if (row < 0 || row >= kEditChartRows || player < 0 || player > 1) return;
  // Level + 1 leaves 0 free for a side with no judgement yet.
  const uint8_t value = static_cast<uint8_t>(std::clamp(level, 0, 4) + 1);
  const uint8_t steps = m.chart[row];
  uint8_t lit = 0;  // the panel bits of this judgement
  if (IsWholeByteKind(m.kind)) {
    lit = steps;
  } else {
    lit = static_cast<uint8_t>(steps & (0x0F << (player * 4)));
    if (m.kind == ChartKind::Single) lit = steps & 0x0F;
  }
  for (int side = 0; side < 2; ++side) {
    const bool onSide = IsWholeByteKind(m.kind)
                            ? ((steps >> (side * 4)) & 0xF) != 0
                            : side == (m.kind == ChartKind::Single ? 0 : player);
    if (!onSide) continue;
    // Only this side's nibble is replaced, so a mark on the other side of the row survives.
    marks.rows[row] =
        static_cast<uint8_t>((marks.rows[row] & ~(0xF << (side * 4))) | (value << (side * 4)));
  }
  marks.lastJudgement[player] = value;
  if (level <= 1) {
    for (int bit = 0; bit < 8; ++bit) {
      if ((lit >> bit) & 1) marks.flash[bit] = kPanelFlashFrames;
    }
  }
}

JudgeStyles JudgeStylesForKind(ChartKind kind) {
  switch (kind) {
    case ChartKind::Single:
      return {1, 0};
    case ChartKind::Couple:
      return {3, 4};
    case ChartKind::Double:
      return {2, 7};
    case ChartKind::SixPanel:
      return {10, 7};
  }
  return {1, 0};
}

void PrepareDoubleJudgeChart(EditChartModel& m, uint8_t* saved) {
  // The whole array is saved, so the buffer needs kEditChartRows bytes. A second call with the
  // same buffer before restoring would overwrite the original with the changed chart.
  std::memcpy(saved, m.chart, kEditChartRows);
  // In the editor's bit order: 1P left 0x01, right 0x02, up 0x04, down 0x08; 2P << 4.
  constexpr uint8_t kReachablePairs[] = {0x12, 0x14, 0x42, 0x18, 0x82, 0x30, 0x03, 0x0C, 0xC0};
  constexpr uint8_t kStandIn = 0x12;  // 1P right + 2P left
  const int rows = ChartRowCount(m);
  for (int r = 0; r < rows; ++r) {
    const uint8_t v = m.chart[r];
    if (v == 0xFF || (v & 0x0F) == 0 || (v & 0xF0) == 0) continue;
    // One contained pair is enough, whatever else the row holds; 0x81 contains none and becomes
    // 0x12.
    const bool reachable = std::any_of(std::begin(kReachablePairs), std::end(kReachablePairs),
                                       [v](uint8_t pair) { return (v & pair) == pair; });
    if (!reachable) m.chart[r] = kStandIn;
  }
}

void RestoreJudgedChart(EditChartModel& m, const uint8_t* saved) {
  // Edits made to the chart since the save are lost too.
  std::memcpy(m.chart, saved, kEditChartRows);
}
