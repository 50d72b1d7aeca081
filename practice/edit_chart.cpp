/*
 * Edits a chart held as one byte per row in an EditChartModel. A beat is four rows, and a full
 * nibble on its first row marks a triplet group whose twelfths are the next three rows.
 * TripletPosition is the shared test that placing, copy, paste, delete and quantize use to find
 * these groups and treat them as units. A side code picks the low nibble, the high nibble or the
 * whole byte, and the chart kind decides which of them an operation works on. Area changes, and
 * placing outside recording, push the chart to the undo slots first and recount the notes last.
 */
#include "practice/edit_chart.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "pc_psx/sound_effects.h"
#include "runtime/game_ids.h"

namespace {

// Entry t maps source bit i to target bit table[t][i].
constexpr uint8_t kNibbleTables[4][4] = {{1, 0, 3, 2}, {0, 1, 3, 2}, {1, 0, 2, 3}, {0, 3, 2, 1}};
// These entries permute the eight bits of a row at once, so a panel can change sides: entry 0
// sends bit 0 to bit 5.
constexpr uint8_t kDoubleTables[4][8] = {{5, 4, 7, 6, 1, 0, 3, 2},
                                         {0, 1, 7, 6, 4, 5, 3, 2},
                                         {5, 4, 2, 3, 1, 0, 6, 7},
                                         {0, 3, 2, 1, 4, 7, 6, 5}};
// There is no fourth entry here, so PermutePanelBits has to check the index before it reads this
// table.
constexpr uint8_t kSixPanelTables[3][8] = {
    {1, 0, 3, 2, 6, 5, 4, 7}, {0, 1, 3, 2, 4, 5, 6, 7}, {1, 0, 2, 3, 6, 5, 4, 7}};

int PanelCount(int value) {
  return std::popcount(static_cast<unsigned>(value));
}

// First row of the beat that holds a row, found by clearing the low two bits: rows 20 to 23 give
// 20.
int BeatRow(int row) {
  return row & ~3;
}

void Sound(const EditChartModel& m, int id) {
  if (m.playSound != nullptr) m.playSound(id);
}

// The side code triplet groups are looked up with for the current side.
int PlacementSideCode(const EditChartModel& m, int side) {
  // In double and six-panel charts a group spans both nibbles, so the caller's side makes no
  // difference to the lookup.
  return IsWholeByteKind(m.kind) ? kWholeByte : side;
}

int AreaSideCode(const EditChartModel& m) {
  // A one-side area has the same side at both marks, so the start mark's side stands for the whole
  // area.
  return IsTwoSideArea(m) ? kWholeByte : m.marks.startSide;
}

uint8_t MapBits(uint8_t value, const uint8_t* table, int bits) {
  uint8_t out = 0;
  for (int i = 0; i < bits; ++i) {
    if ((value >> i) & 1) out |= static_cast<uint8_t>(1 << table[i]);
  }
  return out;
}

// The row test matters because TripletPosition is also nonzero on the three note rows of a group.
bool IsMarker(const EditChartModel& m, int row, int sideCode) {
  return row % 4 == 0 && TripletPosition(m, row, sideCode) != 0;
}

// Clears a group's marker: the whole byte in a whole-byte chart, where a marker is the byte.
void ClearMarker(EditChartModel& m, int row, int sideCode) {
  if (IsWholeByteKind(m.kind)) {
    m.chart[row] = 0;
  } else {
    SetChartNibble(m, row, sideCode, 0);
  }
}

// In whole-byte charts the marker fills both nibbles, so TripletPosition finds the group through
// any side code.
void SetMarker(EditChartModel& m, int row, int sideCode) {
  if (IsWholeByteKind(m.kind) || sideCode == kWholeByte) {
    m.chart[row] = 0xFF;
  } else {
    SetChartNibble(m, row, sideCode, 0xF);
  }
}

// The bits of a row that belong to a side code, in the row's byte.
uint8_t SideMask(int sideCode) {
  return sideCode == kWholeByte ? 0xFF : static_cast<uint8_t>(0x0F << (sideCode * 4));
}

// Moves the panels of row `from` into row `to` (one side code), keeping at most two panels
// in the target; the source is cleared. A target past the chart's end just loses the notes.
// Inside the view the move is also recorded as a slide for the strip to draw.
void MoveNotes(EditChartModel& m, int from, int to, int sideCode) {
  const uint8_t mask = SideMask(sideCode);
  const uint8_t moving = m.chart[from] & mask;
  // The source is emptied before the target is checked. Callers rely on this and pass -1 as the
  // target to drop notes.
  m.chart[from] &= static_cast<uint8_t>(~mask);
  if (moving == 0 || to < 0 || to >= ChartRowCount(m)) return;
  // A marker in the target would count as four panels and drop the note: the moved note
  // takes the row instead.
  if (IsMarker(m, to, sideCode)) ClearMarker(m, to, sideCode);
  // In a whole-byte chart the two-panel limit counts both sides together, even when the move
  // concerns one nibble.
  const uint8_t limitMask = IsWholeByteKind(m.kind) ? 0xFF : mask;
  uint8_t moved = 0;
  // Panels go over from the lowest bit up until the target is full. With 0x01 in the target and
  // 0x06 moving, bit 1 makes two panels and is kept, bit 2 would make three and is lost. A panel
  // the target already has does not raise the count and still counts as moved.
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t b = static_cast<uint8_t>(1 << bit);
    if ((moving & b) == 0) continue;
    if (PanelCount((m.chart[to] | b) & limitMask) > 2) continue;
    m.chart[to] |= b;
    moved |= b;
  }
  const bool visible = from >= m.viewFirstRow && from <= m.viewLastRow && to >= m.viewFirstRow &&
                       to <= m.viewLastRow;
  // Slides beyond the list are not drawn; the chart has changed either way.
  if (visible && moved != 0 && m.slideCount < kEditMaxSlides) {
    m.slides[m.slideCount++] = {static_cast<int16_t>(from), static_cast<int16_t>(to), moved,
                                kEditSlideFrames};
  }
}

