/*
 * Runs step judging, scoring and life for two player records, one call of UpdatePlay per frame.
 * Each update turns the music clock into a tempo row and a chart position, gathers presses into a
 * ring of slots, judges or misses rows, then settles calories, grade and the smoothed score before
 * it returns the state of play. StartPlay must come first, as it rewinds the cursors and the
 * clock, and EndPlay stores the final score from which the next StartPlay continues. Both records
 * share playCoreState, so the tick clock, the sound throttle and the voice counter are common to
 * them.
 */
#include "gameplay/play/play_core.h"

#include <algorithm>
#include <cstdlib>

#include "gameplay/play/play_field.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/play_utils.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_score.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/pad_vibration.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/game_rand.h"
#include "runtime/screens/option_entry.h"

// Ticks from a row's time, both ends included. Each window contains the one before it, which is
// why JudgeLevel can take the first match as the best.
const int8_t JudgeEarly[4] = {-2, -6, -9, -12};
const int8_t JudgeLate[4] = {2, 5, 9, 14};
// Indexed like PlayerRecord::counts: four judgement levels, then misses. The largest weight is 4,
// hence the judgedRows * 4 divisor in ComputeGrade.
const int8_t GradeWeights[6] = {4, 3, 2, -2, -3, 0};

PlayCoreState playCoreState;

