/*
 * These tests pin the save record's stored layout, the repair of option bytes on load and the
 * unlock bookkeeping. Most work on the one live record and other global tables, which the fixture
 * resets before and after each test. A load test usually fills the live record with defaults,
 * turns it into bytes with StoredForm, changes bytes at literal file offsets, writes them as
 * "system.opt" and calls LoadSystemData. Offsets are spelled as numbers so that a moved field
 * fails here even when writer and reader still agree with each other.
 */
#include "runtime/saves/system_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gameplay/play/play_links.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "tests/support/temp_dir.h"
#include "workout/key_profiles.h"
#include "workout/ranking_options.h"
#include "workout/workout_diary.h"

namespace {

// Little-endian, as in the file. The top byte is cast before its shift because a byte promotes to
// signed int, where a value such as 0xA1 shifted by 24 would not fit.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// Goes through SystemDataToBytes, so offsets in the result are file offsets. The check is an
// EXPECT because ASSERT macros can only be used in functions that return void.
std::vector<uint8_t> StoredForm(const SystemData& d) {
  std::vector<uint8_t> bytes(kSystemDataSize);
  EXPECT_TRUE(SystemDataToBytes(d, bytes.data(), bytes.size()));
  return bytes;
}

// Twenty hand-made songs in the song table; songs 2 and 5 carry unlock bits and start locked.
class SystemDataTest : public testing::Test {
 protected:
  // The song table is given pointers into this fixture's own array, so TearDown has to reset the
  // table before the array goes away with the fixture.
  void SetUp() override {
    ResetAll();
    ResetPlayLinks();
    std::memset(songs, 0, sizeof songs);
    for (int i = 0; i < 20; ++i) {
      songs[i].id = static_cast<uint16_t>(300 + i);
      songs[i].key = songs[i].id;
      songs[i].packSlot = -1;
      SongTable.songs[i] = &songs[i];
    }
    // The thresholds 50 and 500 lie on either side of the 100 plays used below, so one call can
    // show a song that opens and another that stays locked.
    songs[2].unlockBit = 1;
    songs[2].unlockThreshold = 50;
    songs[5].unlockBit = 2;
    songs[5].unlockThreshold = 500;
    SongTable.count = 20;
  }
  void TearDown() override { ResetAll(); }
  static void ResetAll() {
    ResetSongTable();
    ResetSongQueries();
    ResetMusicDatabase();
    ResetSystemData();
    ResetRankingOptions();
    ResetAssignmentProfiles();
  }
  SongRecord songs[20];
};

TEST_F(SystemDataTest, DefaultRecordByteByByte) {
  SetSystemDataDefaults();
  const std::vector<uint8_t> b = StoredForm(*LiveSystemData);
  ASSERT_EQ(b.size(), 14268u);

  // Starts from zeros, so each byte not set below is checked to be 0, including options whose
  // default is 0 and the last eight bytes of the tag.
  std::vector<uint8_t> expected(14268, 0);
  const uint8_t tag[8] = {0x01, 0x02, 0x01, 0x0B, 0x01, 0x00, 0x0A, 0x00};
  std::memcpy(expected.data(), tag, sizeof tag);
  // The option defaults, by file offset.
  const std::pair<int, uint8_t> options[] = {
      {81, 1},   {86, 1},  {87, 1},  {92, 1},   {96, 3},  {97, 2},  {98, 2},   {99, 4},  {112, 247},
      {117, 11}, {118, 2}, {120, 1}, {124, 31}, {129, 1}, {130, 1}, {134, 23}, {136, 1}, {137, 1},
  };
  for (const auto& [offset, value] : options) expected[offset] = value;
  // Unlock word 0: every flag earned, none left to announce.
  expected[11952] = 0xFF;
  expected[11953] = 0xFF;
  // Per-song records: the song id word is 0 for an unlocked song, 0xFFFF for a locked song or
  // an empty slot.
  for (int a = 0; a < 128; ++a) {
    // Slots 20 to 127 have no song and are marked like locked ones. The id word sits 40 bytes into
    // a 92-byte record, so for song 2 the bytes are 144 + 184 + 40 = 368 and 369.
    const bool unlocked = a < 20 && a != 2 && a != 5;
    if (!unlocked) expected[144 + 92 * a + 40] = expected[144 + 92 * a + 41] = 0xFF;
  }
  // The courses take the first fifteen unlocked songs in table order.
  const int courseSongs[15] = {300, 301, 303, 304, 306, 307, 308, 309,
                               310, 311, 312, 313, 314, 315, 316};
  // Five 38-byte entries fill each 190-byte course. For c = 7 that is course 1, entry 2: 12080 +
  // 190 + 76 = 12346, which holds song 309 as 0x35, 0x01.
  for (int c = 0; c < 15; ++c) {
    const size_t at = 12080 + (c / 5) * 190 + (c % 5) * 38;
    expected[at] = static_cast<uint8_t>(courseSongs[c]);
    expected[at + 1] = static_cast<uint8_t>(courseSongs[c] >> 8);
  }
  // The record carries the head of the new workout diary.
  std::memcpy(&expected[12666], &LiveWorkoutDiary, 1040);
  // The diary bytes above were copied from the live diary and would match whatever it held, so a
  // few of its values are also checked against plain numbers.
  EXPECT_EQ(expected[12666], 1);
  EXPECT_EQ(U16At(expected, 12666 + 4 + 6), 150);
  EXPECT_EQ(U16At(expected, 12666 + 36 + 10), 1000);
  // ASSERT stops at the first differing offset; one shifted field would otherwise report thousands
  // of failures.
  for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(b[i], expected[i]) << "offset " << i;

  EXPECT_EQ(IsSystemDataValid(LiveSystemData), 1);
  EXPECT_EQ(LiveWorkoutDiary.valid, 1);
  EXPECT_EQ(LiveWorkoutDiary.players[1].calorieGoal, 150);
}

TEST_F(SystemDataTest, NoUnlockedSongLeavesTheCoursesEmpty) {
  // The default unlock mask is 0, so giving every song an unlock bit locks them all and leaves the
  // courses nothing to pick from.
  for (SongRecord& s : songs) s.unlockBit = 3;
  SetSystemDataDefaults();
  const std::vector<uint8_t> b = StoredForm(*LiveSystemData);
  for (size_t i = 12080; i < 12080 + 3 * 190; ++i) ASSERT_EQ(b[i], 0) << "offset " << i;
  EXPECT_EQ(U16At(b, 144 + 40), 0xFFFF);
}

// Values are chosen to expose mistakes: 0x11223344 has four different bytes, so a wrong byte order
// shows, and the last elements of several arrays are used, so a wrong stride shows. For example,
// courses[2] starts at 12080 + 2 * 190 = 12460 and its byte 189 is the last one before
// challengeProgress at 12650.
TEST_F(SystemDataTest, StoredFormPlacesEveryFieldAtItsOffset) {
  SystemData d{};
  d.unlockedSongMask = 0x11223344;
  d.songsPlayed = 0xA1B2C3D4;
  d.songRecords[5].songKey = -1;
  d.songRecords[5].maxCombo[8] = 0xBEEF;
  d.unlockWords[31] = 0x00070005;
  d.courses[2][189] = 0x5A;
  d.diaryHead[0] = 1;
  d.endlessBest.bestStage = -2;
  d.endlessBest.bestTotal[15] = 9999;
  const std::vector<uint8_t> b = StoredForm(d);
  EXPECT_EQ(U32At(b, 16), 0x11223344u);
  EXPECT_EQ(U32At(b, 64), 0xA1B2C3D4u);
  EXPECT_EQ(U32At(b, 144 + 5 * 92 + 88), 0xFFFFFFFFu);
  // Record 5 starts at 144 + 460 = 604, maxCombo lies 42 bytes in, and element 8 is another 16
  // bytes on, giving 662.
  EXPECT_EQ(U16At(b, 144 + 5 * 92 + 42 + 16), 0xBEEF);
  EXPECT_EQ(U32At(b, 11952 + 31 * 4), 0x00070005u);
  EXPECT_EQ(b[12460 + 189], 0x5A);
  EXPECT_EQ(b[12666], 1);
  EXPECT_EQ(U16At(b, 13706), 0xFFFE);
  EXPECT_EQ(U16At(b, 13708 + 30), 9999);

  SystemData back{};
  ASSERT_TRUE(SystemDataFromBytes(b.data(), b.size(), back));
  EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0);
  // A buffer one byte short is refused, which is what lets a cut-off file be told from a whole
  // one.
  EXPECT_FALSE(SystemDataFromBytes(b.data(), b.size() - 1, back));
}

