/*
 * Keeps the table of songs and per-player settings from which a nonstop course is played.
 * FillCourseStageSlots works out each player's settings stage by stage through sessionLinks and
 * stores them with SetStageSlot; GetStageSlot copies them out again, and GetNextStageSong looks
 * one stage past sessionGlobals.stageIndex. A slot has one song for both players, so storing it
 * for one changes it for the other. Songs are held by pointer and must outlive their slots.
 */
#include "gameplay/session/stage_slots.h"

#include <cstring>

#include "gameplay/session/session_links.h"
#include "runtime/saves/system_data.h"

StageSlot StageSlots[kStageSlotCount];

namespace {

bool InSlots(int stage, int player) {
  return stage >= 0 && stage < kStageSlotCount && player >= 0 && player < kPlayerCount;
}

// The emptied-slot defaults; the spare byte and the modifier bits other than 0..3 and 5 keep
// what the slot held.
void WriteDefaults(StageSettings& s) {
  s.difficulty = kDifficultyBasic;
  s.arrowRemap = 1;
  s.style = kStyleNone;
  s.showChartName = 0;
  s.showUserChartName = 0;
  s.chartChoice = -1;
  // Clears bits 0..3 and 5, then sets bit 4: 0x6F becomes 0x40, then 0x50.
  s.modifiers = (s.modifiers & ~0x2Fu) | 0x10u;
}

}  // namespace

int SetStageSlot(int stage, int player, const StageSettings* settings, const SongRecord* song) {
  if (!InSlots(stage, player)) return 0;
  StageSlot& slot = StageSlots[stage];
  if (settings != nullptr) {
    std::memcpy(&slot.players[player], settings, sizeof(StageSettings));
    if (song != nullptr) slot.song = song;
  } else {
    WriteDefaults(slot.players[player]);
    slot.song = song;
  }
  return 0;
}

const SongRecord* GetStageSlot(int stage, int player, StageSettings* out) {
  if (!InSlots(stage, player)) return nullptr;
  const StageSlot& slot = StageSlots[stage];
  if (out != nullptr) std::memcpy(out, &slot.players[player], sizeof(StageSettings));
  return slot.song;
}

const SongRecord* GetNextStageSong() {
  const int stage = sessionGlobals.stageIndex;
  // A stage index of -1 passes and yields slot 0; anything lower, or the last slot, has no next
  // song.
  if (stage >= kStageSlotCount - 1 || stage + 1 < 0) return nullptr;
  return StageSlots[stage + 1].song;
}

int ClearStageSlots() {
  for (int s = 0; s < kStageSlotCount; ++s) {
    for (int p = 0; p < kPlayerCount; ++p) SetStageSlot(s, p, nullptr, nullptr);
  }
  return 0;
}

// Slots past the course's length are not touched, so a caller that needs them empty runs
// ClearStageSlots first.
int FillCourseStageSlots(int order) {
  const int n = GetCourseStageCount();
  for (int p = 0; p < kPlayerCount; ++p) {
    // Fields an entry does not set carry over from one stage to the next.
    StageSettings w = playerRecords[p].settings;
    // The second bound keeps the loop inside the table, since the count is a masked byte and could
    // reach 255.
    for (int s = 0; s < n && s < kStageSlotCount; ++s) {
      // Must come before SetStageSlot, which copies `w` as it stands.
      sessionLinks.ApplyCourseStage(0, order, s, p, &w);
      SetStageSlot(s, p, &w, sessionLinks.GetOrderEntrySong(s, order));
    }
  }
  return order;
}

int GetCourseStageCount() {
  return GetNonstopStageCount() & 0xFF;
}

int IsGreaterThanTwo(int value) {
  return value >= 3 ? 1 : 0;
}

void ResetStageSlots() {
  // Differs from ClearStageSlots: chartChoice becomes 0 rather than -1, and the spare byte and all
  // modifier bits are lost.
  std::memset(StageSlots, 0, sizeof StageSlots);
}