namespace {

constexpr int kLevelPerfect = 0;
constexpr int kLevelGreat = 1;
constexpr int kLevelGood = 2;
constexpr int kLevelAlmost = 3;
constexpr int kLevelNone = 4;
// Has the same value as kLevelNone without a clash: JudgeRows returns before counting when no row
// matched, so slot 4 is raised only by MissRows.
constexpr int kCountMiss = 4;

constexpr int32_t kComboLimit = 999999;
// A step's score: its judgement's points, and, while the player has not failed, the combo's
// bonus per step of the combo.
constexpr uint32_t kPerfectPoints = 777;
constexpr uint32_t kGreatPoints = 555;
constexpr uint64_t kComboBonusPerStep = 333;
// A combo breaks audibly when it was above this and above the other player's.
constexpr int32_t kAudibleComboBreak = 50;
constexpr int32_t kComboVoiceEvery = 100;
constexpr uint32_t kScoreLimit = 999999999;
constexpr uint32_t kCaloriesLimit = 9999999;
constexpr int16_t kJudgementFrames = 18;
// Equal to the widest early window, so no row further ahead could be judged yet.
constexpr int kLookAhead = 12;
// Equal to the widest late window: a row is given up only on tick 15, when no press can match it
// any more.
constexpr int kMissAfter = 14;
constexpr int kMissLifeWindow = 24;

constexpr int kCalorieCountingByte = 128;

constexpr int kVoices1[4] = {1307, 1308, 1309, 1310};
constexpr int kVoices2[7] = {1282, 1283, 1286, 1287, 1311, 1312, 1280};
constexpr int kVoices3[9] = {1285, 1313, 1314, 1315, 1316, 1317, 1318, 1319, 1320};
constexpr int kVoices4[24] = {1292, 1293, 1294, 1295, 1296, 1298, 1299, 1300,
                              1301, 1302, 1303, 1304, 1305, 1306, 1288, 1289,
                              1290, 1291, 1284, 1321, 1323, 1322, 1325, 1326};

// Rounds towards minus infinity, where plain division rounds towards zero. With -1 and 4096 it
// gives -1, not 0, so boundary crossings below zero are found as evenly as those above.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Records that fail this test still have their clock and cursors moved by UpdatePlay, but are
// neither judged nor counted in its result.
bool IsActive(const PlayerRecord& r) {
  return r.takesPart != 0 && r.settings.style != kStyleNone &&
         r.settings.style != kStyleDoubleSecond;
}

bool AnyStyle(uint8_t style) {
  return playerRecords[0].settings.style == style || playerRecords[1].settings.style == style;
}

int16_t Scene() {
  return sessionGlobals.scene;
}
bool IsPlayOrEndlessScene() {
  return Scene() == kScenePlay || Scene() == kSceneEndless;
}

// Note panels of a player's rows: four, or all eight in double and six-panel play.
int NotePanels(const PlayerRecord& r) {
  return (r.settings.style == kStyleDouble || r.settings.style == kStyleSixPanels) ? 8 : 4;
}

bool RowHasNote(int16_t stepRow) {
  if (stepRow < 0 || stepRow >= kStepRowCount) return false;
  for (int n = 0; n < kPanelCount; ++n)
    if (stepRowTable.rows[stepRow][n] == 1) return true;
  return false;
}

bool ValidIndex(int32_t i) {
  return i >= 0 && i < kChartListSize;
}

// Picks one time source per update: ticks before the music starts and in scenes that run without
// it, otherwise the audio position.
void AdvanceMusicClock(PlayerRecord& r, int32_t pos, int ticks) {
  const int16_t s = Scene();
  if (r.musicTime < 0) {
    r.musicTime += ticks;
    // Stops the lead-in at exactly 0, so -2 plus 3 ticks gives 0 and the audio position takes over
    // from there.
    if (r.musicTime > 0) r.musicTime = 0;
  } else if (s == kSceneStageEnd || s == kSceneEndlessLoad ||
             (s == kSceneTraining && playModeFlags.clockByTicks == 1)) {
    r.musicTime += ticks;
  } else if (playLinks.CdAudioIsRunning() != 0) {
    if (pos > r.musicTime) r.musicTime = pos;  // never backwards
  } else if (pos == 0 && r.musicTime > 1000 && sessionGlobals.screenFrame > 30) {
    // The audio has stopped and reads 0 well into the chart; ticks carry the time on so that the
    // end row can still be reached.
    r.musicTime += ticks;
  }
}

void AdvanceCursors(PlayerRecord& r, const ChartEntry* list) {
  for (int guard = 0; guard < kChartListSize; ++guard) {
    // A link that doesn't point forward ends the walk, so a loop in the chart can't trap it. A row
    // without a forward link of its own isn't entered either, which keeps tempoRow on a row with a
    // successor to interpolate towards.
    const int32_t n = list[r.tempoRow].nextTempo;
    if (!ValidIndex(n) || n <= r.tempoRow) break;
    if (list[n].nextTempo > 0 && list[n].time <= r.musicTime)
      r.tempoRow = n;
    else
      break;
  }
  // Passes over non-step rows that share their position with the next row. The end row is never
  // skipped, because other loops stop on it.
  while (r.firstUnjudgedRow + 1 < kChartListSize && list[r.firstUnjudgedRow].stepRow < 0 &&
         list[r.firstUnjudgedRow].stepRow != kRowEnd &&
         list[r.firstUnjudgedRow].position == list[r.firstUnjudgedRow + 1].position)
    ++r.firstUnjudgedRow;
}

void UpdateChartPosition(PlayerRecord& r, const ChartEntry* list) {
  // The position lies on the line between the tempo row and its successor. From position 4096 at
  // time 100 to 8192 at time 200, music time 150 gives 6144. Without a valid successor both points
  // are the same, and the equal times yield pPos instead of a division by zero.
  int64_t pPos = list[r.tempoRow].position, pTime = list[r.tempoRow].time;
  const int32_t qi = list[r.tempoRow].nextTempo;
  int64_t qPos = pPos, qTime = pTime;
  if (ValidIndex(qi)) {
    qPos = list[qi].position;
    qTime = list[qi].time;
  }
  // Moves the near point halfway towards the far one, which keeps it on the same line but for
  // rounding. A span of 0 to 262144 shrinks to 196608 to 262144 in two passes.
  while (qPos - pPos > 131071) {
    pPos = (pPos + qPos) / 2;
    pTime = (pTime + qTime) / 2;
  }
  // Far outside its two rows (times out of order, music long before the first) the line
  // through them leaves the chart: the position stays within the chart range.
  const int64_t at =
      qTime == pTime ? pPos : pPos + (qPos - pPos) * (r.musicTime - pTime) / (qTime - pTime);
  r.chartPosition =
      static_cast<int32_t>(std::clamp<int64_t>(at, -kChartPositionLimit, kChartPositionLimit));
  // The last value is kept so that PlayVoices and the ready sound can tell when a boundary was
  // crossed in this update.
  r.prevDisplayPosition = r.displayPosition;
  // Subtracts as unsigned because the difference of two extreme positions could overflow a signed
  // integer.
  r.displayPosition = static_cast<int32_t>(static_cast<uint32_t>(r.chartPosition) -
                                           static_cast<uint32_t>(r.startMarkerPosition));
  if (r.judgementTimer > 0) --r.judgementTimer;
}

// The computer's presses: the nearest unjudged step row, when it is within a tick.
void ComputerPresses(PlayerRecord& r, const ChartEntry* list, PressSlot& slot) {
  int32_t best = r.firstUnjudgedRow;
  int64_t bestError =
      static_cast<int64_t>(list[best].time - r.musicTime) * (list[best].time - r.musicTime);
  for (int32_t i = r.firstUnjudgedRow; i < kChartListSize && list[i].stepRow != kRowEnd; ++i) {
    const ChartEntry& e = list[i];
    if (e.stepRow < 0 || e.judged != kUnjudged) continue;
    const int64_t d = e.time - r.musicTime;
    if (d * d < bestError) {
      bestError = d * d;
      best = i;
    }
    // Relies on row times rising along the list.
    if (d > kLookAhead) break;
  }
  const ChartEntry& e = list[best];
  // bestError is a square, so 1 means one tick early or late. The random number from 0 to 63 must
  // exceed the combo: at combo 16, 47 of the 64 values allow a press, and from 63 on none does, so
  // the computer's combo ends in a miss.
  if (e.stepRow >= 0 && e.stepRow < kStepRowCount && bestError <= 1 && r.combo < (Rand() & 63)) {
    for (int n = 0; n < kPanelCount; ++n)
      if (stepRowTable.rows[e.stepRow][n] == 1) slot.panel[n] = 2;
  }
}

// Marks newly triggered panels with 2; UpdatePlay has set the rest to 1. In double, one record
// reads both pads, port 0 for panels 0 to 3 and port 1 for 4 to 7, whatever p is.
void HumanPresses(int p, const PlayerRecord& r, PressSlot& slot) {
  static constexpr int kDirs[4] = {kDirLeft, kDirDown, kDirUp, kDirRight};
  if (r.settings.style == kStyleDouble) {
    for (int n = 0; n < 4; ++n) {
      if (playLinks.PadTriggered(0, kDirs[n])) slot.panel[n] = 2;
      if (playLinks.PadTriggered(1, kDirs[n])) slot.panel[4 + n] = 2;
    }
  } else if (r.settings.style == kStyleSixPanels) {
    static constexpr int kSixDirs[6] = {kDirLeft,  kDirDown,      kDirUp,
                                        kDirRight, kDirUpperLeft, kDirUpperRight};
    // The two upper panels are 4 and 6, not 4 and 5, so NotePanels has to cover all eight for this
    // style.
    static constexpr int kSixPanels[6] = {0, 1, 2, 3, 4, 6};
    for (int n = 0; n < 6; ++n)
      if (playLinks.PadTriggered(p, kSixDirs[n])) slot.panel[kSixPanels[n]] = 2;
  } else {
    for (int n = 0; n < 4; ++n)
      if (playLinks.PadTriggered(p, kDirs[n])) slot.panel[n] = 2;
  }
}

// JudgeRows raises the combo first, so the bonus includes the current step: a PERFECT that makes
// the combo 10 adds 777 + 3330 = 4107, or just 777 once the player has failed.
void AddScore(PlayerRecord& r, int level) {
  if (playModeFlags.endless != 0) {
    // The play core's levels 0 PERFECT and 1 GREAT are the endless scorer's kinds.
    AddEndlessStepScore(level);
    return;
  }
  uint64_t score = r.score + (level == kLevelPerfect ? kPerfectPoints : kGreatPoints);
  if (r.failed == 0) score += kComboBonusPerStep * static_cast<uint32_t>(r.combo);
  r.score = static_cast<uint32_t>(score > kScoreLimit ? kScoreLimit : score);
}

// The start position is stored with the first miss of a streak, because UpdateLife eases the loss
// only near that point.
void ExtendMissStreak(PlayerRecord& r) {
  if (r.missStreak == 0) r.streakStartPosition = r.chartPosition;
  ++r.missStreak;
  if (r.missStreak > r.maxMissStreak) r.maxMissStreak = r.missStreak;
}

// Judges at most one row per call. A row qualifies when all its note panels are in pressedMask;
// extra panels don't matter. The best level wins, and between equals the earlier row, since the
// comparison is strict.
void JudgeRows(int p, PlayerRecord& r, ChartEntry* list) {
  const PlayerRecord& other = playerRecords[p ^ 1];
  if (r.pressedMask == 0) return;
  const int panels = NotePanels(r);
  int32_t winner = -1;
  int winnerLevel = kLevelNone;
  for (int32_t i = r.firstUnjudgedRow; i < kChartListSize && list[i].stepRow != kRowEnd; ++i) {
    const ChartEntry& e = list[i];
    if (e.time - kLookAhead > r.musicTime) break;
    if (e.stepRow < 0 || e.stepRow >= kStepRowCount || e.judged != kUnjudged) continue;
    bool all = true;
    for (int n = 0; n < panels; ++n)
      if (stepRowTable.rows[e.stepRow][n] == 1 && (r.pressedMask & (1u << n)) == 0) all = false;
    if (!all) continue;
    const int level = JudgeLevel(e.time, r.musicTime);
    if (level < winnerLevel) {
      winnerLevel = level;
      winner = i;
    }
  }
  if (winner < 0) return;
  ChartEntry& row = list[winner];
  // Keeps the time of the press rather than its level: UpdateLife works out the error from it, and
  // the row no longer counts as unjudged.
  row.judged = static_cast<int16_t>(r.musicTime);
  ++r.counts[winnerLevel];
  ++r.judgedRows;
  if (winnerLevel <= kLevelGood) r.stepCalorieArmed = 1;
  if (winnerLevel <= kLevelGreat) {
    for (int n = 0; n < kPanelCount; ++n)
      if (stepRowTable.rows[row.stepRow][n] == 1) r.heldPressTime[n] = kNoTime;
    // Must precede AddScore and UpdateLife, which both read the new combo.
    if (r.combo < kComboLimit) ++r.combo;
    // The hundred call is inside this test, so it sounds only for a new stage best: after a best
    // of 150, climbing back to 100 is silent.
    if (r.combo > r.stageMaxCombo) {
      r.stageMaxCombo = r.combo;
      r.maxCombo = r.combo;
      if ((!IsActive(other) || other.combo < r.combo) && r.combo > 0 &&
          r.combo % kComboVoiceEvery == 0)
        PlaySoundThrottled(kVoiceHundredCombo);
    }
    playLinks.PushStepFlagsHistory(p, winner, winnerLevel == kLevelPerfect ? 1 : 2);
    AddScore(r, winnerLevel);
    UpdateLife(row, p, r.lifeLevel);
    r.baseCaloriePending = 1;
  } else {
    // GOOD and ALMOST both end the combo. The sound is decided before the reset, while the old
    // length is still known.
    if (r.combo > other.combo && r.combo > kAudibleComboBreak) PlaySoundThrottled(kSoundComboBreak);
    r.combo = 0;
  }
  if (winnerLevel == kLevelAlmost) {
    ExtendMissStreak(r);
    UpdateLife(row, p, r.lifeLevel);
    if (IsPlayOrEndlessScene()) PlayPadVibration(p, 3, 1);
  } else {
    r.missStreak = 0;
  }
  r.judgementTimer = kJudgementFrames;
  // Levels show as 1 to 4, and MissRows uses 5. InitChartPlayState sets 0, which is no level.
  r.judgementShown = static_cast<int16_t>(winnerLevel + 1);
}

// Runs after JudgeRows, so a press in the same update gets its chance before the row is given up.
// Rows already judged or without notes are just stepped over.
void MissRows(int p, PlayerRecord& r, ChartEntry* list) {
  const PlayerRecord& other = playerRecords[p ^ 1];
  while (ValidIndex(r.firstUnjudgedRow) && list[r.firstUnjudgedRow].stepRow != kRowEnd &&
         r.musicTime > list[r.firstUnjudgedRow].time + kMissAfter) {
    ChartEntry& e = list[r.firstUnjudgedRow];
    if (e.judged == kUnjudged && RowHasNote(e.stepRow)) {
      r.judgementTimer = kJudgementFrames;
      r.judgementShown = 5;
      ++r.counts[kCountMiss];
      ++r.judgedRows;
      if (r.stageMaxCombo > other.stageMaxCombo && r.combo > kAudibleComboBreak)
        PlaySoundThrottled(kSoundComboBreak);
      r.combo = 0;
      // The endless total reads the combo at each step: a break needs no work of its own.
      ExtendMissStreak(r);
      // UpdateLife recognises a miss by this value, so it has to be stored before that call.
      e.judged = kNoTime;
      // A miss found long after its row (after a stall) costs no life.
      if (r.musicTime - e.time <= kMissLifeWindow) {
        UpdateLife(e, p, r.lifeLevel);
        if (IsPlayOrEndlessScene()) PlayPadVibration(p, 2, 1);
      }
    }
    ++r.firstUnjudgedRow;
  }
  // Lets go of rows once they are more than 2048 behind the chart position, but holds at the end
  // row.
  while (ValidIndex(r.firstVisibleRow + 1) && list[r.firstVisibleRow].stepRow != kRowEnd &&
         r.chartPosition > static_cast<int64_t>(list[r.firstVisibleRow].position) + 2048)
    ++r.firstVisibleRow;
}

// Step calories are added only while armed, and adding them disarms. JudgeRows arms with GOOD or
// better, so this has to run after judging.
void CountCalories(int p, PlayerRecord& r) {
  const int32_t c = playLinks.CountStepCalories(p);
  const bool workout = playModeFlags.workout != 0;
  if (workout && playLinks.SystemDataByte(kCalorieCountingByte) == 0) r.stepCalorieArmed = 1;
  if (c != 0 && r.stepCalorieArmed != 0) {
    r.calories += static_cast<uint32_t>(c);
    if (workout) {
      playLinks.AddWorkoutCalories(p, static_cast<uint32_t>(c));
      SpendCalorieGoal(p, c);
    }
    r.stepCalorieArmed = 0;
  }
  if (workout) SpendTimeGoal(p);
  // Only the main player's record adds play time; otherwise two players would count each frame
  // twice.
  if (p == playModeFlags.mainPlayer && playModeFlags.playTimeTotal < kPlayTimeLimit) {
    const MainState* ms = GetMainState();
    const uint16_t clock = ms != nullptr ? ms->frameClock : 0;
    // A base of 0 means there is no earlier reading, so the first call after ResetMusicClock only
    // stores the clock.
    if (playCoreState.playTimeBase != 0) {
      // The 16-bit difference survives a wrap of the clock: from 65530 to 5 it gives 11.
      const int16_t advance = static_cast<int16_t>(clock - playCoreState.playTimeBase);
      if (advance > 0) playModeFlags.playTimeTotal += static_cast<uint32_t>(advance);
    }
    playCoreState.playTimeBase = clock;
  }
  if (r.calories > kCaloriesLimit) r.calories = kCaloriesLimit;
  if (r.baseCaloriePending != 0) {
    r.baseCalories += static_cast<uint32_t>(playLinks.BaseStepCalories(p));
    r.baseCaloriePending = 0;
  }
}

void PlayVoices() {
  const PlayerRecord& r0 = playerRecords[0];
  const PlayerRecord& r1 = playerRecords[1];
  // The record with more life picks the sounds, and player index 1 wins a tie. A record that takes
  // no part gives way to the other.
  int v = r0.life > r1.life ? 0 : 1;
  if (r0.takesPart == 0)
    v = 1;
  else if (r1.takesPart == 0)
    v = 0;
  const PlayerRecord& r = playerRecords[v];
  const int64_t d = r.displayPosition, prev = r.prevDisplayPosition;
  const int64_t endPos = ValidIndex(r.endRow) ? chartEntries[v][r.endRow].position : 0;
  if (0 < d && d < endPos - 4096) {
    // Acts once when the position crosses into block 11, 15, 19 and so on. Blocks are 4096 long
    // and shifted by 400, so the first call comes at 45456.
    const int64_t m = FloorDiv(d - 400, 4096);
    if (m > 7 && m > FloorDiv(prev - 400, 4096) && m % 4 == 3) {
      PlayCoreState& s = playCoreState;
      s.voiceCounter += Rand() % 3 + 1;
      // Unsigned, so the remainders below stay valid table indexes whatever the counter's sign.
      const uint32_t k = static_cast<uint32_t>(s.voiceCounter);
      int id;
      if (r.life > 500) {
        if (r.settings.difficulty == kDifficultyBattle && (Rand() & 255) > 110)
          id = kVoices3[k % 9];
        else
          id = kVoices4[k % 24];
      } else if (r.life > 250) {
        id = kVoices2[k % 7];
      } else {
        id = kVoices1[k & 3];
      }
      PlaySoundThrottled(id);
    }
  }
  // Crowd sounds come at most once per 32768 positions. They share the throttle with the voice
  // above, so a voice just played in this update silences them.
  if (FloorDiv(d - 900, 32768) > FloorDiv(prev - 900, 32768)) {
    int id = 0;
    // The order matters: a combo above 12 earns applause even when life is below 100. From 200 to
    // 750 life without such a combo, nothing plays.
    if (r.life > 900)
      id = kSoundCheer;
    else if (r.life > 750 || r.combo > 12)
      id = kSoundApplause;
    else if (r.life < 100)
      id = kSoundBoo;
    else if (r.life < 200)
      id = kSoundMurmur;
    if (id != 0) PlaySoundThrottled(id);
  }
}

}  // namespace