TEST_F(SystemDataTest, LoadRepairsOutOfRangeOptionBytes) {
  struct Case {
    int offset;
    uint8_t stored;
    uint8_t loaded;
  };
  const Case cases[] = {
      {97, 9, 2},        // NUMBER OF STAGES takes its default
      {99, 0, 4},        // 0 is out of range: five-stage courses
      {99, 1, 1},        // two-stage courses
      {82, 0xF8, 0xF8},  // TIMING -8 kept
      {82, 0xF7, 0},     // -9 replaced
      {82, 8, 8},        // +8 kept
      {82, 9, 0},        //
      {96, 7, 7},        // GAME LEVEL 8/HARDEST
      {96, 8, 3},        //
      {81, 3, 1},        // VOICE
      {117, 16, 11},     // BG BRIGHTNESS
      {118, 3, 2},       // DANGER DISPLAY
      {92, 2, 1},        // AUTO SAVE
      {88, 4, 0},        // vibration
      {104, 2, 0},       // checked though nothing reads it
      {130, 3, 1},       // TIME/STAGE DISPLAY
      {83, 200, 200},    // not checked
      {98, 77, 77},      // not checked
      {136, 7, 7},       // handed on as 1, kept as stored
      {139, 5, 5},       // handed on as -1, kept as stored
  };
  // Each case gets its own file with a single changed byte, so a failure names exactly one option.
  // Kept values that differ from the default, such as 7 at offset 96, also prove that the file was
  // really read.
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    SetSystemDataDefaults();
    std::vector<uint8_t> bytes = StoredForm(*LiveSystemData);
    bytes[c.offset] = c.stored;
    dir.Write("system.opt", std::string(bytes.begin(), bytes.end()));
    SetSystemDataDefaults();
    LoadSystemData();
    EXPECT_EQ(SystemDataByte(c.offset), c.loaded)
        << "offset " << c.offset << " stored " << int(c.stored);
  }
}