void ClearSide(EditChartModel& m, int row, int sideCode) {
  m.chart[row] &= static_cast<uint8_t>(~SideMask(sideCode));
}

// A start inside a group (after its marker) moves to the next beat; an end inside a group
// moves to the row before it (or only when not on its last row, for delete).
void NarrowRange(const EditChartModel& m, int sideCode, bool keepWholeEnd, int* start, int* end) {
  if (TripletPosition(m, *start, sideCode) >= 2) *start = BeatRow(*start) + 4;
  const int endPosition = TripletPosition(m, *end, sideCode);
  if (endPosition != 0 && !(keepWholeEnd && endPosition == 4)) *end = BeatRow(*end) - 1;
}

// Notes go to the nearest beat: rows 1 and 2 of a beat fall back to it, row 3 goes on to the next
// beat. In a group the first two twelfths fall back and the third goes on.
void QuantizeQuarter(EditChartModel& m, int start, int end, int sc) {
  const int rows = ChartRowCount(m);
  for (int r = start; r <= end; ++r) {
    if (IsMarker(m, r, sc)) {
      // MoveNotes returns early for an empty source row, so a group holding just its third twelfth
      // would keep its marker if it were not cleared here.
      ClearMarker(m, r, sc);
      MoveNotes(m, r + 1, r, sc);
      MoveNotes(m, r + 2, r, sc);
      // On the last beat there is no next beat: the third twelfth is dropped.
      MoveNotes(m, r + 3, r + 4 < rows ? r + 4 : -1, sc);
      // The loop adds the fourth step, so the scan goes on at the next beat.
      r += 3;
      continue;
    }
    if (r % 4 == 0 || (m.chart[r] & SideMask(sc)) == 0) continue;
    const int target = r % 4 <= 2 ? BeatRow(r) : BeatRow(r) + 4;
    // Near the end of the chart the next beat may not exist, and -1 then drops the note.
    MoveNotes(m, r, target < rows ? target : -1, sc);
  }
}

// Odd rows move one row back, as 5 to 4 and 7 to 6. In a group the first twelfth goes to the beat,
// the second already lies on the half-beat row and stays, and the third joins it there.
void QuantizeEighth(EditChartModel& m, int start, int end, int sc) {
  for (int r = start; r <= end; ++r) {
    if (IsMarker(m, r, sc)) {
      ClearMarker(m, r, sc);
      MoveNotes(m, r + 1, r, sc);
      MoveNotes(m, r + 3, r + 2, sc);
      r += 3;
      continue;
    }
    if (r % 2 == 1 && (m.chart[r] & SideMask(sc)) != 0) MoveNotes(m, r, r - 1, sc);
  }
}

// Turns beats of loose notes into triplet groups. Only whole beats inside the range are taken:
// start is rounded up to a beat, end down to the last row of one, so 18 to 29 becomes 20 to 27.
void QuantizeTwelfth(EditChartModel& m, int start, int end, int sc) {
  start = (start + 3) & ~3;
  if (end % 4 != 3) end = BeatRow(end) - 1;
  for (int beat = start; beat + 3 <= end; beat += 4) {
    // A beat that is already a group has its notes on the twelfths and is left alone.
    if (IsMarker(m, beat, sc)) continue;
    bool held = false;
    // Whether the beat had notes is noted before the moves, because an empty beat must not get a
    // marker.
    for (int i = 0; i < 4; ++i) held = held || (m.chart[beat + i] & SideMask(sc)) != 0;
    // Row 1 has to be vacated before the beat's note moves into it, and that second move frees the
    // first row for the marker. Notes on rows 0, 2 and 3 end up on 1, 2 and 3; a note on row 1
    // joins row 2 within the two-panel limit.
    MoveNotes(m, beat + 1, beat + 2, sc);
    MoveNotes(m, beat, beat + 1, sc);
    if (held) SetMarker(m, beat, sc);
  }
}

