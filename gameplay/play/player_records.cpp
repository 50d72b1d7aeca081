/*
 * Holds the global session, player and chart records and puts them into known start states.
 * ResetPlayerRecords zeroes a player and then applies the two per-session resets, which can also
 * be called alone and leave the other fields as they are. The chart and step-row resets build the
 * smallest valid structures, so code that walks them finds an end marker.
 */
#include "gameplay/play/player_records.h"

#include <cstring>

PlayerRecord playerRecords[kPlayerCount];
ChartEntry chartEntries[kPlayerCount][kChartListSize];
StepRowTable stepRowTable;
SessionGlobals sessionGlobals;
PlayModeFlags playModeFlags;
uint8_t songSessionStatus[kSongSlotCount];

// Life, join state and the current stage's score and counts are left alone.
void ResetPlayerForSession(PlayerRecord& player) {
  player.dancer = 17;
  player.dancerVariant = 0;
  player.dancerStyleSlot = 17;
  player.takesPart = 0;
  player.dancerVisible = 0;
  player.fieldVisible = 0;
  StageSettings& s = player.settings;
  s.difficulty = kDifficultyBasic;
  s.arrowRemap = 1;
  s.style = kStyleNone;
  s.showChartName = 0;
  s.showUserChartName = 0;
  s.chartChoice = -1;
  // Appearance, LITTLE and the colouring bits back to the default colouring; the option
  // entry's other bits stay.
  s.modifiers = (s.modifiers & ~0x6Fu) | 0x10u;
  for (uint32_t& v : player.extraResults) v = 0;
}

void ResetPlayerSessionScores(PlayerRecord& player) {
  player.displayedScore = 0;
  player.stageStartScore = 0;
  player.displayedCalories = 0;
  player.stageStartCalories = 0;
  player.framesSinceJoin = 0;
  player.stagesPlayed = 0;
  for (int32_t& v : player.sessionCounts) v = 0;
  player.sessionMaxCombo = 0;
  player.sessionGradeSum = 0;
}

void RaiseStagesPlayedTotal() {
  // Testing before raising keeps the 8-bit counter from passing the limit or wrapping.
  if (playModeFlags.stagesPlayedTotal < kStagesPlayedLimit) ++playModeFlags.stagesPlayedTotal;
}

void ResetPlayerRecords() {
  for (PlayerRecord& p : playerRecords) {
    // Zeroing comes first, because the resets after it write non-zero values such as dancer 17 and
    // chartChoice -1.
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    ResetPlayerForSession(p);
    ResetPlayerSessionScores(p);
    p.life = 500;
    p.cutPosition = -1;
    for (int n = 0; n < kPanelCount; ++n) {
      // 0 is a valid music time, so an unpressed panel needs a value of its own.
      p.lastPressTime[n] = kNoTime;
      p.heldPressTime[n] = kNoTime;
    }
  }
}

void ResetChartLists() {
  // An empty list: the first entry and the end entry at position 0.
  for (auto& list : chartEntries) {
    // Filling the whole list with end codes makes a search for kRowEnd stop wherever it starts.
    for (ChartEntry& e : list) e = ChartEntry{0, kRowEnd, 0, -1, kUnjudged, kUnjudged, -1};
    list[0] = ChartEntry{0, kRowFirst, 1, 0, kUnjudged, kUnjudged, -1};
    list[1] = ChartEntry{0, kRowEnd, 0, 0, kUnjudged, kUnjudged, -1};
  }
}

void ResetStepRowTable() {
  std::memset(stepRowTable.rows, 0, sizeof stepRowTable.rows);
  // Rows 0 to 7 hold one panel each, and row 8, all 5, marks the end of the used rows.
  for (int n = 0; n < kPanelCount; ++n) stepRowTable.rows[n][n] = 1;
  std::memset(stepRowTable.rows[kPanelCount], 5, kPanelCount);
}

void ResetSessionGlobals() {
  SessionGlobals& g = sessionGlobals;
  // The atomic member makes the struct non-copyable, so the fields are set one by one.
  g.frameCounter.store(0, std::memory_order_relaxed);
  g.flowFrame = 0;
  g.screenFrame = 0;
  g.joinedMask = 0;
  g.frameInterval = 2;
  std::memset(g.screenBytes, 0, sizeof g.screenBytes);
  g.scene = 0;
  g.bgSet = 0;
  g.songRecord = nullptr;
  g.numStages = 3;
  g.bonusStages = 0;
  g.usedStages = 0;
  g.lostStages = 0;
  g.stageIndex = -1;
  g.nextStage = -1;
  g.gameOver = 0;
  g.practiceMarker = -1;
  g.playMode = 1;
  g.dancerStyleSlot = 0;
  g.course = 0;
  g.eventMode = 0;
  g.style = kStyleSingle;
  g.musicSelectByte = 0;
  g.songIndex = -1;
}

void ResetPlayModeFlags() {
  playModeFlags = PlayModeFlags{};
}

void ResetSongSessionStatus() {
  std::memset(songSessionStatus, 2, sizeof songSessionStatus);
}
