/*
 * Drives the edit catalogue through its public functions over the built-in songs, a temporary game
 * folder and a card layer that finds no card. The fixture resets the shared globals before a test,
 * and the tests then write edit entries, course slots, player settings and chart files directly.
 * The card tests follow the load state and the run flag; the others check which entries are
 * offered, or follow a chart from the nonstop order or a player's choice to its buffer.
 */
#include "practice/edit_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "overlays/nonstop_order.h"
#include "runtime/saves/card_layer.h"
#include "runtime/screens/testdata/select_world.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/song_files.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

// A user chart file of `size` bytes whose header byte 18 is `level`.
std::string ChartFile(size_t size, uint8_t level, char fill = 'r') {
  std::string bytes(size, fill);
  // The first 24 bytes are cleared so that the header fields not set here read as 0 and not as the
  // fill character. For a size of 200, byte 8 becomes 192.
  std::memset(bytes.data(), 0, 24);
  bytes[8] = static_cast<char>((size - 8) & 0xFF);
  bytes[18] = static_cast<char>(level);
  return bytes;
}

// The built-in songs over a temporary game folder, the catalogue and the card layer reset.
class EditCatalogueTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetSelectWorld();
    testsupport::UseBuiltInSongTable();
    ResetEditCatalogue();
    ResetCardLayer();
    ResetSongFiles();
    ResetFileServices();
    ResetNonstopOrderList();
    GetControlState()->runFlag = 1;
    song = GetSongByIndex(0);
    dir.MakeDir(std::string("data/music/") + song->shortName);
  }
  void TearDown() override { ResetSongFiles(); }

  // Writes an entry as if a card scan had found it, leaving the title alone. [EDIT0004] is 10
  // characters, which with the closing zero just fills displayName.
  void SetEntry(int e, int songId, uint8_t kind, uint8_t level = 0x12) {
    EditListEntry& entry = editCatalogue.entries[e];
    entry.songId = static_cast<int16_t>(songId);
    entry.chartKind = kind;
    entry.difficultyAndLevel = level;
    std::snprintf(entry.displayName, sizeof entry.displayName, "[EDIT%04d]", e);
  }
  std::string SongFile(const std::string& name) const {
    return std::string("data/music/") + song->shortName + "/" + name;
  }

  TempDir dir;
  const SongRecord* song = nullptr;
};

TEST_F(EditCatalogueTest, LoadRequestsMoveTheStateAsTheCardAnswers) {
  SetEntry(0, song->id, 0);
  EXPECT_EQ(RequestEditListLoad(0), 1);  // flag 0 empties the list
  EXPECT_EQ(editCatalogue.entries[0].songId, -1);
  EXPECT_EQ(playModeFlags.editListLoadState, kEditListIdle);

  EXPECT_EQ(RequestEditListLoad(1), 0);
  EXPECT_EQ(playModeFlags.editListLoadState, kEditListReading);
  EXPECT_EQ(GetControlState()->runFlag, 0);
  for (uint8_t state : {kEditListReading, kEditListValid, kEditListChecking}) {
    playModeFlags.editListLoadState = state;
    EXPECT_EQ(RequestEditListLoad(1), 0);
    EXPECT_EQ(playModeFlags.editListLoadState, kEditListChecking);
  }

  // The card-information answers while a re-check runs.
  static const struct {
    int answer, result;
    uint8_t state;
  } kAnswers[] = {{0, 0, kEditListChecking},
                  {kCardPresent, 1, kEditListValid},
                  {kCardNew, 0, kEditListReading},
                  {kCardAbsent, 1, kEditListIdle},
                  {kCardError, 1, kEditListIdle}};
  for (const auto& a : kAnswers) {
    playModeFlags.editListLoadState = kEditListChecking;
    // Entry 3 is written anew for each answer because the idle results empty the list, and the
    // last check needs something that could be lost.
    SetEntry(3, song->id, 0);
    EXPECT_EQ(SetEditListState(a.answer), a.result) << a.answer;
    EXPECT_EQ(playModeFlags.editListLoadState, a.state) << a.answer;
    // A new card does not empty the list here: the old entries stay until the scan it starts has
    // succeeded.
    EXPECT_EQ(editCatalogue.entries[3].songId == -1, a.state == kEditListIdle) << a.answer;
  }
}

