// Playback of the chart being edited: music time and chart position in both directions through
// the song's tempo table, the span a playback covers, the row a pad press is recorded on, and
// the marks a judge test leaves on the rows.
#pragma once

#include <cstdint>

#include "practice/edit_chart.h"

constexpr int kEditTempoPoints = 80;  // the last place holds the end mark
constexpr int32_t kTempoTableEnd = -1;
constexpr int32_t kPositionPerRow = 256;
constexpr int32_t kPositionPerBeat = 1024;

// Times are in 1/75 s, as the music position is.
struct EditTempoPoint {
  int32_t position;
  int16_t time;
};

struct EditTempoTable {
  EditTempoPoint points[kEditTempoPoints];  // ended by position -1
};

int TempoPointCount(const EditTempoTable& table);
int32_t PositionFromTime(const EditTempoTable& table, int32_t time);
int32_t TimeFromPosition(const EditTempoTable& table, int32_t position);

// The chart span a playback runs over: from 8 rows before the area's start (or the song's
// start) to its end mark (or the song's end); the music starts a bar before that.
struct PlaybackSpan {
  int32_t startPosition;
  int32_t endPosition;
  int32_t musicStartTime;
};
PlaybackSpan ComputePlaybackSpan(const EditChartModel& m, const EditTempoTable& table);
// Playing stops once the position is more than a beat past the end.
bool PlaybackPastEnd(const PlaybackSpan& span, int32_t position);
// The music speed of a SPEED level 1..5 (4096 normal).
int PlaybackSpeed(int level);

// The row a press at chart position `position` is recorded on, with the triplet index in
// triplet mode; -1 when the row takes no arrows (before the first editable row, past the
// chart, outside the area).
int RecordTargetRow(const EditChartModel& m, int32_t position, uint8_t* tripletIndex);

// Judge test.
struct EditJudgeMarks {
  uint8_t rows[kEditChartRows];  // each nibble the last judgement + 1 of that side
  uint8_t lastJudgement[2];      // per player, level + 1
  uint8_t flash[8];              // one per panel bit, 15 when lit
};
constexpr uint8_t kPanelFlashFrames = 15;
constexpr int16_t kUnjudgedTime = 32000;

// 0..3 for the windows of PERFECT, GREAT, GOOD and ALMOST, 4 otherwise.
int JudgeLevel(int judgedTimeMinusTime);
void MarkJudgedRow(EditJudgeMarks& marks, const EditChartModel& m, int row, int player, int level);
// The styles the play core runs the two players in for a chart kind.
struct JudgeStyles {
  uint8_t player1;
  uint8_t player2;
};
JudgeStyles JudgeStylesForKind(ChartKind kind);
// A double chart is judged as steps one player can make: a row using both pads that holds
// none of the reachable pairs becomes 1P right + 2P left. `saved` keeps the chart to put back.
void PrepareDoubleJudgeChart(EditChartModel& m, uint8_t* saved);
void RestoreJudgedChart(EditChartModel& m, const uint8_t* saved);
