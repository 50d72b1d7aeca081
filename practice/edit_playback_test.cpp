/*
 * Checks tempo conversion, playback spans, recording and judge marks on small inputs with
 * hand-worked numbers. Table and Model build those inputs: a tempo table closed by its end mark,
 * and a reset chart of 20 bars unless told otherwise. Many cases sit at an edge, such as times
 * outside the table, limits of the judge windows and the midpoint of a row.
 */
#include "practice/edit_playback.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace {

EditTempoTable Table(std::initializer_list<EditTempoPoint> points) {
  EditTempoTable table{};
  int i = 0;
  for (const EditTempoPoint& p : points) table.points[i++] = p;
  // The rest of the table is zeroed and zero is a valid position, so this mark is what ends it; it
  // needs a free place after the points given.
  table.points[i].position = kTempoTableEnd;
  return table;
}

std::unique_ptr<EditChartModel> Model(ChartKind kind, int bars = 20) {
  auto m = std::make_unique<EditChartModel>();
  ResetEditChartModel(*m, kind, bars, false);
  m->playSound = nullptr;
  return m;
}

TEST(EditPlaybackTest, TimeAndPositionBothWays) {
  // 120 beats a minute from time 75: a beat (1024) every 37.5 ticks; then twice as fast.
  const EditTempoTable table = Table({{0, 75}, {4096, 225}, {8192, 300}});
  struct Case {
    const char* what;
    int32_t time, position;
  };
  const Case cases[] = {
      {"before the first point", 10, 0},
      {"on the first point", 75, 0},
      {"inside the first pair", 150, 2048},
      {"on a later point", 225, 4096},
      {"inside the second pair", 262, 4096 + 37 * 4096 / 75},
      {"past the last point: from the last two", 375, 8192 + 75 * 4096 / 75},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PositionFromTime(table, c.time), c.position) << c.what;
  }
  EXPECT_EQ(TimeFromPosition(table, 2048), 150);
  // Halfway through the second pair is 225 + 37.5, cut to 262.
  EXPECT_EQ(TimeFromPosition(table, 6144), 262);
  // The last pair carries on: 225 + 8192 * 75 / 4096 = 375.
  EXPECT_EQ(TimeFromPosition(table, 12288), 375);  // past the last point
  EXPECT_EQ(TimeFromPosition(table, 0), 75);
}

TEST(EditPlaybackTest, EqualTimesAndLonePointsTakeTheFirstPosition) {
  const EditTempoTable equal = Table({{1024, 75}, {2048, 75}});
  EXPECT_EQ(PositionFromTime(equal, 75), 1024);
  // With no time between the two points, later times stay at the first position instead of
  // dividing by zero.
  EXPECT_EQ(PositionFromTime(equal, 500), 1024);
  const EditTempoTable lone = Table({{512, 30}});
  EXPECT_EQ(PositionFromTime(lone, 300), 512);
  EXPECT_EQ(TimeFromPosition(lone, 9999), 30);
  const EditTempoTable samePosition = Table({{1024, 75}, {1024, 90}});
  EXPECT_EQ(TimeFromPosition(samePosition, 1024), 75);
  const EditTempoTable empty = Table({});
  EXPECT_EQ(PositionFromTime(empty, 100), 0);
  EXPECT_EQ(TimeFromPosition(empty, 100), 0);
}

TEST(EditPlaybackTest, ATableWithoutItsEndMarkStopsAtItsLastPlace) {
  EditTempoTable table{};
  for (int i = 0; i < kEditTempoPoints; ++i) {
    table.points[i] = {i * 1024, static_cast<int16_t>(i * 10)};
  }
  EXPECT_EQ(TempoPointCount(table), kEditTempoPoints - 1);
  // Only 79 points count, so the last pair is 77 and 78, and 77 * 1024 + 15 * 1024 / 10 equals 78
  // * 1024 + 512.
  EXPECT_EQ(PositionFromTime(table, 785), 78 * 1024 + 512);
}

