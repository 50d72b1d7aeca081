/*
 * Turns a song's timing file and step bytes into one ChartEntry list per player. LoadStepChart
 * reads the timing into the front of the work buffer and a built-in chart behind it, then
 * BuildPlayerList merges steps and tempo rows in order of position. InternStepRow stores the panel
 * patterns in a table both players share, so it is reset once per load. FinaliseChartLists then
 * settles row codes and links the two lists, and FillNoteTimesFromTempo times the steps, before
 * any workout thinning.
 */
#include "gameplay/play/step_chart.h"

#include <cstring>

#include "gameplay/play/play_links.h"
#include "gameplay/play/play_utils.h"
#include "gameplay/play/player_records.h"
#include "platform/le_bytes.h"
#include "vrgl/report.h"

// Indexed by step bit, giving the panel. Bits 1 and 3, and 5 and 7, are crossed: the byte 0x12
// (bits 1 and 4) means panels 3 and 4.
const uint8_t StepBitToPanel[8] = {0, 3, 2, 1, 4, 7, 6, 5};

// The row is the arrowRemap value and the column the source panel; the entry is the panel the note
// moves to. Each row is a permutation, so no note is lost or doubled. InternStepRow uses rows 1 to
// 13, and row 1 changes nothing.
const uint8_t RemapTable4[14][4] = {
    {0, 1, 2, 3}, {0, 1, 2, 3}, {1, 3, 0, 2}, {3, 2, 1, 0}, {2, 0, 3, 1},
    {0, 1, 2, 3}, {2, 3, 1, 0}, {3, 1, 0, 2}, {1, 0, 2, 3}, {0, 2, 3, 1},
    {3, 0, 1, 2}, {2, 0, 1, 3}, {1, 3, 2, 0}, {0, 3, 2, 1},
};

// Same scheme for six panels, with eight columns so that a whole row can be moved in one loop.
// Columns 5 and 7 map to themselves in every row.
const uint8_t RemapTable6[14][8] = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, {1, 3, 4, 6, 0, 5, 2, 7},
    {3, 1, 2, 0, 6, 5, 4, 7}, {4, 0, 6, 1, 2, 5, 3, 7}, {0, 2, 1, 3, 4, 5, 6, 7},
    {2, 6, 1, 0, 4, 5, 3, 7}, {3, 1, 4, 2, 0, 5, 6, 7}, {4, 0, 2, 6, 1, 5, 3, 7},
    {0, 6, 3, 4, 2, 5, 1, 7}, {3, 0, 6, 4, 1, 5, 2, 7}, {2, 0, 1, 3, 4, 5, 6, 7},
    {1, 4, 2, 6, 3, 5, 0, 7}, {0, 3, 2, 1, 6, 5, 4, 7},
};

// Step bytes with one bit in each nibble that double play accepts as a pair; any other such pair
// is replaced by 0x12.
const uint8_t DoubleCrossPairs[5] = {0x12, 0x14, 0x42, 0x18, 0x82};