// All ranges are probed together in one file per probe, so a repair that spills into a
// neighbouring option is caught as well.
TEST_F(SystemDataTest, EveryCheckedOptionKeepsItsRangeAndTakesItsDefaultOutside) {
  // File offset, lowest and highest value kept (signed where the low end is below 0), default.
  struct Range {
    int offset;
    int low, high;
    uint8_t fallback;
  };
  const Range ranges[] = {
      {80, 0, 1, 0},    {81, 0, 2, 1},  {82, -8, 8, 0}, {84, 0, 3, 0},  {85, 0, 2, 0},
      {86, 0, 1, 1},    {87, 0, 1, 1},  {88, 0, 3, 0},  {89, 0, 1, 0},  {92, 0, 1, 1},
      {93, 0, 1, 0},    {96, 0, 7, 3},  {97, 0, 4, 2},  {99, 1, 4, 4},  {100, 0, 1, 0},
      {101, 0, 1, 0},   {102, 0, 1, 0}, {103, 0, 1, 0}, {104, 0, 1, 0}, {116, 0, 1, 0},
      {117, 0, 15, 11}, {118, 0, 2, 2}, {119, 0, 1, 0}, {120, 0, 1, 1}, {128, 0, 1, 0},
      {129, 0, 1, 1},   {130, 0, 2, 1},
  };
  // One file per probe value: below, at and above each end of the range.
  for (const int probe : {0, 1, 2, 3}) {
    testsupport::TempDir dir;
    SetSystemDataDefaults();
    std::vector<uint8_t> bytes = StoredForm(*LiveSystemData);
    std::vector<uint8_t> expected = bytes;
    for (const Range& r : ranges) {
      // Probe 0 on a range starting at 0 gives -1, stored as 255, which is still too high. Offset
      // 99 with range 1 to 4 stores 0, 1, 4 and 5 and must load as 4, 1, 4 and 4.
      const int values[4] = {r.low - 1, r.low, r.high, r.high + 1};
      const int v = values[probe];
      bytes[r.offset] = static_cast<uint8_t>(v);
      const bool kept = v >= r.low && v <= r.high;
      expected[r.offset] = kept ? static_cast<uint8_t>(v) : r.fallback;
    }
    // Unchecked bytes are kept whatever they hold.
    for (int offset : {83,  90,  91,  94,  95,  98,  105, 112, 115, 121, 124,
                       127, 131, 132, 134, 135, 136, 137, 138, 139, 140, 143}) {
      // 0xEE is 238, or -18 when read as signed, so it lies outside every checked range and would
      // be replaced if one of these bytes were checked by accident.
      bytes[offset] = expected[offset] = 0xEE;
    }
    dir.Write("system.opt", std::string(bytes.begin(), bytes.end()));
    LoadSystemData();
    const std::vector<uint8_t> loaded = StoredForm(*LiveSystemData);
    // Compares the whole option area. Offsets in neither list, such as 106, must still hold their
    // defaults.
    for (int offset = 80; offset < 144; ++offset) {
      EXPECT_EQ(loaded[offset], expected[offset]) << "offset " << offset << " probe " << probe;
    }
  }
}

