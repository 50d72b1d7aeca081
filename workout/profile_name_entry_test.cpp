/*
 * Drives the name-entry and delete boxes by passing button presses straight to their Step
 * functions, one call per frame, so no pad is read. The results are checked in the shared Profiles
 * state and as profile files in a temporary directory. Most tests begin with an empty press, which
 * opens the entry before any editing.
 */
#include "workout/profile_name_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gameplay/play/player_records.h"
#include "platform/win_file.h"
#include "tests/support/temp_dir.h"
#include "workout/workout_profiles.h"

namespace {

class NameEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlayerRecords();
    ResetWorkoutProfiles();
    InitWorkoutDiary(&LiveWorkoutDiary);
    playerRecords[0].settings.style = kStyleSingle;
  }
  // The write fault is global, so it is cleared even when a test stops early and cannot affect the
  // next one.
  void TearDown() override { win::SetWriteFault(win::WriteFault::None); }
  int Press(EntryButtons in, int player = 0) { return StepProfileNameEntry(player, in); }
  // Types a name of A..Z letters from an empty entry; the cursor ends on its last letter.
  void Type(const char* name) {
    for (size_t i = 0; name[i] != '\0'; ++i) {
      if (i > 0) Press({.right = true});
      // A newly reached slot holds A, so the letter's distance from A is the number of ups: K
      // takes 10.
      for (int k = 0; k < name[i] - 'A'; ++k) Press({.up = true});
    }
  }
  std::string Name(int p = 0) const { return Profiles.entryName[p]; }
  testsupport::TempDir dir_;
};

TEST_F(NameEntryTest, NewProfileByLettersAndStart) {
  Profiles.actionState[0] = kActionStateNewName;
  Profiles.actionChoice[0] = kActionNew;
  EXPECT_EQ(Press({}), 0);
  EXPECT_EQ(Name(), "A");
  Type("KIM");
  EXPECT_EQ(Name(), "KIM");
  EXPECT_EQ(Press({.start = true}), 1);
  EXPECT_TRUE(dir_.Exists("profiles/KIM.pff"));
  // The finished entry has asked for a fresh start on the next call.
  EXPECT_EQ(Profiles.entry[0].startPending, 1);
}

TEST_F(NameEntryTest, CharactersWrapBothWays) {
  Press({});
  Press({.down = true});
  EXPECT_EQ(Name(), "9");
  Press({.up = true});
  EXPECT_EQ(Name(), "A");
}

TEST_F(NameEntryTest, EightCharactersCannotGrow) {
  Press({});
  // Seven presses reach the last slot, giving each new slot an A; the other five change nothing.
  for (int i = 0; i < 12; ++i) Press({.right = true});
  EXPECT_EQ(Profiles.entry[0].cursor, 7);
  EXPECT_EQ(Name(), "AAAAAAAA");
}

TEST_F(NameEntryTest, SelectDeletesOnlyAtTheEnd) {
  Press({});
  Press({.select = true});  // slot 0: nothing
  EXPECT_EQ(Name(), "A");
  Type("ABC");
  // The cursor is now on B with C still after it, so select must leave the name whole.
  Press({.left = true});
  Press({.select = true});  // not the last letter
  EXPECT_EQ(Name(), "ABC");
  Press({.right = true});
  Press({.select = true});
  EXPECT_EQ(Name(), "AB");
  EXPECT_EQ(Profiles.entry[0].cursor, 1);
  Press({.select = true});  // reaching slot 0 leaves the letter A there
  EXPECT_EQ(Name(), "A");
}

TEST_F(NameEntryTest, AnExistingNameShowsAlreadyExistsUntilStart) {
  // The file comes from the other player, which shows that the check covers names both players
  // share.
  ASSERT_EQ(CreateProfile(1, "B"), 1);
  Press({});
  Press({.up = true});
  EXPECT_EQ(Press({.start = true}), 0);
  EXPECT_EQ(Profiles.alreadyExists[0], 1);
  Press({.up = true});  // ignored while the box shows
  EXPECT_EQ(Name(), "B");
  // This Start only closes the box; it takes another one, after the name has changed to C, to
  // create a profile.
  Press({.start = true});
  EXPECT_EQ(Profiles.alreadyExists[0], 0);
  Press({.up = true});
  EXPECT_EQ(Press({.start = true}), 1);
  EXPECT_TRUE(dir_.Exists("profiles/C.pff"));
}

