/*
 * Turns calorie totals into three activity measures and drives the dated graph of weight and
 * calories. AddSongToDiary resets the shared WorkoutGraph, files the song in the first diary entry
 * and derives the graph's ranges, so it runs before the graph is stepped. StepGraphInput then
 * gathers both pads and one key into a GraphInput, and StepGraph moves a zoom or scroll on by one
 * frame. CalorieScaleTop and InterpolateWeight work from their arguments alone.
 */
#include "workout/exercise_conversions.h"

#include <cstring>

#include "gameplay/play/player_records.h"
#include "pc_psx/pad_predicates.h"
#include "pc_psx/sound_effects.h"
#include "vrgl/input.h"
#include "workout/calorie_counter.h"
#include "workout/workout_profiles.h"

// Up adds 1 to the level, so the window goes 60, 30, 14, 7 days and wraps to 60 again; down runs
// the other way. kScrollFrames shares the index.
const int32_t kZoomDays[kZoomLevels] = {7, 60, 30, 14};
const int32_t kScrollFrames[kZoomLevels] = {7, 1, 3, 5};
WorkoutGraphState WorkoutGraph;

namespace {

constexpr uint32_t kMeasureK[3] = {15, 25, 13};
constexpr uint32_t kMeasureM[3] = {130, 120, 50};
constexpr uint32_t kConversionCap = 9999999;
constexpr int kSoundGraph = 794;
constexpr int kWeightKey = 61;  // F3

int32_t RoundDown50(int32_t v) {
  // Integer division truncates toward zero, so negatives are pushed away from zero first: -30
  // gives -(79 / 50 * 50) = -50.
  return v >= 0 ? v / 50 * 50 : -((-v + 49) / 50 * 50);
}

}  // namespace

uint32_t ExerciseConversion(uint32_t calories, uint32_t weightFactor, int kind) {
  if (kind < 0 || kind > 2) return 0;
  const uint64_t divisor = static_cast<uint64_t>(weightFactor) * kMeasureK[kind] / 256;
  if (divisor == 0) return 0;  // no weight: nothing to convert
  // Both divisions truncate, so their order affects the result: 100000 calories at factor 25600,
  // kind 0, give 600000 / 1500 = 400, then 400 * 130 / 60 = 866.
  const uint64_t v = 6ull * calories / divisor * kMeasureM[kind] / 60;
  return v > kConversionCap ? kConversionCap : static_cast<uint32_t>(v);
}

void ExerciseTotalsOf(uint32_t calories, uint32_t weightFactor, uint32_t out[3]) {
  // 1536 is 6 * 256. With the 256 on this side, a factor too small for ExerciseConversion can
  // still give a value here.
  const uint64_t a = static_cast<uint64_t>(calories) * 1536;
  for (int i = 0; i < 3; ++i) {
    const uint64_t divisor = static_cast<uint64_t>(weightFactor) * kMeasureK[i];
    const uint64_t v = divisor == 0 ? 0 : a / divisor * kMeasureM[i] / 60;
    out[i] = v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v);
  }
}

void ComputeExerciseConversions(int player, uint32_t out[3]) {
  const int32_t factor = GetWeightFactor(player);
  ExerciseTotalsOf(Profiles.buffer[player & 1].diary.players[0].calorieTotal,
                   factor > 0 ? static_cast<uint32_t>(factor) : 0, out);
}

bool IsGraphPlayerShown(int player) {
  return WorkoutGraph.mode == 1 || IsPlayerTakingPart(player);
}

void AddSongToDiary(int mode) {
  WorkoutGraphState& g = WorkoutGraph;
  // The reset also returns the zoom to level 0 and hides both weight lines. The mode has to be set
  // before the diary loop, because IsGraphPlayerShown reads it.
  g = WorkoutGraphState{};
  g.mode = static_cast<uint8_t>(mode);
  g.scroll = -1;
  DiaryEntry* entries = LiveWorkoutDiary.entries;
  if (mode == 0) {
    for (int p = 0; p < 2; ++p) {
      if (!IsPlayerTakingPart(p)) continue;
      const PlayerRecord& r = playerRecords[p];
      const uint32_t from = Profiles.consecutivePlay != 0
                                ? static_cast<uint32_t>(Profiles.calorieSnapshot[p])
                                : r.stageStartCalories;
      g.songCalories[p] = static_cast<int32_t>(r.displayedCalories - from);
      entries[0].calories[p] += g.songCalories[p];
      Profiles.calorieSnapshot[p] = static_cast<int32_t>(r.displayedCalories);
    }
  }
  g.newestDay = DayNumberOfDate(entries[0].date);
  g.calorieTop = 100000;
  g.calorieBottom = 0;
  // Starting both at 500 keeps 500 inside the scale, so weights of 600 to 700 give 450 to 750.
  g.weightTop = g.weightBottom = 500;
  int last = -1;
  for (int i = 0; i < kDiaryEntryCount && entries[i].date != 0; ++i) {
    ++g.entryCount;
    last = i;
    for (int p = 0; p < 2; ++p) {
      const int32_t w = entries[i].bodyWeight[p];
      // A weight of 0 is left out, or it would drag the bottom of the scale to 0.
      if (!IsGraphPlayerShown(p) || w == 0) continue;
      if (w > g.weightTop) g.weightTop = w;
      if (w < g.weightBottom) g.weightBottom = w;
    }
  }
  g.span = last >= 0 ? g.newestDay - DayNumberOfDate(entries[last].date) : 0;
  g.weightTop = RoundDown50(g.weightTop + 50);
  g.weightBottom = RoundDown50(g.weightBottom - 50);
  if (g.weightBottom < 0) g.weightBottom = 0;
  if (g.weightTop >= 10000) g.weightTop = 9990;
  if (g.weightBottom >= 10000) g.weightBottom = 9990;
  g.daysVisible = kZoomDays[g.zoomLevel];
  if (mode == 0) {
    for (int p = 0; p < 2; ++p)
      if (IsPlayerTakingPart(p)) SaveDiaryToProfile(p, Profiles.nameInUse[p]);
  }
}