// Keeps one note position per beat. Loose notes off the beat are erased, and a group is reduced to
// its first twelfth, which moves to the beat.
void QuantizeLittle(EditChartModel& m, int start, int end, int sc) {
  for (int r = start; r <= end; ++r) {
    if (IsMarker(m, r, sc)) {
      ClearMarker(m, r, sc);
      MoveNotes(m, r + 1, r, sc);
      ClearSide(m, r + 2, sc);
      ClearSide(m, r + 3, sc);
      r += 3;
      continue;
    }
    if (r % 4 != 0) ClearSide(m, r, sc);
  }
}

void QuantizeRange(EditChartModel& m, QuantizeType type, int sc) {
  int start = m.marks.startRow;
  int end = m.marks.endRow;
  // The twelfth case is not narrowed here because QuantizeTwelfth rounds to whole beats and skips
  // existing groups itself.
  if (type != QuantizeType::Twelfth) NarrowRange(m, sc, false, &start, &end);
  // The marks are not tied to the bar count, so the end is held to the last row of the chart.
  end = std::min(end, ChartRowCount(m) - 1);
  switch (type) {
    case QuantizeType::Quarter:
      QuantizeQuarter(m, start, end, sc);
      break;
    case QuantizeType::Eighth:
      QuantizeEighth(m, start, end, sc);
      break;
    case QuantizeType::Twelfth:
      QuantizeTwelfth(m, start, end, sc);
      break;
    case QuantizeType::Little:
      QuantizeLittle(m, start, end, sc);
      break;
  }
}

// Keeps the lowest `limit` set bits of a value.
uint8_t KeepLowestPanels(uint8_t value, int limit) {
  uint8_t out = 0;
  for (int bit = 0; bit < 8 && PanelCount(out) < limit; ++bit) {
    if ((value >> bit) & 1) out |= static_cast<uint8_t>(1 << bit);
  }
  return out;
}

// Pastes one nibble lane of the clipboard (source side `from`) onto target side `to` of
// single, couple and six-panel charts. Markers keep their groups whole: one landing off a
// beat's first row clears the four target rows of that side and the group is skipped.
void PasteLane(EditChartModel& m, int target, int last, int clip, int from, int to) {
  const int rows = ChartRowCount(m);
  const int lastBeat = BeatRow(last);
  for (int t = target, c = clip; t <= last && t < rows && c < m.clipboard.count; ++t, ++c) {
    // When the range stops partway through its last beat and the target has a group there, pasting
    // would overwrite the marker but not all of the group's rows. The paste ends before that beat.
    if (t == lastBeat && last < lastBeat + 3 && IsMarker(m, t, to)) break;
    const int value = (m.clipboard.rows[c] >> (from * 4)) & 0xF;
    // A clipboard marker that lands on row 18 clears rows 18 to 21, and target and clipboard both
    // go on four rows later, so the rest keeps its spacing.
    if (value == 0xF && t % 4 != 0) {
      for (int i = 0; i < 4 && t + i < rows; ++i) SetChartNibble(m, t + i, to, 0);
      t += 3;
      c += 3;
      continue;
    }
    // Empty clipboard rows are written too: a paste replaces the lane and does not merge with it.
    SetChartNibble(m, t, to, value);
  }
}

// Used for a clipboard taken from both sides. A 0xFF byte is a marker and follows the same beat
// rule as in PasteLane; other rows are trimmed to two panels over the whole byte.
void PasteWholeIntoDouble(EditChartModel& m, int target, int last, int clip) {
  const int rows = ChartRowCount(m);
  const int lastBeat = BeatRow(last);
  for (int t = target, c = clip; t <= last && t < rows && c < m.clipboard.count; ++t, ++c) {
    if (t == lastBeat && last < lastBeat + 3 && IsMarker(m, t, kWholeByte)) break;
    uint8_t value = m.clipboard.rows[c];
    if (value == 0xFF) {
      if (t % 4 != 0) {
        for (int i = 0; i < 4 && t + i < rows; ++i) m.chart[t + i] = 0;
        t += 3;
        c += 3;
        continue;
      }
      m.chart[t] = value;
      continue;
    }
    // A full nibble beside a different one is a marker of one side and carries no notes. It is
    // removed before the trim, since 0x2F would otherwise be cut to 0x03 and paste two false
    // panels; this way 0x20 remains.
    if ((value & 0x0F) == 0x0F) value &= 0xF0;
    if ((value & 0xF0) == 0xF0) value &= 0x0F;
    m.chart[t] = KeepLowestPanels(value, 2);
  }
}