// The getters belong to other modules, so this checks what the load passes on rather than what the
// record holds. Any nonzero ranking byte arrives as 1 (7 and 200 here). Profiles are signed and
// turn into -1 when out of range: key 4 passes, while joy 5, 0x80 (-128) and 0x7F (127) do not.
TEST_F(SystemDataTest, LoadHandsOutTheSettingsKeptOutsideTheRecord) {
  struct Case {
    uint8_t rankingHtml, openRanking, keyProfile, joyProfile;
    int expectHtml, expectOpen, expectKey, expectJoy;
  };
  const Case cases[] = {
      {0, 0, 3, 2, 0, 0, 3, 2},
      {7, 1, 0xFF, 5, 1, 1, -1, -1},
      {1, 200, 4, 0xFF, 1, 1, 4, -1},
      {0, 0, 0x80, 0x7F, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    SetSystemDataDefaults();
    std::vector<uint8_t> bytes = StoredForm(*LiveSystemData);
    bytes[136] = c.rankingHtml;
    bytes[137] = c.openRanking;
    bytes[138] = c.keyProfile;
    bytes[139] = c.joyProfile;
    dir.Write("system.opt", std::string(bytes.begin(), bytes.end()));
    LoadSystemData();
    EXPECT_EQ(IsRankingHtmlEnabled(), c.expectHtml);
    EXPECT_EQ(IsOpenRankingOnExit(), c.expectOpen);
    EXPECT_EQ(GetKeyProfile(), c.expectKey);
    EXPECT_EQ(GetJoyProfile(), c.expectJoy);
  }
}

TEST_F(SystemDataTest, OnlyAWholeRecordWithAValidTagIsTaken) {
  // A stored record that differs from the defaults everywhere it is checked.
  auto edit = [](std::vector<uint8_t>& b) {
    b[16] = 0x03;          // unlocked songs
    b[64] = 42;            // songs played
    b[96] = 6;             // GAME LEVEL
    b[12666] = 1;          // diary valid
    b[12666 + 10] = 0x34;  // player 0 calorie goal low byte
    b[13706] = 9;          // endless best stage
  };
  // The damage functions capture nothing, so each lambda converts to the plain function pointer
  // kept here.
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&);
    bool taken;
  };
  // Tag bytes 0, 6 and 7 decide whether a record is valid; changed bytes 1, 3 and 9 still let it
  // load.
  const Case cases[] = {
      {"whole and valid", [](std::vector<uint8_t>&) {}, true},
      {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }, false},
      {"half a record", [](std::vector<uint8_t>& b) { b.resize(7000); }, false},
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, false},
      {"first tag byte", [](std::vector<uint8_t>& b) { b[0] = 2; }, false},
      {"version word", [](std::vector<uint8_t>& b) { b[6] = 11; }, false},
      {"version high byte", [](std::vector<uint8_t>& b) { b[7] = 1; }, false},
      {"other tag bytes", [](std::vector<uint8_t>& b) { b[1] = b[3] = b[9] = 0x77; }, true},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    SetSystemDataDefaults();
    std::vector<uint8_t> bytes = StoredForm(*LiveSystemData);
    edit(bytes);
    // Damage comes after the edit because the edit writes up to offset 13706 and would run past
    // the end of a vector already shortened.
    c.damage(bytes);
    dir.Write("system.opt", std::string(bytes.begin(), bytes.end()));
    SetSystemDataDefaults();
    // Captured just before the load, so a refused file must leave the live record equal to this,
    // byte for byte.
    const std::vector<uint8_t> defaults = StoredForm(*LiveSystemData);
    LoadSystemData();
    if (c.taken) {
      EXPECT_EQ(LiveSystemData->unlockedSongMask, 3u) << c.name;
      EXPECT_EQ(LiveSystemData->songsPlayed, 42u) << c.name;
      // The getter counts from 1, so the stored 6 reads as 7.
      EXPECT_EQ(GetGameLevel(), 7) << c.name;
      EXPECT_EQ(LiveSystemData->endlessBest.bestStage, 9) << c.name;
      // Only the low byte of the goal was edited, so only that byte is compared; the default 150
      // (0x96) shows up if the diary head was not handed over.
      EXPECT_EQ(LiveWorkoutDiary.players[0].calorieGoal & 0xFF, 0x34) << c.name;
      // A successful load also takes the snapshot, so no change is reported right after it.
      EXPECT_EQ(SystemDataChanged(), 0) << c.name;
    } else {
      EXPECT_EQ(StoredForm(*LiveSystemData), defaults) << c.name;
      EXPECT_EQ(LiveWorkoutDiary.players[0].calorieGoal, 150) << c.name;
    }
  }
}

