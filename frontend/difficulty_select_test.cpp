#include "frontend/difficulty_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/frontend_links.h"
#include "frontend/testdata/frontend_fixture.h"
#include "gameplay/play/play_field.h"
#include "runtime/game_ids.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/song_files.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<int> sounds;
std::vector<int> jobs;

// A user chart file of `rows` row bytes: kind at 12, byte 13, difficulty and level at 18.
std::string ChartFile(uint8_t kind, uint8_t byte13, uint8_t difficultyAndLevel, size_t rows = 64) {
  std::string bytes(24 + rows, '\x11');
  std::memset(bytes.data(), 0, 24);
  std::memcpy(bytes.data(), "CHART   ", 8);
  bytes[8] = static_cast<char>((rows + 16) & 0xFF);
  bytes[9] = static_cast<char>(((rows + 16) >> 8) & 0xFF);
  bytes[12] = static_cast<char>(kind);
  bytes[13] = static_cast<char>(byte13);
  bytes[14] = 1;
  bytes[18] = static_cast<char>(difficultyAndLevel);
  return bytes;
}

// The built-in songs over a temporary game folder; the first song is the chosen one; player 1
// plays single, player 2 nothing, unless a test says otherwise.
class DifficultySelectTest : public testsupport::FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    ResetDifficultySelect();
    ResetFrontendLinks();
    ResetSongFiles();
    ResetFileServices();
    ResetChosenCharts();
    sounds.clear();
    jobs.clear();
    frontendLinks.PlaySound = [](int id) { sounds.push_back(id); };
    frontendLinks.StartLoadJob = [](int id, int flags) {
      jobs.push_back(id * 10 + flags);
      return 0;
    };
    frontendLinks.RunLoadJobStep = [] { return 0; };
    char base[260];
    GetBaseDirectory(base);
    PathJoin(MusicFolderPath, sizeof MusicFolderPath, base, "\\data\\music");
    song = GetSongByIndex(0);
    ASSERT_NE(song, nullptr);
    sessionGlobals.songRecord = song;
    dir.MakeDir(Folder());
    sessionGlobals.style = kStyleSingle;
  }
  void TearDown() override {
    ResetFrontendLinks();
    ResetDifficultySelect();
    ResetSongFiles();
    FrontendTest::TearDown();
  }
  std::string Folder() const { return std::string("data/music/") + song->shortName; }
  void WriteChart(const std::string& name, const std::string& bytes) const {
    dir.Write(Folder() + "/" + name + ".ssq", bytes);
  }
  void Versus() {
    sessionGlobals.style = kStyleVersus;
    for (PlayerRecord& p : playerRecords) {
      p.settings.style = kStyleVersus;
      p.joinState = 2;
      p.framesSinceJoin = 100;
    }
  }
  int Run(std::initializer_list<int> keys = {}) {
    return Frame(keys, [] { return RunDifficultySelect(); });
  }
  // Enters and runs the opening curtain; the frames it took until input is taken.
  int Open() {
    sessionGlobals.screenFrame = 0;
    EnterDifficultySelect();
    int frames = 0;
    while (difficultySelect.intro[0] != 0 && frames < 100) {
      Run();
      ++frames;
    }
    return frames;
  }
  // A key tapped: pressed for one frame, released for the next.
  int Tap(int key) {
    const int result = Run({key});
    Run();
    return result;
  }

  testsupport::TempDir dir;
  const SongRecord* song = nullptr;
};