void PasteSideIntoDouble(EditChartModel& m, int target, int last, int clip) {
  const int rows = ChartRowCount(m);
  const int to = m.side;
  for (int t = target, c = clip; t <= last && t < rows && c < m.clipboard.count; ++t, ++c) {
    // Rows of an existing group are left as they are, because the group belongs to both sides and
    // one side's rows cannot replace it.
    if (TripletPosition(m, t, to) != 0) continue;
    int value = (m.clipboard.rows[c] >> (m.clipboard.side * 4)) & 0xF;
    // A double chart has no one-side groups: a one-side marker is dropped.
    if (value == 0xF && c % 4 == 0) value = 0;
    // The old panels of this side go first so that they do not count. The other side's panels stay
    // and do: if it holds one, a pasted pair is reduced to its lower bit.
    SetChartNibble(m, t, to, 0);
    for (int bit = 0; bit < 4; ++bit) {
      if (((value >> bit) & 1) == 0 || PanelCount(m.chart[t]) >= 2) continue;
      m.chart[t] |= static_cast<uint8_t>(1 << (bit + to * 4));
    }
  }
}

}  // namespace

void ResetEditChartModel(EditChartModel& m, ChartKind kind, int bars, bool shortBars) {
  // Starting from a zeroed model also empties the marks, the clipboard and the undo history; the
  // fields set below are those that must not start at zero or depend on the song.
  m = EditChartModel{};
  m.kind = kind;
  m.barCount = static_cast<uint8_t>(ClampEditorBarCount(bars));
  m.firstEditableRow = shortBars ? 12 : 16;
  m.cursorRow = m.firstEditableRow;
  m.unit = CursorUnit::Quarter;
  m.tripletIndex = 1;
  m.zoom = 1;
  m.inputSe = true;
  m.viewFirstRow = m.firstEditableRow;
  // The view reaches 64 rows past the cursor or to the last row of a shorter song. With no bars
  // this gives -1.
  m.viewLastRow = static_cast<int16_t>(std::min(m.cursorRow + 64, ChartRowCount(m) - 1));
  m.playSound = PlaySound;
}

int ClampEditorBarCount(int songBars) {
  return std::clamp(songBars, 0, kEditMaxBars);
}

int ChartRowCount(const EditChartModel& m) {
  return m.barCount * 16;
}

// In these kinds one row is one chord across both nibbles, which governs how groups, the panel
// limit and the note count treat it. In the others each nibble stands on its own.
bool IsWholeByteKind(ChartKind kind) {
  return kind == ChartKind::Double || kind == ChartKind::SixPanel;
}

// Rows outside the buffer read as empty. The bound is the buffer's 1280 rows, not the song's, so
// callers that care about the song's end check ChartRowCount themselves.
int ChartNibble(const EditChartModel& m, int row, int sideCode) {
  if (row < 0 || row >= kEditChartRows) return 0;
  if (sideCode == kWholeByte) return m.chart[row];
  return (m.chart[row] >> (sideCode * 4)) & 0xF;
}

void SetChartNibble(EditChartModel& m, int row, int sideCode, int value) {
  if (row < 0 || row >= kEditChartRows) return;
  if (sideCode == kWholeByte) {
    m.chart[row] = static_cast<uint8_t>(value);
    return;
  }
  // The other side's nibble is kept: writing 2 to side 1 of 0x53 gives 0x23.
  const int shift = sideCode * 4;
  m.chart[row] = static_cast<uint8_t>((m.chart[row] & ~(0xF << shift)) | ((value & 0xF) << shift));
}

// Returns 0 outside a group, 1 on the marker and 2 to 4 on the twelfths. With a marker on row 16,
// row 18 gives 1 + 2 = 3. For the whole byte just the low nibble is tested, so a marker of 0x0F
// counts as well as 0xFF.
int TripletPosition(const EditChartModel& m, int row, int sideCode) {
  const int first = ChartNibble(m, BeatRow(row), sideCode);
  const int marker = sideCode == kWholeByte ? (first & 0xF) : first;
  return marker == 0xF ? 1 + row % 4 : 0;
}

// Counts the rows of a beat that hold notes, leaving out a marker. The marker test reads `row`
// itself, so the beat's first row has to be passed.
int CountGroupRows(const EditChartModel& m, int row, int sideCode) {
  const int beat = BeatRow(row);
  const int from = (ChartNibble(m, row, sideCode) & 0xF) == 0xF ? 1 : 0;
  int count = 0;
  for (int i = from; i < 4; ++i) count += ChartNibble(m, beat + i, sideCode) != 0 ? 1 : 0;
  return count;
}