TEST_F(SystemDataTest, MissingFileKeepsTheDefaults) {
  testsupport::TempDir dir;
  SetSystemDataDefaults();
  const std::vector<uint8_t> defaults = StoredForm(*LiveSystemData);
  LoadSystemData();
  EXPECT_EQ(StoredForm(*LiveSystemData), defaults);
  EXPECT_EQ(GetJoyProfile(), 0);
  EXPECT_EQ(LiveWorkoutDiary.valid, 1);
  EXPECT_EQ(LiveWorkoutDiary.players[0].bodyWeight, 1000);
}

TEST_F(SystemDataTest, PlayLinksReadTheLiveRecord) {
  SetSystemDataDefaults();
  // The links are used without being set up in the test, so they must reach the live record by
  // themselves. The stored default level 3 reads as 4.
  EXPECT_EQ(playLinks.GetGameLevel(), 4);
  EXPECT_EQ(playLinks.SystemDataByte(81), 1);  // VOICE: NO BOOING
  EXPECT_EQ(playLinks.IsOverDuringSongOn(), 1);
  SetOptionByte(kOptTiming, 0xFB);
  SetOptionByte(kOptOverDuringSong, 1);
  SetOptionByte(kOptGameLevel, 0);
  // SystemDataByte returns an unsigned byte, so a caller that wants a signed option has to cast:
  // 0xFB is 251 unsigned and -5 signed.
  EXPECT_EQ(static_cast<int8_t>(playLinks.SystemDataByte(82)), -5);
  EXPECT_EQ(playLinks.IsOverDuringSongOn(), 0);
  EXPECT_EQ(playLinks.GetGameLevel(), 1);
  // One position before the record and one past its end both read as 0.
  EXPECT_EQ(playLinks.SystemDataByte(-1), 0);
  EXPECT_EQ(playLinks.SystemDataByte(14268), 0);
  // Bytes 97 and 98 both default to 2 and read as 3, and the stored nonstop length 4 reads as 5,
  // so each getter adds one.
  EXPECT_EQ(GetStageOption(0), 3);
  EXPECT_EQ(GetStageOption(1), 3);
  EXPECT_EQ(GetNonstopStageCount(), 5);
}

