/*
 * Drives one play session as a table of states with enter, update and leave handlers, where each
 * update returns the number of the state to run next. A single song goes from round select through
 * stage intro, lead-in, play and stage end to the results; courses, endless runs and workout goals
 * loop from play through next song, next-song start and next stage instead. The handlers time
 * themselves by sessionGlobals.screenFrame, which is zeroed on entry and rewritten to jump ahead
 * or to hold. EnterGameSession has to run first, StepGameSession is then called until it returns
 * 1, and LeaveGameSession closes the state that is current.
 */
#include "gameplay/session/game_session.h"

#include <algorithm>
#include <cstring>

#include "gameplay/play/play_links.h"
#include "gameplay/play/play_utils.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_flow.h"
#include "gameplay/session/result_codes.h"
#include "gameplay/session/results_screen.h"
#include "gameplay/session/session_links.h"
#include "gameplay/session/stage_slots.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/texture_pages.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/screen_machine.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_record.h"
#include "vrgl/input.h"

// The entry points receive the context as an untyped pointer and cast it, so its size has to be
// checked against the work area here.
static_assert(sizeof(GameSessionContext) <= kScreenWorkBytes);

// Holds what must outlive a single state: the quit counters, the results flag and the ending's
// sub-step.
GameSessionState gameSession;