TEST_F(DifficultySelectTest, ListsTheSongsUserChartsOfTheStylesKind) {
  WriteChart("SINGLE1", ChartFile(0, 0, 0x13));
  WriteChart("SINGLE2", ChartFile(0, 0, 0x14));
  WriteChart("DOUBLE1", ChartFile(2, 0, 0x15));
  WriteChart("SIX1", ChartFile(3, 0, 0x16));
  const struct {
    uint8_t style;
    int kind;
    int entries;
  } kCases[] = {{kStyleSingle, 0, 6}, {kStyleDouble, 2, 5}, {kStyleSixPanels, 3, 5}};
  for (const auto& c : kCases) {
    playerRecords[0].settings.style = c.style;
    EnterDifficultySelect();
    const DifficultySelectPlayer& r = difficultyPlayers[0];
    EXPECT_EQ(r.chartKind, c.kind) << int{c.style};
    EXPECT_EQ(r.entryCount, c.entries) << int{c.style};
    EXPECT_EQ(r.cursor, kEntryBasic);
    EXPECT_STREQ(r.entryNames[0], "battle");
    EXPECT_STREQ(r.entryNames[3], "maniac");
    for (int i = kEntryFirstUserChart; i < r.entryCount; ++i) {
      const std::string name = r.entryNames[i];
      EXPECT_EQ(name.rfind(c.kind == 0 ? "SINGLE" : c.kind == 2 ? "DOUBLE" : "SIX", 0), 0u) << name;
    }
  }
}

TEST_F(DifficultySelectTest, AFolderFullOfChartsFillsTheTableAndNoMore) {
  for (int i = 0; i < 60; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "C%03d", 100 + i);
    WriteChart(name, ChartFile(0, 0, 0x11));
  }
  EnterDifficultySelect();
  const DifficultySelectPlayer& r = difficultyPlayers[0];
  EXPECT_EQ(r.entryCount, kDifficultyEntrySlots);
  for (int i = kEntryFirstUserChart; i < kDifficultyEntrySlots; ++i)
    EXPECT_EQ(std::strlen(r.entryNames[i]), 4u) << i;
  // The listing leaves the fields after the names alone.
  EXPECT_EQ(r.cursor, kEntryBasic);
  // The cursor stops at the last entry.
  Open();
  for (int i = 0; i < 60; ++i) Tap(DIK_DOWN);
  EXPECT_EQ(difficultyPlayers[0].cursor, kDifficultyEntrySlots - 1);
}

TEST_F(DifficultySelectTest, CursorStopsAtTheEndsAndBattleTakesBothPlayers) {
  // One player, no user charts: four entries, up from BASIC stays, down stops at MANIAC.
  EXPECT_EQ(Open(), 26);
  EXPECT_EQ(difficultyPlayers[0].entryCount, 4);
  Tap(DIK_UP);
  EXPECT_EQ(difficultyPlayers[0].cursor, kEntryBasic);
  for (int i = 0; i < 5; ++i) Tap(DIK_RIGHT);
  EXPECT_EQ(difficultyPlayers[0].cursor, kEntryManiac);
  EXPECT_EQ(difficultyPlayers[0].chartIndex, 2);

  // Versus on a song with a battle chart: up from BASIC takes both players to BATTLE, and the
  // other player moving down takes both off it.
  Versus();
  Open();
  ASSERT_EQ(difficultyPlayers[0].battleAllowed, 1);
  Tap(DIK_UP);
  EXPECT_EQ(difficultyPlayers[0].cursor, kEntryBattle);
  EXPECT_EQ(difficultyPlayers[1].cursor, kEntryBattle);
  Tap(DIK_K);  // player 2 down
  EXPECT_EQ(difficultyPlayers[1].cursor, kEntryBasic);
  EXPECT_EQ(difficultyPlayers[0].cursor, kEntryBasic);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kSoundSwitch), 6 + 2);

  // Without versus there is no battle.
  playerRecords[1].settings.style = kStyleNone;
  playerRecords[0].settings.style = kStyleSingle;
  sessionGlobals.style = kStyleSingle;
  Open();
  EXPECT_EQ(difficultyPlayers[0].battleAllowed, 0);
}