namespace {

// Built-in slot of each chart kind.
constexpr int kKindSlot[10] = {6, 11, 8, 0, 2, 1, 3, 5, 4, 7};
constexpr int kTimingAdjustByte = 82;

// Timing file: a length word at 8 that counts the bytes from itself, the 4 of its header then
// tempo rows of 8 bytes from 12. Chart file: a length word at 8 that counts the bytes from
// itself, the 16 of its header then the step bytes from 24; group 12, difficulty 13, unit 14.
constexpr int32_t kLengthOffset = 8;
constexpr int32_t kTempoRowsOffset = 12;
// The length word counts from offset 8, so these 4 bytes come off it before it is divided into
// rows.
constexpr int32_t kTempoHeaderLength = kTempoRowsOffset - kLengthOffset;
constexpr int32_t kTempoRowSize = 8;
constexpr int32_t kChartGap = 8;
constexpr int32_t kChartGroupOffset = 12;
constexpr int32_t kChartDifficultyOffset = 13;
constexpr int32_t kChartUnitOffset = 14;
constexpr int32_t kStepBytesOffset = 24;
constexpr int32_t kChartHeaderLength = kStepBytesOffset - kLengthOffset;

// A failed read reports -1; it becomes an empty span, so later reads fail through Ok() and do not
// touch the buffer.
LeReader Span(const uint8_t* data, int32_t size) {
  return LeReader(data, size > 0 ? static_cast<size_t>(size) : 0);
}

bool EitherStyle(uint8_t style) {
  return playerRecords[0].settings.style == style || playerRecords[1].settings.style == style;
}

// The rows before the marker are the ones in use, so its index is also their count.
int EndMarkerRow() {
  for (int r = 0; r < kStepRowCount; ++r) {
    bool marker = true;
    for (int n = 0; n < kPanelCount; ++n) marker = marker && stepRowTable.rows[r][n] == 5;
    if (marker) return r;
  }
  return kStepRowCount;  // no marker: treated as full
}

uint8_t SwapUserChartBits(uint8_t v) {
  // Bits 1 and 3, and 5 and 7, trade places.
  const uint8_t keep = v & 0x55;
  // Together with StepBitToPanel this makes a user chart's bits plain panel numbers: bit 1 becomes
  // bit 3, which maps to panel 1.
  const uint8_t b1 = (v >> 1) & 1, b3 = (v >> 3) & 1, b5 = (v >> 5) & 1, b7 = (v >> 7) & 1;
  return static_cast<uint8_t>(keep | (b3 << 1) | (b1 << 3) | (b7 << 5) | (b5 << 7));
}

// A step source: step bytes with their unit.
struct StepSource {
  // Points into the caller's image and owns nothing, so the image must stay unchanged until the
  // list is built.
  const uint8_t* steps = nullptr;
  // 0 stands for an empty chart: the list then holds tempo points without steps.
  int32_t slots = 0;
  // Chart distance between two step bytes, in 1024ths of a beat: 512 is half a beat.
  int32_t unit = 512;
};

// Reads the chart header of an image of `size` bytes and bounds its step bytes by it.
StepSource SourceFromImage(const uint8_t* image, int32_t size) {
  StepSource s;
  LeReader r = Span(image, size);
  const int16_t length = r.I16At(kLengthOffset);
  const uint8_t unit = r.U8At(kChartUnitOffset);
  if (!r.Ok()) return s;
  // The length counts the 16 header bytes too: a length of 116 means 100 step bytes. The cap below
  // keeps a length larger than the file from reading past the bytes that were read.
  int32_t slots = static_cast<int32_t>(length) - kChartHeaderLength;
  const int32_t available = size - kStepBytesOffset;
  if (slots > available) slots = available;
  if (slots <= 0) return s;
  s.steps = image + kStepBytesOffset;
  s.slots = slots;
  s.unit = unit != 0 ? 256 : 512;
  return s;
}

struct TempoRow {
  int32_t position;
  int16_t time;
};

// Builds one player's list from the tempo rows and the step source.
void BuildPlayerList(int player, const uint8_t* work, int32_t workRead, int32_t tempoRows,
                     const StepSource& src, int panelCount, uint8_t half, int userChartFlag,
                     int adjust) {
  ChartEntry* list = chartEntries[player];
  const PlayerRecord& rec = playerRecords[player];
  // The rows were bounded by what was read before the build started.
  auto tempoAt = [&](int32_t i) {
    // Row 2 starts at 12 + 16 = 28. The position takes four bytes and the time two; the last two
    // bytes of a row are not read.
    const int32_t off = kTempoRowsOffset + i * kTempoRowSize;
    LeReader r = Span(work, workRead);
    const int32_t pos = r.I32At(off);
    const int16_t t = r.I16At(off + 4);
    return TempoRow{pos, static_cast<int16_t>(t + adjust)};
  };
  auto blank = [](int32_t position, int16_t code, int16_t index) {
    return ChartEntry{position, code, -1, -1, kUnjudged, kUnjudged, index};
  };

  // The first tempo row becomes entry 0 before the walk, so the cursor over the remaining rows
  // starts at 1.
  const TempoRow first = tempoAt(0);
  list[0] = ChartEntry{first.position, kRowFirst, -1, first.time, kUnjudged, kUnjudged, 0};
  int32_t cursor = 1;
  int32_t count = 1;  // entries made
  int32_t endIndex = -1;
  int triplet = 0;
  // One entry is always kept free for the end entry.
  const int32_t lastFree = kChartListSize - 1;

  for (int32_t j = 0; j < src.slots; ++j) {
    // Counts down on every slot, empty ones included, so a rest inside a triplet does not shift
    // the notes after it.
    if (triplet > 0) --triplet;
    const uint8_t b = src.steps[j];
    int32_t slotEntry = -1;
    bool cut = false;
    if (b != 0) {
      // Player 1 takes the low nibble and player 2 the high one.
      const int nibble = (b >> (4 * player)) & 0xF;
      if (nibble == 15 && triplet == 0) {
        // A nibble of 15 makes no note; it spreads the next three slots over one beat from this
        // slot. With unit 512 and the mark at slot 8, they land at 4096, 4416 and 4768: thirds of
        // 1024 rounded down to multiples of 32.
        triplet = 4;
      } else {
        const int32_t position =
            triplet > 0 ? (triplet + j - 4) * src.unit + (((3 - triplet) * 1024 / 3) & ~31)
                        : src.unit * j;
        const StepRequest req{b, half, rec.settings.arrowRemap, static_cast<uint8_t>(panelCount),
                              static_cast<uint8_t>(userChartFlag)};
        // The table is asked only while the list has room, so a step that cannot be stored adds no
        // pattern. A full list and a full table both give -1 and end the chart at this slot.
        const int row = count < lastFree ? InternStepRow(&req) : -1;
        if (row < 0) {
          cut = true;
        } else {
          list[count] = blank(position, static_cast<int16_t>(row), static_cast<int16_t>(count));
          slotEntry = count++;
        }
      }
    }
    if (cut) break;
    bool slotTimed = false;
    while (cursor < tempoRows) {
      const TempoRow t = tempoAt(cursor);
      // Tempo rows are taken in file order and only at the slot with exactly their position; one
      // that does not match waits here and holds back those behind it.
      if (t.position != src.unit * j) break;
      if (count >= lastFree) {
        cut = true;
        break;
      }
      // The slot's first tempo row puts its time on the step entry. A slot without a step, or a
      // further row at the same position, gets a kRowNoNote entry of its own.
      const bool hasStep = slotEntry >= 0;
      int32_t e = slotEntry;
      if (!hasStep || slotTimed) {
        list[count] = blank(t.position, kRowNoNote, static_cast<int16_t>(count));
        e = count++;
      }
      slotTimed = true;
      list[e].position = t.position;
      list[e].time = t.time;
      ++cursor;
      if (cursor == tempoRows) {
        // The last tempo row ends the chart. If it shares its entry with a step, that step must
        // keep its row number, so a separate end entry follows at the same position.
        if (!hasStep || e != slotEntry) {
          list[e].stepRow = kRowEnd;
          list[e].nextTempo = 0;
          endIndex = e;
        } else {
          list[count] = blank(t.position, kRowEnd, static_cast<int16_t>(count));
          list[count].time = t.time;
          list[count].nextTempo = 0;
          endIndex = count++;
        }
      }
    }
    if (cut) break;
  }

  if (cursor < tempoRows) {
    // The steps ran out before the tempo rows, so the next waiting row supplies the end position
    // and time.
    const TempoRow t = tempoAt(cursor);
    list[count] = blank(t.position, kRowEnd, static_cast<int16_t>(count));
    list[count].time = t.time;
    list[count].nextTempo = 0;
    if (endIndex >= 0) list[endIndex].stepRow = kRowNoNote;
    endIndex = count++;
  } else if (endIndex != count - 1) {
    // No tempo row left for the end: extrapolate along the last two timed entries.
    int32_t a = -1, b = -1;
    // Finds the last two entries with a time above 0, a being the later one. Step rows still hold
    // -1 and are passed over; entry 0 stands in for any that is not found.
    for (int32_t i = count - 1; i >= 0 && b < 0; --i) {
      if (list[i].time > 0) {
        if (a < 0)
          a = i;
        else
          b = i;
      }
    }
    if (a < 0) a = 0;
    if (b < 0) b = 0;
    const int32_t position = list[count - 1].position;
    int32_t time = list[a].time;
    // Computed in 64 bits because the position difference times the time difference can exceed 32.
    // With 120 at 4096, 180 at 8192 and the last entry at 12288, the end time is 180 + 60 = 240.
    // Two points at one position keep the later entry's time.
    const int64_t dp = static_cast<int64_t>(list[a].position) - list[b].position;
    if (dp != 0) {
      const int64_t t = list[a].time + (static_cast<int64_t>(position) - list[a].position) *
                                           (list[a].time - list[b].time) / dp;
      time = static_cast<int32_t>(t);
    }
    // Steps follow the former end entry, so it becomes an ordinary tempo point; otherwise a walk
    // would stop before them.
    if (endIndex >= 0) list[endIndex].stepRow = kRowNoNote;
    list[count] = blank(position, kRowEnd, static_cast<int16_t>(count));
    list[count].time = static_cast<int16_t>(time);
    list[count].nextTempo = 0;
    endIndex = count++;
  }

  // Link the timed entries, walking back from the end.
  int32_t next = endIndex;
  for (int32_t i = endIndex - 1; i >= 1; --i) {
    // A time above 0 is what identifies a tempo point here, so this must run before
    // FillNoteTimesFromTempo gives the step rows times too. Entry 0 is linked after the loop
    // whatever its time.
    if (list[i].time > 0) {
      list[i].nextTempo = static_cast<int16_t>(next);
      next = i;
    }
  }
  list[0].nextTempo = static_cast<int16_t>(next);
}

// Reads a built-in or pack song's step file into `buffer`; bytes read or -1.
int32_t ReadStepFile(const SongRecord* song, int slot, int assetType, uint8_t* buffer,
                     int32_t capacity) {
  // Song sources use different keys, which is why both are passed: base game songs are found by
  // slot in data.bin, others by asset type.
  if (capacity <= 0) return -1;
  if (playLinks.IsBaseGameSong(song)) {
    const int entry = playLinks.SongChartEntry(GetBuiltinSongIndex(song), slot);
    if (entry < 0) return -1;
    return playLinks.ReadDataBinEntry(entry, buffer, capacity);
  }
  return playLinks.ReadPackSongAsset(song, assetType, buffer, capacity);
}

}  // namespace