TEST(EditPlaybackTest, PlaybackSpanFromTheArea) {
  const EditTempoTable table = Table({{0, 0}, {1024, 30}});
  auto m = Model(ChartKind::Single);
  m->marks = {64, 0, 127, 0};
  const PlaybackSpan span = ComputePlaybackSpan(*m, table);
  EXPECT_EQ(span.startPosition, 64 * 256 - 2048);
  EXPECT_EQ(span.endPosition, 127 * 256);
  // The music starts a bar before the span, at 14336 - 4096 = 10240, which is time 300.
  EXPECT_EQ(span.musicStartTime, (64 * 256 - 2048 - 4096) * 30 / 1024);
  // Exactly a beat past the end still plays; one unit more stops.
  EXPECT_FALSE(PlaybackPastEnd(span, 127 * 256 + 1024));
  EXPECT_TRUE(PlaybackPastEnd(span, 127 * 256 + 1025));
  m->marks = {};
  const PlaybackSpan whole = ComputePlaybackSpan(*m, table);
  EXPECT_EQ(whole.startPosition, 0);
  EXPECT_EQ(whole.endPosition, 20 * 4096);
  EXPECT_EQ(whole.musicStartTime, 0);
  m->marks = {20, 0, 0, 0};  // an area near the start: the music from 0
  // 5120 - 2048 - 4096 is below zero, so the lookup is made at position 0.
  EXPECT_EQ(ComputePlaybackSpan(*m, table).musicStartTime, 0);
  EXPECT_EQ(PlaybackSpeed(1), 2048);
  EXPECT_EQ(PlaybackSpeed(5), 4096);
}

TEST(EditPlaybackTest, RecordingRoundsToRows) {
  struct Case {
    const char* what;
    CursorUnit unit;
    int32_t position;
    int row;
  };
  // A press goes to the nearest row first and to the unit's grid after: 16 * 256 + 128 rounds to
  // row 17, which the quarter unit takes back to 16.
  const Case cases[] = {
      {"quarter: row 2.4 goes back", CursorUnit::Quarter, 18 * 256 + 100, 16},
      {"quarter: row 3 goes on", CursorUnit::Quarter, 19 * 256, 20},
      {"quarter: half a row rounds up", CursorUnit::Quarter, 16 * 256 + 128, 16},
      {"eighth: an odd row goes on", CursorUnit::Eighth, 17 * 256, 18},
      {"sixteenth: nearest row", CursorUnit::Sixteenth, 17 * 256 + 128, 18},
      {"sixteenth: below half stays", CursorUnit::Sixteenth, 17 * 256 + 127, 17},
      {"before the first editable row", CursorUnit::Sixteenth, 15 * 256, -1},
      {"past the chart", CursorUnit::Sixteenth, 320 * 256, -1},
  };
  for (const Case& c : cases) {
    auto m = Model(ChartKind::Single);
    m->unit = c.unit;
    EXPECT_EQ(RecordTargetRow(*m, c.position, nullptr), c.row) << c.what;
  }
  auto m = Model(ChartKind::Single);
  m->tripletMode = true;
  uint8_t index = 0;
  // Beat 5 opens at row 20. Offset 700 gives 700 / 342 + 1 = 3, and 341 is the last offset that
  // still gives 1.
  EXPECT_EQ(RecordTargetRow(*m, 5 * 1024 + 700, &index), 20);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(RecordTargetRow(*m, 5 * 1024 + 341, &index), 20);
  EXPECT_EQ(index, 1);
  m->tripletMode = false;
  m->unit = CursorUnit::Sixteenth;
  // The area runs from row 40 to row 50, both included.
  m->marks = {40, 0, 50, 0};
  EXPECT_EQ(RecordTargetRow(*m, 39 * 256, nullptr), -1);
  EXPECT_EQ(RecordTargetRow(*m, 50 * 256, nullptr), 50);
  EXPECT_EQ(RecordTargetRow(*m, 51 * 256, nullptr), -1);
}

