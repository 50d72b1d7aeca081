// Stage slots: a nonstop course is laid out before its first stage, one slot per stage with
// the stage's song and both players' stage settings. The session copies a slot's settings into
// the player records at each stage and reads the next slot's song to prepare its music; the
// results list the course's songs from the slots.
#pragma once

#include <cstdint>

#include "gameplay/play/player_records.h"

struct SongRecord;

constexpr int kStageSlotCount = 5;

struct StageSlot {
  const SongRecord* song;  // null when empty
  StageSettings players[kPlayerCount];
};

extern StageSlot StageSlots[kStageSlotCount];

// With settings: copies them into the slot's player part and stores the song only when one is
// given. Without settings: the player part takes the emptied-slot defaults and the song
// argument is stored, null included. Returns 0; a stage or player outside the slots does
// nothing.
int SetStageSlot(int stage, int player, const StageSettings* settings, const SongRecord* song);
// The slot's song (null for a stage outside the slots); copies the player's settings to `out`
// when given.
const SongRecord* GetStageSlot(int stage, int player, StageSettings* out);
// The song of the slot after `stageIndex`; null from stage 4 on.
const SongRecord* GetNextStageSong();
// Every slot emptied, player 1 then player 2 of each stage. Returns 0.
int ClearStageSlots();
// Lays nonstop course `order` out over the first GetCourseStageCount slots; returns `order`.
int FillCourseStageSlots(int order);
// The stages of a nonstop course: 2..5.
int GetCourseStageCount();
int IsGreaterThanTwo(int value);

// Every slot zeroed (tests and start-up).
void ResetStageSlots();