// Returns the table row for a step byte, adding the pattern if it is new, or -1 when the table is
// full. A null request resets the table and returns 8, the index of its end marker.
int InternStepRow(const StepRequest* request) {
  if (request == nullptr) {
    ResetStepRowTable();
    return kPanelCount;
  }
  uint8_t v = request->stepByte;
  // Half 0 keeps the low nibble and 1 moves the high nibble down; any other value keeps the whole
  // byte for charts that span both pads.
  if (request->half == 0)
    v &= 0xF;
  else if (request->half == 1)
    v = static_cast<uint8_t>(v >> 4);
  if (request->userChart != 0) v = SwapUserChartBits(v);

  const int c = __builtin_popcount(v);
  // At most two panels survive. In double play two bits within one nibble pass as they are, while
  // a cross pair has to be listed: 0x14 stays, 0x21 becomes 0x12. This works on step bits, so it
  // comes after the user chart swap and before the panels are spread.
  if (EitherStyle(kStyleDouble)) {
    if (c > 2) {
      v = 0x12;
    } else if (c == 2 && (v & 0x0F) != 0 && (v & 0xF0) != 0) {
      bool listed = false;
      for (uint8_t pair : DoubleCrossPairs) listed = listed || pair == v;
      if (!listed) v = 0x12;
    }
  } else if (c > 2) {
    v = 3;
  }

  uint8_t spread[kPanelCount] = {};
  for (int n = 0; n < kPanelCount; ++n) spread[StepBitToPanel[n]] = (v >> n) & 1;

  // Out-of-range values fall back to 1, which is the identity in both tables, so the lookups below
  // stay inside them.
  const int remap = request->arrowRemap >= 1 && request->arrowRemap <= 13 ? request->arrowRemap : 1;
  uint8_t row[kPanelCount];
  std::memcpy(row, spread, sizeof row);
  if (request->panelCount == 4) {
    for (int n = 0; n < 4; ++n) row[n] = 0;
    for (int n = 0; n < 4; ++n) row[RemapTable4[remap][n]] = spread[n];
  } else if (request->panelCount == 6) {
    for (int n = 0; n < kPanelCount; ++n) row[RemapTable6[remap][n]] = spread[n];
  } else if (request->panelCount == 8 && remap == 3) {
    // With eight panels, remap 3 mirrors the whole row, panel 0 to 7 and 1 to 6; other values
    // leave it unchanged.
    for (int n = 0; n < kPanelCount; ++n) row[7 - n] = spread[n];
  }

  const int end = EndMarkerRow();
  // Equal patterns share one row, so a long chart uses few table entries.
  for (int r = 0; r < end; ++r) {
    if (std::memcmp(stepRowTable.rows[r], row, kPanelCount) == 0) return r;
  }
  // A new pattern needs its own row and the one behind it for the marker. The last accepted index
  // is 48, which leaves the marker in row 49.
  if (end + 1 >= kStepRowCount) return -1;  // no room for the row and a new end marker
  std::memcpy(stepRowTable.rows[end], row, kPanelCount);
  std::memset(stepRowTable.rows[end + 1], 5, kPanelCount);
  return end;
}

