/*
 * Fills the edit list from a memory card and reads whole user chart files into buffers for the
 * chart loader. RequestEditListLoad starts a scan or a re-check, BuildEditList steps the scan and
 * copies its results, and SetEditListState moves the load state on from the card's answer. For a
 * course, ApplyCourseStage records a stage's chart in courseSlots, LoadStageCharts reads one stage
 * per call, and GetPlayerChartBuffer(-1) hands the buffers out in stage order. The run flag is
 * raised again when a scan or a course load ends.
 */
#include "practice/edit_catalogue.h"

#include <cstring>

#include "gameplay/play/player_records.h"
#include "gameplay/session/stage_slots.h"
#include "overlays/nonstop_order.h"
#include "platform/le_bytes.h"
#include "practice/user_chart_file.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/card_layer.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/game_rand.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_queries.h"

EditCatalogue editCatalogue;
StageChartChoiceBlock StageChartChoice[2];

namespace {

// The edit list's card directory and the chart read's staging area are the catalogue's own,
// so a card scan or a chart read can never touch a chart list in use. The staging area holds
// one byte more than a chart buffer: a read that fills it names a file too large to take.
CardDirectory editDirectory;
uint8_t chartStaging[kChartBufferSize + 1];

constexpr int kCardSlot = 0;  // memory card slot 1
constexpr int kHeadSongId = 68;
constexpr int kHeadChartKind = 70;
constexpr int kHeadLevel = 71;
constexpr int kEditNameStart = 12;  // the 8 characters after "BIQVRT-40317"
constexpr int kEditNameLength = 8;

EditListEntry* Entry(int entry) {
  return entry >= 0 && entry < kEditListSize ? &editCatalogue.entries[entry] : nullptr;
}

void SetLoadState(uint8_t state) {
  playModeFlags.editListLoadState = state;
}

// Own files fill the entries from 0 up without gaps, in directory order. Clearing first keeps
// entries of a longer earlier list from staying valid.
void FillEditList() {
  ClearEditList();
  const CardDirectory& dir = editDirectory;
  int head = 0;
  int next = 0;
  for (int i = 0; i < kCardDirectoryFiles && next < kEditListSize; ++i) {
    if ((dir.ownMask & (1u << i)) == 0) continue;
    if (head >= kCardDirectoryFiles) break;
    // The heads are packed while the names are not: with own files at directory places 1 and 4,
    // names[1] belongs to heads[0] and names[4] to heads[1]. Hence head moves only for an own
    // file.
    const uint8_t* h = dir.heads[head++];
    EditListEntry& e = editCatalogue.entries[next++];
    e.songId = LeReader(h, kCardFileHeadSize).I16At(kHeadSongId);
    e.chartKind = h[kHeadChartKind];
    e.difficultyAndLevel = h[kHeadLevel];
    static_assert(kEditTitleSize == kCardDirectoryNameSize);
    std::memcpy(e.title, dir.names[i], kEditTitleSize);
    e.displayName[0] = '[';
    std::memcpy(e.displayName + 1, dir.names[i] + kEditNameStart, kEditNameLength);
    e.displayName[1 + kEditNameLength] = ']';
    e.displayName[2 + kEditNameLength] = '\0';
  }
}

// A user chart read through the chart staging area into buffer `index`; the bytes read, 0
// when the file cannot be read or is larger than a chart buffer (the buffer is then kept).
int32_t ReadIntoBuffer(int index, const SongRecord* song, const char* name) {
  SetChartLoadTarget(song->shortName, name, chartStaging, sizeof chartStaging);
  const size_t got = ReadChartFile();
  if (got == 0 || got > static_cast<size_t>(kChartBufferSize)) return 0;
  std::memcpy(editCatalogue.buffers[index].bytes, chartStaging, got);
  editCatalogue.bufferSizes[index] = static_cast<int32_t>(got);
  return static_cast<int32_t>(got);
}

uint8_t SwapTrickManiac(uint8_t difficulty) {
  return difficulty == 1 ? 2 : difficulty == 2 ? 1 : difficulty;
}

void LoadPlayerCharts() {
  const SongRecord* song = sessionGlobals.songRecord;
  if (song == nullptr) return;
  for (int p = 0; p < kPlayerCount; ++p) {
    if (playerRecords[p].settings.chartChoice < 0) continue;
    SetRunFlag(0);
    char name[kStageChartNameSize + 1];
    // The 12-byte name may fill its field without a closing zero, so the copy has room for one
    // more.
    std::memcpy(name, StageChartChoice[p].name, kStageChartNameSize);
    name[kStageChartNameSize] = '\0';
    if (ReadIntoBuffer(p, song, name) > 0) playModeFlags.courseChartLoadIndex = 1;
  }
}

// Handles the one stage given by courseChartLoadIndex and then moves the index on, so the caller
// calls again for the next stage. The index goes up whether or not the chart could be read.
void LoadCourseStageChart() {
  const int k = playModeFlags.courseChartLoadIndex;
  if (k >= kCourseChartSlotCount) return;
  const CourseChartSlot& slot = editCatalogue.courseSlots[k];
  const SongRecord* song = slot.song;
  // chartIndex counts from the song's own first name: with userChartFirst 7 and chartIndex 0 the
  // name is in table slot 7. A slot outside the song's count or the table is treated as a stage
  // without a user chart.
  const bool listed = song != nullptr && slot.chartIndex >= 0 &&
                      slot.chartIndex < song->userChartCount &&
                      song->userChartFirst + slot.chartIndex < kUserChartNameTableSlots;
  if (listed) {
    SetRunFlag(0);
    // The extension is cut from a copy: the name table stays as the listing made it.
    char name[kUserChartNameSlotSize];
    std::memcpy(name, UserChartNameTable[song->userChartFirst + slot.chartIndex], sizeof name);
    name[kUserChartNameSlotSize - 1] = '\0';
    const size_t length = std::strlen(name);
    if (length >= 4) name[length - 4] = '\0';
    const int32_t got = ReadIntoBuffer(k, song, name);
    if (got > 0) {
      // ReadIntoBuffer has just left this file in the staging area. A file too short to reach the
      // offset counts as byte 0, so nothing left by an earlier read is used.
      const uint8_t b18 = got > static_cast<int32_t>(kUserChartLevelOffset)
                              ? chartStaging[kUserChartLevelOffset]
                              : 0;
      for (StageChartChoiceBlock& c : StageChartChoice) {
        std::memset(c.name, 0, sizeof c.name);
        std::memcpy(c.name, name,
                    std::strlen(name) < sizeof c.name ? std::strlen(name) : sizeof c.name - 1);
        c.row = 4;
        c.level = static_cast<uint8_t>(b18 & 15);
        // The high four bits hold the difficulty counted from 1, the low four the level: 0x34
        // gives level 4 and 3 - 1 = 2, which the swap turns into 1.
        c.difficulty = SwapTrickManiac(static_cast<uint8_t>((b18 >> 4) - 1));
      }
    }
  } else {
    for (int p = 0; p < kPlayerCount; ++p)
      StageChartChoice[p].row = playerRecords[p].settings.difficulty;
  }
  // With a count of 2, the calls at index 0 and 1 move it on and the call at index 2 ends the
  // load. The done mark lies past the 5 slots, so later calls return at the top.
  if (k < GetCourseStageCount()) {
    playModeFlags.courseChartLoadIndex = static_cast<uint8_t>(k + 1);
  } else {
    playModeFlags.courseChartLoadIndex = kCourseChartsDone;
    SetRunFlag(1);
  }
}

}  // namespace