namespace {

using S = SessionState;
using Context = GameSessionContext;

constexpr int32_t N(S s) {
  return static_cast<int32_t>(s);
}

// Sounds and voices.
constexpr int kBattleVoiceClip = 19;
constexpr int kStageVoices[3] = {1032, 1037, 1038};

// Load jobs.
constexpr int kJobStage = 2;
constexpr int kJobSessionSet = 7;
constexpr int kJobMusicSelect = 9;
constexpr int kJobResults = 10;
// The voice jobs form runs of consecutive ids, and a remainder of flowFrame picks one. With
// flowFrame 20, 20 % 6 = 2 gives job 20 here; the three runs cover 18 to 23, 24 to 28 and 29 to 34
// without overlap.
constexpr int kJobGameOverVoice = 18;   // + flowFrame mod 6
constexpr int kJobLastStageVoice = 24;  // + flowFrame mod 5
constexpr int kJobStageVoice = 29;      // + flowFrame mod 6

constexpr int kQuitKey = 60;  // F2
// Shared by the lead-in and the next stage: a stage that does not become ready within this many
// frames goes to the stage end instead of waiting forever.
constexpr int kLeadInLimit = 900;
constexpr int kRollMusicTrack = 7;
constexpr int kPlayModeGrid = 5;

// Returned by reference so that a state can jump or hold its own timeline by assignment.
uint32_t& Frame() {
  return sessionGlobals.screenFrame;
}
// A signed copy for arithmetic. The intro computes 178 - f, which would wrap to a huge value in
// unsigned arithmetic once f passes 178.
int F() {
  return static_cast<int>(sessionGlobals.screenFrame);
}

void Begin(int16_t scene) {
  sessionGlobals.scene = scene;
  Frame() = 0;
}
// Restarts the timeline but leaves the scene number alone, unlike Begin.
void BeginState() {
  Frame() = 0;
}

// The second half of a double style is not counted as a player of its own, so sounds, totals and
// stage counts are not applied to it.
bool IsStyleActive(const PlayerRecord& r) {
  return r.settings.style != kStyleNone && r.settings.style != kStyleDoubleSecond;
}

// Can be negative: with 3 stages, 1 used and 3 lost the result is -1. Callers therefore compare
// with <= or clamp it.
int StagesLeft() {
  const SessionGlobals& s = sessionGlobals;
  return s.numStages + s.bonusStages - s.usedStages - s.lostStages;
}

int SongMusicEntry() {
  const SongRecord* song = sessionGlobals.songRecord;
  return song != nullptr ? song->musicEntry : 0;
}

// Records how far a song has got in this session: EnterGameSession fills the table with 2, the
// start of a stage writes 3 and leaving the play writes 4. A record that is not found, or lies
// beyond the table, is ignored.
void MarkSongStatus(uint8_t status) {
  const int slot = FindSongIndexByRecord(sessionGlobals.songRecord);
  if (slot >= 0 && slot < kSongSlotCount) songSessionStatus[slot] = status;
}

// Starts a load job, lets it pass its commit step and steps it to its end.
void RunJobToEnd(int id, int flags) {
  sessionLinks.StartLoadJob(id, flags);
  // Has to be set before the stepping, because the job is run to its end in one go and nothing
  // else could release it at the commit step.
  loadJobState.goAhead = 1;
  sessionLinks.RunLoadJobToEnd(kLoadJobStepLimit);
}

// Asks both sides whether or not they have joined, so anybody can skip the caution screen.
bool AnyPlayerButton(uint32_t mask, int (*test)(int, uint32_t)) {
  return test(0, mask) != 0 || test(1, mask) != 0;
}

// The music of the stage after this one, positioned ahead so it starts without a seek.
void PositionNextMusic() {
  // Endless mode is asked first and ignores the course fields. In a course of 4 stages, indexes 0
  // to 2 have a following song and index 3 has none, so nothing is positioned.
  const SongRecord* next = nullptr;
  if (playModeFlags.endless != 0) {
    next = GetNextEndlessSong();
  } else if (sessionGlobals.course != 0 && sessionGlobals.stageIndex + 1 < GetCourseStageCount()) {
    next = GetNextStageSong();
  }
  if (next != nullptr) sessionLinks.SeekSongMusic(next);
}

// Quit from the lead-in or the play: a game over, but none in workout mode.
int32_t Quit() {
  // The workout line must come last, since it takes back the game over set above. The stage end
  // then leads to the results instead of the game over path.
  sessionGlobals.gameOver = 1;
  if (playModeFlags.goalsPending != 0) sessionGlobals.course = 0;
  if (playModeFlags.workout != 0) sessionGlobals.gameOver = 0;
  return N(S::StageEnd);
}

// --- 0: intro, the caution screen
void EnterIntro(Context*, int32_t) {
  Begin(kSceneSessionIntro);
  RequestDisplayMode(2);
  vramUploadQueue.blankFrame = 0;
  gameSession.resultsFlag = 0;
  screenLinks.UploadCautionImages();
  sessionLinks.StartLoadJob(kJobSessionSet, kJobAsync);
  ClearInputLatches();
}
int32_t UpdateIntro(Context*) {
  const int f = F();
  // Brightness rises by 10 a frame and reaches the cap of 128 at frame 13. After frame 162 it
  // falls by 8: frame 163 gives 8 * 15 = 120 and frame 178 gives 0. The clamp absorbs the negative
  // values after that.
  const int b = f <= 162 ? 10 * f : 8 * (178 - f);
  screenLinks.DrawCautionScreen(std::clamp(b, 0, 128));
  // Start jumps to the last bright frame, so the fade-out still plays in full.
  if (f < 162 && AnyPlayerButton(kButtonStart, sessionLinks.ButtonPressed)) Frame() = 162;
  if (f <= 180) CheckPlayerQuit();
  if (f > 180) {
    // The job started on entry has been loading behind the caution screen. It may commit only now
    // that the picture is dark, and it must finish before round select begins.
    loadJobState.goAhead = 1;
    sessionLinks.RunLoadJobToEnd(kLoadJobStepLimit);
    return N(S::RoundSelect);
  }
  return N(S::Intro);
}
void LeaveIntro(Context*, int32_t) {
  if (playModeFlags.workout != 0) sessionGlobals.playMode = 1;
  if (GetPlayVariantFlag() != 0) {
    const int main = playModeFlags.mainPlayer & 1;
    // The low bit of the frame counter serves as a coin toss, which the main player overrides by
    // holding left or right. Both players then get the same variant; without the flag they get 0
    // and 1.
    uint8_t variant = static_cast<uint8_t>(sessionGlobals.frameCounter.load() & 1);
    if (sessionLinks.ButtonHeld(main, kButtonLeft) != 0) {
      variant = 0;
    } else if (sessionLinks.ButtonHeld(main, kButtonRight) != 0) {
      variant = 1;
    }
    playerRecords[0].dancerVariant = playerRecords[1].dancerVariant = variant;
  } else {
    playerRecords[0].dancerVariant = 0;
    playerRecords[1].dancerVariant = 1;
  }
}

// --- 1: round selection
void EnterRoundSelect(Context* c, int32_t) {
  BeginState();
  RequestDisplayMode(2);
  sessionLinks.RoundMachineInit(&c->round);
  SetRunFlag(1);
  ClearInputLatches();
}
int32_t UpdateRoundSelect(Context* c) {
  if (sessionLinks.RoundMachineStep(&c->round) != 0) return N(S::StageIntro);
  CheckPlayerQuit();
  return N(S::RoundSelect);
}
void LeaveRoundSelect(Context* c, int32_t) {
  SessionGlobals& s = sessionGlobals;
  sessionLinks.RoundMachineExit(&c->round);
  // One stage, or all that remain in a course; never more than are left.
  int cost = s.course != 0 ? StagesLeft() : 1;
  // The inner max keeps the upper bound from dropping below 0 when StagesLeft is negative, since
  // std::clamp requires low <= high.
  cost = std::clamp(cost, 0, std::max(StagesLeft(), 0));
  // Stages are charged before they are played. A course entered with 3 stages and 1 used costs 2,
  // so StagesLeft reads 0 from here on.
  s.usedStages = static_cast<uint8_t>(s.usedStages + cost);
  if (s.course == 0) return;
  // The course number is 1-based, with 0 meaning no course, while the slot filler takes a 0-based
  // index.
  FillCourseStageSlots(s.course - 1);
  for (int p = 0; p < kPlayerCount; ++p) {
    // Both players write the same shared song fields, so when both slots hold a song, player 1's
    // is the one that stays.
    const SongRecord* song = GetStageSlot(s.stageIndex, p, &playerRecords[p].settings);
    // A slot without a song keeps the chosen one: a stage never loads without a song.
    if (song != nullptr) {
      s.songRecord = song;
      s.songIndex = static_cast<int16_t>(GetSongKey(song));
    }
  }
}

// --- 3: stage intro
void EnterStageIntro(Context*, int32_t) {
  Begin(kSceneStageIntro);
}
int32_t UpdateStageIntro(Context*) {
  const int f = F();
  if (f == 1) sessionLinks.PlaySound(kSoundStageIntro);
  if (f >= 10) RequestDisplayMode(0);
  screenLinks.SetScreenBrightness(0);
  if (sessionGlobals.songRecord != nullptr && GetCurrentMusic() == SongMusicEntry()) {
    WaitFrames(120, 400);
  }
  return f >= 14 ? N(S::LeadIn) : N(S::StageIntro);
}
void LeaveStageIntro(Context*, int32_t) {
  // Participation is taken from the style only now, after round select can no longer change it.
  for (PlayerRecord& r : playerRecords) {
    r.dancerStyleSlot = sessionGlobals.dancerStyleSlot;
    const uint8_t active = IsStyleActive(r) ? 1 : 0;
    r.takesPart = r.dancerVisible = r.fieldVisible = active;
  }
  // Keeps a stage load the difficulty select started early.
  RunJobToEnd(kJobStage, kJobNoRestart | kJobAsync);
  // Cleared once per round. The next-song loop does not pass through here, so a game over raised
  // during a course or an endless run stays set.
  sessionGlobals.gameOver = 0;
}

// --- 2: lead-in
void EnterLeadIn(Context*, int32_t) {
  Begin(kSceneLeadIn);
  MarkSongStatus(3);
  for (int p = 0; p < kPlayerCount; ++p) {
    PlayerRecord& r = playerRecords[p];
    r.life = 500;
    r.stageStartScore = r.displayedScore;
    // Goals are copied only for players whose pending bit is set, and the bit is then cleared so
    // the remaining amounts are not refilled at the next lead-in. A calorie goal of 100 is stored
    // as 100000 and a time goal of 10 as 18000.
    const uint8_t bit = static_cast<uint8_t>(1 << p);
    if ((playModeFlags.goalsPending & bit) != 0) {
      r.calorieGoalLeft = r.calorieGoalStart = playLinks.GetCalorieGoal(p) * 1000;
      r.timeGoalLeft = r.timeGoalStart = playLinks.GetTimeGoal(p) * 1800;
      playModeFlags.goalsPending = static_cast<uint8_t>(playModeFlags.goalsPending & ~bit);
    } else {
      r.stageStartCalories = r.displayedCalories;
    }
    if (IsStyleActive(r)) ++r.stagesPlayed;
  }
  sessionLinks.StartPlay();
  sessionLinks.ResetBgmRestart();
  sessionLinks.PlaySound(kSoundLeadIn);
  SetRunFlag(1);
}
int32_t UpdateLeadIn(Context*) {
  const int f = F();
  // Stepped once per frame, since the restart moves on only through these calls. Play starts when
  // it reports 4 and UpdatePlay has stopped returning -1; either one alone is not enough.
  const int music = sessionLinks.StepBgmRestart(SongMusicEntry());
  if (f == 80) sessionLinks.PlaySound(kSoundGo);
  if (f < 80 && CdAudioIsRunning() != 0) PositionNextMusic();
  const int rc = sessionLinks.UpdatePlay();
  if (rc != -1 && music == 4) return N(S::Play);
  if (f > kLeadInLimit) return N(S::StageEnd);
  if (IsQuitHeld() != 0) return Quit();
  return N(S::LeadIn);
}

// --- 7: play
void EnterPlay(Context*, int32_t) {
  Begin(kScenePlay);
}
int32_t UpdatePlayState(Context*) {
  SessionGlobals& s = sessionGlobals;
  screenLinks.SetScreenBrightness(0);
  // Later course stages get their voice from the next stage state, so here it is limited to single
  // songs and the first stage.
  if (F() == 2 && (s.course == 0 || s.stageIndex == 0)) PlayStageVoice();
  const int rc = sessionLinks.UpdatePlay();
  // Tested before the result of the play, so a held quit wins even on the frame the song ends.
  if (IsQuitHeld() != 0) return Quit();
  // A failed play marks the game over but leaves at once only if IsOverDuringSongOn allows it.
  // Otherwise the song runs on and the flag is acted on when UpdatePlay returns 1 or 2, or further
  // down in endless mode.
  if (rc == -2 && playModeFlags.workout == 0) {
    s.gameOver = 1;
    if (playLinks.IsOverDuringSongOn() != 0) return N(S::StageEnd);
  }
  // The order of these tests decides the route: game over first, then players being out, then
  // goals, endless and course. In a course of 4, index 2 goes on to the next song and index 3 ends
  // the stage.
  if (rc == 1 || rc == 2) {
    if (s.gameOver != 0) return N(S::StageEnd);
    if (MarkPlayersOut() != 0) {
      s.course = 0;
      return N(S::StageEnd);
    }
    if (playModeFlags.goalsPending != 0) {
      s.course = 1;
      return N(S::NextSong);
    }
    if (playModeFlags.endless != 0) return N(S::NextSong);
    if (s.course != 0 && s.stageIndex + 1 < GetCourseStageCount()) return N(S::NextSong);
    return N(S::StageEnd);
  }
  if (playModeFlags.endless != 0 && s.gameOver != 0) return N(S::StageEnd);
  return N(S::Play);
}
void LeavePlay(Context*, int32_t) {
  MarkSongStatus(4);
  if (playModeFlags.workout == 0) return;
  for (int p = 0; p < kPlayerCount; ++p) {
    PlayerRecord& r = playerRecords[p];
    if (!IsStyleActive(r)) continue;
    // Only the calories of this stage count, so the total stored at the lead-in is subtracted.
    r.workoutAverage =
        sessionLinks.AddPlayAndGetAverage(p, r.displayedCalories - r.stageStartCalories);
    AddWorkoutExerciseTotals(p);
  }
}

// --- 4: next song (course stages, workout goals, endless stages)
void EnterNextSong(Context*, int32_t) {
  Begin(kSceneEndlessLoad);
  // Comes before the next song is chosen, while sessionGlobals still describes the stage just
  // finished.
  sessionLinks.AppendPlayRecord();
  if (playModeFlags.endless == 0) {
    ChooseNextStageSong();
    if (sessionGlobals.songRecord != nullptr) {
      sessionGlobals.songIndex = static_cast<int16_t>(GetSongKey(sessionGlobals.songRecord));
    }
  } else {
    sessionLinks.AdvanceEndlessStage();
  }
  sessionLinks.PlaySound(kSoundLeadIn);
}
int32_t UpdateNextSong(Context*) {
  const int f = F();
  // The play is updated up to frame 44. From frame 45 an endless run stops updating it and lets
  // the break, which can last any number of frames, hold the state.
  if (playModeFlags.endless != 0 && f >= 45) {
    // The rest break, when one is due, takes the screen until it is over.
    if (IsEndlessBreakStage() == 0) return N(S::NextSongStart);
    return sessionLinks.RunEndlessBreak() != 0 ? N(S::NextSongStart) : N(S::NextSong);
  }
  sessionLinks.UpdatePlay();
  return f >= 45 ? N(S::NextSongStart) : N(S::NextSong);
}
void LeaveNextSong(Context*, int32_t) {
  sessionLinks.PlaySound(kSoundGo);
}

// --- 5: next-song start
void EnterNextSongStart(Context*, int32_t) {
  Begin(kSceneStageIntro);
  sessionLinks.ResetBgmRestart();
}
int32_t UpdateNextSongStart(Context*) {
  const int f = F();
  screenLinks.SetScreenBrightness(255);
  // The last stage's load is finished and current: this one starts afresh.
  if (f == 2) RunJobToEnd(kJobStage, kJobAsync);
  if (f <= 2) return N(S::NextSongStart);
  const int music = sessionLinks.StepBgmRestart(SongMusicEntry());
  if (f >= 14 && music == 4) {
    PositionNextMusic();
    return N(S::NextStage);
  }
  return N(S::NextSongStart);
}

// --- 6: next stage
void EnterNextStage(Context*, int32_t) {
  Begin(kSceneNextEndless);
  for (PlayerRecord& r : playerRecords) {
    r.noteRowCount = 0;
    r.sessionCounts[6] = r.judgedRows;
  }
  // Raised before the chart state is set up, so that the setup sees the new stage number.
  ++sessionGlobals.stageIndex;
  RaiseStagesPlayedTotal();
  sessionLinks.InitChartPlayState();
}
int32_t UpdateNextStage(Context*) {
  const int f = F();
  if (f == 1) PlayStageVoice();
  WaitFrames(120, 400);
  // Any result but -1 counts as ready and starts the play.
  if (sessionLinks.UpdatePlay() != -1) return N(S::Play);
  return f <= kLeadInLimit ? N(S::NextStage) : N(S::StageEnd);
}
void LeaveNextStage(Context*, int32_t) {
  MarkSongStatus(3);
}

// --- 8: stage end
void EnterStageEnd(Context*, int32_t) {
  SessionGlobals& s = sessionGlobals;
  Begin(kSceneStageEnd);
  if (s.gameOver == 0) sessionLinks.PlaySound(kSoundLeadIn);
  // The sound plays once at most, even if both players finish with at least the 500 life they
  // started with.
  for (const PlayerRecord& r : playerRecords) {
    if (IsStyleActive(r) && r.life >= 500) {
      sessionLinks.PlaySound(kSoundGo);
      break;
    }
  }
  if (s.gameOver == 0) sessionLinks.RecordSongResult();
  // After a game over the lost stages are counted at the leave.
  const int limit = s.gameOver != 0 ? s.numStages : 0;
  s.nextStage = StagesLeft() <= limit ? -1 : static_cast<int16_t>(s.stageIndex + 1);
}
int32_t UpdateStageEnd(Context*) {
  SessionGlobals& s = sessionGlobals;
  const int f = F();
  if (s.gameOver != 0) {
    // The voice gets 35 frames to load before it is played at frame 65.
    if (f == 30)
      sessionLinks.StartLoadJob(kJobGameOverVoice + static_cast<int>(s.flowFrame % 6), 0);
    if (f == 65) sessionLinks.PlayVoiceClip();
  }
  sessionLinks.UpdatePlay();
  if (f < 180) return N(S::StageEnd);
  if (s.gameOver == 0) return N(S::Results);
  // After a game over the results are skipped, and remaining stages lead straight back to round
  // select.
  if (s.nextStage >= 0) {
    s.stageIndex = s.nextStage;
    return N(S::RoundSelect);
  }
  return ContinueAfterGameOver();
}
void LeaveStageEnd(Context*, int32_t) {
  SessionGlobals& s = sessionGlobals;
  sessionLinks.EndPlay();
  if (s.gameOver != 0) s.lostStages = static_cast<uint8_t>(s.lostStages + s.numStages);
  BuildResultCodes();
  for (PlayerRecord& r : playerRecords) {
    if (!IsStyleActive(r)) continue;
    // Adds the stage's first six judgement counts to the session totals; slot 6 holds the judged
    // rows.
    for (int k = 0; k < 6; ++k) r.sessionCounts[k] += r.counts[k];
    r.sessionCounts[6] += r.judgedRows;
    r.sessionGradeSum = static_cast<int16_t>(r.sessionGradeSum + r.grade);
    r.sessionMaxCombo = std::max(r.sessionMaxCombo, r.maxCombo);
  }
}

// --- 9: results
void EnterResults(Context*, int32_t) {
  SessionGlobals& s = sessionGlobals;
  Begin(kSceneResults);
  ReleaseVramArea(320, 0, 704, 512);
  // In a course the last stage is known by its index, because all its stages were charged at the
  // start. Single songs use the stages left, and a session with lost stages does not get the
  // last-stage voice.
  const bool last = s.course != 0 ? s.stageIndex + 1 == GetCourseStageCount()
                                  : StagesLeft() <= 0 && s.lostStages == 0;
  const int voice = last && s.eventMode == 0
                        ? kJobLastStageVoice + static_cast<int>(s.flowFrame % 5)
                        : kJobStageVoice + static_cast<int>(s.flowFrame % 6);
  sessionLinks.StartLoadJob(voice, 0);
  RunJobToEnd(kJobResults, 0);
  // The music select's pictures are read during the results but placed only when the music
  // select gives the go-ahead: the group wheel's take the VRAM the results are drawn from.
  if ((s.nextStage >= 0 && s.playMode != kPlayModeGrid) || s.eventMode != 0) {
    sessionLinks.StartLoadJob(kJobMusicSelect, kJobAsync);
  }
  gameSession.resultsFlag = 1;
  PrepareResultsScreen();
}
int32_t UpdateResults(Context*) {
  SessionGlobals& s = sessionGlobals;
  sessionLinks.RunLoadJobStep();
  int f = F();
  if (f == 1) RequestDisplayMode(2);
  if (f == 60) sessionLinks.PlayVoiceClip();
  if (f <= 600) {
    const bool hold = IsSelectTimerOff() != 0 || playModeFlags.workout != 0 || s.eventMode != 0;
    // Keeps the counter from passing 600 by itself when there is no time limit, so only the tests
    // below can move on by setting 601.
    if (hold && f >= 599) Frame() = 599;
    DrawStageResults();
  } else {
    screenLinks.SetScreenBrightness(0);
  }
  CheckPlayerQuit();
  // Read again because the hold above may have rewritten the counter.
  f = F();
  if (f <= 600) {
    if (playModeFlags.workout != 0) {
      // A workout moves on without a button once the results have settled; otherwise Start is
      // needed, and it is ignored until the sparkle timer has passed 12.
      if (ResultsSettled == 1) {
        Frame() = 601;
        RaiseStagesPlayedTotal();
      }
    } else if (ResultsSettled != 0 && ResultsSparkleTimer > 12 && IsAnyStartPressed() != 0) {
      Frame() = 601;
    }
  }
  // Frames 601 to 615 are drawn dark before the state is left.
  if (F() <= 615) return N(S::Results);
  gameSession.resultsFlag = 0;
  if (s.nextStage >= 0 && s.course == 0) {
    s.stageIndex = s.nextStage;
    return N(S::RoundSelect);
  }
  // Also reached when nothing was lost: a finished course, or a session with no stage left, takes
  // the same way out.
  return ContinueAfterGameOver();
}
void LeaveResults(Context*, int32_t) {
  CloseResultsScreen();
}

// --- 10: closing screen (and the endless results)
void EnterClosingScreen(Context*, int32_t) {
  Begin(kSceneClosingScreen);
  if (playModeFlags.endless != 0) StartEndlessResults();
}
void LeaveClosingScreen(Context*, int32_t) {
  if (playModeFlags.endless != 0) {
    ClearEndlessResultsState();
  } else {
    FreezeDisplay();
  }
}
int32_t UpdateClosingScreen(Context* c) {
  const int f = F();
  if (playModeFlags.endless != 0) {
    if (f <= 1800) {
      // Holds the endless results until they report that they are done. The jump to 1801 then
      // skips drawing, and the switch follows after frame 1815.
      if (f >= 1799) Frame() = 1799;
      DrawEndlessResults();
      if (IsEndlessResultsDone() != 0) Frame() = 1801;
    } else if (f > 1815) {
      // The endless run is over: the state starts again as the plain closing screen.
      LeaveClosingScreen(c, N(S::ClosingScreen));
      // The flag must change between the two calls. The leave needs it set to clear the endless
      // results, and the enter needs it clear, or it would start them again.
      playModeFlags.endless = 0;
      EnterClosingScreen(c, N(S::ClosingScreen));
    }
    return N(S::ClosingScreen);
  }
  RequestDisplayMode(0);
  if (f == 40 && sessionGlobals.eventMode == 0) sessionLinks.PlaySound(kSoundClosing);
  if (sessionGlobals.eventMode != 0) return f <= 10 ? N(S::ClosingScreen) : N(S::End);
  sessionLinks.DrawResultsHeaderBar();
  // IsAnyStartPressed returns 0 before frame 15, so that limit is the one that takes effect, not
  // the 3 here.
  if ((f > 3 && IsAnyStartPressed() != 0) || f > 120) return N(S::End);
  return N(S::ClosingScreen);
}

// --- 11: closing roll (or the ending overlay)
void EnterClosingRoll(Context* c, int32_t) {
  Begin(kSceneClosingRoll);
  gameSession.endingSubStep = 0;
  if (IsEndingFlagSet() != 0) {
    RequestModeEnding();
  } else {
    BuildRollSongList(&c->roll);
  }
}
int32_t UpdateClosingRoll(Context* c) {
  if (IsEndingFlagSet() != 0) {
    // The sub-step is set when RunSubMode reports more than 0, and the state ends on the following
    // update.
    if (gameSession.endingSubStep != 0) return N(S::End);
    if (RunSubMode() > 0) gameSession.endingSubStep = 1;
    return N(S::ClosingRoll);
  }
  const int f = F();
  if (f == 2) PlayMusicTrack(kRollMusicTrack);
  const bool ended = DrawSongTitleRoll(&c->roll) != 0;
  const bool start = IsAnyStartPressed() != 0;
  // The end of the roll, or a first Start, jumps to the closing stretch at 59940. A further Start
  // within it jumps to 59980. The limits stop a repeated report of the end from throwing the
  // counter back.
  if (f < 59940 && (ended || start)) {
    Frame() = 59940;
  } else if (f < 59980 && start) {
    Frame() = 59980;
  }
  if (F() >= 59998) RequestDisplayMode(0);
  return F() >= 60000 ? N(S::End) : N(S::ClosingRoll);
}
void LeaveClosingRoll(Context*, int32_t) {
  FreezeDisplay();
}

// --- 12, 13: game over
void EnterGameOver(Context*, int32_t) {
  Begin(kSceneGameOver);
}
int32_t UpdateGameOver(Context*) {
  if (F() == 1) RequestDisplayMode(2);
  screenLinks.DrawScreenFrameLayer();
  return N(S::GameOver2);
}
void EnterGameOver2(Context*, int32_t) {
  Begin(kSceneGameOver2);
  RequestDisplayMode(2);
}
int32_t UpdateGameOver2(Context*) {
  screenLinks.DrawScreenFrameLayer();
  // Lost stages or event mode lead to the plain closing screen; only a session without losses gets
  // the roll or ending.
  return sessionGlobals.lostStages != 0 || sessionGlobals.eventMode != 0 ? N(S::ClosingScreen)
                                                                         : N(S::ClosingRoll);
}

// --- 14: end
int32_t UpdateEnd(Context*) {
  return N(S::End);
}

constexpr auto E = EmptyStateHandler<Context>;

}  // namespace