// Compares ids and not pointers, so a copy of a record is found too. 0 is returned both for the
// first song and when there is no match.
int GetBuiltinSongIndex(const SongRecord* song) {
  if (song == nullptr) return 0;
  const int id = playLinks.SongIdOf(song);
  const int count = playLinks.SongTableCount();
  for (int i = 0; i < count; ++i) {
    const SongRecord* s = playLinks.SongTableAt(i);
    if (s != nullptr && playLinks.SongIdOf(s) == id) return i;
  }
  return 0;
}

int ChartKindForPlayer(int player, int* group, int* difficultyIndex) {
  const StageSettings& own = playerRecords[player].settings;
  // A player without a style, or on the second side of double, takes the other player's style, so
  // both get charts of the same group.
  uint8_t style = own.style;
  if (style == kStyleNone || style == kStyleDoubleSecond)
    style = playerRecords[player ^ 1].settings.style;
  int g = 0;
  if (style == kStyleDouble)
    g = 2;
  else if (style == kStyleSixPanels)
    g = 3;
  int d = own.difficulty - 1;
  // Battle overrides the style and has a single chart, kind 9.
  if (own.difficulty == kDifficultyBattle) {
    g = 4;
    d = 0;
  }
  if (group != nullptr) *group = g;
  if (difficultyIndex != nullptr) *difficultyIndex = d;
  // The group and index have been handed out by now, even for a difficulty without a chart; the
  // kind falls back to 0.
  if (d < 0 || d > 2) return 0;
  switch (g) {
    case 0:
      return d;
    case 3:
      return 3 + d;
    case 2:
      return 6 + d;
    case 4:
      return d == 0 ? 9 : 0;
    default:
      return 0;
  }
}