void ResetPlayCore() {
  playCoreState = PlayCoreState{0, 0.0, 0, 0, 0, 0};
}

// With a row at 100 and now at 106, PERFECT ends at 102 and GREAT at 105, but GOOD lasts to 109,
// so the result is 2. Outside every window it is kLevelNone.
int JudgeLevel(int32_t rowTime, int32_t now) {
  for (int n = 0; n < 4; ++n)
    if (rowTime + JudgeEarly[n] <= now && now <= rowTime + JudgeLate[n]) return n;
  return kLevelNone;
}

// Makes the next MusicClockTicks call a first call again, so time spent before it isn't turned
// into ticks. The sound throttle and voice counter are left alone.
void ResetMusicClock() {
  playCoreState.clockStarted = 0;
  playCoreState.clockLastMs = 0;
  playCoreState.clockRemainderMs = 0.0;
  playCoreState.playTimeBase = 0;
}

// Converts elapsed milliseconds to ticks at 75 per second. Each call uses up the time since the
// last one, so UpdatePlay calls it once and gives both records the same ticks. The first call has
// no earlier time to compare with and returns 3.
int MusicClockTicks() {
  PlayCoreState& s = playCoreState;
  const uint32_t now = playLinks.SystemTimeMs();
  if (s.clockStarted == 0) {
    s.clockStarted = 1;
    s.clockLastMs = now;
    return 3;
  }
  // The unsigned difference stays right when the millisecond counter wraps.
  s.clockRemainderMs += static_cast<double>(now - s.clockLastMs);
  s.clockLastMs = now;
  // The part of a tick left over is carried on: 20 ms gives 1 tick and leaves 6.67 ms, and another
  // 20 ms then gives 2.
  const int ticks = static_cast<int>(s.clockRemainderMs * 0.075);
  s.clockRemainderMs -= ticks * 13.333333;
  return ticks;
}