// Handlers are found by position, so each row must follow the numbers of SessionState. These are
// not in playing order: the lead-in is 2 and the stage intro 3, although the intro runs first.
// Inserting a state means changing all three rows.
const GameSessionTable GameSessionStateTable = {
    {EnterIntro, EnterRoundSelect, EnterLeadIn, EnterStageIntro, EnterNextSong, EnterNextSongStart,
     EnterNextStage, EnterPlay, EnterStageEnd, EnterResults, EnterClosingScreen, EnterClosingRoll,
     EnterGameOver, EnterGameOver2, E},
    {UpdateIntro, UpdateRoundSelect, UpdateLeadIn, UpdateStageIntro, UpdateNextSong,
     UpdateNextSongStart, UpdateNextStage, UpdatePlayState, UpdateStageEnd, UpdateResults,
     UpdateClosingScreen, UpdateClosingRoll, UpdateGameOver, UpdateGameOver2, UpdateEnd},
    {LeaveIntro, LeaveRoundSelect, E, LeaveStageIntro, LeaveNextSong, E, LeaveNextStage, LeavePlay,
     LeaveStageEnd, LeaveResults, LeaveClosingScreen, LeaveClosingRoll, E, E, E},
};

void CheckPlayerQuit() {
  MainState* ms = GetMainState();
  for (int p = 0; p < kPlayerCount; ++p) {
    const PlayerRecord& r = playerRecords[p];
    if (r.joinState == 0 || r.framesSinceJoin < 16) continue;
    // A hold counts only after a fresh press has armed it, so a Select already down when this
    // check begins does not quit.
    if (sessionLinks.ButtonPressed(p, kButtonSelect) != 0) ms->selectArmed[p] = 1;
    if (sessionLinks.ButtonHeld(p, kButtonSelect) == 0) {
      ms->selectHoldCounters[p] = 0;
      continue;
    }
    if (ms->selectArmed[p] == 0) continue;
    // Stops at 255 so a long hold cannot wrap the counter to 0. The display freezes from the 16th
    // counted call.
    if (ms->selectHoldCounters[p] < 255) ++ms->selectHoldCounters[p];
    if (ms->selectHoldCounters[p] > 15) {
      FreezeDisplay();
      sessionLinks.PlaySound(kSoundLeave);
    }
  }
  if (gameSession.resultsFlag != 0 && sessionGlobals.eventMode != 0 && playModeFlags.workout == 0 &&
      IsKeyTriggered(kQuitKey) != 0) {
    FreezeDisplay();
    sessionLinks.PlaySound(kSoundLeave);
  }
}

