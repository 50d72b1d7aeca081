/*
 * Checks how a finished stage is folded into a song's stored record, from the bare comparison rule
 * up to the bytes on disk. The fixture builds a three-song table over a temporary folder and puts
 * one finished stage into the global game state; its tests alter that state, call RecordSongResult
 * and inspect the file, the play count and the save flag. Because the state is global, the fixture
 * resets it before and after each test. The last test stands apart and reads a record from the
 * demo data.
 */
#include "workout/song_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "gameplay/play/player_records.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "tests/support/demo_data.h"
#include "tests/support/temp_dir.h"

namespace {

// Reads a little-endian value. Each char goes through uint8_t first, since a signed char would be
// sign-extended: 60000 is stored as 60 EA 00 00, and EA taken as -22 would spoil the upper bytes.
uint32_t U32At(const std::string& b, size_t at) {
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])); };
  return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}
uint16_t U16At(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// A lower grade number is the better one, and 0 means no grade: stored, it marks an empty slot
// that a graded result fills; as the new grade it loses even with 100 points against an empty
// slot. Score is consulted only on equal grades, combo only when the scores are equal too, and a
// full tie keeps the stored result.
TEST(SongResultRuleTest, GradeThenScoreThenMaxCombo) {
  struct Case {
    uint32_t storedScore;
    uint16_t storedCombo;
    uint8_t storedGrade;
    uint32_t newScore;
    uint16_t newCombo;
    uint8_t newGrade;
    bool better;
  };
  const Case cases[] = {
      {0, 0, 0, 100, 5, 0, false},                   // no new grade
      {0, 0, 0, 0, 0, 7, true},                      // empty slot
      {900, 90, 3, 100, 5, 2, true},                 // better grade wins over score
      {100, 5, 2, 900, 90, 3, false},                // worse grade loses
      {500, 10, 3, 501, 0, 3, true},                 // same grade, higher score
      {500, 10, 3, 499, 99, 3, false},               // same grade, lower score
      {500, 10, 3, 500, 11, 3, true},                // same grade and score, higher combo
      {500, 10, 3, 500, 10, 3, false},               // identical
      {500, 10, 3, 500, 9, 3, false},                //
      {0x7FFFFFFF, 0, 1, 0x80000000u, 0, 1, true},   // scores compare unsigned
      {0x80000000u, 0, 1, 0x7FFFFFFF, 0, 1, false},  //
      {0, 0x7FFF, 1, 0, 0x8000, 1, true},            // combos compare unsigned
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBetterSongResult(c.storedScore, c.storedCombo, c.storedGrade, c.newScore,
                                 c.newCombo, c.newGrade),
              c.better)
        << c.storedScore << "/" << c.storedCombo << "/" << int(c.storedGrade) << " vs "
        << c.newScore << "/" << c.newCombo << "/" << int(c.newGrade);
  }
}

// Three songs in the song table with folders of their own; player 0 has played a single
// basic stage of song "abcd" (key 21) in the normal game.
class SongRecordsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    SetSystemDataDefaults();
    std::memset(songs, 0, sizeof songs);
    const char* names[3] = {"zero", "abcd", "efgh"};
    for (int i = 0; i < 3; ++i) {
      // Positions 0..2, keys 20..22 and ids 500..502 do not overlap, so a lookup by the wrong one
      // of the three finds nothing instead of a neighbouring song.
      songs[i].id = static_cast<uint16_t>(500 + i);
      songs[i].key = static_cast<uint16_t>(20 + i);
      std::strcpy(songs[i].shortName, names[i]);
      songs[i].packSlot = -1;
      // The global table points into this fixture, so TearDown has to reset it while the songs
      // still exist.
      SongTable.songs[i] = &songs[i];
      dir.MakeDir(std::string("data/music/") + names[i]);
    }
    SongTable.count = 3;
    sessionGlobals.songIndex = 21;
    sessionGlobals.playMode = 1;
    Play(0, kStyleSingle, kDifficultyBasic, 1000, 61000, 120, 2);
  }
  void TearDown() override { ResetAll(); }
  static void ResetAll() {
    ResetSongTable();
    ResetSongQueries();
    ResetMusicDatabase();
    ResetSystemData();
    ResetGameStateRecords();
    ResetPlayerRecords();
    ResetSessionGlobals();
    ResetPlayModeFlags();
  }
  // Sets up one player's finished stage. The stage's own points are score minus start, so 61000
  // from 1000 is recorded as 60000. A chart of -1 stands for the song's own chart, 0 and up for a
  // user chart.
  void Play(int p, uint8_t style, uint8_t difficulty, uint32_t start, uint32_t score,
            int32_t maxCombo, int16_t grade, int16_t chart = -1) {
    PlayerRecord& r = playerRecords[p];
    r.settings.style = style;
    r.settings.difficulty = difficulty;
    r.settings.chartChoice = chart;
    r.stageStartScore = start;
    r.score = score;
    r.maxCombo = maxCombo;
    r.judgedRows = 0x10000 + maxCombo + 3;  // stored as its low 16 bits
    r.grade = grade;
  }
  std::string Records(const char* name = "abcd") {
    const std::string rel = std::string("data/music/") + name + "/records.rec";
    return dir.Exists(rel) ? dir.Read(rel) : std::string();
  }
  void WriteRecords(const std::string& bytes, const char* name = "abcd") {
    dir.Write(std::string("data/music/") + name + "/records.rec", bytes);
  }
  testsupport::TempDir dir;
  SongRecord songs[3];
};