// Returns -1 when the song, the buffer or the timing is missing. A player whose chart cannot be
// read does not fail the load: that list holds tempo points alone. The buffer must not change
// during the call, because both the timing rows and the steps are read from it while the lists are
// built.
int LoadStepChart(uint8_t* work, int32_t workSize, const uint8_t* userChart, int32_t userChartSize,
                  const SongRecord* song, int forceUserChart) {
  if (song == nullptr || work == nullptr) return -1;
  playLinks.SetDancerTempoFactor(playLinks.EstimateSongTempo(song));
  // The byte is signed, so 0xFE moves every tempo time two ticks earlier.
  const int adjust = static_cast<int8_t>(playLinks.SystemDataByte(kTimingAdjustByte));

  const bool builtIn = playLinks.IsBaseGameSong(song);
  const int32_t timingRead = ReadStepFile(song, kChartSlotTiming, kAssetTiming, work, workSize);
  int32_t tempoRows = 0;
  LeReader timing = Span(work, timingRead);
  const int16_t length = timing.I16At(kLengthOffset);
  if (timingRead > 0 && timing.Ok()) {
    // A length of 28 gives (28 - 4) / 8 = 3 rows. The count is then limited to the rows that were
    // really read.
    tempoRows = (static_cast<int32_t>(length) - kTempoHeaderLength) / kTempoRowSize;
    // Only the rows wholly inside what was read, with room behind them for a chart.
    const int32_t readable = (timingRead - kTempoRowsOffset) / kTempoRowSize;
    if (tempoRows > readable) tempoRows = readable;
  }
  if (tempoRows < 1) {
    // A song whose timing cannot be read has no chart: the previous song's lists must not
    // stay behind to be played against this song's music.
    vrgl_report.Write(builtIn ? "Failed to load default ssq." : "Failed to load import song ssq.",
                      true);
    InternStepRow(nullptr);
    ResetChartLists();
    return -1;
  }

  // Done once, before both players: a reset between them would leave the first list with row
  // numbers for patterns no longer in the table.
  InternStepRow(nullptr);
  const int panelCount = EitherStyle(kStyleDouble) ? 8 : (EitherStyle(kStyleSixPanels) ? 6 : 4);
  // With 3 tempo rows the chart starts at 12 + 24 + 8 = 44. The timing rows in front of it must
  // survive, since the second player's list reads them again.
  const int32_t chartOffset = kTempoRowsOffset + tempoRows * kTempoRowSize + kChartGap;
  uint8_t* chart = chartOffset < workSize ? work + chartOffset : nullptr;
  const int32_t chartCapacity = chartOffset < workSize ? workSize - chartOffset : 0;

  // One player is finished before the next begins, because both charts are read into the same area
  // behind the timing.
  for (int i = 0; i < kPlayerCount; ++i) {
    const PlayerRecord& rec = playerRecords[i];
    int group = 0, index = 0;
    const int kind = ChartKindForPlayer(i, &group, &index);
    StepSource src;
    const bool ownChart = rec.settings.chartChoice < 0 && forceUserChart == 0;
    if (ownChart) {
      const int32_t got =
          chart != nullptr ? ReadStepFile(song, kKindSlot[kind], kind, chart, chartCapacity) : -1;
      // A chart that cannot be read, or that is not the chart asked for, leaves the player
      // an empty chart.
      LeReader header = Span(chart, got);
      const uint8_t fileGroup = header.U8At(kChartGroupOffset);
      const uint8_t fileIndex = header.U8At(kChartDifficultyOffset);
      if (got > 0 && header.Ok() && fileGroup == group && fileIndex == index)
        src = SourceFromImage(chart, got);
    } else if (sessionGlobals.course != 0 || forceUserChart != 0) {
      // A course or a forced chart gives both players the same image; otherwise the player's own
      // buffer is used below.
      src = SourceFromImage(userChart, userChartSize);
    } else {
      int32_t size = 0;
      const uint8_t* own = playLinks.GetPlayerChartBuffer(i, &size);
      src = SourceFromImage(own, size);
    }
    // Double and six-panel charts use the whole step byte; in the other groups a player reads one
    // nibble.
    const uint8_t half = (group == 2 || group == 3) ? 2 : static_cast<uint8_t>(i);
    const int userFlag = (rec.settings.chartChoice >= 0 || forceUserChart != 0) ? 1 : 0;
    BuildPlayerList(i, work, timingRead, tempoRows, src, panelCount, half, userFlag, adjust);
  }

  FinaliseChartLists();
  // Times have to be in place before thinning, which also changes the times of the rows it moves.
  FillNoteTimesFromTempo();
  if (playModeFlags.workout != 0) {
    for (int p = 0; p < kPlayerCount; ++p) {
      const uint8_t style = playerRecords[p].settings.style;
      if (style != kStyleNone && style != kStyleDoubleSecond)
        ThinStepChart(p, playLinks.GetStepThinningLevel(p));
    }
  }
  return 0;
}