void ClearCourseChartSlots() {
  for (CourseChartSlot& s : editCatalogue.courseSlots) {
    s.song = nullptr;
    s.chartIndex = -1;
  }
}

void ResetCourseStageCounter() {
  editCatalogue.courseStageCounter = 0;
  playModeFlags.courseChartLoadIndex = 0;
}

void ClearEditList() {
  for (EditListEntry& e : editCatalogue.entries) e.songId = -1;
}

void StartEditCardRead() {
  SetRunFlag(0);
  SetCardDirectoryBuffer(&editDirectory);
  StartOwnSaveFileScan(kCardSlot);
}

// Returns 1 when there is nothing to wait for and 0 when the caller has to poll. From idle a full
// scan starts; in the other states the list is kept while the card is checked.
int RequestEditListLoad(int flag) {
  if (flag == 0) {
    ClearEditList();
    return 1;
  }
  if (playModeFlags.editListLoadState == kEditListIdle) {
    SetLoadState(kEditListReading);
    StartEditCardRead();
    return 0;
  }
  SetRunFlag(0);
  SetLoadState(kEditListChecking);
  return 0;
}

int BuildEditList() {
  if (StepCardDirectoryScan() == 0) return 0;
  StartCardInfo(kCardSlot);
  // A scan that failed keeps the list it had.
  if (editDirectory.errorCode == 0) FillEditList();
  SetRunFlag(1);
  return 1;
}