void StepGraph(WorkoutGraphState& g, GraphInput in, bool allowed) {
  g.zoomLevel &= kZoomLevels - 1;
  if (allowed && g.animation == 0) {
    auto start = [&](uint8_t kind, int32_t direction) {
      g.animation = kind;
      g.direction = direction;
      g.animationFrame = 0;
      g.progress = 0;
    };
    // Later checks overwrite earlier ones: left wins over right, right over down, and down over
    // up.
    if (in.upPressed) {
      PlaySound(kSoundGraph);
      start(2, 1);
    }
    if (in.downPressed) {
      PlaySound(kSoundGraph);
      start(2, -1);
    }
    if (in.rightHeld && g.scroll >= 0) start(1, -1);
    if (in.leftHeld && g.span - g.daysVisible + 1 >= g.scroll) start(1, 1);
  }
  if (g.animation != 0) {
    const int32_t length = g.animation == 2 ? kZoomFrames : kScrollFrames[g.zoomLevel];
    // An animation started above already advances in this call, so a one-frame scroll begins and
    // ends at once.
    ++g.animationFrame;
    g.progress = g.animationFrame * 256 / length;
    if (g.animationFrame >= length) {
      // The level wraps both ways, so the day table is never read past its ends.
      if (g.animation == 2)
        g.zoomLevel = static_cast<uint8_t>((g.zoomLevel + g.direction + kZoomLevels) % kZoomLevels);
      else
        g.scroll += g.direction;
      g.animation = 0;
      g.animationFrame = 0;
      g.progress = 0;
    }
  }
  // This stands outside the `allowed` test, so the key works while zoom and scroll are blocked.
  if (in.weightKeyPressed) {
    for (int p = 0; p < 2; ++p) {
      if (!IsGraphPlayerShown(p)) continue;
      PlaySound(kSoundGraph);
      g.weightLine[p] ^= 1;
    }
  }
  const int32_t days = kZoomDays[g.zoomLevel];
  if (g.animation == 2) {
    const int target = (g.zoomLevel + g.direction + kZoomLevels) % kZoomLevels;
    // From 14 days to 7, frame 4 has progress 128 and shows 14 - 3 = 11 days.
    g.daysVisible = days + (kZoomDays[target] - days) * g.progress / 256;
  } else {
    g.daysVisible = days;
  }
}

void StepGraphInput(bool allowed) {
  GraphInput in{};
  for (int p = 0; p < 2; ++p) {
    in.upPressed |= IsPadUpTriggered(p);
    in.downPressed |= IsPadDownTriggered(p);
    in.rightHeld |= IsPadRightHeld(p);
    in.leftHeld |= IsPadLeftHeld(p);
  }
  in.weightKeyPressed = IsKeyTriggered(kWeightKey) != 0;
  StepGraph(WorkoutGraph, in, allowed);
}

int32_t CalorieScaleTop(int32_t top, int32_t bottom, uint32_t largest) {
  // Worked in 64 bits and capped, so a huge or damaged day cannot overflow the scale.
  int64_t t = top;
  const int64_t most = largest > static_cast<uint32_t>(kCalorieTopCap) ? kCalorieTopCap : largest;
  // The top grows in whole steps of 100000: from 100000, a largest value of 250000 adds 200000 and
  // gives 300000.
  if (most > bottom + 100000 && t < most) t += (most - t + 99999) / 100000 * 100000;
  if (t > 1000000) t += (2000000 - t % 2000000) % 2000000;
  return t > kCalorieTopCap ? kCalorieTopCap : static_cast<int32_t>(t);
}

int32_t InterpolateWeight(int player, int32_t day, const DiaryEntry& newer,
                          const DiaryEntry& older) {
  const int32_t newDay = DayNumberOfDate(newer.date);
  const int32_t oldDay = DayNumberOfDate(older.date);
  if (newDay == oldDay) return 0;
  const int32_t wn = newer.bodyWeight[player & 1];
  const int32_t wo = older.bodyWeight[player & 1];
  // Multiplying before dividing keeps the fraction of the span: 600 + 100 * 5 / 10 = 650. A day
  // outside the two entries is extrapolated.
  return wo + (wn - wo) * (day - oldDay) / (newDay - oldDay);
}