TEST_F(DifficultySelectTest, StartAfterTheCurtainDecidesAndTheLoadRunsOutTheFrames) {
  EnterDifficultySelect();
  // The 26 frames of the opening curtain take no start.
  for (int f = 0; f < 25; ++f) EXPECT_EQ(Run({f % 2 == 0 ? DIK_RETURN : DIK_DOWN}), 1) << f;
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(difficultyPlayers[0].decided, 0);
  EXPECT_EQ(difficultyPlayers[0].cursor, kEntryBasic);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kSoundShutter), 2);  // the curtain's two

  Tap(DIK_DOWN);  // TRICK
  sounds.clear();
  EXPECT_EQ(Run({DIK_RETURN}), 2);
  EXPECT_EQ(sounds, (std::vector<int>{kSoundChange, kSoundShutter}));
  EXPECT_EQ(jobs, (std::vector<int>{21}));  // load job 2, a step at a time
  EXPECT_EQ(playerRecords[0].settings.difficulty, kDifficultyTrick);
  EXPECT_STREQ(StageChartChoice[0].name, "trick");
  EXPECT_EQ(StageChartChoice[0].row, kEntryTrick);
  for (uint32_t f = kDifficultyTimeLimit + 1; f < kDifficultyTimeLimit + 20; ++f)
    EXPECT_EQ(Run(), 3) << f;
  EXPECT_EQ(Run(), 4);
  LeaveDifficultySelect();
  EXPECT_EQ(playerRecords[0].settings.chartChoice, -1);
  EXPECT_EQ(ChosenChart[0].choice, kEntryTrick);
  EXPECT_STREQ(ChosenChart[0].name, "trick");
}

TEST_F(DifficultySelectTest, EachEntryPlaysItsDifficultyCode) {
  WriteChart("B0", ChartFile(0, 0, 0x11));
  WriteChart("B1", ChartFile(0, 1, 0x11));
  WriteChart("B2", ChartFile(0, 2, 0x11));
  WriteChart("B4", ChartFile(0, 4, 0x11));
  WriteChart("B7", ChartFile(0, 7, 0x11));
  Versus();
  EnterDifficultySelect();
  const struct {
    const char* name;
    int code;
  } kCases[] = {{"basic", 1}, {"trick", 2}, {"maniac", 3}, {"battle", 5}, {"B0", 1},
                {"B1", 2},    {"B2", 3},    {"B4", 5},     {"B7", 1}};
  for (const auto& c : kCases) {
    DifficultySelectPlayer& r = difficultyPlayers[0];
    r.cursor = -1;
    for (int i = 0; i < r.entryCount; ++i)
      if (std::strcmp(r.entryNames[i], c.name) == 0) r.cursor = i;
    ASSERT_GE(r.cursor, 0) << c.name;
    EXPECT_EQ(DifficultyCodeOfEntry(0), c.code) << c.name;
  }

  // Battle for one is battle for both, whatever the other chose.
  Open();
  Tap(DIK_UP);  // both on BATTLE
  Tap(DIK_K);   // player 2 down: both off it
  Tap(DIK_UP);  // player 1 back on BATTLE: both
  difficultyPlayers[1].cursor = kEntryManiac;
  Run({DIK_RETURN});
  EXPECT_EQ(playerRecords[0].settings.difficulty, kDifficultyBattle);
  EXPECT_EQ(playerRecords[1].settings.difficulty, kDifficultyBattle);
  EXPECT_STREQ(StageChartChoice[1].name, "battle");
}