int IsQuitHeld() {
  int held = 0;
  // Both players are visited even when the first has already held long enough, so that the other's
  // counter stays current. It takes 31 calls in a row to pass 30, and changing between Start and
  // Select without a gap does not reset the count.
  for (int p = 0; p < kPlayerCount; ++p) {
    int32_t& counter = gameSession.quitHeld[p];
    const bool down =
        playerRecords[p].joinState != 0 && (sessionLinks.ButtonHeld(p, kButtonStart) != 0 ||
                                            sessionLinks.ButtonHeld(p, kButtonSelect) != 0);
    counter = down ? counter + 1 : 0;
    if (counter > 30) held = 1;
  }
  return held;
}

int IsAnyStartPressed() {
  // Ignores the first 15 frames of a screen, so a press meant for the one before does not skip it.
  if (sessionGlobals.screenFrame < 15) return 0;
  // The closing screens take Start from either side; elsewhere a player must have joined more than
  // 20 frames ago.
  const bool anyPlayer =
      sessionGlobals.scene == kSceneClosingRoll || sessionGlobals.scene == kSceneClosingScreen;
  for (int p = 0; p < kPlayerCount; ++p) {
    const PlayerRecord& r = playerRecords[p];
    if (!anyPlayer && (r.joinState == 0 || r.framesSinceJoin <= 20)) continue;
    if (sessionLinks.ButtonPressed(p, kButtonStart) != 0) return 1;
  }
  return 0;
}