// One 60-frame gap serves every id and both players. A sound that falls inside it is dropped, not
// queued.
void PlaySoundThrottled(int id) {
  const uint32_t frame = sessionGlobals.frameCounter.load(std::memory_order_relaxed);
  if (frame - playCoreState.throttleFrame < 60 || IsLessonTrainingEditScene() != 0) return;
  playCoreState.throttleFrame = frame;
  if (id != 0) playLinks.PlaySound(id);
}

// Returns 0 while no row is judged, even if a grade is preset; after that a preset grade overrides
// the counts.
int16_t ComputeGrade(const int32_t counts[6], int32_t judgedRows, int16_t presetGrade) {
  if (judgedRows == 0) return 0;
  if (presetGrade != 0) return presetGrade;
  int64_t score = 0;
  for (int n = 0; n < 6; ++n) score += static_cast<int64_t>(counts[n]) * GradeWeights[n];
  // For 100 rows with 80 PERFECT, 15 GREAT and 5 misses the score is 320 + 45 - 15 = 350, which is
  // 87 percent and grade 5.
  const int64_t percent = score * 100 / (static_cast<int64_t>(judgedRows) * 4);
  const bool othersZero = counts[2] == 0 && counts[3] == 0 && counts[4] == 0 && counts[5] == 0;
  if (othersZero && counts[1] == 0) return 1;
  // Just PERFECT and GREAT remain possible here: 80 and 20 of them give exactly 95 percent and
  // grade 2.
  if (othersZero) return percent >= 95 ? 2 : 3;
  if (percent >= 90) return 4;
  if (percent >= 82) return 5;
  if (percent >= 75) return 6;
  return 7;
}

