/*
 * Drives the chart editor's operations on a model without a screen: placing and recording arrows,
 * moving the cursor, marking an area, copying, pasting, deleting, mirroring and quantizing it,
 * undo, note counts and changes of kind. A test writes rows directly, sets the cursor, side or
 * marks the operation reads, calls it, and compares the rows along with undo depth, counts or
 * sounds. Chart rows are bytes, one nibble per side, with four rows to a beat. A full nibble (0xFF
 * in a double chart) on a beat's first row is a marker that turns the next three rows into a
 * triplet group, and much of what is checked is that no operation splits such a group.
 */
#include "practice/edit_chart.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/game_ids.h"

namespace {

// The sound callback is a lambda without captures, so it reaches the running test's list through
// this pointer.
std::vector<int>* gSounds = nullptr;

// Holds one model and the sounds it asked for. The newest fixture owns the sound list, so tests
// that compare sounds do so while theirs is the latest one made. The model is declared before the
// reference to it because members are initialised in that order.
struct Fixture {
  std::unique_ptr<EditChartModel> model = std::make_unique<EditChartModel>();
  std::vector<int> sounds;
  EditChartModel& m = *model;

  explicit Fixture(ChartKind kind, int bars = 20) {
    ResetEditChartModel(m, kind, bars, false);
    gSounds = &sounds;
    m.playSound = [](int id) { gSounds->push_back(id); };
    m.viewFirstRow = 0;
    m.viewLastRow = -1;  // no slides unless a test opens the view
  }
  ~Fixture() { gSounds = nullptr; }
  // Sets the marks directly, with no sound and none of the reordering SetAreaMark does, so the
  // start has to be given before the end. An end row of 0 means there is no end mark.
  void Mark(int startRow, int startSide, int endRow, int endSide) {
    m.marks = {static_cast<int16_t>(startRow), static_cast<uint8_t>(startSide),
               static_cast<int16_t>(endRow), static_cast<uint8_t>(endSide)};
  }
};

// Panel bits of the low nibble, which is side 0; shifted left by 4 they are the same panels on
// side 1.
constexpr uint8_t L = 1, R = 2, U = 4, D = 8;

// The mode picks which nibbles are mapped and how: 0 the low one, 1 the high one, 3 both apart, 2
// the two pads of a double chart as one field, and 4 the six-panel layout. In mode 2 a panel can
// change pads, so left (0x01) mirrors to right on the other pad (0x20).
TEST(EditChartTest, PermutePanelBitsByMode) {
  struct Case {
    const char* what;
    uint8_t value;
    int entry, mode;
    uint8_t expected;
  };
  const Case cases[] = {
      {"mirror of left+up in the low nibble is right+down", L | U, kMirrorBoth, 0, R | D},
      {"mode 0 keeps the high nibble", 0x10 | L, kMirrorBoth, 0, 0x10 | R},
      {"mode 1 maps only the high nibble", 0x10 | L, kMirrorBoth, 1, 0x20 | L},
      {"up/down swaps up and down", U, kMirrorUpDown, 3, D},
      {"left/right swaps both nibbles", L | (R << 4), kMirrorLeftRight, 3, R | (L << 4)},
      {"file order exchanges right and down", R, kFileBitOrder, 0, 0x08},
      {"file order keeps a marker", 0xFF, kFileBitOrder, 3, 0xFF},
      {"double mirror swaps the pads", L, kMirrorBoth, 2, 0x20},
      {"double left/right: 1P left to 2P right", L, kMirrorLeftRight, 2, 0x20},
      {"double up/down: 1P up to 2P down", U, kMirrorUpDown, 2, D << 4},
      {"double up/down: 2P left stays", L << 4, kMirrorUpDown, 2, L << 4},
      {"six-panel mirror swaps the upper panels", 0x10 | L, kMirrorBoth, 4, 0x40 | R},
      {"six-panel up/down keeps the upper panels", 0x10 | U, kMirrorUpDown, 4, 0x10 | D},
      {"an unknown mode gives 0", 0x12, kMirrorBoth, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PermutePanelBits(c.value, c.entry, c.mode), c.expected) << c.what;
  }
}

// Writing one side must leave the other as it was: 0x3 on side 0, then 0x1C on side 1 cut to 0xC,
// gives 0xC3.
TEST(EditChartTest, NibbleAccessBySide) {
  Fixture f(ChartKind::Couple);
  SetChartNibble(f.m, 20, 0, 0x3);
  SetChartNibble(f.m, 20, 1, 0x1C);  // only the low four bits are stored
  EXPECT_EQ(f.m.chart[20], 0xC3);
  EXPECT_EQ(ChartNibble(f.m, 20, 0), 0x3);
  EXPECT_EQ(ChartNibble(f.m, 20, 1), 0xC);
  EXPECT_EQ(ChartNibble(f.m, 20, kWholeByte), 0xC3);
  SetChartNibble(f.m, 20, kWholeByte, 0x5A);
  EXPECT_EQ(f.m.chart[20], 0x5A);
  // Triplet positions by side: a marker on side 1 only.
  f.m.chart[32] = 0xF0;
  f.m.chart[34] = 0x10;
  // The position is the row's place in its beat, counted from 1: row 34 is two past the marker at
  // 32, so 3. It is 0 for a side without a marker or a row in the next beat.
  EXPECT_EQ(TripletPosition(f.m, 34, 1), 3);
  EXPECT_EQ(TripletPosition(f.m, 32, 1), 1);
  EXPECT_EQ(TripletPosition(f.m, 34, 0), 0);
  EXPECT_EQ(TripletPosition(f.m, 36, 1), 0);
  // Row 34 is the one step in the group; the marker's own row is not counted.
  EXPECT_EQ(CountGroupRows(f.m, 32, 1), 1);
}

// Outside recording PlaceArrow toggles a panel and returns 1 for a removal as well. A step holds
// two panels at most, and a third starts the step afresh instead of being refused. The limit
// covers both nibbles in a double chart, but one side at a time in a couple chart.
TEST(EditChartTest, JumpLimitAndSounds) {
  struct Case {
    const char* what;
    ChartKind kind;
    int side;
    uint8_t before;
    int panel;
    uint8_t after;
    int sound;
  };
  const Case cases[] = {
      {"a third panel replaces the two", ChartKind::Single, 0, L | U, kPanelRight, R,
       kSoundEditPlace},
      {"a set panel of two is removed", ChartKind::Single, 0, L | U, kPanelLeft, U,
       kSoundEditRemove},
      {"double counts the other pad", ChartKind::Double, 0, L | (R << 4), kPanelUp, U,
       kSoundEditPlace},
      {"couple sides are apart", ChartKind::Couple, 0, (L | U) << 4, kPanelUp, U | ((L | U) << 4),
       kSoundEditPlace},
      {"couple side 1 keeps side 0", ChartKind::Couple, 1, L | U | ((L | U) << 4), kPanelDown,
       L | U | (D << 4), kSoundEditPlace},
  };
  for (const Case& c : cases) {
    Fixture f(c.kind);
    f.m.side = static_cast<uint8_t>(c.side);
    f.m.chart[20] = c.before;
    EXPECT_EQ(PlaceArrow(f.m, 20, c.panel), 1) << c.what;
    EXPECT_EQ(f.m.chart[20], c.after) << c.what;
    // Comparing the whole list also proves that replacing two panels plays one sound, not a
    // removal followed by a placement.
    EXPECT_EQ(f.sounds, std::vector<int>{c.sound}) << c.what;
  }
}

// SaveInput only adds: a panel already set stays and a third is ignored. OverInput toggles as
// editing does, and inputSe decides whether the press is heard.
TEST(EditChartTest, RecordingRules) {
  Fixture f(ChartKind::Single);
  f.m.recording = true;
  f.m.playType = EditPlayType::SaveInput;
  f.m.chart[20] = L | U;
  PlaceArrow(f.m, 20, kPanelLeft);   // kept
  PlaceArrow(f.m, 20, kPanelRight);  // no third panel, nothing cleared
  EXPECT_EQ(f.m.chart[20], L | U);
  EXPECT_EQ(f.m.undoDepth, 0);  // recording pushes no undo per arrow
  f.m.playType = EditPlayType::OverInput;
  f.m.inputSe = false;
  PlaceArrow(f.m, 20, kPanelLeft);
  EXPECT_EQ(f.m.chart[20], U);
  // The list is still empty after three presses, so the two that SaveInput ignored were silent
  // too.
  EXPECT_TRUE(f.sounds.empty());
  f.m.inputSe = true;
  PlaceArrow(f.m, 20, kPanelDown);
  EXPECT_EQ(f.sounds, std::vector<int>{kSoundEditPlace});
}

TEST(EditChartTest, PlacementRefusedInGroupsAndTripletMode) {
  Fixture f(ChartKind::Single);
  f.m.chart[32] = 0x0F;
  f.m.chart[33] = L;
  // Without triplet mode, a plain note may not be put on any row of a group, because it would
  // become a twelfth or overwrite the marker.
  EXPECT_EQ(PlaceArrow(f.m, 34, kPanelUp), 0);  // inside a group
  EXPECT_EQ(PlaceArrow(f.m, 32, kPanelUp), 0);  // the marker itself
  f.m.tripletMode = true;
  f.m.tripletIndex = 2;
  // In triplet mode the row given is the beat and tripletIndex picks the row after it: 32 + 2 =
  // 34.
  EXPECT_EQ(PlaceArrow(f.m, 32, kPanelUp), 1);
  EXPECT_EQ(f.m.chart[34], U);
  f.m.chart[40] = R;  // a plain beat with a note: no group may start there
  EXPECT_EQ(PlaceArrow(f.m, 40, kPanelUp), 0);
  // A new group gets the marker; taking its only note removes the marker again.
  f.m.tripletIndex = 3;
  EXPECT_EQ(PlaceArrow(f.m, 44, kPanelDown), 1);
  EXPECT_EQ(f.m.chart[44], 0x0F);
  EXPECT_EQ(f.m.chart[47], D);
  // The same press again takes the note at 44 + 3 = 47. The group is then empty, and a marker may
  // not stand without steps, so row 44 is cleared with it.
  EXPECT_EQ(PlaceArrow(f.m, 44, kPanelDown), 1);
  EXPECT_EQ(f.m.chart[44], 0);
  EXPECT_EQ(f.m.chart[47], 0);
}

// Both pads of a double chart share their groups, so a note on side 1 alone still needs the marker
// 0xFF. The count goes to the first total whatever the side, and leaves the marker out.
TEST(EditChartTest, DoubleTripletGroupUsesTheWholeByte) {
  Fixture f(ChartKind::Double);
  f.m.tripletMode = true;
  f.m.tripletIndex = 1;
  f.m.side = 1;
  EXPECT_EQ(PlaceArrow(f.m, 48, kPanelLeft), 1);
  EXPECT_EQ(f.m.chart[48], 0xFF);
  EXPECT_EQ(f.m.chart[49], L << 4);
  EXPECT_EQ(f.m.noteCounts[0], 1);
}

TEST(EditChartTest, CursorStepsByUnitAndTriplet) {
  struct Case {
    const char* what;
    CursorUnit unit;
    int from, arg, expected;
  };
  // The argument 9 is there to be ignored: only the triplet unit adds it, as 16 + 3 = 19 shows.
  // From row 316 a quarter would reach 320, one past the last row of 20 bars, so the cursor stays.
  const Case cases[] = {
      {"quarter", CursorUnit::Quarter, 16, 9, 20},
      {"eighth", CursorUnit::Eighth, 16, 9, 18},
      {"sixteenth", CursorUnit::Sixteenth, 16, 9, 17},
      {"triplet unit takes the argument", CursorUnit::Triplet, 16, 3, 19},
      {"not past the chart's end", CursorUnit::Quarter, 316, 0, 316},
  };
  for (const Case& c : cases) {
    Fixture f(ChartKind::Single);  // 20 bars: 320 rows
    f.m.zoom = 2;
    f.m.unit = c.unit;
    f.m.cursorRow = static_cast<int16_t>(c.from);
    AdvanceCursor(f.m, c.arg);
    EXPECT_EQ(f.m.cursorRow, c.expected) << c.what;
    if (c.expected != c.from) {
      // At zoom 2 a row is 8 units of scroll, so a quarter step leaves an offset of 4 * 8 = 32.
      EXPECT_EQ(f.m.scrollOffset, (c.expected - c.from) * 8) << c.what;
    }
  }
  Fixture f(ChartKind::Single);
  f.m.tripletMode = true;
  f.m.tripletIndex = 1;
  // Triplet mode walks the index 1, 2, 3 within a beat and moves the cursor a whole beat when it
  // wraps. Row 312 is the last beat but one, so the next wrap has no beat to go to: the index
  // returns to 1 and the row does not change.
  f.m.cursorRow = 312;
  AdvanceCursor(f.m, 0);
  AdvanceCursor(f.m, 0);
  EXPECT_EQ(f.m.tripletIndex, 3);
  AdvanceCursor(f.m, 0);
  EXPECT_EQ(f.m.cursorRow, 316);
  EXPECT_EQ(f.m.tripletIndex, 1);
  f.m.tripletIndex = 3;
  AdvanceCursor(f.m, 0);  // the last beat: the cursor stays
  EXPECT_EQ(f.m.cursorRow, 316);
  EXPECT_EQ(f.m.tripletIndex, 1);
}

TEST(EditChartTest, AreaMarks) {
  struct Step {
    int row, side;
    int startRow, startSide, endRow, endSide, sound;
  };
  // The steps run on one model, each starting from the marks the one before left, so their order
  // matters. A mark is a row and a side; at row 40 the same row on the other side moves the start
  // rather than removing it.
  const Step steps[] = {
      {40, 0, 40, 0, 0, 0, kSoundEditPlace},   // first mark
      {40, 1, 40, 1, 0, 0, kSoundEditPlace},   // the start changes side
      {24, 0, 24, 0, 40, 1, kSoundEditPlace},  // before it: the old start ends the area
      {40, 1, 24, 0, 0, 1, kSoundEditRemove},  // at the end mark: the end goes
      {60, 0, 24, 0, 60, 0, kSoundEditPlace},  // after it: the end mark
      {24, 0, 60, 0, 0, 0, kSoundEditRemove},  // at the start: the end becomes the start
      {60, 0, 0, 0, 0, 0, kSoundEditRemove},   // the only mark removed
      {30, 1, 30, 1, 0, 0, kSoundEditPlace},  {50, 1, 30, 1, 50, 1, kSoundEditPlace},
      {70, 0, 70, 0, 0, 1, kSoundEditPlace},  // elsewhere: the start moves, the end goes
  };
  Fixture f(ChartKind::Couple);
  int i = 0;
  for (const Step& s : steps) {
    f.sounds.clear();
    f.m.cursorRow = static_cast<int16_t>(s.row);
    f.m.side = static_cast<uint8_t>(s.side);
    SetAreaMark(f.m);
    EXPECT_EQ(f.m.marks.startRow, s.startRow) << "step " << i;
    EXPECT_EQ(f.m.marks.startSide, s.startSide) << "step " << i;
    EXPECT_EQ(f.m.marks.endRow, s.endRow) << "step " << i;
    // Without an end mark its side has no meaning, so whatever value is left there is not
    // compared.
    if (s.endRow != 0) {
      EXPECT_EQ(f.m.marks.endSide, s.endSide) << "step " << i;
    }
    // The list is cleared before each step, so this also checks that one press makes exactly one
    // sound.
    EXPECT_EQ(f.sounds, std::vector<int>{s.sound}) << "step " << i;
    ++i;
  }
}

TEST(EditChartTest, CopyWidensToWholeGroups) {
  Fixture f(ChartKind::Single);
  f.m.chart[32] = 0x0F;
  f.m.chart[33] = L;
  f.m.chart[35] = R;
  f.m.chart[40] = 0x0F;
  f.m.chart[41] = U;
  // Both marks touch groups. The start, 34, goes back to its marker at 32, and the end, 40, is
  // itself a marker and goes on to 43, so the clipboard never holds part of a group: 43 - 32 + 1 =
  // 12 rows.
  f.Mark(34, 0, 40, 0);
  CopyArea(f.m);
  ASSERT_EQ(f.m.clipboard.count, 12);  // rows 32..43
  EXPECT_EQ(f.m.clipboard.side, 0);
  EXPECT_EQ(f.m.clipboard.rows[0], 0x0F);
  EXPECT_EQ(f.m.clipboard.rows[9], U);
  EXPECT_EQ(f.m.undoDepth, 0);  // copying changes nothing
  Fixture couple(ChartKind::Couple);
  // Marks on different sides select both, which the clipboard records as whole bytes; marks on one
  // side record that side.
  couple.Mark(20, 0, 23, 1);
  CopyArea(couple.m);
  EXPECT_EQ(couple.m.clipboard.side, kWholeByte);
}

TEST(EditChartTest, PasteCases) {
  {
    SCOPED_TRACE("into the middle of a group: to the next beat");
    Fixture f(ChartKind::Single);
    // Even clipboard rows hold right and odd ones left, so a paste shifted by one row would show.
    for (int i = 0; i < 8; ++i) f.m.clipboard.rows[i] = static_cast<uint8_t>(i % 2 ? L : R);
    f.m.clipboard.count = 8;
    f.m.clipboard.side = 0;
    f.m.chart[32] = 0x0F;
    f.m.chart[34] = U;
    // Rows 34 and 35 finish an existing group and are left alone. The two clipboard rows meant for
    // them are dropped, not moved on, so row 36 receives clipboard row 2 and the paste still ends
    // at 41.
    f.m.cursorRow = 34;
    PasteClipboard(f.m);
    EXPECT_EQ(f.m.chart[34], U);
    EXPECT_EQ(f.m.chart[35], 0);
    EXPECT_EQ(f.m.chart[36], R);  // clipboard row 2
    EXPECT_EQ(f.m.chart[37], L);
    EXPECT_EQ(f.m.chart[39], L);  // clipboard row 5
    EXPECT_EQ(f.m.chart[41], L);  // the last of the 8 target rows
    EXPECT_EQ(f.m.chart[42], 0);
    EXPECT_EQ(f.m.undoDepth, 1);
  }
  {
    SCOPED_TRACE("a marker off a beat row clears the four rows");
    Fixture f(ChartKind::Single);
    f.m.clipboard.rows[0] = 0x0F;
    f.m.clipboard.rows[1] = L;
    f.m.clipboard.rows[4] = U;
    f.m.clipboard.count = 5;
    f.m.clipboard.side = 0;
    // The target is filled first so that clearing can be told from skipping. The marker would land
    // on row 41, which is not a beat's first row, so its whole group, rows 41 to 44, comes out
    // empty; clipboard row 4 lands on 45 as usual.
    for (int r = 41; r <= 45; ++r) f.m.chart[r] = D;
    f.m.cursorRow = 41;
    PasteClipboard(f.m);
    EXPECT_EQ(f.m.chart[41], 0);
    EXPECT_EQ(f.m.chart[44], 0);
    EXPECT_EQ(f.m.chart[45], U);
  }
  {
    SCOPED_TRACE("whole bytes into a double chart keep two panels");
    Fixture f(ChartKind::Double);
    // Three panels over two pads are one too many for a double step; the low nibble's pair is kept
    // and the other pad's panel dropped. In the second row 0x0F is not a marker here, since a
    // double chart's marker fills the byte, and only the high nibble's left survives.
    f.m.clipboard.rows[0] = L | U | (R << 4);
    f.m.clipboard.rows[1] = 0x0F | (L << 4);  // a one-side marker is dropped
    f.m.clipboard.count = 2;
    f.m.clipboard.side = kWholeByte;
    f.m.cursorRow = 20;
    PasteClipboard(f.m);
    EXPECT_EQ(f.m.chart[20], L | U);
    EXPECT_EQ(f.m.chart[21], L << 4);
  }
  {
    SCOPED_TRACE("one side onto the current side of a double chart");
    Fixture f(ChartKind::Double);
    f.m.clipboard.rows[0] = L | U;
    f.m.clipboard.rows[1] = D;
    f.m.clipboard.count = 2;
    f.m.clipboard.side = 0;
    f.m.chart[21] = L << 4;
    // The model's current side decides where a one-side clipboard goes, not the side it was copied
    // from. Row 21 shows that old steps are replaced, not merged: left gives way to down.
    f.m.side = 1;
    f.m.cursorRow = 20;
    PasteClipboard(f.m);
    EXPECT_EQ(f.m.chart[20], (L | U) << 4);
    EXPECT_EQ(f.m.chart[21], D << 4);
  }
  {
    SCOPED_TRACE("the area bounds the paste");
    Fixture f(ChartKind::Single);
    for (int i = 0; i < 8; ++i) f.m.clipboard.rows[i] = L;
    f.m.clipboard.count = 8;
    f.m.clipboard.side = 0;
    // Eight rows are on the clipboard, yet row 22, the area's last, is the last one written.
    f.Mark(20, 0, 22, 0);
    PasteClipboard(f.m);
    EXPECT_EQ(f.m.chart[22], L);
    EXPECT_EQ(f.m.chart[23], 0);
  }
}

TEST(EditChartTest, DeleteNarrowsToWholeGroups) {
  Fixture f(ChartKind::Single);
  for (int r = 28; r < 48; ++r) f.m.chart[r] = L;
  f.m.chart[28] = 0x0F;
  f.m.chart[40] = 0x0F;
  // Deleting shrinks the area where copying widens it, so that a group marked in part is kept
  // whole. The start, 30, moves on to 32 and the end, 42, back to 39.
  f.Mark(30, 0, 42, 0);  // starts and ends inside groups
  DeleteArea(f.m);
  for (int r = 28; r < 32; ++r) EXPECT_NE(f.m.chart[r], 0) << r;  // kept group
  for (int r = 32; r < 40; ++r) EXPECT_EQ(f.m.chart[r], 0) << r;
  for (int r = 40; r < 44; ++r) EXPECT_NE(f.m.chart[r], 0) << r;
  // Now the marks cover the group from its marker to its last row, so nothing is narrowed and it
  // goes. Each of the two deletes leaves one undo state.
  f.Mark(40, 0, 43, 0);  // a whole group, end on its last row
  DeleteArea(f.m);
  for (int r = 40; r < 44; ++r) EXPECT_EQ(f.m.chart[r], 0) << r;
  EXPECT_EQ(f.m.undoDepth, 2);
}

TEST(EditChartTest, DeleteBySideAndCut) {
  Fixture f(ChartKind::Couple);
  for (int r = 20; r < 24; ++r) f.m.chart[r] = L | (R << 4);
  // Both marks are on side 1, so the cut takes only that side's right arrows and the left ones on
  // side 0 remain for the second delete, whose marks span both sides.
  f.Mark(20, 1, 23, 1);
  CutArea(f.m);
  EXPECT_EQ(f.m.clipboard.count, 4);
  EXPECT_EQ(f.m.clipboard.side, 1);
  for (int r = 20; r < 24; ++r) EXPECT_EQ(f.m.chart[r], L) << r;
  f.Mark(20, 0, 23, 1);
  DeleteArea(f.m);
  for (int r = 20; r < 24; ++r) EXPECT_EQ(f.m.chart[r], 0) << r;
}

// In a double chart the mirror also swaps the pads, so left on the first becomes right on the
// second, while the 0xFF marker has to come through whole or the group would be lost.
TEST(EditChartTest, MirrorKeepsMarkers) {
  Fixture f(ChartKind::Single);
  f.m.chart[20] = L | U;
  f.m.chart[24] = 0x0F;
  f.m.chart[25] = L;
  f.Mark(20, 0, 27, 0);
  MirrorArea(f.m, kMirrorBoth);
  EXPECT_EQ(f.m.chart[20], R | D);
  EXPECT_EQ(f.m.chart[24], 0x0F);
  EXPECT_EQ(f.m.chart[25], R);
  Fixture d(ChartKind::Double);
  d.m.chart[20] = L;
  d.m.chart[24] = 0xFF;
  d.Mark(20, 0, 24, 1);
  MirrorArea(d.m, kMirrorBoth);
  EXPECT_EQ(d.m.chart[20], R << 4);
  EXPECT_EQ(d.m.chart[24], 0xFF);
}

TEST(EditChartTest, QuantizeCases) {
  struct Note {
    int row;
    uint8_t value;
  };
  struct Case {
    const char* what;
    QuantizeType type;
    std::vector<Note> before;
    int start, end;
    std::vector<Note> after;  // every other row of 16..47 is empty
  };
  // A group's rows stand for 0, 1/3 and 2/3 of a beat, not for sixteenths, and are rounded by that
  // time. To quarters, the first two fall on their own beat and the third on the next one, 20 to
  // 24; to eighths, the second and third meet at the half beat, row 22. When notes meet, their
  // panels are joined up to two, and one that would make three is dropped. Little does not move
  // notes: it keeps those on a beat and drops the rest, as row 25 shows.
  const Case cases[] = {
      {"quarter: row 2 goes back", QuantizeType::Quarter, {{18, L}}, 16, 31, {{16, L}}},
      {"quarter: row 3 goes on", QuantizeType::Quarter, {{19, L}}, 16, 31, {{20, L}}},
      {"quarter: a group folds into its beats",
       QuantizeType::Quarter,
       {{20, 0x0F}, {21, L}, {22, U}, {23, R}},
       16,
       31,
       {{20, L | U}, {24, R}}},
      {"quarter keeps two panels",
       QuantizeType::Quarter,
       {{16, L | U}, {17, R}},
       16,
       31,
       {{16, L | U}}},
      {"eighth: odd rows go back",
       QuantizeType::Eighth,
       {{17, L}, {19, U}},
       16,
       31,
       {{16, L}, {18, U}}},
      {"eighth: a group to its eighths",
       QuantizeType::Eighth,
       {{20, 0x0F}, {21, L}, {22, U}, {23, R}},
       16,
       31,
       {{20, L}, {22, U | R}}},
      {"twelfth: rows 0 and 2 become twelfths 1 and 2",
       QuantizeType::Twelfth,
       {{16, L}, {18, U}},
       16,
       31,
       {{16, 0x0F}, {17, L}, {18, U}}},
      {"twelfth: a range off the beats is cut to whole beats",
       QuantizeType::Twelfth,
       {{16, L}, {20, U}},
       17,
       31,
       {{16, L}, {20, 0x0F}, {21, U}}},
      {"little: a group keeps its first twelfth",
       QuantizeType::Little,
       {{20, 0x0F}, {21, L}, {22, U}, {23, R}, {25, D}, {28, U}},
       16,
       31,
       {{20, L}, {28, U}}},
      {"quarter: a next beat holding a group takes the third twelfth",
       QuantizeType::Quarter,
       {{20, 0x0F}, {23, R}, {24, 0x0F}, {25, L}},
       16,
       31,
       {{24, R | L}}},
  };
  for (const Case& c : cases) {
    Fixture f(ChartKind::Single);
    for (const Note& n : c.before) f.m.chart[n.row] = n.value;
    f.Mark(c.start, 0, c.end, 0);
    QuantizeArea(f.m, c.type);
    // Rows not named in the case must end up empty, so a note copied but not removed from its old
    // row fails here.
    uint8_t expected[48] = {};
    for (const Note& n : c.after) expected[n.row] = n.value;
    for (int r = 16; r < 48; ++r) EXPECT_EQ(f.m.chart[r], expected[r]) << c.what << " row " << r;
    // Quantizing uses up the marks and counts as one undo step, however many notes it moved.
    EXPECT_FALSE(AreaExists(f.m)) << c.what;
    EXPECT_EQ(f.m.undoDepth, 1) << c.what;
  }
}

TEST(EditChartTest, QuantizeKeepsTheLastBeatsGroupInTheChart) {
  // A group on the chart's last beat has no next beat for its third twelfth.
  const std::pair<QuantizeType, int> cases[] = {
      {QuantizeType::Quarter, 3}, {QuantizeType::Eighth, 3}, {QuantizeType::Little, 2}};
  for (auto [type, notes] : cases) {
    Fixture f(ChartKind::Single, kEditMaxBars);
    // The chart ends at row 1279. Rounded on, the third twelfth of this group would go to row
    // 1280, outside the array, so the group is left as it is.
    f.m.chart[1276] = 0x0F;
    f.m.chart[1277] = L;
    f.m.chart[1279] = R;
    f.m.chart[1273] = U;
    f.Mark(1264, 0, 1279, 0);
    QuantizeArea(f.m, type);
    EXPECT_EQ(f.m.chart[1276], 0x0F);
    EXPECT_EQ(f.m.chart[1279], R);
    // The up at row 1273 moves to 1272 for quarters and eighths, giving three notes with the
    // group's two. Little drops it for being off the beat, which leaves two.
    EXPECT_EQ(f.m.noteCounts[0], notes);  // the row before the group is quantized
  }
}

TEST(EditChartTest, QuantizeCoupleMovesEachSide) {
  Fixture f(ChartKind::Couple);
  f.m.chart[18] = L | (U << 4);
  f.m.chart[17] = R << 4;
  f.Mark(16, 0, 31, 1);
  QuantizeArea(f.m, QuantizeType::Quarter);
  // Row 16 ends with three panels, one on side 0 and two on side 1; the limit of two is applied to
  // each side alone, so nothing is dropped.
  EXPECT_EQ(f.m.chart[16], L | ((U | R) << 4));
}

TEST(EditChartTest, QuantizeSlidesInsideTheView) {
  Fixture f(ChartKind::Single);
  for (int r = 17; r < 17 + 4 * 120; r += 4) {
    // The loop runs past the 320 rows of this chart, so the row count stops it from writing beyond
    // the song.
    if (r < ChartRowCount(f.m)) f.m.chart[r] = L;
  }
  // Of the notes at 17, 21, 25 and so on, the six from 17 to 37 lie in rows 16 to 40; the next, at
  // 41, is outside and gets no slide.
  f.m.viewFirstRow = 16;
  f.m.viewLastRow = 40;
  f.Mark(16, 0, 319, 0);
  QuantizeArea(f.m, QuantizeType::Quarter);
  // The chart changed whole at once; the view's six moves are slides to draw.
  for (int r = 16; r < 320; r += 4) EXPECT_EQ(f.m.chart[r], L) << r;
  ASSERT_EQ(f.m.slideCount, 6);
  EXPECT_EQ(f.m.slides[0].fromRow, 17);
  EXPECT_EQ(f.m.slides[0].toRow, 16);
  for (int i = 0; i < kEditSlideFrames; ++i) StepSlides(f.m);
  EXPECT_EQ(f.m.slideCount, 0);
  // More moves than slide places: the chart is right whole all the same.
  Fixture g(ChartKind::Single, 80);
  // This makes 316 notes, each one row after a beat, all within the view and all due to move back
  // by one.
  for (int r = 17; r < 1280; r += 4) g.m.chart[r] = L;
  g.m.viewFirstRow = 0;
  g.m.viewLastRow = 1279;
  g.Mark(16, 0, 1279, 0);
  QuantizeArea(g.m, QuantizeType::Quarter);
  EXPECT_EQ(g.m.slideCount, kEditMaxSlides);
  for (int r = 16; r < 1280; r += 4) ASSERT_EQ(g.m.chart[r], L) << r;
}

// Four placements but only three undo states: the fourth pushes out the oldest. Three pops
// therefore take back rows 23, 22 and 21 and leave the first arrow, and a further pop changes
// nothing. The note count has to follow the restored chart.
TEST(EditChartTest, UndoDepth) {
  Fixture f(ChartKind::Single);
  const int panels[] = {kPanelLeft, kPanelRight, kPanelUp, kPanelDown};
  for (int i = 0; i < 4; ++i) PlaceArrow(f.m, 20 + i, panels[i]);
  EXPECT_EQ(f.m.undoDepth, 3);
  PopUndo(f.m);
  PopUndo(f.m);
  PopUndo(f.m);
  EXPECT_EQ(f.m.chart[20], L);
  EXPECT_EQ(f.m.chart[21], 0);
  EXPECT_EQ(f.m.noteCounts[0], 1);
  PopUndo(f.m);  // nothing left
  EXPECT_EQ(f.m.chart[20], L);
}

TEST(EditChartTest, CountsLeaveOutMarkers) {
  struct Case {
    const char* what;
    ChartKind kind;
    std::vector<std::pair<int, uint8_t>> rows;
    int first, second;
  };
  // A step counts once however many panels it has: 0x11 in a double chart is one. In a couple
  // chart a row can be both things: 0xF1 is a marker on side 1 and a step on side 0.
  const Case cases[] = {
      {"single", ChartKind::Single, {{16, 0x0F}, {17, L}, {20, U}}, 2, 0},
      {"couple by side", ChartKind::Couple, {{16, 0xF1}, {17, 0x10}, {20, 0x0F}}, 1, 1},
      {"double", ChartKind::Double, {{16, 0xFF}, {17, 0x11}, {20, 0x20}}, 2, 0},
      {"six-panel marker of the low nibble",
       ChartKind::SixPanel,
       {{16, 0x0F}, {17, 0x10}, {18, L}},
       2,
       0},
  };
  for (const Case& c : cases) {
    Fixture f(c.kind);
    for (auto [row, value] : c.rows) f.m.chart[row] = value;
    // The rows were written directly, past the operations that keep the counts up to date, so the
    // count has to be asked for.
    CountChartNotes(f.m);
    EXPECT_EQ(f.m.noteCounts[0], c.first) << c.what;
    EXPECT_EQ(f.m.noteCounts[1], c.second) << c.what;
  }
}

TEST(EditChartTest, KindConversion) {
  Fixture f(ChartKind::Couple);
  f.m.chart[16] = 0x0F;  // a lone marker
  f.m.chart[20] = 0xFF;
  f.m.chart[21] = L | (R << 4);
  f.m.side = 1;
  f.m.undoDepth = 2;
  // Going to single keeps side 0 alone. That cuts 0xFF to 0x0F, drops the right arrow of side 1,
  // and puts the cursor back on side 0, the one side left. The marker at 16 has no steps and is
  // cleared, and the undo states of the old kind are discarded.
  ConvertChartKind(f.m, ChartKind::Single);
  EXPECT_EQ(f.m.chart[16], 0);
  EXPECT_EQ(f.m.chart[20], 0x0F);
  EXPECT_EQ(f.m.chart[21], L);
  EXPECT_EQ(f.m.side, 0);
  EXPECT_EQ(f.m.undoDepth, 0);
  Fixture d(ChartKind::Couple);
  d.m.chart[20] = 0xF0;
  d.m.chart[21] = L | U | (R << 4);
  // In a double chart both nibbles make one step, so a marker on either side grows to 0xFF, and
  // three panels that were legal over two couple sides are too many. The low nibble's pair stays,
  // and it keeps the group from being empty.
  ConvertChartKind(d.m, ChartKind::Double);
  EXPECT_EQ(d.m.chart[20], 0xFF);
  EXPECT_EQ(d.m.chart[21], L | U);
}

TEST(EditChartTest, LongSongsAndStandardChartsFitTheChart) {
  Fixture f(ChartKind::Single, 120);
  EXPECT_EQ(f.m.barCount, kEditMaxBars);
  std::vector<uint8_t> steps(1000, 0x11);
  // The last argument set to true puts the steps two rows apart, so 640 of the 1000 fill all 1280
  // rows: the last one lands on 1278 and 1279 stays empty. A single chart takes the low nibble of
  // 0x11. The result is the number of steps taken, not of rows.
  EXPECT_EQ(CopyStandardSteps(f.m, steps.data(), 1000, true), kEditChartRows / 2);
  EXPECT_EQ(f.m.chart[1278], 0x01);
  EXPECT_EQ(f.m.chart[1279], 0);
  std::vector<uint8_t> more(2000, 0x22);
  Fixture d(ChartKind::Double, 80);
  // With false there is one step to a row, so 1280 of the 2000 fit, and a double chart keeps the
  // whole byte.
  EXPECT_EQ(CopyStandardSteps(d.m, more.data(), 2000, false), kEditChartRows);
  EXPECT_EQ(d.m.chart[1279], 0x22);
}

}  // namespace
