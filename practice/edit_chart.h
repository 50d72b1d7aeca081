// The step editor's chart model: the chart being edited (one byte per sixteenth-note row, in
// the editor's own bit order), its triplet groups, the area marks, the clipboard, the
// three-step undo and the note counts, with every operation that changes the chart. The
// editor's screens only move cursors and pick menu items; every change goes through here.
#pragma once

#include <cstdint>

#include "practice/user_chart_file.h"

constexpr int kEditChartRows = 1280;  // 80 bars of 16 rows
constexpr int kEditMaxBars = kEditChartRows / 16;
constexpr int kEditUndoSlots = 3;
constexpr int kEditMaxSlides = 96;  // one per row the view can show
constexpr int kEditSlideFrames = 8;

// Side codes of row access: 0 the low nibble, 1 the high nibble, 2 the whole byte.
constexpr int kWholeByte = 2;

// Panels of a nibble in the editor's order.
enum EditPanel : uint8_t { kPanelLeft = 0, kPanelRight = 1, kPanelUp = 2, kPanelDown = 3 };
// The six-panel chart's upper panels, on side 1.
constexpr int kPanelUpperLeft = 0;
constexpr int kPanelUpperRight = 2;

// Mirror types; the file conversion is the fourth entry of the same tables.
enum MirrorType : uint8_t { kMirrorBoth = 0, kMirrorUpDown = 1, kMirrorLeftRight = 2 };
constexpr int kFileBitOrder = 3;

enum class CursorUnit : uint8_t { Quarter = 0, Eighth = 1, Sixteenth = 2, Triplet = 3 };
enum class QuantizeType : uint8_t { Quarter = 0, Eighth = 1, Twelfth = 2, Little = 3 };
enum class EditPlayType : uint8_t {
  Watch = 0,
  OverInput = 1,
  SaveInput = 2,
  Judge1 = 3,
  Judge2 = 4
};

struct EditAreaMarks {
  int16_t startRow;  // 0: no mark
  uint8_t startSide;
  int16_t endRow;  // 0: no end mark
  uint8_t endSide;
};

struct EditClipboard {
  uint8_t rows[kEditChartRows];
  int16_t count;
  uint8_t side;  // side code the rows were taken from
};

struct EditUndoHistory {
  uint8_t slots[kEditUndoSlots][kEditChartRows];  // slot 0 the newest
};

// An arrow of a quantize move drawn gliding from its row to the target.
struct EditSlide {
  int16_t fromRow;
  int16_t toRow;
  uint8_t bits;  // the panels moved, in the row's byte
  uint8_t framesLeft;
};

struct EditChartModel {
  uint8_t chart[kEditChartRows];
  ChartKind kind;
  uint8_t barCount;
  int16_t firstEditableRow;  // 16, or 12 for a song in bars of three beats
  int16_t cursorRow;
  uint8_t side;  // current side, 0 or 1
  CursorUnit unit;
  bool tripletMode;
  uint8_t tripletIndex;  // 1..3
  uint8_t zoom;          // 1..4
  int16_t scrollOffset;  // pixels the view still glides
  // Recording: while it runs no undo is pushed; SAVE INPUT keeps what is set; INPUT SE off
  // silences the place and remove sounds.
  bool recording;
  EditPlayType playType;
  bool inputSe;
  // Rows the view shows; quantize moves inside them become slides.
  int16_t viewFirstRow;
  int16_t viewLastRow;

  EditAreaMarks marks;
  EditClipboard clipboard;
  EditUndoHistory undo;
  uint8_t undoDepth;
  int16_t noteCounts[2];
  EditSlide slides[kEditMaxSlides];
  uint8_t slideCount;

  void (*playSound)(int id);
};

// A cleared model for a song of `bars` bars (clamped to what the chart holds) with the
// cursor on the first editable row.
void ResetEditChartModel(EditChartModel& m, ChartKind kind, int bars, bool shortBars);

// Bars the editor takes of a song: songs longer than the chart holds are cut to its 80 bars.
int ClampEditorBarCount(int songBars);
int ChartRowCount(const EditChartModel& m);
bool IsWholeByteKind(ChartKind kind);

// Row access.
int ChartNibble(const EditChartModel& m, int row, int sideCode);
void SetChartNibble(EditChartModel& m, int row, int sideCode, int value);
int TripletPosition(const EditChartModel& m, int row, int sideCode);
int CountGroupRows(const EditChartModel& m, int row, int sideCode);
uint8_t PermutePanelBits(uint8_t value, int tableEntry, int mode);

// Placing.
void TogglePanel(EditChartModel& m, int row, int side, int panel);
void TogglePanelWithJumpLimit(EditChartModel& m, int row, int side, int panel);
// 1 when the chart changed, 0 when refused. On the current side, or on the side given.
int PlaceArrow(EditChartModel& m, int row, int panel);
int PlaceArrowOnSide(EditChartModel& m, int row, int side, int panel);
void AdvanceCursor(EditChartModel& m, int step);

// Area marks and block operations.
bool AreaExists(const EditChartModel& m);
bool IsTwoSideArea(const EditChartModel& m);
void SetAreaMark(EditChartModel& m);
void CopyArea(EditChartModel& m);
void PasteClipboard(EditChartModel& m);
void DeleteArea(EditChartModel& m);
void CutArea(EditChartModel& m);
void MirrorArea(EditChartModel& m, int type);
void QuantizeArea(EditChartModel& m, QuantizeType type);
// Counts the slides' frames down; none is left after the last frame.
void StepSlides(EditChartModel& m);

// Kind conversion (drops the undo history and the marks).
void ConvertChartKind(EditChartModel& m, ChartKind kind);

// Copies a standard chart's steps into the cleared chart: one row per step, or a step every
// second row for a chart in eighth notes; single keeps the low nibble. Stops at the chart's
// rows. Returns the rows written.
int CopyStandardSteps(EditChartModel& m, const uint8_t* steps, int count, bool eighthNotes);

void CountChartNotes(EditChartModel& m);
void PushUndo(EditChartModel& m);
void PopUndo(EditChartModel& m);
