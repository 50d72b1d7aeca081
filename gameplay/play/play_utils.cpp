/*
 * Works on shared globals: the session's scene, the player records and the chart lists, with
 * sound, music and profile data reached through playLinks. The presence flags need clearing before
 * they are set, because setting them can only raise them. InitWorkoutGoals fills the counters that
 * the two spending routines run down. The music restart keeps its progress in bgmRestart:
 * ResetBgmRestart rewinds it, repeated StepBgmRestart calls carry it forward, and its start step
 * asks ChartPositionToTime where the music begins.
 */
#include "gameplay/play/play_utils.h"

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/step_chart.h"
#include "pc_psx/geometry.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/songs/song_table.h"
#include "workout/exercise_conversions.h"

BgmRestartState bgmRestart;

namespace {

int16_t Scene() {
  return sessionGlobals.scene;
}

bool IsActiveStyle(uint8_t style) {
  return style != kStyleNone && style != kStyleDoubleSecond;
}

}  // namespace

int IsPracticeScene() {
  const int16_t s = Scene();
  // The range test relies on the numeric order of the scene ids, so an id placed between these two
  // becomes a practice scene as well.
  return (s >= kSceneEndless && s <= kSceneEditTestPlay) || s == kSceneChallenge ? 1 : 0;
}

int IsLessonTrainingEditScene() {
  const int16_t s = Scene();
  return s >= kSceneLesson && s <= kSceneEditTestPlay ? 1 : 0;
}

int IsPlaySceneFlagSet() {
  const MainState* ms = GetMainState();
  // Returns what UpdatePlaySceneFlag last stored, which may lag behind the scene, and 0 when there
  // is no main state.
  return ms != nullptr ? ms->playSceneByte : 0;
}

void UpdatePlaySceneFlag() {
  MainState* ms = GetMainState();
  if (ms == nullptr) return;
  ms->playSceneByte = (Scene() == kScenePlay || IsPracticeScene() != 0) ? 1 : 0;
}

int IsJudgingAllowed() {
  return Scene() == kSceneChallenge ? playLinks.IsChallengeTaskRunning() : 1;
}

// The first input switch carries double play, the second that someone plays.
void ClearPlayerPresenceFlags() {
  MainState* ms = GetMainState();
  if (ms == nullptr) return;
  ms->inputSwitches[0] = 0;
  ms->inputSwitches[1] = 0;
}

void ClearPlayFlagPair() {
  ClearPlayerPresenceFlags();
}

int ReturnTrue() {
  return 1;
}
int ReturnFalse() {
  return 0;
}

void SetPlayerPresenceFlags() {
  MainState* ms = GetMainState();
  if (ms == nullptr) return;
  const uint8_t s0 = playerRecords[0].settings.style, s1 = playerRecords[1].settings.style;
  if (IsActiveStyle(s0) || IsActiveStyle(s1)) {
    ms->inputSwitches[1] = 1;
    if (s0 == kStyleDouble || s1 == kStyleDouble) ms->inputSwitches[0] = 1;
  }
}

uint32_t GetDoublePadMask() {
  return 0xF0FF;
}

void ResetPlayersInactive() {
  SetGeomOffset(0, 0);
  for (PlayerRecord& p : playerRecords) p.markers[1] = 255;
}

// Walks to the last tempo point before x and interpolates between it and the next one. From
// position 0, time 0 to position 4096, time 150, x = 1024 gives 150 x 1024 / 4096 = 37.
int16_t ChartPositionToTime(int32_t x) {
  const ChartEntry* list = chartEntries[0];
  int32_t p = 0, before = 0;
  for (int32_t i = 0; i + 1 < kChartListSize && list[i].stepRow != kRowEnd;) {
    if (!(x > list[i + 1].position)) break;
    ++i;
    if (i == list[p].nextTempo) {
      before = p;
      p = i;
    }
  }
  // After the last tempo point there is no next one, so the slope of the segment before it is
  // carried on.
  int32_t a = p, b = list[p].nextTempo;
  if (b == 0) {
    a = before;
    b = p;
  }
  if (b < 0 || b >= kChartListSize) return list[p].time;
  const ChartEntry& A = list[a];
  const ChartEntry& B = list[b];
  const uint32_t dp = static_cast<uint32_t>(B.position) - static_cast<uint32_t>(A.position);
  // A segment of no length (two tempo points at one position) has no slope: its start time.
  if (dp == 0) return A.time;
  const uint32_t q = static_cast<uint32_t>(B.time - A.time) *
                     (static_cast<uint32_t>(x) - static_cast<uint32_t>(A.position)) / dp;
  return static_cast<int16_t>(static_cast<uint32_t>(A.time) + q);
}