// A higher result makes UpdateLife give less and take more. InitChartPlayState stores it once per
// chart.
uint8_t ComputeLifeLevel(int /*player*/) {
  const int g = playLinks.GetGameLevel();
  if (playModeFlags.endless != 0)
    return static_cast<uint8_t>(ClampValue(0, 10 + playLinks.EndlessSongCounter(), 30));
  if (Scene() == kSceneChallenge) return 0;
  if (sessionGlobals.playMode == 4) return static_cast<uint8_t>(g == 8 ? 51 : 2 * g + 5);
  const int s = sessionGlobals.stageIndex;
  // At game level 4 and stage index 2 this is 3 * 7 + 36 - 36 = 21.
  int v = (s + 1) * (g / 2 + 5) + 9 * g - 36;
  if (s == 0) v -= 10;
  if (v > 4 * g + 70) v = 4 * g + 70;
  v = ClampValue(0, v, 100);
  // Moves level 8 into the upper half of the range: 35 becomes 67.
  if (g == 8) v = v / 2 + 50;
  return static_cast<uint8_t>(v);
}

// Works out a gain or a loss from the row's press time, the combo and the miss streak, then
// weights it by music time. Callers must update row.judged, the combo and the streak first.
void UpdateLife(const ChartEntry& row, int player, int lifeLevel) {
  PlayerRecord& r = playerRecords[player & 1];
  const int32_t a = lifeLevel * 64 / 100;
  int32_t change = 0;
  int32_t lossBase = 60;
  bool gain = false;
  if (row.judged != kNoTime) {
    // Error in steps of two ticks, centred slightly late: one or two ticks late gives 0, two ticks
    // early gives 2.
    const int32_t m = std::abs(FloorDiv(row.judged - row.time - 1, 2));
    if (m < 9) {
      gain = true;
      // The limit keeps c * (c + 1) within 32 bits.
      const int32_t c = r.combo < 9999 ? r.combo : 9999;
      const int32_t s = r.stageMaxCombo < 9999 ? r.stageMaxCombo : 9999;
      // Equals the combo when that is the stage best, and less while an older best stands: a combo
      // of 10 gives 10 against a best of 10, but 2 against 50.
      int32_t u = c * (c + 1) / (s + 1);
      if (u > 20) u = (u - 20) / 10 + 20;
      if (u > 30) u = 30;
      // With m 0, u 10, life 500 and life level 0, t is 10, then 13 after the next line, and the
      // gain is 13. Lower life gains more, and a at its top of 64 cuts the gain to a third.
      int32_t t = ((20 - m) / 2) * (u * u + 400) / 500;
      t = t * 2000 / (r.life + 1000);
      int32_t g = 2 * t * (96 - a) / 192;
      if (r.failed != 0) g /= 2;
      // Raised to 2 before the zero cases below, so they still yield nothing. From zero life, a
      // combo of 3 is needed to recover.
      if (g < 2) g = 2;
      if (r.failed != 0 && playLinks.IsOverDuringSongOn() == 0) g = 0;
      if (r.life == 0 && r.combo < 3) g = 0;
      change = g;
    } else {
      lossBase = 4 * m;
    }
  }
  if (!gain) {
    const int32_t e = r.stageMaxCombo < 30 ? r.stageMaxCombo : 30;
    // For a first miss with a stage best of 30, life 500 and life level 0, h goes from 137 to 91,
    // and the loss is 3 * 91 / 3 = 91.
    int32_t h = (e * e + 700) * lossBase / 700;
    h = h * (r.life + 500) * 2 / 3000;
    h = (3 * a + 64) * h / 64;
    // Softens a streak: the first miss costs h and the eighth 3/10 of it. Where f falls back to 0
    // the loss is one and a half times h, as when the streak began more than 3072 positions ago.
    int32_t f = r.missStreak;
    if (f > 4 && f > 12 - r.stageMaxCombo) f = 0;
    if (static_cast<int64_t>(r.streakStartPosition) + 3072 < r.chartPosition)
      f = 0;
    else if (f > 8)
      f = 8;
    int32_t loss = 3 * h / (f + 2);
    // From above 125 life, one loss can't empty the gauge; at least 62 is left.
    if (loss > r.life && r.life > 125) loss = r.life - 62;
    change = -loss;
  }
  // The weight is full, 8192, at music time 6000 and falls to half at 0 and at 12000, where it
  // stays.
  const int64_t rr = (static_cast<int64_t>(r.musicTime) - 6000) * 64 / 6000;
  const int64_t w = 4096 + (4096 - rr * rr > 0 ? 4096 - rr * rr : 0);
  int64_t life = r.life + change * w / 8192;
  // Only a result below zero sets failed here; life at exactly 0 is caught by UpdatePlay on a
  // later pass. Regaining life doesn't clear the flag.
  if (life < 0) {
    life = 0;
    r.failed = 1;
  }
  if (life > 1000) life = 1000;
  r.life = static_cast<int16_t>(life);
}

