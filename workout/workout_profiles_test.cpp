/*
 * Tests profiles through real files in a temporary folder, together with the global Profiles,
 * playerRecords and LiveWorkoutDiary. Most tests put a sample file on disk, call one exchange,
 * then check the live values or load the file again. Checks after a save often load into the other
 * player's buffer, so the values seen must have come from disk. SetUp resets the globals before
 * each test, because they outlive the fixture.
 */
#include "workout/workout_profiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gameplay/play/player_records.h"
#include "platform/le_bytes.h"
#include "platform/win_file.h"
#include "tests/support/temp_dir.h"
#include "workout/calorie_counter.h"

namespace {

using testsupport::TempDir;

class WorkoutProfilesTest : public ::testing::Test {
 protected:
  // Player 0 has joined and player 1 has not, so tests with two players call Join(1) themselves.
  // The fixed date makes the expected diary entries predictable.
  void SetUp() override {
    ResetPlayerRecords();
    ResetWorkoutProfiles();
    InitWorkoutDiary(&LiveWorkoutDiary);
    LiveWorkoutDiary.date = PackDate(2026, 12, 27);
    Join(0);
  }
  // Runs even when an assertion ends a test early, so a write fault cannot leak into the next
  // test.
  void TearDown() override { win::SetWriteFault(win::WriteFault::None); }
  static void Join(int p) { playerRecords[p].settings.style = kStyleSingle; }
  std::string File(const char* name) const { return std::string("profiles/") + name + ".pff"; }
  // A whole profile image made from `profile`, written straight to disk.
  void Put(const char* name, const WorkoutProfile& profile) const {
    std::string bytes(kWorkoutProfileSize, '\0');
    WriteProfileImage(profile, reinterpret_cast<uint8_t*>(bytes.data()));
    dir_.Write(File(name), bytes);
  }
  // Fields not set here are zero, including the whole diary. The values are all within the ranges
  // of ClampedSettings, so a test that wants damage has to add it.
  static WorkoutProfile Sample(const char* name, uint16_t weight) {
    WorkoutProfile p{};
    std::strcpy(p.name, name);
    p.diary.valid = 1;
    p.diary.players[0].bodyWeight = weight;
    p.diary.players[0].calorieGoal = 200;
    p.diary.players[0].timeGoal = 40;
    p.diary.players[0].goalKind = kGoalCalories;
    p.diary.players[0].playCount = 7;
    p.diary.players[0].calorieTotal = 123456;
    return p;
  }
  WorkoutPlayerSettings& Live(int p) { return LiveWorkoutDiary.players[p]; }
  TempDir dir_;
};

// Offsets add up as follows: the diary starts at 20, its first settings block at 24, the second at
// 56 and the entries at 88. Changing any of these makes existing files unreadable as profiles.
TEST_F(WorkoutProfilesTest, FileLayoutIsPinned) {
  WorkoutProfile p = Sample("ABC", 655);
  p.diary.date = 0x1234;
  p.diary.players[0].thinningLevel = 2;
  p.diary.players[0].exerciseTotals[2] = 0x01020304;
  p.diary.entries[0] = {0x5678, 3, {640, 0}, {250000, 0}};
  p.diary.entries[999].date = 0x4321;
  uint8_t image[kWorkoutProfileSize];
  // A filler other than zero shows that the writer itself clears the reserved tail.
  std::memset(image, 0xEE, sizeof image);
  WriteProfileImage(p, image);
  LeReader r(image, sizeof image);
  EXPECT_STREQ(reinterpret_cast<const char*>(image), "ABC");
  EXPECT_EQ(r.U8At(20), 1);        // valid flag
  EXPECT_EQ(r.U16At(22), 0x1234);  // diary date
  EXPECT_EQ(r.U8At(24), kGoalCalories);
  EXPECT_EQ(r.U8At(25), 2);         // thinning
  EXPECT_EQ(r.U16At(26), 7);        // play count
  EXPECT_EQ(r.I16At(30), 200);      // calorie goal
  EXPECT_EQ(r.I16At(32), 40);       // time goal
  EXPECT_EQ(r.U16At(34), 655);      // body weight
  EXPECT_EQ(r.U32At(40), 123456u);  // calorie total
  EXPECT_EQ(r.U32At(52), 0x01020304u);
  EXPECT_EQ(r.U16At(88), 0x5678);  // entry 0
  EXPECT_EQ(r.I16At(90), 3);
  EXPECT_EQ(r.I16At(92), 640);
  EXPECT_EQ(r.I32At(96), 250000);
  // The last entry starts at 88 + 999 x 16 = 16072 and ends at 16088, exactly where the reserved
  // part begins.
  EXPECT_EQ(r.U16At(88 + 999 * 16), 0x4321);
  for (size_t i = kProfileReservedOffset; i < kWorkoutProfileSize; ++i) ASSERT_EQ(image[i], 0) << i;
  WorkoutProfile back{};
  ReadProfileImage(image, back);
  EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
}

TEST_F(WorkoutProfilesTest, NamesAreOneToEightOfTheEntryCharacters) {
  struct Case {
    const char* name;
    bool valid;
  } const cases[] = {{"A", true},          {"ZZ99", true}, {"ABCDEFGH", true}, {"", false},
                     {"ABCDEFGHI", false}, {"abc", false}, {"A.B", false},     {"..", false},
                     {"A\\B", false},      {"A/B", false}, {"A B", false}};
  for (const Case& c : cases) EXPECT_EQ(IsValidProfileName(c.name), c.valid) << c.name;
  EXPECT_FALSE(IsValidProfileName(nullptr));
  // The name check comes before any folder or file is made, so a name with a path in it leaves
  // nothing behind.
  EXPECT_EQ(CreateProfile(0, "..\\X"), 0);
  EXPECT_FALSE(dir_.Exists("X.pff"));
}

TEST_F(WorkoutProfilesTest, CreateWritesTheNewProfileValues) {
  // A weight unlike the default, so the last check on the live settings can tell that they were
  // replaced.
  Live(0).bodyWeight = 800;
  ASSERT_EQ(CreateProfile(0, "ANNA"), 1);
  EXPECT_EQ(Profiles.fileCount, 1);
  const std::string bytes = dir_.Read(File("ANNA"));
  ASSERT_EQ(bytes.size(), kWorkoutProfileSize);
  LeReader r(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_STREQ(bytes.c_str(), "ANNA");
  EXPECT_EQ(r.U8At(20), 1);
  EXPECT_EQ(r.U16At(34), 1000);
  EXPECT_EQ(r.I16At(30), 150);
  EXPECT_EQ(r.I16At(32), 30);
  // Offset 88 is the date of the first diary entry: a new profile starts with today already
  // entered.
  EXPECT_EQ(r.U16At(88), PackDate(2026, 12, 27));
  EXPECT_EQ(Live(0).bodyWeight, 1000);  // the live settings become the new values too
  EXPECT_FALSE(dir_.Exists(File("ANNA") + ".tmp"));
}

TEST_F(WorkoutProfilesTest, ShortFilesAreUnreadableLongOnesReadTheirProfile) {
  // One byte short is enough to refuse the file, while the extra 5000 bytes further down are
  // ignored.
  dir_.Write(File("SHORT"), std::string(kWorkoutProfileSize - 1, '\0'));
  EXPECT_EQ(LoadProfile(0, "SHORT"), 0);
  EXPECT_EQ(LoadProfile(0, "NOFILE"), 0);
  WorkoutProfile p = Sample("LONG", 700);
  std::string bytes(kWorkoutProfileSize, '\0');
  WriteProfileImage(p, reinterpret_cast<uint8_t*>(bytes.data()));
  dir_.Write(File("LONG"), bytes + std::string(5000, '\x7f'));
  ASSERT_EQ(LoadProfile(1, "LONG"), 1);
  EXPECT_EQ(Profiles.buffer[1].diary.players[0].bodyWeight, 700);
}

TEST_F(WorkoutProfilesTest, SettingsSaveKeepsTheFiledTotals) {
  Put("BEN", Sample("BEN", 700));
  ASSERT_EQ(LoadProfileSettings(0, "BEN"), 1);
  EXPECT_EQ(Live(0).bodyWeight, 700);
  Live(0).bodyWeight = 720;
  Live(0).goalKind = kGoalTime;
  // This change must not reach the file: saving settings leaves the filed play count at 7.
  Live(0).playCount = 99;
  ASSERT_EQ(SaveProfileSettings(0), 1);
  // Buffer 0 still holds what was saved, so reading into buffer 1 proves the file itself changed.
  ASSERT_EQ(LoadProfile(1, "BEN"), 1);
  const WorkoutPlayerSettings& filed = Profiles.buffer[1].diary.players[0];
  EXPECT_EQ(filed.bodyWeight, 720);
  EXPECT_EQ(filed.goalKind, kGoalTime);
  EXPECT_EQ(filed.playCount, 7);
  EXPECT_EQ(filed.calorieTotal, 123456u);
}

// Each field is put outside its range: weight 0 rises to 10, calorie goal 5000 falls to 1000,
// thinning -3 rises to 0, and goal kind 7 becomes no goal. The calorie total has no range and
// passes unchanged.
TEST_F(WorkoutProfilesTest, DamagedSettingsAreClampedOnLoadAndTheFileKept) {
  WorkoutProfile p = Sample("BAD", 0);
  p.diary.players[0].goalKind = 7;
  p.diary.players[0].thinningLevel = -3;
  p.diary.players[0].calorieGoal = 5000;
  p.diary.players[0].timeGoal = 0;
  Put("BAD", p);
  const std::string before = dir_.Read(File("BAD"));
  ASSERT_EQ(LoadProfileSettings(0, "BAD"), 1);
  EXPECT_EQ(Live(0).bodyWeight, 10);
  EXPECT_EQ(Live(0).goalKind, kGoalNone);
  EXPECT_EQ(Live(0).thinningLevel, 0);
  EXPECT_EQ(Live(0).calorieGoal, 1000);
  EXPECT_EQ(Live(0).timeGoal, 1);
  EXPECT_EQ(Live(0).calorieTotal, 123456u);
  // Clamping applies to the live copy alone, so loading must leave the file byte for byte the
  // same.
  EXPECT_EQ(dir_.Read(File("BAD")), before);
}

TEST_F(WorkoutProfilesTest, RenameMovesTheProfileAndNeverLosesIt) {
  Put("OLD", Sample("OLD", 640));
  ASSERT_EQ(RenameProfile(0, "OLD", "NEW"), 1);
  EXPECT_FALSE(dir_.Exists(File("OLD")));
  ASSERT_EQ(LoadProfile(1, "NEW"), 1);
  EXPECT_STREQ(Profiles.buffer[1].name, "NEW");
  EXPECT_EQ(Profiles.buffer[1].diary.players[0].playCount, 7);

  // An unreadable old file writes nothing under the new name.
  EXPECT_EQ(RenameProfile(0, "GONE", "OTHER"), 0);
  EXPECT_FALSE(dir_.Exists(File("OTHER")));

  // A failed write leaves the old file as it was.
  const std::string before = dir_.Read(File("NEW"));
  // With the fault set, the read of the old file still works and the write fails, which is the
  // point where a rename could lose data.
  win::SetWriteFault(win::WriteFault::ReadOnly);
  EXPECT_EQ(RenameProfile(0, "NEW", "LATER"), 0);
  win::SetWriteFault(win::WriteFault::None);
  EXPECT_EQ(dir_.Read(File("NEW")), before);
  EXPECT_FALSE(dir_.Exists(File("LATER")));

  // The same name keeps the file just written.
  EXPECT_EQ(RenameProfile(0, "NEW", "NEW"), 1);
  EXPECT_TRUE(dir_.Exists(File("NEW")));
}

TEST_F(WorkoutProfilesTest, DeleteRemovesOnlyThatProfile) {
  Put("KEEP", Sample("KEEP", 600));
  Put("DROP", Sample("DROP", 600));
  EXPECT_EQ(DeleteProfile("DROP"), 1);
  EXPECT_FALSE(dir_.Exists(File("DROP")));
  EXPECT_TRUE(dir_.Exists(File("KEEP")));
  // Deleting a file that is already gone reports failure.
  EXPECT_EQ(DeleteProfile("DROP"), 0);
}

TEST_F(WorkoutProfilesTest, ListingSkipsNamesTheEntryCannotMake) {
  Put("GOOD", Sample("GOOD", 600));
  // Refused for its 11 characters. The next two fail on lower case and on the hyphen, and the last
  // has another extension, which leaves one profile.
  Put("TOOLONGNAME", Sample("X", 600));
  dir_.Write("profiles/low.pff", std::string(kWorkoutProfileSize, '\0'));
  dir_.Write("profiles/A-B.pff", std::string(kWorkoutProfileSize, '\0'));
  dir_.Write("profiles/NOTE.txt", "x");
  EXPECT_EQ(CountProfileFiles(), 1);
  char name[kProfileNameLength + 1];
  EXPECT_TRUE(GetProfileFileName(0, name));
  EXPECT_STREQ(name, "GOOD");
  EXPECT_FALSE(GetProfileFileName(1, name));
  EXPECT_STREQ(name, "");
}

TEST_F(WorkoutProfilesTest, SelectionSkipsTheOtherPlayersProfile) {
  Join(1);
  Put("ONE", Sample("ONE", 610));
  EXPECT_EQ(SelectNextProfile(0, 0), 0);
  EXPECT_STREQ(Profiles.nameInUse[0], "ONE");
  EXPECT_EQ(Live(0).bodyWeight, 610);
  // Player 0 holds the single file, so there is nothing to step to and player 1 ends up with an
  // empty name.
  SelectNextProfile(1, 0);  // the only file is taken
  EXPECT_STREQ(Profiles.nameInUse[1], "");
  Put("TWO", Sample("TWO", 620));
  // The listing order is not assumed: the test looks up which index "ONE" has and expects "TWO" at
  // the other.
  char first[kProfileNameLength + 1];
  GetProfileFileName(0, first);
  const int other = std::strcmp(first, "ONE") == 0 ? 1 : 0;
  EXPECT_EQ(SelectNextProfile(1, 0), other);
  EXPECT_STREQ(Profiles.nameInUse[1], "TWO");
  // Index -1 wraps to 1. If "TWO" is there, it is taken; if "ONE" is there, the step back gives 0.
  // Both cases end on "TWO".
  EXPECT_EQ(SelectPrevProfile(1, -1), other == 1 ? 1 : 0);  // wraps to the last file
  RefreshProfileNames();
  EXPECT_EQ(Profiles.fileCount, 2);
  EXPECT_EQ(Profiles.filesExist, 1);
  EXPECT_EQ(Profiles.playersTakingPart, 2);
}

TEST_F(WorkoutProfilesTest, TwoDiariesMergeByDate) {
  Join(1);
  const uint16_t d1 = PackDate(2026, 12, 20), d2 = PackDate(2026, 12, 21),
                 d3 = PackDate(2026, 12, 22);
  WorkoutProfile a = Sample("A", 600);
  // The two players share 21 December and have one day each of their own, so the merge must join
  // one date and keep two apart.
  a.diary.entries[0] = {d2, 0, {601, 0}, {1000, 0}};
  a.diary.entries[1] = {d1, 0, {602, 0}, {2000, 0}};
  WorkoutProfile b = Sample("B", 700);
  b.diary.entries[0] = {d3, 0, {701, 0}, {3000, 0}};
  b.diary.entries[1] = {d2, 0, {702, 0}, {4000, 0}};
  Put("A", a);
  Put("B", b);
  std::strcpy(Profiles.nameInUse[0], "A");
  std::strcpy(Profiles.nameInUse[1], "B");
  // The live weights differ from those in the files, which shows that today's entry takes its
  // weights from the live settings.
  Live(0).bodyWeight = 605;
  Live(1).bodyWeight = 705;
  BuildTodayDiaryEntry();
  const DiaryEntry* e = LiveWorkoutDiary.entries;
  EXPECT_EQ(e[0].date, PackDate(2026, 12, 27));
  EXPECT_EQ(e[0].bodyWeight[0], 605);
  EXPECT_EQ(e[0].bodyWeight[1], 705);
  struct Want {
    uint16_t date;
    int16_t w0, w1;
    int32_t c0, c1;
  } const want[] = {{d3, 0, 701, 0, 3000}, {d2, 601, 702, 1000, 4000}, {d1, 602, 0, 2000, 0}};
  // Past days follow today, newest first. A player without an entry for a day has 0 for both
  // weight and calories there.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e[i + 1].date, want[i].date);
    EXPECT_EQ(e[i + 1].bodyWeight[0], want[i].w0);
    EXPECT_EQ(e[i + 1].bodyWeight[1], want[i].w1);
    EXPECT_EQ(e[i + 1].calories[0], want[i].c0);
    EXPECT_EQ(e[i + 1].calories[1], want[i].c1);
  }
  EXPECT_EQ(CountDiaryEntries(e), 4);
}

TEST_F(WorkoutProfilesTest, DiarySaveAddsTodayOnceAndKeepsItsWeight) {
  WorkoutProfile p = Sample("DAY", 600);
  p.diary.entries[0] = {PackDate(2026, 12, 1), 0, {600, 0}, {500, 0}};
  Put("DAY", p);
  // Only player 1's column is filled, and the checks look in slot 0 of the profile, so the move
  // between the two columns is covered.
  LiveWorkoutDiary.entries[0] = {PackDate(2026, 12, 27), 0, {0, 650}, {0, 9000}};
  ASSERT_EQ(SaveDiaryToProfile(1, "DAY"), 1);
  ASSERT_EQ(LoadProfile(0, "DAY"), 1);
  const DiaryEntry* own = Profiles.buffer[0].diary.entries;
  EXPECT_EQ(own[0].date, PackDate(2026, 12, 27));
  EXPECT_EQ(own[0].bodyWeight[0], 650);
  EXPECT_EQ(own[0].calories[0], 9000);
  EXPECT_EQ(own[1].date, PackDate(2026, 12, 1));
  LiveWorkoutDiary.entries[0].bodyWeight[1] = 660;
  LiveWorkoutDiary.entries[0].calories[1] = 12000;
  ASSERT_EQ(SaveDiaryToProfile(1, "DAY"), 1);
  // This load refills the buffer that own points into, so the checks below see the second save.
  ASSERT_EQ(LoadProfile(0, "DAY"), 1);
  EXPECT_EQ(own[0].bodyWeight[0], 650);  // the day keeps its first weight
  EXPECT_EQ(own[0].calories[0], 12000);
  EXPECT_EQ(CountDiaryEntries(own), 2);
}

TEST_F(WorkoutProfilesTest, ResultAndTotalsGoBetweenLiveAndProfile) {
  Put("TOT", Sample("TOT", 1000));
  ASSERT_EQ(LoadProfileTotals(0, "TOT"), 1);
  EXPECT_EQ(Live(0).playCount, 7);
  EXPECT_EQ(Live(0).calorieTotal, 123456u);
  Live(0).playCount = 8;
  Live(0).calorieTotal = 200000;
  // Fixes the weight factor, on which the expected totals depend: 200000 x 1536 / 25600 is 12000.
  // With each division rounded down, the three expected totals are 1733, 960 and 769.
  ResetCalorieState();  // weight factor 25600
  ASSERT_EQ(SaveResultToProfile(0, "TOT"), 1);
  ASSERT_EQ(LoadProfile(1, "TOT"), 1);
  const WorkoutPlayerSettings& filed = Profiles.buffer[1].diary.players[0];
  EXPECT_EQ(filed.playCount, 8);
  EXPECT_EQ(filed.calorieTotal, 200000u);
  // Set, not added: 200000 x 1536 / (25600 x k) x m / 60.
  EXPECT_EQ(filed.exerciseTotals[0], 800u * 130 / 60);
  EXPECT_EQ(filed.exerciseTotals[1], 480u * 120 / 60);
  EXPECT_EQ(filed.exerciseTotals[2], 923u * 50 / 60);
  EXPECT_EQ(Profiles.buffer[1].diary.date, PackDate(2026, 12, 27));
}

}  // namespace