// Returns 1 once the list is settled, either valid or emptied, and 0 while polling must go on.
// Every answer but 0 also sends a further card information request.
int SetEditListState(int cardResult) {
  switch (cardResult) {
    case 0:
      return 0;
    case kCardPresent:
      SetLoadState(kEditListValid);
      StartCardInfo(kCardSlot);
      return 1;
    case kCardNew:
      StartEditCardRead();
      SetLoadState(kEditListReading);
      StartCardInfo(kCardSlot);
      return 0;
    default:
      SetLoadState(kEditListIdle);
      ClearEditList();
      StartCardInfo(kCardSlot);
      return 1;
  }
}

int EditKindFitsStyle(int chartKind) {
  switch (GetStyleKind()) {
    case 0:
    case 1:
      return chartKind == 0 || chartKind == 1 ? 1 : 0;
    case 2:
      return chartKind == 2 ? 1 : 0;
    case 3:
      return chartKind == 3 ? 1 : 0;
    default:
      return 0;
  }
}

// Searches from the entry after start, so passing -1 begins at 0 and passing back the last result
// steps on. A songId of -1 accepts any song. The search does not wrap; -1 means nothing further
// fits.
int FindNextEditEntry(int songId, int start) {
  if (start + 1 >= kEditListSize) return -1;
  if (songId != -1 && FindSongById(songId) == nullptr) return -1;
  for (int e = start + 1 < 0 ? 0 : start + 1; e < kEditListSize; ++e) {
    const EditListEntry& entry = editCatalogue.entries[e];
    const SongRecord* song = FindSongById(entry.songId);
    if (song == nullptr || IsSongLocked(song) != 0) continue;
    if (songId == -1 ? entry.songId <= 0 : entry.songId != songId) continue;
    if (EditKindFitsStyle(entry.chartKind) == 0) continue;
    return e;
  }
  return -1;
}

const SongRecord* GetEditEntrySong(int entry) {
  const EditListEntry* e = Entry(entry);
  return e != nullptr ? FindSongById(e->songId) : nullptr;
}

const char* GetEditListName(int entry) {
  const EditListEntry* e = Entry(entry);
  return e != nullptr ? e->displayName : "DATA ERROR";
}

int GetEditEntryType(int entry) {
  const EditListEntry* e = Entry(entry);
  return e != nullptr ? e->difficultyAndLevel : 0;
}

// With -1 in a course this call has a side effect: it moves the stage counter on, so call it once
// for a stage. Players 0 and 1 get their buffer without a look at chartChoice.
ChartBuffer* GetPlayerChartBuffer(int player) {
  if (playModeFlags.endless != 0) return nullptr;
  if (player == 0 || player == 1) return &editCatalogue.buffers[player];
  if (player != -1) return nullptr;
  if (sessionGlobals.course != 0 && playModeFlags.goalsPending == 0) {
    // Past the course's last stage there is no buffer to hand out.
    if (editCatalogue.courseStageCounter >= kCourseChartSlotCount) return nullptr;
    const int n = ++editCatalogue.courseStageCounter;
    const int16_t index = editCatalogue.courseSlots[n - 1].chartIndex;
    if (index >= 0) return &editCatalogue.buffers[n - 1];
    if (index == -1) {
      for (PlayerRecord& r : playerRecords) r.settings.chartChoice = -1;
    }
    return nullptr;
  }
  return playerRecords[0].settings.chartChoice >= 0 ? &editCatalogue.buffers[0] : nullptr;
}