// Rewinds what depends on the chart for both records. Life, score and counts are left to
// StartPlay. If the list has no end row, endRow and endPosition stay 0.
int InitChartPlayState() {
  NormalisePlayerOptions();
  for (int p = 0; p < kPlayerCount; ++p) {
    PlayerRecord& r = playerRecords[p];
    const ChartEntry* list = chartEntries[p];
    r.musicTime = r.chartPosition = r.displayPosition = r.prevDisplayPosition = r.endRow = 0;
    // A chart without markers has them at 0: none may stay from the previous chart.
    r.markerPosition5 = r.startMarkerPosition = r.markerPosition7 = 0;
    r.endPosition = 0;
    for (int i = 0; i < kChartListSize; ++i) {
      const ChartEntry& e = list[i];
      if (e.stepRow == kRowMarker5)
        r.markerPosition5 = e.position;
      else if (e.stepRow == kRowStartMarker)
        r.startMarkerPosition = e.position;
      else if (e.stepRow == kRowMarker7)
        r.markerPosition7 = e.position;
      else if (e.stepRow == kRowEnd) {
        r.endRow = i;
        r.endPosition = e.position;
        break;
      }
    }
    r.ringIndex = 0;
    // Presses left from the previous chart would otherwise be merged into the first ones of this
    // chart.
    for (PressSlot& s : r.pressRing) {
      s.time = kNoTime;
      for (uint8_t& b : s.panel) b = 1;
    }
    r.tempoRow = 0;
    for (int i = 0; i < kChartListSize; ++i) {
      if (list[i].nextTempo >= 0) {
        r.tempoRow = i;
        break;
      }
    }
    r.firstUnjudgedRow = 0;
    r.firstVisibleRow = 0;
    for (int n = 0; n < kPanelCount; ++n) r.lastPressTime[n] = r.heldPressTime[n] = kNoTime;
    r.judgementTimer = 0;
    r.judgementShown = 0;
    r.lifeLevel = ComputeLifeLevel(p);
  }
  return 0;
}

