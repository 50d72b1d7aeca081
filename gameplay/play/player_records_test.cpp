/*
 * Checks the struct layouts and the values that the resets leave behind. The records are global
 * and there is no fixture, so a test first calls the reset it needs or writes the fields it later
 * reads.
 */
#include "gameplay/play/player_records.h"

#include <gtest/gtest.h>

#include <cstddef>

TEST(PlayerRecords, LayoutOfTheStoredBlocks) {
  EXPECT_EQ(sizeof(PlayerRecord), 4708u);
  EXPECT_EQ(offsetof(StageSettings, chartChoice), 6u);
  EXPECT_EQ(offsetof(StageSettings, modifiers), 8u);
  EXPECT_EQ(sizeof(ChartEntry), 16u);
}

TEST(PlayerRecords, SessionResetKeepsTheOptionEntrysModifierBits) {
  ResetPlayerRecords();
  PlayerRecord& p = playerRecords[0];
  // Starting from all ones shows which bits the reset clears and which it keeps.
  p.settings.modifiers = 0xFFFFFFFFu;
  p.settings.style = kStyleDouble;
  p.settings.chartChoice = 3;
  p.extraResults[1] = 9;
  ResetPlayerForSession(p);
  // Bits 0..3, 5 and 6 cleared, bit 4 set, the rest kept.
  EXPECT_EQ(p.settings.modifiers, 0xFFFFFF90u);
  EXPECT_EQ(p.settings.style, kStyleNone);
  EXPECT_EQ(p.settings.chartChoice, -1);
  EXPECT_EQ(p.settings.difficulty, kDifficultyBasic);
  EXPECT_EQ(p.settings.arrowRemap, 1);
  EXPECT_EQ(p.dancer, 17);
  EXPECT_EQ(p.dancerStyleSlot, 17);
  EXPECT_EQ(p.extraResults[1], 0u);
}

TEST(PlayerRecords, SessionScoreResetClearsTotals) {
  PlayerRecord& p = playerRecords[1];
  p.displayedScore = 5;
  // Index 6 is the last session count, so the check covers the whole array.
  p.sessionCounts[6] = 4;
  p.sessionGradeSum = 7;
  p.stagesPlayed = 2;
  ResetPlayerSessionScores(p);
  EXPECT_EQ(p.displayedScore, 0u);
  EXPECT_EQ(p.sessionCounts[6], 0);
  EXPECT_EQ(p.sessionGradeSum, 0);
  EXPECT_EQ(p.stagesPlayed, 0u);
}

TEST(PlayerRecords, StagesPlayedTotalStopsAt98) {
  ResetPlayModeFlags();
  // 120 calls go well past the limit, so the counter has to hold its value and not just arrive at
  // it.
  for (int i = 0; i < 120; ++i) RaiseStagesPlayedTotal();
  EXPECT_EQ(playModeFlags.stagesPlayedTotal, 98);
}

TEST(PlayerRecords, StepRowTableStartsWithTheSinglePanelRows) {
  ResetStepRowTable();
  for (int r = 0; r < 8; ++r)
    for (int n = 0; n < 8; ++n) EXPECT_EQ(stepRowTable.rows[r][n], r == n ? 1 : 0);
  for (int n = 0; n < 8; ++n) EXPECT_EQ(stepRowTable.rows[8][n], 5);
}

TEST(PlayerRecords, EmptyChartListsHoldOnlyTheFirstAndEndEntries) {
  ResetChartLists();
  for (const auto& list : chartEntries) {
    EXPECT_EQ(list[0].stepRow, kRowFirst);
    EXPECT_EQ(list[1].stepRow, kRowEnd);
    // A 0 link on the end entry stops walks along the tempo points.
    EXPECT_EQ(list[1].nextTempo, 0);
  }
}
