/*
 * Checks the play ring and its scrolling list through their public functions, with player 0 taking
 * part and one song set as the current one. Each test starts from cleared globals, and Play stands
 * in for a finished song by setting the calorie totals and appending.
 */
#include "workout/play_records.h"

#include <gtest/gtest.h>

#include "gameplay/play/player_records.h"
#include "runtime/songs/song_record.h"
#include "workout/workout_profiles.h"

namespace {

class PlayRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlayerRecords();
    ResetSessionGlobals();
    ResetWorkoutProfiles();
    ClearPlayRecords();
    playerRecords[0].settings.style = kStyleSingle;
    // A key wider than 8 bits shows that an entry keeps only the low byte, 0x34.
    song_.key = 0x1234;
    sessionGlobals.songRecord = &song_;
  }
  // The global points into the fixture, so it is cleared before song_ goes away.
  void TearDown() override { sessionGlobals.songRecord = nullptr; }
  void Play(uint32_t start, uint32_t end) {
    playerRecords[0].stageStartCalories = start;
    playerRecords[0].displayedCalories = end;
    AppendPlayRecord();
  }
  SongRecord song_{};
};

TEST_F(PlayRecordsTest, FirstAppendAfterAClearIsRowOne) {
  playerRecords[0].settings.difficulty = kDifficultyTrick;
  playerRecords[0].grade = 3;
  Play(100, 2100);
  EXPECT_EQ(PlayRecordRows(), 1);
  EXPECT_EQ(PlayRecords.lastIndex, 1);
  const PlayRecordEntry& e = PlayRecordRow(0);
  EXPECT_EQ(e.songKey, 0x34);
  EXPECT_EQ(e.calories[0], 2000);
  EXPECT_EQ(e.difficulty[0], kDifficultyTrick);
  EXPECT_EQ(e.grade[0], 3);
  // A player who sat out has no calories, difficulty or grade.
  EXPECT_EQ(e.calories[1], -1);
  EXPECT_EQ(e.difficulty[1], 0);
  EXPECT_EQ(e.grade[1], 0);
  EXPECT_EQ(PlayRecordNumber(0), 1);
}

TEST_F(PlayRecordsTest, RowsAreNewestFirstAndTheRingWraps) {
  // Plays 1 to 3 are overwritten by plays 1001 to 1003, so the oldest row left, 999, is play 4.
  for (uint32_t i = 0; i < 1003; ++i) Play(0, i + 1);
  EXPECT_EQ(PlayRecordRows(), 1000);
  EXPECT_EQ(PlayRecordRow(0).calories[0], 1003);
  EXPECT_EQ(PlayRecordNumber(0), 1003);
  EXPECT_EQ(PlayRecordRow(999).calories[0], 4);
  EXPECT_EQ(PlayRecordNumber(999), 4);
}

TEST_F(PlayRecordsTest, ConsecutivePlayStoresTheDifference) {
  Profiles.consecutivePlay = 1;
  // Fill the ring so that later appends land on used slots holding larger values.
  for (int i = 0; i < kPlayRecordCount; ++i) Play(0, 50000 + 50000 * static_cast<uint32_t>(i));
  // The last total of the loop was 50000 * 1000, so the difference from the snapshot is 300,
  // although the stage start is given as 0.
  Play(0, 50000 * 1000 + 300);
  EXPECT_EQ(PlayRecordRow(0).calories[0], 300);
  // A slot that held -1 for a player who sat out takes the new play's value too.
  playerRecords[1].settings.style = kStyleSingle;
  playerRecords[1].displayedCalories = 0;
  Play(0, 50000 * 1000 + 400);
  EXPECT_EQ(PlayRecordRow(0).calories[0], 100);
  EXPECT_EQ(PlayRecordRow(0).calories[1], 0);
}

TEST_F(PlayRecordsTest, UnshownRowsUntilTheNextSongBegins) {
  Play(0, 10);
  Play(0, 20);
  EXPECT_TRUE(IsPlayRecordUnshown(0));
  EXPECT_TRUE(IsPlayRecordUnshown(1));
  // Two plays are now shown; the third makes the difference 1, so only row 0 counts as unshown.
  MarkPlaysShown();
  EXPECT_FALSE(IsPlayRecordUnshown(0));
  Play(0, 30);
  EXPECT_TRUE(IsPlayRecordUnshown(0));
  EXPECT_FALSE(IsPlayRecordUnshown(1));
}

TEST_F(PlayRecordsTest, ListScrollsEightFramesOneRowAtATime) {
  for (int i = 0; i < 3; ++i) Play(0, 1);
  EXPECT_EQ(StepPlayRecordList(false, true), 0);  // three plays: no scroll down
  // A fourth row raises the limit for top from 0 to 1.
  Play(0, 1);
  const int32_t expected[8] = {-8, -18, -26, -36, -44, -54, -62, -72};
  // The button is held on the first call only: a scroll that has begun runs its eight frames by
  // itself, and top moves on the last one.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(StepPlayRecordList(false, k == 0), expected[k]) << k;
  EXPECT_EQ(PlayRecordList.top, 1);
  EXPECT_EQ(StepPlayRecordList(false, true), 0);  // top is at count - 3
  EXPECT_EQ(StepPlayRecordList(true, false), 8);
  for (int k = 1; k < 8; ++k) StepPlayRecordList(false, false);
  EXPECT_EQ(PlayRecordList.top, 0);
  EXPECT_EQ(StepPlayRecordList(true, false), 0);
}

}  // namespace