// Pins the 92-byte layout: nine 4-byte scores, the play count at 36, the song id at 40, nine
// 2-byte combos from 42, nine 2-byte judged-row counts from 60, nine grade bytes from 78 and the
// song key at 88. Raw bytes reveal a moved field that writing and reading through the same code
// would hide.
TEST_F(SongRecordsTest, FirstResultWritesAFreshRecord) {
  RecordSongResult();
  const std::string b = Records();
  ASSERT_EQ(b.size(), 92u);
  EXPECT_EQ(U32At(b, 0), 60000u);  // the points of this stage
  for (int slot = 1; slot < 9; ++slot) EXPECT_EQ(U32At(b, 4 * slot), 0u) << slot;
  EXPECT_EQ(U32At(b, 36), 1u);                // played once
  EXPECT_EQ(U16At(b, 40), 501);               // song id
  EXPECT_EQ(U16At(b, 42), 120);               // max combo, slot 0
  EXPECT_EQ(U16At(b, 60), 123);               // judged rows, slot 0
  EXPECT_EQ(static_cast<uint8_t>(b[78]), 2);  // grade, slot 0
  EXPECT_EQ(static_cast<uint8_t>(b[87]), 0);
  EXPECT_EQ(U32At(b, 88), 21u);  // song key
  EXPECT_EQ(LiveSystemData->songsPlayed, 1u);
  EXPECT_EQ(GetControlState()->savePending, 1);
  EXPECT_EQ(Records("zero"), "");
  EXPECT_EQ(Records("efgh"), "");

  SongHighScoreRecord back;
  ASSERT_TRUE(ReadSongHighScore("abcd", back));
  EXPECT_EQ(back.score[0], 60000u);
  EXPECT_EQ(back.grade[0], 2);
}

// Player 0 is folded in first, and player 1 is compared with what that left in the slot. Both have
// 60000 points and grade 2, so the combo of 150 against 120 decides. The play count rises once per
// stage, not once per player.
TEST_F(SongRecordsTest, BothPlayersOnOneChartCountOnePlay) {
  Play(1, kStyleVersus, kDifficultyBasic, 0, 60000, 150, 2);  // same grade and score, more combo
  RecordSongResult();
  SongHighScoreRecord r;
  ASSERT_TRUE(ReadSongHighScore("abcd", r));
  EXPECT_EQ(r.playCount, 1u);
  EXPECT_EQ(r.maxCombo[0], 150);  // player 1 beat what player 0 had just stored

  Play(1, kStyleVersus, kDifficultyBasic, 0, 60000, 150, 2);  // identical to the slot now
  Play(0, kStyleSingle, kDifficultyManiac, 0, 10, 1, 6);
  RecordSongResult();
  ASSERT_TRUE(ReadSongHighScore("abcd", r));
  EXPECT_EQ(r.playCount, 2u);
  EXPECT_EQ(r.maxCombo[0], 150);
  EXPECT_EQ(r.score[2], 10u);
  EXPECT_EQ(r.grade[2], 6);
  EXPECT_EQ(LiveSystemData->songsPlayed, 2u);
}