int GetCurrentBpm() {
  const PlayerRecord& rec = playerRecords[0];
  if (rec.musicTime < 0) return 0;
  const ChartEntry* list = chartEntries[0];
  int32_t p = 0, before = 0;
  for (int32_t i = 1; i < kChartListSize; ++i) {
    if (i == list[p].nextTempo) {
      before = p;
      p = i;
    }
    if (list[i].stepRow == kRowEnd || !(rec.musicTime > list[i].time)) break;
  }
  int32_t a = p, b = list[p].nextTempo;
  if (b <= 0 || b >= kChartListSize) {
    // Past the last tempo point: the tempo of the last segment.
    a = before;
    b = p;
  }
  const ChartEntry& P = list[a];
  const ChartEntry& Q = list[b];
  // Whole seconds, at 75 time units each, with 1024 positions to a beat: 4096 positions in 150
  // units are 4 beats in 2 seconds, or 120. A segment under one second counts as one, which avoids
  // dividing by zero.
  int32_t s = (Q.time - P.time) / 75;
  if (s == 0) s = 1;
  const int64_t bpm = ((static_cast<int64_t>(Q.position) - P.position) * 60 / s) / 1024;
  return ClampValue(20, static_cast<int32_t>(bpm < 0 ? 0 : bpm > 300 ? 300 : bpm), 300);
}

void InitWorkoutGoals() {
  for (int p = 0; p < kPlayerCount; ++p) {
    PlayerRecord& r = playerRecords[p];
    r.calorieGoalLeft = r.calorieGoalStart = playLinks.GetCalorieGoal(p) * 1000;
    r.timeGoalLeft = r.timeGoalStart = playLinks.GetTimeGoal(p) * 1800;
  }
}

// The sound plays on the call that uses up the goal: 300 left less 500 is set to 0. Later calls
// return at once, as does a goal that started at 0.
void SpendCalorieGoal(int player, int32_t amount) {
  PlayerRecord& r = playerRecords[player & 1];
  if (r.calorieGoalLeft <= 0) return;
  r.calorieGoalLeft -= amount;
  if (r.calorieGoalLeft <= 0) {
    r.calorieGoalLeft = 0;
    playLinks.PlaySound(kSoundStart);
  }
}

void SpendTimeGoal(int player) {
  PlayerRecord& r = playerRecords[player & 1];
  if (r.timeGoalLeft <= 0) return;
  r.timeGoalLeft -= playLinks.LastFrameTicks();
  if (r.timeGoalLeft <= 0) {
    r.timeGoalLeft = 0;
    playLinks.PlaySound(kSoundStart);
  }
}

void ThinStepChart(int player, int level) {
  player &= 1;
  // Kept on purpose: player 1's chart choice decides for both players, so a user chart on
  // player 1's side leaves player 2's chart whole too.
  if (playerRecords[0].settings.chartChoice != -1) return;
  int32_t g = 0;
  if (level == 0)
    g = 2048;
  else if (level == 1)
    g = 1024;
  else
    return;
  // The position of the last kept step. At level 0 an entry at 10752 is off the 2048 grid but
  // beyond 8192 + 2048, so it moves to 10240; the next at 11264 is too close to that and goes.
  int64_t c = 8192;
  ChartEntry* list = chartEntries[player];
  for (int i = 0; i < kChartListSize && list[i].stepRow != kRowEnd; ++i) {
    ChartEntry& e = list[i];
    if (e.position % g == 0) {
      if (e.position > c) c = e.position;
    } else if (e.nextTempo == -1 && e.position > c + 2048) {
      c += 2048;
      e.position = static_cast<int32_t>(c);
      // The old time no longer fits the new position, so it is marked before the times are filled
      // in below.
      e.time = -1;
    } else {
      // The entry keeps its place in the list, so the nextTempo indices of the others stay valid.
      e.stepRow = kRowRemoved;
    }
  }
  FillNoteTimesFromTempo();
}