TEST_F(EditCatalogueTest, AScanWithoutACardFinishesAndKeepsTheList) {
  SetEntry(2, song->id, 0);
  RequestEditListLoad(1);
  int frames = 0;
  while (BuildEditList() == 0 && frames < 1000) ++frames;
  EXPECT_LT(frames, 1000);
  EXPECT_EQ(GetControlState()->runFlag, 1);
  // The scan ended with an error code, so BuildEditList did not refill the list and the entry
  // written by hand is still there.
  EXPECT_EQ(editCatalogue.entries[2].songId, song->id);
  // The card layer answers the card-information request with no card.
  EXPECT_EQ(StepCardInfo(), 0);
  EXPECT_EQ(StepCardInfo(), kCardAbsent);
}

TEST_F(EditCatalogueTest, NextEntryOffersUnlockedSongsWhoseKindFitsTheStyle) {
  const SongRecord* locked = nullptr;
  for (int i = 0; i < SongTable.count && locked == nullptr; ++i) {
    if (IsSongLocked(GetSongByIndex(i)) == 1) locked = GetSongByIndex(i);
  }
  ASSERT_NE(locked, nullptr);
  SetEntry(0, locked->id, 0);
  SetEntry(1, song->id, 2);  // a double chart
  SetEntry(2, song->id, 1);  // a couple chart
  SetEntry(3, 0, 0);         // no song has id 0
  SetEntry(4, song->id, 0);
  // Entry 0 is locked and entry 1 has kind 2, which does not fit the style, so 2 is the first
  // match. The search from 2 then passes entry 3, whose id is 0, and finds 4.
  EXPECT_EQ(FindNextEditEntry(-1, -1), 2);
  EXPECT_EQ(FindNextEditEntry(-1, 2), 4);
  EXPECT_EQ(FindNextEditEntry(song->id, 2), 4);
  EXPECT_EQ(FindNextEditEntry(locked->id, -1), -1);
  EXPECT_EQ(FindNextEditEntry(-1, 4), -1);
  EXPECT_EQ(FindNextEditEntry(-1, 14), -1);
  EXPECT_EQ(FindNextEditEntry(9999, -1), -1);  // names no song
  // In this style only kind 2 fits, so the entry skipped before is now the only one found.
  playerRecords[0].settings.style = kStyleDouble;
  EXPECT_EQ(FindNextEditEntry(-1, -1), 1);
  EXPECT_EQ(FindNextEditEntry(-1, 1), -1);

  EXPECT_STREQ(GetEditListName(-1), "DATA ERROR");
  EXPECT_STREQ(GetEditListName(15), "DATA ERROR");
  EXPECT_STREQ(GetEditListName(4), "[EDIT0004]");
  EXPECT_EQ(GetEditEntryType(4), 0x12);
  EXPECT_EQ(GetEditEntrySong(4), song);
  EXPECT_EQ(GetEditEntrySong(-1), nullptr);
}

TEST_F(EditCatalogueTest, CourseBuffersAreHandedOutOncePerStageAndNoneAfterTheLast) {
  sessionGlobals.course = 1;
  ClearCourseChartSlots();
  editCatalogue.courseSlots[0].chartIndex = 0;
  // Chart index 3 in slot 2 shows that the stage, not the chart index, picks the buffer:
  // buffers[2] is expected below.
  editCatalogue.courseSlots[2].chartIndex = 3;
  editCatalogue.courseSlots[3].chartIndex = -2;
  playerRecords[0].settings.chartChoice = 0;
  playerRecords[1].settings.chartChoice = 0;
  EXPECT_EQ(GetPlayerChartBuffer(-1), &editCatalogue.buffers[0]);
  EXPECT_EQ(GetPlayerChartBuffer(-1), nullptr);  // stage 2 has no user chart
  EXPECT_EQ(playerRecords[0].settings.chartChoice, -1);
  EXPECT_EQ(playerRecords[1].settings.chartChoice, -1);
  EXPECT_EQ(GetPlayerChartBuffer(-1), &editCatalogue.buffers[2]);
  EXPECT_EQ(GetPlayerChartBuffer(-1), nullptr);
  EXPECT_EQ(GetPlayerChartBuffer(-1), nullptr);
  EXPECT_EQ(editCatalogue.courseStageCounter, 5);
  // All five slots are used up. The call returns before it counts, so the counter stays at 5 and
  // cannot run past the slots.
  EXPECT_EQ(GetPlayerChartBuffer(-1), nullptr);
  EXPECT_EQ(editCatalogue.courseStageCounter, 5);

  playModeFlags.goalsPending = 1;  // workout goals: the normal rule
  // The choice only says that a user chart is wanted: 2 still gives buffer 0, and the course
  // counter is not looked at.
  playerRecords[0].settings.chartChoice = 2;
  EXPECT_EQ(GetPlayerChartBuffer(-1), &editCatalogue.buffers[0]);
  sessionGlobals.course = 0;
  playerRecords[0].settings.chartChoice = -1;
  EXPECT_EQ(GetPlayerChartBuffer(-1), nullptr);
  EXPECT_EQ(GetPlayerChartBuffer(1), &editCatalogue.buffers[1]);
  EXPECT_EQ(GetPlayerChartBuffer(2), nullptr);
  playModeFlags.endless = 1;
  EXPECT_EQ(GetPlayerChartBuffer(0), nullptr);
}