TEST(EditPlaybackTest, JudgeLevelsByWindow) {
  // Two of the windows are lopsided: -6 is still level 1 while 6 is level 2, and 14 is level 3
  // while -13 is level 4.
  const std::pair<int, int> cases[] = {{0, 0},   {-2, 0}, {2, 0},  {3, 1},   {-6, 1},
                                       {5, 1},   {6, 2},  {-9, 2}, {-10, 3}, {14, 3},
                                       {-12, 3}, {15, 4}, {-13, 4}};
  for (auto [delta, level] : cases) EXPECT_EQ(JudgeLevel(delta), level) << delta;
}

TEST(EditPlaybackTest, JudgeMarksBySide) {
  {
    SCOPED_TRACE("a PERFECT on a single chart marks the row and flashes its panels");
    auto m = Model(ChartKind::Single);
    m->chart[20] = 0x05;
    // make_unique zeroes the marks, so a flash of 0 below means the panel was not touched.
    auto marks = std::make_unique<EditJudgeMarks>();
    MarkJudgedRow(*marks, *m, 20, 0, 0);
    EXPECT_EQ(marks->rows[20], 1);
    EXPECT_EQ(marks->lastJudgement[0], 1);
    EXPECT_EQ(marks->flash[0], kPanelFlashFrames);
    EXPECT_EQ(marks->flash[2], kPanelFlashFrames);
    EXPECT_EQ(marks->flash[1], 0);
  }
  {
    SCOPED_TRACE("couple: player 2 on side 1; a GOOD does not flash");
    auto m = Model(ChartKind::Couple);
    m->chart[20] = 0x21;
    auto marks = std::make_unique<EditJudgeMarks>();
    MarkJudgedRow(*marks, *m, 20, 1, 2);
    // Level 2 is stored as 3, in the high nibble for player 2.
    EXPECT_EQ(marks->rows[20], 3 << 4);
    EXPECT_EQ(marks->flash[5], 0);
  }
  {
    SCOPED_TRACE("double: on the side of each panel");
    auto m = Model(ChartKind::Double);
    m->chart[20] = 0x12;
    auto marks = std::make_unique<EditJudgeMarks>();
    MarkJudgedRow(*marks, *m, 20, 0, 1);
    // 0x12 has a panel on each side, so the one judgement, stored as 1 + 1 = 2, goes into both
    // nibbles.
    EXPECT_EQ(marks->rows[20], 0x22);
    EXPECT_EQ(marks->flash[1], kPanelFlashFrames);
    EXPECT_EQ(marks->flash[4], kPanelFlashFrames);
  }
}

TEST(EditPlaybackTest, DoubleJudgeChartKeepsReachableRowsAndComesBack) {
  auto m = Model(ChartKind::Double);
  m->chart[20] = 0x12;  // 1P right + 2P left: reachable
  m->chart[21] = 0x81;  // 1P left + 2P down: not
  m->chart[24] = 0xFF;  // a marker
  m->chart[25] = 0x03;  // one pad only
  uint8_t saved[kEditChartRows];
  PrepareDoubleJudgeChart(*m, saved);
  EXPECT_EQ(m->chart[20], 0x12);
  // 0x81 holds none of the reachable pairs and is replaced, while the marker and the one-pad row
  // are passed over.
  EXPECT_EQ(m->chart[21], 0x12);
  EXPECT_EQ(m->chart[24], 0xFF);
  EXPECT_EQ(m->chart[25], 0x03);
  RestoreJudgedChart(*m, saved);
  EXPECT_EQ(m->chart[21], 0x81);
  EXPECT_EQ(JudgeStylesForKind(ChartKind::SixPanel).player1, 10);
  EXPECT_EQ(JudgeStylesForKind(ChartKind::Couple).player2, 4);
}

}  // namespace