int LoadStepChartByIndex(uint8_t* work, int32_t workSize, const uint8_t* userChart,
                         int32_t userChartSize, int songIndex, int forceUserChart) {
  return LoadStepChart(work, workSize, userChart, userChartSize, playLinks.SongTableAt(songIndex),
                       forceUserChart);
}

// Runs in two passes, since a link depends on the final row codes of both lists. It adds to
// noteRowCount without clearing it, so the count continues from the value it finds.
void FinaliseChartLists() {
  for (int p = 0; p < kPlayerCount; ++p) {
    ChartEntry* list = chartEntries[p];
    PlayerRecord& rec = playerRecords[p];
    for (int i = 0; i < kChartListSize && list[i].stepRow != kRowEnd; ++i) {
      ChartEntry& e = list[i];
      // Negative codes are tempo points and markers, which have no panels to look up.
      if (e.stepRow < 0) continue;
      e.judged = kUnjudged;
      bool note = false;
      if (e.stepRow < kStepRowCount)
        for (int n = 0; n < kPanelCount; ++n) note = note || stepRowTable.rows[e.stepRow][n] == 1;
      if (!note)
        e.stepRow = kRowNoNote;
      else
        ++rec.noteRowCount;
    }
    if ((rec.settings.modifiers & kModLittle) != 0) {
      // Keeps the rows in the first eighth of a beat: 4096 stays, while 4608 is 512 into its beat
      // and is removed. The note count was taken before this and still includes the removed rows.
      for (int i = 0; i < kChartListSize && list[i].stepRow != kRowEnd; ++i)
        if (list[i].stepRow >= 0 && list[i].position % 1024 >= 128) list[i].stepRow = kRowRemoved;
    }
  }
  for (int p = 0; p < kPlayerCount; ++p) {
    ChartEntry* list = chartEntries[p];
    const ChartEntry* other = chartEntries[p ^ 1];
    // Never moves back, so the two lists are matched in one pass; this relies on positions rising
    // along both.
    int q = 0;
    for (int i = 0; i < kChartListSize; ++i) {
      ChartEntry& e = list[i];
      e.link = -1;
      if (e.stepRow >= 0) {
        // Entries without a step at the same position are skipped too, so a tempo point in front
        // of the other player's step does not hide it.
        while (q < kChartListSize && other[q].stepRow != kRowEnd &&
               (other[q].position < e.position ||
                (other[q].position == e.position && other[q].stepRow < 0)))
          ++q;
        if (q < kChartListSize && other[q].stepRow >= 0 && other[q].position == e.position)
          e.link = static_cast<int16_t>(q);
      }
      if (e.stepRow == kRowEnd) break;
    }
  }
}