TEST_F(EditCatalogueTest, ChosenUserChartsAreReadIntoThePlayersBuffers) {
  sessionGlobals.songRecord = song;
  const std::string mine = ChartFile(200, 0x23);
  dir.Write(SongFile("MINE.ssq"), mine);
  dir.Write(SongFile("HUGE.ssq"), ChartFile(kChartBufferSize + 1, 0x23));
  dir.Write(SongFile("FULL.ssq"), ChartFile(kChartBufferSize, 0x11, 'f'));
  std::strcpy(StageChartChoice[0].name, "MINE");
  std::strcpy(StageChartChoice[1].name, "HUGE");
  playerRecords[0].settings.chartChoice = 0;
  playerRecords[1].settings.chartChoice = 0;
  std::memset(editCatalogue.buffers[1].bytes, 0xAB, kChartBufferSize);

  EXPECT_EQ(LoadStageCharts(), 1);
  EXPECT_EQ(editCatalogue.bufferSizes[0], 200);
  EXPECT_EQ(std::memcmp(editCatalogue.buffers[0].bytes, mine.data(), mine.size()), 0);
  // A file larger than the buffer is refused and the buffer kept.
  EXPECT_EQ(editCatalogue.bufferSizes[1], 0);
  EXPECT_EQ(editCatalogue.buffers[1].bytes[0], 0xAB);
  // One successful read is enough: the index is 1 though the second player's file was refused.
  EXPECT_EQ(playModeFlags.courseChartLoadIndex, 1);

  std::strcpy(StageChartChoice[1].name, "FULL");  // exactly the buffer's size is taken
  LoadStageCharts();
  EXPECT_EQ(editCatalogue.bufferSizes[1], kChartBufferSize);
  int32_t size = 0;
  const uint8_t* image = GetPlayerChartImage(1, &size);
  EXPECT_EQ(size, kChartBufferSize);
  // The last byte of FULL.ssq is its fill character, so finding it here shows that the file was
  // copied to its end.
  EXPECT_EQ(image[kChartBufferSize - 1], 'f');
}

TEST_F(EditCatalogueTest, CourseChartsLoadStageByStageAndLeaveTheNameTableWhole) {
  SongRecord* s = GetSongByIndex(0);
  dir.Write(SongFile("STEPS.ssq"), ChartFile(100, 0x34));  // difficulty 3 - 1 = 2 -> 1, level 4
  // Slot 7 with userChartFirst 7 makes sure that chartIndex 0 is counted from the song's first
  // name and not from the start of the table.
  std::strcpy(UserChartNameTable[7], "STEPS.ssq");
  s->userChartFirst = 7;
  s->userChartCount = 1;
  sessionGlobals.course = 1;
  SetNonstopStageOption(1);  // two stages
  editCatalogue.courseSlots[0] = {s, 0, {}};
  playerRecords[0].settings.difficulty = kDifficultyManiac;
  playerRecords[1].settings.difficulty = kDifficultyTrick;

  LoadStageCharts();
  EXPECT_STREQ(UserChartNameTable[7], "STEPS.ssq");
  EXPECT_EQ(editCatalogue.bufferSizes[0], 100);
  for (const StageChartChoiceBlock& c : StageChartChoice) {
    EXPECT_STREQ(c.name, "STEPS");
    EXPECT_EQ(c.row, 4);
    EXPECT_EQ(c.level, 4);
    EXPECT_EQ(c.difficulty, 1);
  }
  EXPECT_EQ(playModeFlags.courseChartLoadIndex, 1);
  EXPECT_EQ(GetControlState()->runFlag, 0);

  LoadStageCharts();  // stage 2: the standard charts
  EXPECT_EQ(StageChartChoice[0].row, kDifficultyManiac);
  EXPECT_EQ(StageChartChoice[1].row, kDifficultyTrick);
  EXPECT_EQ(playModeFlags.courseChartLoadIndex, 2);
  // Two stages take three calls: at index 2 the stage count is reached, and this call sets the
  // done mark and raises the run flag.
  LoadStageCharts();
  EXPECT_EQ(playModeFlags.courseChartLoadIndex, kCourseChartsDone);
  EXPECT_EQ(GetControlState()->runFlag, 1);
  // A marker value: a call that still did stage work would overwrite it with the player's
  // difficulty.
  StageChartChoice[0].row = 9;
  LoadStageCharts();  // nothing past the course
  EXPECT_EQ(StageChartChoice[0].row, 9);
}