int ContinueAfterGameOver() {
  SessionGlobals& s = sessionGlobals;
  if (s.eventMode == 0) return N(S::GameOver);
  // In event mode a course ends the session too, unless workout goals are pending. Everything else
  // starts a new set of stages: counters and scores are zeroed and round select follows.
  if (s.course != 0 && playModeFlags.goalsPending == 0) return N(S::GameOver);
  s.stageIndex = 0;
  s.nextStage = 0;
  s.numStages = static_cast<uint8_t>(GetStageOption(0));
  s.lostStages = 0;
  s.usedStages = 0;
  if (playModeFlags.goalsPending != 0) s.course = 0;
  for (PlayerRecord& r : playerRecords) {
    r.stagesPlayed = 0;
    std::memset(r.sessionCounts, 0, sizeof r.sessionCounts);
    r.sessionMaxCombo = 0;
    r.sessionGradeSum = 0;
    r.displayedScore = r.stageStartScore = r.score = 0;
  }
  s.eventMode = 2;
  return N(S::RoundSelect);
}

void PlayStageVoice() {
  if (playerRecords[playModeFlags.mainPlayer & 1].settings.difficulty == kDifficultyBattle) {
    sessionLinks.RequestVoice(kBattleVoiceClip);
    return;
  }
  sessionLinks.PlaySound(kStageVoices[sessionGlobals.flowFrame % 3]);
}