namespace {

// Gives x * dt / dp. Dividing x and dp by 8 first keeps the product small enough for 32 bits: 2048
// of 4096 over 120 ticks is 256 * 120 / 512 = 60. Below 8 the divisor would be 0, so the whole dt
// is returned.
int32_t Span(uint32_t x, uint32_t dt, uint32_t dp) {
  if (dp < 8) return static_cast<int32_t>(dt);
  return static_cast<int32_t>(((x / 8) * dt) / (dp / 8));
}

}  // namespace

void FillNoteTimesFromTempo() {
  for (auto& list : chartEntries) {
    // The walk starts at the first entry, which is always a tempo point: a negative time
    // adjustment can give it a time below 0, and its segment must still time the steps.
    int32_t p = 0;
    // First entry that may still lack a time; it moves up with each segment so that earlier
    // entries are not scanned again.
    int32_t running = 0;
    for (int steps = 0; steps < kChartListSize; ++steps) {
      const int32_t q = list[p].nextTempo;
      if (q <= p || q >= kChartListSize) break;  // 0 on the end entry; a bad link ends it too
      const ChartEntry& P = list[p];
      const ChartEntry& Q = list[q];
      // Positions come from outside: differences are taken in unsigned arithmetic.
      const uint32_t dt = static_cast<uint32_t>(Q.time - P.time);
      const uint32_t dp = static_cast<uint32_t>(Q.position) - static_cast<uint32_t>(P.position);
      for (int32_t e = running; e <= q; ++e) {
        ChartEntry& x = list[e];
        // Tempo points keep the time from the file; a value of -1 marks an entry still to be
        // filled.
        if (x.time != -1) continue;
        const uint32_t xp = static_cast<uint32_t>(x.position),
                       pp = static_cast<uint32_t>(P.position);
        // An entry can lie before the segment's start, and its time is then carried backwards:
        // with 4096 at 120 and 8192 at 180, position 3584 gets 120 - 7 = 113.
        if (x.position >= P.position)
          x.time = static_cast<int16_t>(static_cast<uint32_t>(P.time) +
                                        static_cast<uint32_t>(Span(xp - pp, dt, dp)));
        else
          x.time = static_cast<int16_t>(static_cast<uint32_t>(P.time) -
                                        static_cast<uint32_t>(Span(pp - xp, dt, dp)));
      }
      running = q;
      p = q;
    }
  }
}