void AddWorkoutExerciseTotals(int player) {
  const int32_t weight = playLinks.GetWeightFactor(player);
  // A weight factor of 0 would divide by zero; such a profile adds nothing.
  if (weight <= 0) return;
  uint32_t totals[3];
  ExerciseTotalsOf(playerRecords[player & 1].displayedCalories, static_cast<uint32_t>(weight),
                   totals);
  playLinks.AddExerciseTotals(player, totals[0], totals[1], totals[2]);
}

int GetGradeClass(int grade, int player) {
  // Players count from 1 here; any other number leaves the grade passed in to decide.
  if (player == 1 || player == 2) grade = playerRecords[player - 1].grade;
  switch (grade) {
    case 1:
      return 0;
    case 2:
    case 3:
      return 1;
    case 4:
    case 5:
      return 2;
    case 6:
    case 7:
      return 3;
    default:
      return 4;
  }
}

int CountDecimalDigits(uint32_t value) {
  // Starting at 1 makes 0 a one-digit number; 1012 is divided three times and gives 4.
  int n = 1;
  while (value >= 10) {
    value /= 10;
    ++n;
  }
  return n;
}

int32_t ClampValue(int32_t low, int32_t value, int32_t high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

int ResetBgmRestart() {
  bgmRestart = BgmRestartState{BgmRestartStep::FadeOut, 0};
  return 0;
}

namespace {

void StepFadeOut() {
  playLinks.CdAudioFadeOut(2);
  bgmRestart.frames = 0;
  bgmRestart.step = BgmRestartStep::WaitSilence;
}

// The frames are counted, but only silence ends the wait.
void StepWaitSilence() {
  ++bgmRestart.frames;
  if (playLinks.CdAudioIsPlaying() == 0) bgmRestart.step = BgmRestartStep::Start;
}

void StepStart(int musicEntry) {
  const int32_t restart = playerRecords[0].restartPosition;
  // Starts 8192 positions, or 8 beats, ahead of the restart point, and never before 0: 20480 gives
  // 12288, 5000 gives 0.
  const int32_t from = restart - 8192 > 0 ? restart - 8192 : 0;
  // Times above 32767 come back negative from the 16-bit result; the cast restores them, so -25536
  // is 40000 again.
  const uint32_t start = restart == 0 ? 0u : static_cast<uint16_t>(ChartPositionToTime(from));
  const SongRecord* song = sessionGlobals.songRecord;
  if (playLinks.IsBaseGameSong(song))
    playLinks.CdAudioPlay(musicEntry, start);
  else
    PlayPackSongMainMusic(song, start);
  bgmRestart.frames = 0;
  bgmRestart.step = BgmRestartStep::WaitPosition;
}

void StepWaitPosition() {
  ++bgmRestart.frames;
  if (playLinks.CdAudioGetPosition() != 0) bgmRestart.step = BgmRestartStep::Playing;
}

}  // namespace

// Runs one step per call and returns the step reached afterwards, so the first call after a reset
// returns 1. Once it returns 4, further calls change nothing.
int StepBgmRestart(int musicEntry) {
  switch (bgmRestart.step) {
    case BgmRestartStep::FadeOut:
      StepFadeOut();
      break;
    case BgmRestartStep::WaitSilence:
      StepWaitSilence();
      break;
    case BgmRestartStep::Start:
      StepStart(musicEntry);
      break;
    case BgmRestartStep::WaitPosition:
      StepWaitPosition();
      break;
    case BgmRestartStep::Playing:
      break;
  }
  return static_cast<int>(bgmRestart.step);
}