TEST(MergeUnlockFlagsTest, MarksOnlyTheLowestNewFlagAsUnseen) {
  struct Case {
    uint32_t word;
    uint32_t bits;
    uint32_t after;
    uint32_t earned;
  };
  // The low half holds earned flags, the high half those still to announce, and the return value
  // is every newly earned flag. In the first case flags 0x0006 are new to word 0x0001: both join
  // the low half, only 0x0002 goes to the high half, giving 0x00020007, and 0x0006 is returned.
  // Flags already waiting stay, as 0x00010001 with 0x0009 becomes 0x00090009.
  const Case cases[] = {
      {0x00000001, 0x0006, 0x00020007, 0x0006},  {0x00000000, 0x0000, 0x00000000, 0x0000},
      {0x0000FFFF, 0xFFFF, 0x0000FFFF, 0x0000},  {0x00010001, 0x0009, 0x00090009, 0x0008},
      {0x00000000, 0x8000, 0x80008000, 0x8000},  {0x00000000, 0xFFFF, 0x0001FFFF, 0xFFFF},
      {0x00000000, 0x30000, 0x00000000, 0x0000},  // only 16 flags per word
  };
  for (const Case& c : cases) {
    uint32_t word = c.word;
    EXPECT_EQ(MergeUnlockFlags(&word, c.bits), c.earned) << std::hex << c.word << " " << c.bits;
    EXPECT_EQ(word, c.after) << std::hex << c.word << " " << c.bits;
  }
}

TEST_F(SystemDataTest, UnlockWordsOutsideTheRecordAreRefused) {
  SetSystemDataDefaults();
  const std::vector<uint8_t> before = StoredForm(*LiveSystemData);
  // A refused index is handed back as the result, so the return value alone does not tell a caller
  // that flags were earned.
  EXPECT_EQ(SetUnlockFlags(32, 0xFFFF), 32u);
  EXPECT_EQ(SetUnlockFlags(-1, 0xFFFF), static_cast<uint32_t>(-1));
  uint32_t out = 77;
  GetUnlockFlags(32, &out);
  // On a bad index the output is not written, so a caller has to set it beforehand.
  EXPECT_EQ(out, 77u);
  EXPECT_EQ(StoredForm(*LiveSystemData), before);
  EXPECT_FALSE(HasNewUnlocks());

  EXPECT_EQ(SetUnlockFlags(31, 0x0012), 0x12u);
  // The word now also has an unseen flag in its high half, yet only the earned 0x0012 comes out.
  GetUnlockFlags(31, &out);
  EXPECT_EQ(out, 0x12u);
  EXPECT_TRUE(HasNewUnlocks());
  EXPECT_TRUE(TestUnlockBit(13));
}