// Style picks the group of three slots and difficulty the place in it, so six panels at difficulty
// 2 gives 6 + 1 = 7. Raw styles 3 and 4 share the single slots with versus, and a difficulty
// outside 1..3 gives -1.
TEST_F(SongRecordsTest, StylesReachTheirSlots) {
  struct Case {
    uint8_t style;
    uint8_t difficulty;
    int slot;
  };
  const Case cases[] = {
      {kStyleSingle, 1, 0},
      {kStyleSingle, 3, 2},
      {kStyleVersus, 2, 1},
      {3, 1, 0},
      {4, 3, 2},
      {kStyleDouble, 1, 3},
      {kStyleDouble, 2, 4},
      {kStyleDouble, 3, 5},
      {kStyleSixPanels, 1, 6},
      {kStyleSixPanels, 2, 7},
      {kStyleSixPanels, 3, 8},
      {kStyleSingle, 0, -1},
      {kStyleDouble, 4, -1},
      {kStyleSixPanels, kDifficultyBattle, -1},
      {kStyleSingle, 200, -1},
  };
  // The last case leaves player 1 on difficulty 200, which has no slot, so in the stage recorded
  // below only player 0 can fill one.
  for (const Case& c : cases) {
    playerRecords[1].settings.style = c.style;
    playerRecords[1].settings.difficulty = c.difficulty;
    EXPECT_EQ(GetRecordChartIndex(1), c.slot) << int(c.style) << "/" << int(c.difficulty);
  }
  // End to end: a six-panel trick stage fills slot 7 alone.
  Play(0, kStyleSixPanels, kDifficultyTrick, 0, 777, 7, 1);
  RecordSongResult();
  SongHighScoreRecord r;
  ASSERT_TRUE(ReadSongHighScore("abcd", r));
  for (int slot = 0; slot < 9; ++slot) EXPECT_EQ(r.score[slot], slot == 7 ? 777u : 0u) << slot;
}

TEST_F(SongRecordsTest, ADifficultyWithoutASlotIsSkipped) {
  Play(0, kStyleSingle, 4, 0, 999, 9, 1);
  Play(1, kStyleDouble, 0, 0, 999, 9, 1);
  RecordSongResult();
  EXPECT_EQ(Records(), "");  // nobody counted
  EXPECT_EQ(LiveSystemData->songsPlayed, 1u);
}

// A chart choice of 0 or more keeps a result out of the file, whose slots belong to the song's own
// charts. Player 0 uses 0 because that is the edge: it already counts as a user chart.
TEST_F(SongRecordsTest, UserChartsLeaveTheFileButCountThePlay) {
  Play(0, kStyleSingle, kDifficultyBasic, 0, 999, 9, 1, 0);
  Play(1, kStyleSingle, kDifficultyBasic, 0, 999, 9, 1, 3);
  RecordSongResult();
  EXPECT_EQ(Records(), "");
  EXPECT_EQ(LiveSystemData->songsPlayed, 1u);

  // One player on the song's chart: only that one counts.
  Play(1, kStyleSingle, kDifficultyTrick, 0, 5, 5, 5);
  RecordSongResult();
  SongHighScoreRecord r;
  ASSERT_TRUE(ReadSongHighScore("abcd", r));
  EXPECT_EQ(r.score[0], 0u);
  EXPECT_EQ(r.score[1], 5u);
  EXPECT_EQ(r.playCount, 1u);
}

// Outside the normal game only the save-pending flag is set. Every case starts from the same
// ordinary stage and switches on one exclusion.
TEST_F(SongRecordsTest, OtherModesLeaveFileAndPlayCountAlone) {
  struct Case {
    const char* name;
    void (*set)();
  };
  const Case cases[] = {
      {"course", [] { sessionGlobals.course = 1; }},
      {"workout", [] { playModeFlags.workout = 1; }},
      {"endless", [] { playModeFlags.endless = 1; }},
      {"battle, player 0", [] { playerRecords[0].settings.difficulty = kDifficultyBattle; }},
      {"battle, player 1", [] { playerRecords[1].settings.difficulty = kDifficultyBattle; }},
      {"another play mode", [] { sessionGlobals.playMode = 2; }},
  };
  // Each byte is 1, so slot 0 holds grade 1 and a score of 0x01010101. The stage below has grade 1
  // and 0x7FFFFFFF points and would win, so an unchanged file proves that the mode was left out,
  // not that the result lost.
  const std::string stored(92, '\x01');
  for (const Case& c : cases) {
    WriteRecords(stored);
    // Undoes the previous case's switch, since exclusions that pile up would hide one that has no
    // effect.
    sessionGlobals.course = 0;
    sessionGlobals.playMode = 1;
    playModeFlags.workout = playModeFlags.endless = 0;
    Play(0, kStyleSingle, kDifficultyBasic, 0, 0x7FFFFFFF, 999, 1);
    playerRecords[1].settings.difficulty = 0;
    GetControlState()->savePending = 0;
    c.set();
    RecordSongResult();
    EXPECT_EQ(Records(), stored) << c.name;
    EXPECT_EQ(LiveSystemData->songsPlayed, 0u) << c.name;
    EXPECT_EQ(GetControlState()->savePending, 1) << c.name;
  }
}