// Mode 0 changes the low nibble, 1 the high one, 2 the whole byte across sides, 3 both nibbles
// separately and 4 the six-panel layout. In modes 0 and 1 the other nibble passes through. An
// entry or mode out of range returns 0, which would empty the row.
uint8_t PermutePanelBits(uint8_t value, int tableEntry, int mode) {
  if (tableEntry < 0 || tableEntry > 3) return 0;
  const uint8_t* nibble = kNibbleTables[tableEntry];
  const uint8_t low = value & 0x0F;
  const uint8_t high = value >> 4;
  switch (mode) {
    case 0:
      return static_cast<uint8_t>((high << 4) | MapBits(low, nibble, 4));
    case 1:
      return static_cast<uint8_t>((MapBits(high, nibble, 4) << 4) | low);
    case 2:
      return MapBits(value, kDoubleTables[tableEntry], 8);
    case 3:
      return static_cast<uint8_t>((MapBits(high, nibble, 4) << 4) | MapBits(low, nibble, 4));
    case 4:
      return tableEntry < 3 ? MapBits(value, kSixPanelTables[tableEntry], 8) : 0;
    default:
      return 0;
  }
}

void TogglePanel(EditChartModel& m, int row, int side, int panel) {
  if (row < 0 || row >= kEditChartRows) return;
  // Panel 2 on side 1 gives 1 << 2 << 4, or 0x40.
  const uint8_t bit = static_cast<uint8_t>(1 << panel << (side * 4));
  const bool set = (m.chart[row] & bit) != 0;
  // A repeated press during this kind of recording must not erase the note an earlier one left.
  if (m.recording && m.playType == EditPlayType::SaveInput && set) return;
  if (!(m.recording && !m.inputSe)) Sound(m, set ? kSoundEditRemove : kSoundEditPlace);
  m.chart[row] ^= bit;
}

void TogglePanelWithJumpLimit(EditChartModel& m, int row, int side, int panel) {
  // The pressed panel is left out of the count, so removing one of two set panels is not taken for
  // a third press.
  int others = PanelCount(ChartNibble(m, row, side) & ~(1 << panel));
  if (IsWholeByteKind(m.kind)) others += PanelCount(ChartNibble(m, row, 1 - side));
  // A third panel replaces the pair: with 0x03 set, pressing panel 2 empties the row and leaves
  // 0x04. While SAVE INPUT records, the press is ignored and the pair stays.
  if (others == 2) {
    if (m.recording && m.playType == EditPlayType::SaveInput) return;
    if (IsWholeByteKind(m.kind)) {
      m.chart[row] = 0;
    } else {
      SetChartNibble(m, row, side, 0);
    }
  }
  TogglePanel(m, row, side, panel);
}

int PlaceArrow(EditChartModel& m, int row, int panel) {
  return PlaceArrowOnSide(m, row, m.side, panel);
}

int PlaceArrowOnSide(EditChartModel& m, int row, int side, int panel) {
  if (row < 0 || row >= ChartRowCount(m)) return 0;
  const int sc = PlacementSideCode(m, side);
  if (!m.tripletMode) {
    // A plain note is refused on a group's rows, where it would overwrite the marker or be read as
    // a twelfth.
    if (TripletPosition(m, row, sc) != 0) return 0;
    if (!m.recording) PushUndo(m);
    TogglePanelWithJumpLimit(m, row, side, panel);
    CountChartNotes(m);
    return 1;
  }
  const int beat = BeatRow(row);
  // A beat with loose notes cannot become a group, since a marker would turn its sixteenths into
  // twelfths.
  if (TripletPosition(m, beat, sc) == 0 && CountGroupRows(m, beat, sc) != 0) return 0;
  if (!m.recording) PushUndo(m);
  // The marker goes in before the note, also when it is already there. If the toggle then removed
  // the last twelfth, the count is 0 and the marker is taken out again, so no empty group remains.
  SetMarker(m, beat, sc);
  TogglePanelWithJumpLimit(m, beat + std::clamp<int>(m.tripletIndex, 1, 3), side, panel);
  if (CountGroupRows(m, beat, sc) == 0) ClearMarker(m, beat, sc);
  CountChartNotes(m);
  return 1;
}