TEST_F(NameEntryTest, RenameStartsFromTheOldNameAndMovesTheFile) {
  ASSERT_EQ(CreateProfile(0, "OLD"), 1);
  std::strcpy(Profiles.entryName[0], "OLD");
  Profiles.actionState[0] = kActionStateRename;
  Profiles.actionChoice[0] = kActionRename;
  Press({});
  EXPECT_EQ(Name(), "OLD");
  EXPECT_EQ(Press({.start = true}), 0);  // the same name exists
  EXPECT_EQ(Profiles.alreadyExists[0], 1);
  Press({.start = true});
  // A rename opens with the cursor on slot 0, so up turns the O into P.
  Press({.up = true});  // "PLD"
  EXPECT_EQ(Press({.start = true}), 1);
  EXPECT_TRUE(dir_.Exists("profiles/PLD.pff"));
  EXPECT_FALSE(dir_.Exists("profiles/OLD.pff"));
}

TEST_F(NameEntryTest, AFailedRenameKeepsTheOldProfileAndName) {
  ASSERT_EQ(CreateProfile(0, "OLD"), 1);
  std::strcpy(Profiles.entryName[0], "OLD");
  Profiles.actionState[0] = kActionStateRename;
  Profiles.actionChoice[0] = kActionRename;
  Press({});
  Press({.up = true});
  // The fault is set just before Start, so the old file has been written normally and only the
  // rename fails.
  win::SetWriteFault(win::WriteFault::ReadOnly);
  // The result is 1 even on failure, because it says that the entry has ended, not that the file
  // was written.
  EXPECT_EQ(Press({.start = true}), 1);
  win::SetWriteFault(win::WriteFault::None);
  EXPECT_TRUE(dir_.Exists("profiles/OLD.pff"));
  EXPECT_FALSE(dir_.Exists("profiles/PLD.pff"));
  // The typed "PLD" has been replaced by the saved old name.
  EXPECT_EQ(Name(), "OLD");
}

TEST_F(NameEntryTest, DeleteBoxAsksFirstAndPicksTheNextProfile) {
  // Both players take part, each with a profile in use, so the deletion has to respect the other
  // player's choice.
  playerRecords[1].settings.style = kStyleSingle;
  ASSERT_EQ(CreateProfile(0, "AAA"), 1);
  ASSERT_EQ(CreateProfile(0, "BBB"), 1);
  std::strcpy(Profiles.nameInUse[0], "AAA");
  std::strcpy(Profiles.nameInUse[1], "BBB");
  // "No" first: Start closes without deleting.
  EXPECT_EQ(StepDeleteProfileConfirm(0, {.start = true}), 1);
  EXPECT_TRUE(dir_.Exists("profiles/AAA.pff"));
  EXPECT_EQ(StepDeleteProfileConfirm(0, {.left = true}), 0);
  EXPECT_EQ(Profiles.deleteYes[0], 1);
  EXPECT_EQ(StepDeleteProfileConfirm(0, {.right = true}), 0);
  EXPECT_EQ(Profiles.deleteYes[0], 0);
  // Each closing of the box puts the answer back to "No", so "Yes" has to be chosen again before
  // Start deletes.
  StepDeleteProfileConfirm(0, {.left = true});
  EXPECT_EQ(StepDeleteProfileConfirm(0, {.start = true}), 1);
  EXPECT_FALSE(dir_.Exists("profiles/AAA.pff"));
  // The only file left is player 2's: player 1 is left without a profile.
  EXPECT_STREQ(Profiles.nameInUse[0], "");
  EXPECT_STREQ(Profiles.entryName[0], "");
  EXPECT_EQ(Profiles.deleteYes[0], 0);
}

}  // namespace
