/*
 * Keeps the latest song results in one global ring and reads them back by row, row 0 being the
 * newest. AppendPlayRecord fills the slot after lastIndex and counts the play; the row functions
 * work out slots and play numbers from those two values. A second global holds the list's scroll,
 * which StepPlayRecordList advances by one call a frame.
 */
#include "workout/play_records.h"

#include <climits>
#include <cstring>

#include "gameplay/play/player_records.h"
#include "pc_psx/sound_effects.h"
#include "runtime/songs/song_record.h"
#include "workout/workout_profiles.h"

PlayRecordRing PlayRecords;
PlayRecordListView PlayRecordList;

namespace {
constexpr int kSoundScroll = 794;
}

void ClearPlayRecords() {
  std::memset(&PlayRecords, 0, sizeof PlayRecords);
  PlayRecordList = PlayRecordListView{};
}

void AppendPlayRecord() {
  PlayRecordRing& ring = PlayRecords;
  if (ring.playCount != INT32_MAX) ++ring.playCount;
  // The index moves before the write, so the first play after a clear lands in slot 1, and slot 0
  // is first used by the 1000th.
  ring.lastIndex = (ring.lastIndex + 1) % kPlayRecordCount;
  PlayRecordEntry& e = ring.entries[ring.lastIndex];
  const SongRecord* song = sessionGlobals.songRecord;
  e.songKey = static_cast<uint8_t>(song != nullptr ? song->key : 0);
  for (int p = 0; p < 2; ++p) {
    const PlayerRecord& r = playerRecords[p];
    if (!IsPlayerTakingPart(p)) {
      e.calories[p] = -1;
      e.difficulty[p] = 0;
      e.grade[p] = 0;
      continue;
    }
    // The slot is a new play: it takes this song's calories, whatever it held before.
    const uint32_t from = Profiles.consecutivePlay != 0
                              ? static_cast<uint32_t>(ring.calorieSnapshot[p])
                              : r.stageStartCalories;
    e.calories[p] = static_cast<int32_t>(r.displayedCalories - from);
    e.difficulty[p] = r.settings.difficulty;
    e.grade[p] = static_cast<uint8_t>(r.grade);
  }
  // Snapshots are taken for both players, even one who sat out, and only after the loop above has
  // used the old ones.
  for (int p = 0; p < 2; ++p)
    ring.calorieSnapshot[p] = static_cast<int32_t>(playerRecords[p].displayedCalories);
}

void MarkPlaysShown() {
  PlayRecords.shownCount = PlayRecords.playCount;
}

int32_t PlayRecordRows() {
  return PlayRecords.playCount < kPlayRecordCount ? PlayRecords.playCount : kPlayRecordCount;
}

const PlayRecordEntry& PlayRecordRow(int32_t row) {
  // The remainder can be negative, so the count is added back: lastIndex 2 and row 5 give -3, then
  // slot 997.
  const int32_t slot =
      ((PlayRecords.lastIndex - row) % kPlayRecordCount + kPlayRecordCount) % kPlayRecordCount;
  return PlayRecords.entries[slot];
}

int32_t PlayRecordNumber(int32_t row) {
  return PlayRecords.playCount - row;
}

bool IsPlayRecordUnshown(int32_t row) {
  return row < PlayRecords.playCount - PlayRecords.shownCount;
}

int32_t StepPlayRecordList(bool upHeld, bool downHeld) {
  PlayRecordListView& v = PlayRecordList;
  ++v.animationFrame;
  if (v.scroll == 0) {
    if (downHeld && v.top < PlayRecordRows() - 3) {
      v.scroll = 1;
      v.scrollFrame = 0;
      PlaySound(kSoundScroll);
    } else if (upHeld && v.top > 0) {
      v.scroll = 2;
      v.scrollFrame = 0;
      PlaySound(kSoundScroll);
    }
  }
  if (v.scroll == 0) return 0;
  // Clearing the low bit keeps the offset even: frame 0 gives 73 / 8 = 9, so 8, and frame 7 gives
  // 73, so 72.
  const int32_t offset = ((v.scrollFrame + 1) * kPlayRowPitch / kPlayScrollFrames) & ~1;
  const int32_t signedOffset = v.scroll == 1 ? -offset : offset;
  if (++v.scrollFrame >= kPlayScrollFrames) {
    v.top += v.scroll == 1 ? 1 : -1;
    v.scroll = 0;
    v.scrollFrame = 0;
  }
  return signedOffset;
}