// In triplet mode the index runs through 1, 2 and 3 before the cursor goes to the next beat. On
// the last beat the cursor stays and the index returns to 1. Otherwise the unit sets the step, and
// the caller's `step` is used just for the Triplet unit.
void AdvanceCursor(EditChartModel& m, int step) {
  if (m.tripletMode) {
    if (m.tripletIndex < 3) {
      ++m.tripletIndex;
      return;
    }
    const int next = BeatRow(m.cursorRow) + 4;
    if (next + 4 <= ChartRowCount(m)) m.cursorRow = static_cast<int16_t>(next);
    m.tripletIndex = 1;
    return;
  }
  switch (m.unit) {
    case CursorUnit::Quarter:
      step = 4;
      break;
    case CursorUnit::Eighth:
      step = 2;
      break;
    case CursorUnit::Sixteenth:
      step = 1;
      break;
    case CursorUnit::Triplet:
      break;
  }
  if (m.cursorRow + step < ChartRowCount(m)) {
    m.cursorRow = static_cast<int16_t>(m.cursorRow + step);
    // An eighth step at zoom 2 leaves 2 * 2 * 4 = 16 pixels to glide. At the chart's end neither
    // cursor nor offset changes.
    m.scrollOffset = static_cast<int16_t>(step * m.zoom * 4);
  }
}

bool AreaExists(const EditChartModel& m) {
  // Row 0 doubles as "no mark", so an area cannot begin there.
  return m.marks.startRow != 0 && m.marks.endRow != 0;
}

bool IsTwoSideArea(const EditChartModel& m) {
  return m.kind == ChartKind::SixPanel || m.marks.startSide != m.marks.endSide;
}

// Steps through no mark, one mark and two marks. Whenever both are set the start row is the
// smaller, which the block operations depend on.
void SetAreaMark(EditChartModel& m) {
  EditAreaMarks& k = m.marks;
  const int16_t row = m.cursorRow;
  const uint8_t side = m.kind == ChartKind::Single ? 0 : m.side;
  const bool anySide = m.kind == ChartKind::Single;
  if (k.startRow == 0) {
    k.startRow = row;
    k.startSide = side;
    Sound(m, kSoundEditPlace);
    return;
  }
  if (k.endRow != 0) {
    // Pressing on the start mark removes it, and the end mark takes its place so that a single
    // mark is again a start mark.
    if (row == k.startRow && (anySide || side == k.startSide)) {
      k.startRow = k.endRow;
      k.startSide = k.endSide;
      k.endRow = 0;
      Sound(m, kSoundEditRemove);
    } else if (row == k.endRow && (anySide || side == k.endSide)) {
      k.endRow = 0;
      Sound(m, kSoundEditRemove);
    } else {
      k.startRow = row;
      k.startSide = side;
      k.endRow = 0;
      Sound(m, kSoundEditPlace);
    }
    return;
  }
  // Two marks cannot share a row. The same row on the other side moves the mark over to that side.
  if (row == k.startRow) {
    if (anySide || side == k.startSide) {
      k.startRow = 0;
      Sound(m, kSoundEditRemove);
    } else {
      k.startSide = side;
      Sound(m, kSoundEditPlace);
    }
    return;
  }
  // A second mark above the first swaps the two to keep the order.
  if (row < k.startRow) {
    k.endRow = k.startRow;
    k.endSide = k.startSide;
    k.startRow = row;
    k.startSide = side;
  } else {
    k.endRow = row;
    k.endSide = side;
  }
  Sound(m, kSoundEditPlace);
}

void CopyArea(EditChartModel& m) {
  if (!AreaExists(m)) return;
  int start = m.marks.startRow;
  int end = std::min<int>(m.marks.endRow, ChartRowCount(m) - 1);
  const bool twoSide = IsTwoSideArea(m);
  const int sc = AreaSideCode(m);
  auto startInside = [&](int side) { return TripletPosition(m, start, side) >= 2; };
  // Copying widens the range to whole groups, where delete and quantize narrow it. With groups on
  // 16 to 19 and 20 to 23, marks on 18 and 22 copy rows 16 to 23. For two sides, a group on either
  // one is enough.
  if (twoSide ? (startInside(0) || startInside(1)) : startInside(sc)) start = BeatRow(start);
  auto endInside = [&](int side) { return TripletPosition(m, end, side) != 0; };
  if (twoSide ? (endInside(0) || endInside(1)) : endInside(sc)) end = BeatRow(end) + 3;
  end = std::min(end, ChartRowCount(m) - 1);
  std::memset(m.clipboard.rows, 0, sizeof m.clipboard.rows);
  // If the marks lie beyond the chart's end the difference is negative; as a size_t it would be an
  // enormous copy.
  const int count = std::max(0, end - start + 1);
  std::memcpy(m.clipboard.rows, m.chart + start, static_cast<size_t>(count));
  m.clipboard.count = static_cast<int16_t>(count);
  // Whole bytes are copied even for a one-side area, and this code tells the paste which nibble to
  // read.
  m.clipboard.side = static_cast<uint8_t>(sc);
}