TEST_F(EditCatalogueTest, CourseStagesSetTheSettingsFromTheOrderEntry) {
  SongRecord* s = GetSongByIndex(0);
  std::strcpy(UserChartNameTable[0], "OTHER.ssq");
  std::strcpy(UserChartNameTable[1], "STEPS.ssq");
  s->userChartFirst = 0;
  s->userChartCount = 2;
  NonstopOrder& order = nonstopOrderList.orders[0];
  nonstopOrderList.count = 1;
  auto entry = [&](int e) { return order.bytes + e * kNonstopOrderEntrySize; };
  // Some cases use values outside the known ones: kind 7 gives basic, little 3 is not 1 and stays
  // off, turn 9 gives remap 1 and appearance 9 sets no bit.
  static const struct {
    uint8_t kind, little, turn, appearance;
    uint8_t difficulty, remap;
    uint32_t modifiers;
  } kCases[] = {
      {0, 0, 0, 0, kDifficultyBasic, 1, 0},  {1, 1, 1, 1, kDifficultyTrick, 3, kModLittle | 1},
      {2, 0, 2, 2, kDifficultyManiac, 2, 2}, {7, 3, 3, 3, kDifficultyBasic, 4, 3},
      {2, 0, 9, 9, kDifficultyManiac, 1, 0},
  };
  for (const auto& c : kCases) {
    // Stage 1 and player 1 are used, so the values go into the second set of bytes of entry 1.
    uint8_t* e = entry(1);
    e[kOrderEntrySongId] = static_cast<uint8_t>(s->id);
    e[kOrderEntryKind2] = c.kind;
    e[kOrderEntryLittle2] = c.little;
    e[kOrderEntryTurn2] = c.turn;
    e[kOrderEntryAppearance2] = c.appearance;
    StageSettings w{};
    // The bits that a stage can set start on, so the cases also prove that they are cleared. 0x40
    // is a bit outside them that must survive.
    w.modifiers = 0x40 | kModAppearanceMask | kModLittle;
    w.showChartName = w.showUserChartName = 1;
    EXPECT_EQ(ApplyCourseStage(0, 0, 1, 1, &w), 0);
    EXPECT_EQ(w.difficulty, c.difficulty) << int(c.kind);
    EXPECT_EQ(w.arrowRemap, c.remap) << int(c.turn);
    EXPECT_EQ(w.modifiers, 0x40 | c.modifiers) << int(c.appearance);
    EXPECT_EQ(w.chartChoice, -1);
    EXPECT_EQ(w.showChartName + w.showUserChartName, 0);
  }
  StageSettings w{};
  entry(1)[kOrderEntryTurn2] = 4;  // shuffle: one of the eight shuffles
  ApplyCourseStage(0, 0, 1, 1, &w);
  EXPECT_GE(w.arrowRemap, 6);
  EXPECT_LE(w.arrowRemap, 13);

  std::strcpy(reinterpret_cast<char*>(entry(2) + kOrderEntryChartName), "STEPS.ssq");
  entry(2)[kOrderEntrySongId] = static_cast<uint8_t>(s->id);
  entry(2)[kOrderEntryKind1] = 3;
  ApplyCourseStage(0, 0, 2, 0, &w);
  EXPECT_EQ(w.difficulty, 0);
  // STEPS.ssq is the second of the song's two names, so its index is 1; 0 would mean that
  // OTHER.ssq was taken.
  EXPECT_EQ(w.chartChoice, 1);
  EXPECT_EQ(editCatalogue.courseSlots[2].song, s);
  EXPECT_EQ(editCatalogue.courseSlots[2].chartIndex, 1);

  EXPECT_EQ(ApplyCourseStage(0, 0, 2, 0, nullptr), 0);
  w.difficulty = 9;
  // The list holds only order 0, so order 1 has no entry and the call must return before it writes
  // over the 9.
  ApplyCourseStage(0, 1, 2, 0, &w);  // an order past the list changes nothing
  EXPECT_EQ(w.difficulty, 9);
}

}  // namespace