void EnterGameSession(void* context) {
  auto* c = static_cast<Context*>(context);
  SessionGlobals& s = sessionGlobals;
  gameSession = GameSessionState{};
  s.joinedMask = 0;
  ClearStageSlots();
  SetActiveSongWork(0);
  // Fills by byte, so each byte of the table becomes 2.
  std::memset(songSessionStatus, 2, sizeof songSessionStatus);
  s.scene = kSceneSessionEntered;
  for (PlayerRecord& r : playerRecords) {
    ResetPlayerForSession(r);
    ResetPlayerSessionScores(r);
  }
  s.practiceMarker = -1;
  s.songIndex = -1;
  s.stageIndex = 0;
  s.nextStage = 0;
  s.course = 0;
  s.style = kStyleSingle;
  s.numStages = static_cast<uint8_t>(GetStageOption(0));
  s.bonusStages = s.usedStages = s.lostStages = 0;
  s.playMode = 0;
  if (playModeFlags.endless != 0) {
    // Applied after the defaults above, which would otherwise overwrite these settings. Endless
    // play then skips the intro and round select.
    ApplyEndlessSettings();
    c->state = N(S::StageIntro);
  } else {
    sessionLinks.PlaySound(kSoundSessionStart);
    c->state = N(S::Intro);
  }
  // The first state is assigned directly rather than reached by a transition, so its enter handler
  // is called by hand.
  GameSessionStateTable.enter[c->state](c, c->state);
}