TEST_F(SystemDataTest, PlayCountUnlocksGrantEachExtraOnce) {
  SetSystemDataDefaults();
  // Nine plays is one short of the lowest extra and well below song 2's threshold of 50.
  CheckPlayCountUnlocks(9);
  EXPECT_EQ(LiveSystemData->specialUnlocksUnseen, 0);
  EXPECT_EQ(IsSongLocked(&songs[2]), 1);

  CheckPlayCountUnlocks(100);
  // One call at 100 passes both extra thresholds, so bits 0 and 1 are set, giving 3. Words 2 and 3
  // each gain all 16 flags with only the lowest left to announce, hence 0x0001FFFF.
  EXPECT_EQ(LiveSystemData->specialUnlocks, 3);
  EXPECT_EQ(LiveSystemData->specialUnlocksUnseen, 3);
  EXPECT_EQ(LiveSystemData->unlockWords[2], 0x0001FFFFu);
  EXPECT_EQ(LiveSystemData->unlockWords[3], 0x0001FFFFu);
  EXPECT_EQ(IsSongLocked(&songs[2]), 0);  // threshold 50 reached
  EXPECT_EQ(IsSongLocked(&songs[5]), 1);  // threshold 500 not yet
  EXPECT_TRUE(IsSongUnlockedById(302));
  EXPECT_FALSE(IsSongUnlockedById(305));
  // An id missing from the table counts as unlocked, so a true result does not prove that the song
  // exists.
  EXPECT_TRUE(IsSongUnlockedById(999));  // no such song

  // Announced, then the same count again: nothing comes back.
  ClearUnlockBit(10);
  ClearUnlockBit(16);
  // Clearing the high halves stands for having announced these flags; the earned low halves stay
  // set, and that is what must keep a second call from granting them again.
  LiveSystemData->unlockWords[2] &= 0xFFFF;
  LiveSystemData->unlockWords[3] &= 0xFFFF;
  const std::vector<uint8_t> announced = StoredForm(*LiveSystemData);
  CheckPlayCountUnlocks(100);
  EXPECT_EQ(StoredForm(*LiveSystemData), announced);
  EXPECT_FALSE(TestUnlockBit(10));
  EXPECT_FALSE(TestUnlockBit(16));
}

TEST_F(SystemDataTest, TenPlaysGrantOnlyTheFirstExtra) {
  SetSystemDataDefaults();
  CheckPlayCountUnlocks(10);
  EXPECT_TRUE(TestUnlockBit(16));
  EXPECT_FALSE(TestUnlockBit(10));
  // Word 3 is filled at 100 plays but not at 10. Extra 16 is bit 1, so specialUnlocks is 2 below,
  // and the unknown number 11 must not alter it.
  EXPECT_EQ(LiveSystemData->unlockWords[3], 0u);
  GrantUnlock(11);  // not an extra
  EXPECT_EQ(LiveSystemData->specialUnlocks, 2);
}

TEST_F(SystemDataTest, ChangesAreSeenAgainstTheSnapshot) {
  SetSystemDataDefaults();
  SnapshotSystemData();
  EXPECT_EQ(SystemDataChanged(), 0);
  // Written straight into the record, without SetOptionByte: a change is found by comparing with
  // the backup, so no writer has to report it.
  LiveSystemData->options[kOptBgBrightness] = 3;
  EXPECT_EQ(SystemDataChanged(), 1);
  SnapshotSystemData();
  EXPECT_EQ(SystemDataChanged(), 0);
  LiveSystemData->zero13740[527] = 1;  // the last byte counts too
  EXPECT_EQ(SystemDataChanged(), 1);
}

TEST(CopyWordsTest, CopiesExactlyTheSize) {
  // Covers sizes that are not whole words, where a word-wise copy could run over or drop the tail.
  // The largest size, 8, leaves four marked bytes in the 12-byte buffer to show an overrun.
  for (int size : {-4, 0, 1, 5, 6, 7, 8}) {
    uint8_t source[12];
    uint8_t destination[12];
    for (int i = 0; i < 12; ++i) source[i] = static_cast<uint8_t>(i + 1);
    std::memset(destination, 0xEE, sizeof destination);
    CopyWords(source, destination, size);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(destination[i], i < size ? source[i] : 0xEE) << "size " << size << " byte " << i;
    }
  }
}

}  // namespace