TEST_F(DifficultySelectTest, UserChartsShowTheirLevelAndPlayFromTheirFile) {
  WriteChart("EASY", ChartFile(0, 0, 0x13));        // difficulty 0, level 3
  WriteChart("HARD", ChartFile(0, 2, 0x29));        // 1 exchanged for 2, level 9
  WriteChart("MID", ChartFile(0, 1, 0x35));         // 2 exchanged for 1
  WriteChart("ODD", ChartFile(0, 0, 0x07));         // high nibble 0: no such difficulty
  WriteChart("BIG", ChartFile(0, 0, 0x17, 20000));  // larger than any chart the editor writes
  EnterDifficultySelect();
  DifficultySelectPlayer& r = difficultyPlayers[0];
  ASSERT_EQ(r.entryCount, 9);
  const struct {
    const char* name;
    uint8_t level, difficulty;
    int row;
  } kCases[] = {
      {"EASY", 3, 0, 4}, {"HARD", 9, 2, 8}, {"MID", 5, 1, 6}, {"ODD", 7, 255, 4}, {"BIG", 0, 0, 3},
  };
  for (const auto& c : kCases) {
    for (int i = 0; i < r.entryCount; ++i)
      if (std::strcmp(r.entryNames[i], c.name) == 0) r.cursor = i;
    ResolveUserChartInfo();
    EXPECT_EQ(r.level, c.level) << c.name;
    EXPECT_EQ(r.difficulty, c.difficulty) << c.name;
    EXPECT_EQ(UserChartDifficultyRow(r.difficulty, r.level), c.row) << c.name;
  }

  // A user chart chosen: the stage reads that file.
  Open();
  for (int i = 0; i < r.entryCount; ++i)
    if (std::strcmp(r.entryNames[i], "HARD") == 0) r.cursor = i;
  ResolveUserChartInfo();
  EXPECT_EQ(Run({DIK_RETURN}), 2);
  EXPECT_EQ(playerRecords[0].settings.difficulty, kDifficultyManiac);  // byte 13 is 2
  EXPECT_STREQ(StageChartChoice[0].name, "HARD");
  EXPECT_EQ(StageChartChoice[0].level, 9);
  LeaveDifficultySelect();
  EXPECT_EQ(playerRecords[0].settings.chartChoice, 0);
  EXPECT_EQ(ChosenChart[0].choice, r.cursor);
  EXPECT_STREQ(ChosenChart[0].name, "HARD");
}

TEST_F(DifficultySelectTest, FunctionKeysOpenEachPlayersOptions) {
  Versus();
  Open();
  Run({DIK_F2});
  EXPECT_EQ(*OptionRequestByte(0), 1);
  EXPECT_EQ(*OptionRequestByte(1), 0);
  Run({DIK_F3});
  EXPECT_EQ(*OptionRequestByte(1), 1);
  // Held keys do not flip again; the open options take the cursor keys.
  Run({DIK_F3});
  EXPECT_EQ(*OptionRequestByte(1), 1);
  const int cursor = difficultyPlayers[0].cursor;
  Tap(DIK_DOWN);
  EXPECT_EQ(difficultyPlayers[0].cursor, cursor);
  Tap(DIK_F2);
  EXPECT_EQ(*OptionRequestByte(0), 0);
  // Start closes every option panel.
  Run({DIK_RETURN});
  EXPECT_EQ(*OptionRequestByte(0), 0);
  EXPECT_EQ(*OptionRequestByte(1), 0);
  EXPECT_EQ(playModeFlags.optionEntryState[1], 0);
}

TEST_F(DifficultySelectTest, TimeRunningOutKeepsTheCodesAndTakesTheChartUnderTheCursor) {
  WriteChart("MINE", ChartFile(0, 1, 0x22));
  playerRecords[0].settings.difficulty = kDifficultyManiac;
  Open();
  Tap(DIK_DOWN);
  Tap(DIK_DOWN);
  Tap(DIK_DOWN);  // the user chart
  ASSERT_EQ(difficultyPlayers[0].cursor, kEntryFirstUserChart);
  sessionGlobals.screenFrame = kDifficultyTimeLimit - 1;
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(jobs, (std::vector<int>{21}));
  EXPECT_EQ(playerRecords[0].settings.difficulty, kDifficultyManiac);
  LeaveDifficultySelect();
  EXPECT_EQ(playerRecords[0].settings.chartChoice, 0);
  EXPECT_STREQ(StageChartChoice[0].name, "MINE");
}

}  // namespace