void PasteClipboard(EditChartModel& m) {
  if (m.clipboard.count <= 0) return;
  int target = m.cursorRow;
  int length = m.clipboard.count;
  if (AreaExists(m)) {
    target = m.marks.startRow;
    // Marks limit the paste: 32 clipboard rows into an area from 16 to 23 write 8 rows.
    length = std::min(length, m.marks.endRow - m.marks.startRow + 1);
  }
  const int last = std::min(target + length - 1, ChartRowCount(m) - 1);
  const bool wholeClip = m.clipboard.side == kWholeByte;
  const int testCode = wholeClip && m.kind == ChartKind::Double ? kWholeByte
                       : wholeClip                              ? 0
                                                                : m.side;
  int clip = 0;
  // A paste that begins inside a group skips to the next beat in both the target and the
  // clipboard, so later notes land on the rows they would have had. Target 18 skips two rows of
  // each.
  if (TripletPosition(m, target, testCode) >= 2) {
    const int skip = BeatRow(target) + 4 - target;
    target += skip;
    clip += skip;
  }
  PushUndo(m);
  if (m.kind == ChartKind::Double) {
    if (wholeClip) {
      PasteWholeIntoDouble(m, target, last, clip);
    } else {
      PasteSideIntoDouble(m, target, last, clip);
    }
  } else if (wholeClip) {
    // The two nibbles are pasted separately, as a group may exist on one side and not the other. A
    // single chart takes the low one.
    PasteLane(m, target, last, clip, 0, 0);
    if (m.kind != ChartKind::Single) PasteLane(m, target, last, clip, 1, 1);
  } else {
    PasteLane(m, target, last, clip, m.clipboard.side, m.kind == ChartKind::Single ? 0 : m.side);
  }
  CountChartNotes(m);
}

void DeleteArea(EditChartModel& m) {
  if (!AreaExists(m)) return;
  PushUndo(m);
  const int rows = ChartRowCount(m);
  // The marks are read anew for each lane because narrowing depends on that lane's own groups. A
  // group partly covered by the area is left whole.
  auto clearLane = [&](int sc, bool skipGroupRows) {
    int start = m.marks.startRow;
    int end = std::min<int>(m.marks.endRow, rows - 1);
    NarrowRange(m, sc, true, &start, &end);
    for (int r = start; r <= end; ++r) {
      if (skipGroupRows && TripletPosition(m, r, sc) != 0) continue;
      ClearSide(m, r, sc);
    }
  };
  if (IsTwoSideArea(m)) {
    if (m.kind == ChartKind::Couple) {
      clearLane(0, false);
      clearLane(1, false);
    } else {
      clearLane(kWholeByte, false);
    }
  } else {
    // In a double chart a group spans both sides, so deleting one side skips its rows; clearing
    // half of the marker would damage the group.
    clearLane(m.marks.startSide, m.kind == ChartKind::Double);
  }
  CountChartNotes(m);
}

// Copy takes in a group cut by a mark while delete leaves it, so such a group is in the clipboard
// and still in the chart. The one undo step comes from DeleteArea.
void CutArea(EditChartModel& m) {
  CopyArea(m);
  DeleteArea(m);
}

void MirrorArea(EditChartModel& m, int type) {
  if (!AreaExists(m) || type < 0 || type > 2) return;
  const bool differentSides = m.marks.startSide != m.marks.endSide;
  // For an area on one side the side number is also the permutation mode, 0 or 1, and the other
  // nibble stays unchanged.
  int mode = m.marks.startSide;
  if (differentSides) {
    mode = m.kind == ChartKind::Double ? 2 : 3;
  } else if (m.kind == ChartKind::SixPanel) {
    mode = 4;
  }
  PushUndo(m);
  const int end = std::min<int>(m.marks.endRow, ChartRowCount(m) - 1);
  for (int r = m.marks.startRow; r <= end; ++r) {
    const uint8_t value = m.chart[r];
    if (r % 4 == 0 && value == 0xFF) continue;
    uint8_t mirrored = PermutePanelBits(value, type, mode);
    // Markers stay markers on their side.
    if (r % 4 == 0) {
      if ((value & 0x0F) == 0x0F) mirrored = static_cast<uint8_t>((mirrored & 0xF0) | 0x0F);
      if ((value & 0xF0) == 0xF0) mirrored = static_cast<uint8_t>((mirrored & 0x0F) | 0xF0);
    }
    m.chart[r] = mirrored;
  }
  CountChartNotes(m);
}

void QuantizeArea(EditChartModel& m, QuantizeType type) {
  if (!AreaExists(m)) return;
  PushUndo(m);
  // Slides of an earlier quantize are discarded, so the list holds the moves of this one.
  m.slideCount = 0;
  if (m.kind == ChartKind::Couple && IsTwoSideArea(m)) {
    // Each side is a player of its own.
    QuantizeRange(m, type, 0);
    QuantizeRange(m, type, 1);
  } else {
    QuantizeRange(m, type, AreaSideCode(m));
  }
  m.marks = EditAreaMarks{};
  CountChartNotes(m);
}