int StepGameSession(void* context) {
  auto* c = static_cast<Context*>(context);
  // A frozen main state overrides whatever state was running, and the function then reports the
  // end.
  if (GetMainState()->frozen != 0) c->state = N(S::End);
  for (int p = 0; p < kPlayerCount; ++p) {
    PlayerRecord& r = playerRecords[p];
    // A joinState of 1 marks a new player and is resolved before the state runs. If both join on
    // the same frame, player 0 becomes 2 as a single player; player 1 then finds that 2, becomes 3
    // and turns both to versus.
    if (r.joinState != 1) continue;
    sessionGlobals.joinedMask = static_cast<uint8_t>(sessionGlobals.joinedMask | (1 << p));
    PlayerRecord& other = playerRecords[p ^ 1];
    if (other.joinState >= 2 && other.joinState <= 4) {
      r.joinState = 3;
      r.settings.style = other.settings.style = kStyleVersus;
    } else {
      r.joinState = 2;
      r.settings.style = kStyleSingle;
      playModeFlags.mainPlayer = static_cast<uint8_t>(p);
    }
  }
  StepStateTable(GameSessionStateTable, c, c->state);
  return c->state == N(S::End) ? 1 : 0;
}

void LeaveGameSession(void* context) {
  auto* c = static_cast<Context*>(context);
  // Runs the leave handler of the state that is still current, before the fields it may read are
  // reset below. The range check protects the table lookup.
  if (c->state >= 0 && c->state < kSessionStateCount)
    GameSessionStateTable.exit[c->state](c, c->state);
  SessionGlobals& s = sessionGlobals;
  s.joinedMask = 0;
  for (PlayerRecord& r : playerRecords) {
    r.joinState = 0;
    r.framesSinceJoin = 0;
    ResetPlayerForSession(r);
  }
  s.songRecord = GetFirstSong();
  s.stageIndex = -1;
  s.songIndex = -1;
  s.practiceMarker = -1;
  s.course = 0;
  playModeFlags.endless = 0;
  s.gameOver = 0;
  gameSession.resultsFlag = 0;
}

void ResetGameSession() {
  gameSession = GameSessionState{};
}