// Goes through GetPlayerChartBuffer, so with -1 it also uses up a course stage. The buffer's place
// in the array finds its size: buffers[2] goes with bufferSizes[2].
const uint8_t* GetPlayerChartImage(int player, int32_t* size) {
  ChartBuffer* buffer = GetPlayerChartBuffer(player);
  if (size != nullptr) {
    *size = buffer != nullptr ? editCatalogue.bufferSizes[buffer - editCatalogue.buffers] : 0;
  }
  return buffer != nullptr ? buffer->bytes : nullptr;
}

int LoadStageCharts() {
  if (sessionGlobals.course == 0) {
    LoadPlayerCharts();
  } else {
    LoadCourseStageChart();
  }
  return 1;
}

// The result is 0 whether or not the settings were changed. Odd player numbers read the entry's
// second set of four bytes, even ones the first.
int ApplyCourseStage(int, int order, int stage, int player, StageSettings* settings) {
  if (settings == nullptr) return 0;
  const uint8_t* e = GetOrderEntry(stage, order);
  if (e == nullptr) return 0;
  const size_t base = (player & 1) != 0 ? kOrderEntryKind2 : kOrderEntryKind1;
  const uint8_t kind = e[base];
  const uint8_t little = e[base + 1];
  const uint8_t turn = e[base + 2];
  const uint8_t appearance = e[base + 3];

  switch (turn) {
    case 1:
      settings->arrowRemap = 3;
      break;
    case 2:
      settings->arrowRemap = 2;
      break;
    case 3:
      settings->arrowRemap = 4;
      break;
    case 4:
      settings->arrowRemap = static_cast<uint8_t>(6 + (Rand() & 7));
      break;
    default:
      settings->arrowRemap = 1;
      break;
  }
  // Both are cleared first so that an earlier stage's choice does not add to this one; other
  // modifier bits stay. Appearance 1 to 3 is used directly as the mask bits.
  settings->modifiers &= ~(kModAppearanceMask | kModLittle);
  if (appearance >= 1 && appearance <= 3) settings->modifiers |= appearance;
  if (little == 1) settings->modifiers |= kModLittle;

  const SongRecord* song =
      FindSongById(LeReader(e, kNonstopOrderEntrySize).U16At(kOrderEntrySongId));
  if (kind == 3 && song != nullptr) {
    settings->difficulty = 0;
    const int index = FindUserChartName(GetOrderEntryName(stage, order), song);
    settings->chartChoice = static_cast<int16_t>(index);
    CourseChartSlot& slot = editCatalogue.courseSlots[stage];
    slot.song = song;
    slot.chartIndex = static_cast<int16_t>(index);
  } else {
    settings->difficulty = kind == 1   ? kDifficultyTrick
                           : kind == 2 ? kDifficultyManiac
                                       : kDifficultyBasic;
    // courseSlots[stage] is not touched here, so slots of an earlier course need
    // ClearCourseChartSlots before a new one is applied.
    settings->chartChoice = -1;
  }
  settings->showChartName = 0;
  settings->showUserChartName = 0;
  return 0;
}

void ResetEditCatalogue() {
  std::memset(&editCatalogue, 0, sizeof editCatalogue);
  std::memset(StageChartChoice, 0, sizeof StageChartChoice);
  std::memset(&editDirectory, 0, sizeof editDirectory);
  // Zero is a valid chart index, so after the memset the slots and the list still need their -1
  // marks.
  ClearCourseChartSlots();
  ClearEditList();
}