void StartPlay() {
  InitChartPlayState();
  if (IsPracticeScene() != 0)
    InitPlayFieldGraphics();
  else
    SetUpPlayScreen();
  for (PlayerRecord& r : playerRecords) {
    r.life = 500;
    // Carries on from the total that EndPlay left in displayedScore, so the score adds up from one
    // chart to the next.
    r.score = r.displayedScore;
    for (int32_t& c : r.counts) c = 0;
    r.judgedRows = r.maxCombo = 0;
    r.grade = r.presetGrade = 0;
    r.combo = r.missStreak = r.stageMaxCombo = r.maxMissStreak = 0;
    r.failed = 0;
    r.displayedLife = 1;
    r.lifeSpare0 = r.lifeVelocity = r.lifeSpare1 = 0;
    r.calories = r.displayedCalories;
    r.stepCalorieArmed = r.baseCaloriePending = 0;
    r.restartPosition = 0;
    // UpdatePlay heeds a cut position only above 0, so -1 means no cut.
    r.cutPosition = -1;
  }
  playLinks.ResetCalorieState();
  sessionGlobals.frameInterval = 2;
  // Done after the screen is set up, so that the time this took doesn't advance the chart.
  ResetMusicClock();
}

int UpdatePlay() {
  ClearPlayerPresenceFlags();
  SetPlayerPresenceFlags();
  int32_t pos = playLinks.CdAudioReadPosition();
  if (GetPlayVariantFlag() == 0 && pos > 0) --pos;
  const int ticks = MusicClockTicks();
  const bool judgingScene = IsPlaySceneFlagSet() != 0 || Scene() == kSceneNextEndless ||
                            Scene() == kSceneEndlessLoad || Scene() == kSceneAttractPlay;
  const bool doubles = AnyStyle(kStyleDouble);

  int active = 0, leadIn = 0, pastEnd = 0, cut = 0, failed = 0;
  for (int p = 0; p < kPlayerCount; ++p) {
    PlayerRecord& r = playerRecords[p];
    ChartEntry* list = chartEntries[p];
    // The cursors index the chart list directly from here on, so bad values are brought into range
    // first.
    if (!ValidIndex(r.tempoRow)) r.tempoRow = 0;
    if (!ValidIndex(r.firstUnjudgedRow)) r.firstUnjudgedRow = kChartListSize - 1;
    if (!ValidIndex(r.endRow)) r.endRow = 0;
    AdvanceMusicClock(r, pos, ticks);
    AdvanceCursors(r, list);
    UpdateChartPosition(r, list);

    // Keeps the row cursor moving with the music, without counting any misses.
    if (!IsActive(r)) {
      if (judgingScene) {
        while (ValidIndex(r.firstUnjudgedRow + 1) && list[r.firstUnjudgedRow].stepRow != kRowEnd &&
               r.musicTime > list[r.firstUnjudgedRow].time + kMissAfter)
          ++r.firstUnjudgedRow;
      }
      continue;
    }
    ++active;
    const bool inLeadIn = r.chartPosition <= r.startMarkerPosition;
    if (inLeadIn) ++leadIn;
    // Both time and position must be past the end, as tempo changes make them advance at different
    // rates.
    if (r.musicTime > list[r.endRow].time + kMissAfter && r.chartPosition >= r.endPosition)
      ++pastEnd;
    if (r.cutPosition > 0 && r.chartPosition >= r.cutPosition) ++cut;
    // The preset grade makes ComputeGrade return 8 as soon as a row has been judged, and it stays
    // until StartPlay clears it.
    if (r.life == 0) {
      r.failed = 1;
      r.presetGrade = 8;
      ++failed;
    }

    // One slot is filled per update, and the mask wraps the index over the ring's eight slots.
    PressSlot& slot = r.pressRing[r.ringIndex & 7];
    for (uint8_t& b : slot.panel) b = 1;
    if (r.joinState == 0)
      ComputerPresses(r, list, slot);
    else
      HumanPresses(p, r, slot);
    int pressed = 0;
    for (uint8_t b : slot.panel) pressed += b == 2 ? 1 : 0;
    if (pressed > 0 && leadIn == 0 && IsPlayOrEndlessScene()) {
      if (doubles) {
        for (int port = 0; port < 2; ++port)
          if ((GetMainState()->rawPads[port].held & GetDoublePadMask()) != 0)
            PlayPadVibration(port, 0, pressed);
      } else {
        PlayPadVibration(p, 0, pressed);
      }
    }

    slot.time = r.musicTime;
    r.pressedMask = 0;
    for (int n = 0; n < kPanelCount; ++n) {
      if (slot.panel[n] != 2) continue;
      r.pressedMask |= static_cast<uint16_t>(1u << n);
      r.lastPressTime[n] = static_cast<int16_t>(r.musicTime);
      if (r.musicTime > 0) r.heldPressTime[n] = static_cast<int16_t>(r.musicTime);
    }
    // Needs a fresh press: older ones only complete it and are never judged alone. Left one frame
    // and right the next thus satisfy a row with both. Adding 8 keeps the index from going
    // negative.
    if (r.pressedMask != 0) {
      // A jump's panels may come up to two frames apart.
      for (int back = 1; back <= 2; ++back) {
        const PressSlot& old = r.pressRing[(r.ringIndex + 8 - back) & 7];
        for (int n = 0; n < kPanelCount; ++n)
          if (old.panel[n] == 2) r.pressedMask |= static_cast<uint16_t>(1u << n);
      }
    }

    if (judgingScene && IsJudgingAllowed() != 0) {
      JudgeRows(p, r, list);
      MissRows(p, r, list);
    }
    if (IsPlaySceneFlagSet() != 0) CountCalories(p, r);

    r.grade = ComputeGrade(r.counts, r.judgedRows, r.presetGrade);
    r.ringIndex = (r.ringIndex + 1) & 7;
    // Closes half the gap to the true score each update. The added 1 rounds up, so that 4106
    // reaches 4107 instead of stopping short.
    r.displayedScore =
        static_cast<uint32_t>((static_cast<uint64_t>(r.score) + r.displayedScore + 1) / 2);
    r.displayedCalories =
        static_cast<uint32_t>((static_cast<uint64_t>(r.calories) + r.displayedCalories + 1) / 2);
  }

  const int16_t s = Scene();
  if ((sessionGlobals.course == 0 || sessionGlobals.stageIndex == 0) && s != kSceneAttractPlay &&
      IsLessonTrainingEditScene() == 0) {
    const PlayerRecord& m = playerRecords[playModeFlags.mainPlayer & 1];
    // Compares in blocks of 256, so the sound plays on the one update in which the position enters
    // block -14 from below.
    if ((m.prevDisplayPosition >> 8) < (-3584 >> 8) && (m.displayPosition >> 8) >= (-3584 >> 8))
      playLinks.PlaySound(kSoundReady);
  }
  if (s == kScenePlay) PlayVoices();
  if (!(s == kSceneEditTestPlay && playLinks.EditTestPlayDrawFlag() != 1))
    playLinks.DrawPlayScreen();

  // The order sets priority: one player in the lead-in is enough for kPlayLeadIn, while end, cut
  // and failure need every active player. If all have failed and are also past the end, the result
  // is kPlayEnded.
  if (active == 0) return kPlayEnded;
  if (leadIn > 0) return kPlayLeadIn;
  if (pastEnd == active) return kPlayEnded;
  if (cut == active) return kPlayCut;
  if (failed == active) return kPlayAllFailed;
  return kPlayRunning;
}

int EndPlay() {
  ClosePlayScreen();
  for (PlayerRecord& r : playerRecords) {
    // Skips the rest of the smoothing, so that StartPlay takes over the exact score.
    r.displayedScore = r.score;
    // A failed player may have regained life since, but finishes with none.
    if (r.failed != 0) r.life = 0;
    for (int n = 0; n < kPanelCount; ++n) r.lastPressTime[n] = r.heldPressTime[n] = kNoTime;
  }
  return 0;
}