TEST_F(SongRecordsTest, UnknownSongTouchesNoFile) {
  sessionGlobals.songIndex = 99;
  RecordSongResult();
  sessionGlobals.songIndex = -1;
  RecordSongResult();
  for (const char* name : {"zero", "abcd", "efgh"}) EXPECT_EQ(Records(name), "") << name;
  EXPECT_EQ(LiveSystemData->songsPlayed, 2u);
}

TEST_F(SongRecordsTest, StoredFileIsReadBoundedToOneRecord) {
  // A longer file: its first 92 bytes are the record; the rewrite is a record again.
  std::string longer(200, '\0');
  longer[36] = 41;  // play count 41
  longer[78] = 1;   // slot 0 holds grade 1, score 0: the new grade 2 does not replace it
  WriteRecords(longer);
  RecordSongResult();
  std::string b = Records();
  ASSERT_EQ(b.size(), 92u);
  EXPECT_EQ(U32At(b, 36), 42u);
  EXPECT_EQ(static_cast<uint8_t>(b[78]), 1);
  EXPECT_EQ(U32At(b, 0), 0u);

  // A shorter one is no record: it starts afresh.
  WriteRecords(std::string(50, '\x05'));
  RecordSongResult();
  b = Records();
  ASSERT_EQ(b.size(), 92u);
  EXPECT_EQ(U32At(b, 36), 1u);
  EXPECT_EQ(U32At(b, 0), 60000u);
  // Zero here, not 0x05050505, shows that no bytes of the short file were carried over.
  EXPECT_EQ(U32At(b, 4), 0u);
}

// Both counters stop at the 32-bit top, where one more would wrap to 0.
TEST_F(SongRecordsTest, CountsSaturate) {
  SongHighScoreRecord full{};
  full.playCount = 0xFFFFFFFFu;
  ASSERT_TRUE(WriteSongHighScore("abcd", full));
  LiveSystemData->songsPlayed = 0xFFFFFFFFu;
  RecordSongResult();
  SongHighScoreRecord r;
  ASSERT_TRUE(ReadSongHighScore("abcd", r));
  EXPECT_EQ(r.playCount, 0xFFFFFFFFu);
  EXPECT_EQ(LiveSystemData->songsPlayed, 0xFFFFFFFFu);
}

TEST_F(SongRecordsTest, TheTenthPlayGrantsItsUnlock) {
  LiveSystemData->songsPlayed = 8;
  RecordSongResult();
  EXPECT_FALSE(TestUnlockBit(16));
  RecordSongResult();
  EXPECT_EQ(LiveSystemData->songsPlayed, 10u);
  EXPECT_TRUE(TestUnlockBit(16));
}

}  // namespace

namespace {

// The demo folder's example record reads back through the game's own reader.
TEST(DemoSongRecordsTest, TheExampleRecordReadsBack) {
  ResetMusicDatabase();
  const SongRecord& first = MusicDatabase.songs[0];
  const std::string path =
      std::string(PENDARO_BINARY_DIR) + "/demo/data/music/" + first.shortName + "/records.rec";
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) SKIP_WITHOUT_DEMO_DATA() << "no demo folder in this build: " << path;
  // Larger than a record, so that a file that is too long shows as a size other than 92; a buffer
  // of 92 would cut it off unnoticed.
  uint8_t bytes[128];
  const size_t size = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  ASSERT_EQ(size, 92u);
  SongHighScoreRecord r;
  ASSERT_TRUE(SongHighScoreFromBytes(bytes, size, r));
  EXPECT_EQ(r.songId, first.id);
  EXPECT_EQ(r.songKey, first.key);
  EXPECT_EQ(r.score[0], 654321u);
  EXPECT_EQ(r.maxCombo[0], 88);
  EXPECT_EQ(r.judgedRows[0], 120);
  EXPECT_EQ(r.grade[0], 2);
  EXPECT_EQ(r.playCount, 3u);
  for (int slot = 1; slot < 9; ++slot) EXPECT_EQ(r.grade[slot], 0) << slot;
}

}  // namespace