// Survivors are packed to the front in place, which works because `kept` cannot pass `i`. A slide
// that starts with 8 frames is dropped on the eighth call.
void StepSlides(EditChartModel& m) {
  int kept = 0;
  for (int i = 0; i < m.slideCount; ++i) {
    if (m.slides[i].framesLeft > 1) {
      m.slides[kept] = m.slides[i];
      --m.slides[kept].framesLeft;
      ++kept;
    }
  }
  m.slideCount = static_cast<uint8_t>(kept);
}

void ConvertChartKind(EditChartModel& m, ChartKind kind) {
  // The undo slots hold bare rows with no kind, so restoring one after the change would be read in
  // the wrong layout.
  m.undoDepth = 0;
  m.kind = kind;
  m.marks = EditAreaMarks{};
  const int rows = ChartRowCount(m);
  if (kind == ChartKind::Double) {
    for (int r = 0; r < rows; ++r) {
      const uint8_t v = m.chart[r];
      // A marker on one side becomes a group for both, because a double chart has no one-side
      // groups: 0x1F turns into 0xFF and the other side's note on that beat is lost.
      if (r % 4 == 0 && ((v & 0x0F) == 0x0F || (v & 0xF0) == 0xF0)) {
        m.chart[r] = 0xFF;
      } else {
        m.chart[r] = KeepLowestPanels(v, 2);
      }
    }
  } else if (kind == ChartKind::Single || kind == ChartKind::SixPanel) {
    // These kinds continue with side 0 alone. A couple chart takes neither branch and keeps its
    // rows, where 0xFF reads as a marker on each side.
    for (int r = 0; r < rows; ++r) m.chart[r] &= 0x0F;
    for (int beat = 0; beat + 3 < rows; beat += 4) {
      // A group whose notes were all on the dropped side would leave a marker with nothing after
      // it.
      if (m.chart[beat] == 0x0F && (m.chart[beat + 1] | m.chart[beat + 2] | m.chart[beat + 3]) == 0)
        m.chart[beat] = 0;
    }
    m.side = 0;
  }
  CountChartNotes(m);
}

// With eighth notes, steps 0, 1 and 2 go to rows 0, 2 and 4. The note counts are not updated here.
int CopyStandardSteps(EditChartModel& m, const uint8_t* steps, int count, bool eighthNotes) {
  std::memset(m.chart, 0, sizeof m.chart);
  const int spacing = eighthNotes ? 2 : 1;
  int written = 0;
  for (int i = 0; i < count && i * spacing < kEditChartRows; ++i) {
    const uint8_t step = steps[i];
    m.chart[i * spacing] = m.kind == ChartKind::Single ? (step & 0x0F) : step;
    ++written;
  }
  return written;
}

// Counts rows with notes, not panels, so a two-panel jump is one note. Whole-byte charts use the
// first counter and leave the second at 0.
void CountChartNotes(EditChartModel& m) {
  m.noteCounts[0] = 0;
  m.noteCounts[1] = 0;
  const int rows = ChartRowCount(m);
  for (int r = 0; r < rows; ++r) {
    const uint8_t v = m.chart[r];
    if (IsWholeByteKind(m.kind)) {
      // A group's marker is no note, also the low-nibble one a six-panel chart keeps.
      const bool marker = v == 0xFF || (r % 4 == 0 && (v & 0x0F) == 0x0F);
      if (v != 0 && !marker) ++m.noteCounts[0];
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      const int nibble = (v >> (side * 4)) & 0xF;
      if (nibble != 0 && nibble != 0xF) ++m.noteCounts[side];
    }
  }
}

void PushUndo(EditChartModel& m) {
  // The oldest slot is overwritten first; copying in the other order would spread the newest state
  // over all three. A fourth push loses the oldest chart.
  std::memcpy(m.undo.slots[2], m.undo.slots[1], kEditChartRows);
  std::memcpy(m.undo.slots[1], m.undo.slots[0], kEditChartRows);
  std::memcpy(m.undo.slots[0], m.chart, kEditChartRows);
  if (m.undoDepth < kEditUndoSlots) ++m.undoDepth;
}

void PopUndo(EditChartModel& m) {
  // The slots keep old bytes after a pop, so the depth alone tells whether there is something to
  // restore.
  if (m.undoDepth == 0) return;
  std::memcpy(m.chart, m.undo.slots[0], kEditChartRows);
  std::memcpy(m.undo.slots[0], m.undo.slots[1], kEditChartRows);
  std::memcpy(m.undo.slots[1], m.undo.slots[2], kEditChartRows);
  --m.undoDepth;
  CountChartNotes(m);
}
