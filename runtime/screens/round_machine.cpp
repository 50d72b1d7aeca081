/*
 * Walks the players through the select screens before a stage, one state at a time. Each state has
 * an enter, an update and an exit handler in one table; the update asks its screen for a result
 * code, and Decided turns that into stay or move on. The screens leave their choices in
 * sessionGlobals, above all the play mode, which picks the next state, while the exit handlers
 * turn those choices into player settings and the song record. RoundMachineInit must run before
 * the first step, because it picks the start state and enters it.
 */
#include "runtime/screens/round_machine.h"

#include "frontend/dancer_select.h"
#include "frontend/music_select_list.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "overlays/nonstop_order.h"
#include "pc_psx/sound_effects.h"
#include "pc_psx/texture_pages.h"
#include "runtime/draw/texture_sets.h"
#include "runtime/game_ids.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/screen_machine.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/stage_grid.h"

namespace {

using R = RoundState;
constexpr int32_t N(RoundState s) {
  return static_cast<int32_t>(s);
}

constexpr int kPreviewMenu = 6;
constexpr int kPreviewSelect = 5;
constexpr uint32_t kTimerHoldFrom = 30;

// The select timers count in screenFrame, so a new scene has to start it from 0.
void EnterScene(int16_t scene) {
  sessionGlobals.screenFrame = 0;
  sessionGlobals.scene = scene;
}

// The counter the select timers run on stands still while the timer option is off (the
// style select also keeps counting in workout mode).
void HoldSelectTimer(bool styleSelect) {
  if (IsSelectTimerOff() == 0) return;
  if (styleSelect && playModeFlags.workout != 0) return;
  // The counter is raised by one outside before the step, so taking one off cancels that frame.
  // With the option off it climbs to 30, then goes 31 and back to 30 on each frame, so a timer
  // that waits for a later frame does not run out.
  if (sessionGlobals.screenFrame > kTimerHoldFrom) sessionGlobals.screenFrame -= 1;
}

// What the select states do with their screen's result: true when the screen has decided.
// The screens that read (course select, stage song grid) hold the counter while busy.
enum class Hold { Timer, StyleTimer, TimerAndBusy };
// Only kSelectDone gives true. Confirm plays its sound but keeps the state, and codes without a
// case, such as 0 or 3, simply run on. A busy screen loses its count only under TimerAndBusy;
// elsewhere the timer keeps running through it.
bool Decided(int result, Hold hold = Hold::Timer) {
  switch (result) {
    case kSelectBusy:
      if (hold == Hold::TimerAndBusy) sessionGlobals.screenFrame -= 1;
      return false;
    case kSelectRunning:
      HoldSelectTimer(hold == Hold::StyleTimer);
      return false;
    case kSelectConfirm:
      PlaySound(kSoundDecide);
      return false;
    default:
      return result == kSelectDone;
  }
}

void ClearChartChoices() {
  for (PlayerRecord& p : playerRecords) {
    p.settings.showChartName = 0;
    p.settings.showUserChartName = 0;
    p.settings.chartChoice = -1;
  }
}

// Job 9 is started (kept when it is already the current job, restarted otherwise) and stepped
// to its end.
void LoadMusicSelectPictures(int flags) {
  // EnterMusic passes kJobNoRestart and so can keep pictures already loaded; EnterAutoMusic does
  // not. Either way the job has ended before the screen is entered.
  StartLoadJob(9, flags);
  loadJobState.goAhead = 1;
  RunLoadJobToEnd();
}

// --- 0: style select
void EnterStyle(RoundContext* c, int32_t) {
  EnterScene(kSceneStyleSelect);
  // The session's texture job advances here once more; its counters are only its own while
  // it is the current job.
  if (loadJobState.jobId == 7) RunLoadJobBody(7);
  screenLinks.EnterStyleSelect(c->work);
}
int32_t UpdateStyle(RoundContext* c) {
  // In play mode 1 with workout on, neither branch applies and no preview is requested.
  if (sessionGlobals.playMode != 1) {
    RequestSongPreview(kPreviewMenu);
  } else if (playModeFlags.workout == 0) {
    RequestSongPreview(kPreviewSelect);
  }
  // The screen decides the play mode that picks the next state.
  if (Decided(screenLinks.RunStyleSelect(c->work), Hold::StyleTimer)) return NextRoundState(0);
  return N(R::StyleSelect);
}
void ExitStyle(RoundContext*, int32_t) {
  // The loop raises every player at join state 2 to 4, and the last one found becomes the main
  // player. When nobody is at 2, main stays -1 and the earlier main player is kept.
  int main = -1;
  for (int p = 0; p < kPlayerCount; ++p) {
    if (playerRecords[p].joinState == 2) {
      playerRecords[p].joinState = 4;
      main = p;
    }
  }
  if (main >= 0) playModeFlags.mainPlayer = static_cast<uint8_t>(main);
  screenLinks.LeaveStyleSelect();
  // The mask keeps the index at 0 or 1, and the XOR picks the other player: main player 1 gives
  // lead 1 and partner 0.
  PlayerRecord& lead = playerRecords[playModeFlags.mainPlayer & 1];
  PlayerRecord& partner = playerRecords[(playModeFlags.mainPlayer & 1) ^ 1];
  const uint8_t style = sessionGlobals.style;
  lead.settings.style = style;
  // This follows the loop above because it may overrule the partner's join state. If both players
  // were at 2, player 0 becomes 4 there and 5 here for versus. A partner at 3 keeps that state in
  // double and versus, and a style without a case leaves the partner untouched.
  switch (style) {
    case kStyleSingle:
      partner.settings.style = kStyleNone;
      partner.joinState = 0;
      break;
    case kStyleDouble:
      partner.settings.style = kStyleDoubleSecond;
      if (partner.joinState != 3) partner.joinState = 5;
      break;
    case kStyleVersus:
      partner.settings.style = kStyleVersus;
      if (partner.joinState != 3) partner.joinState = 5;
      break;
    case kStyleSixPanels:
      partner.settings.style = kStyleDoubleSecond;
      partner.joinState = 0;
      break;
    default:
      break;
  }
}

// --- 2: dancer select
void EnterDancer(RoundContext*, int32_t) {
  EnterScene(kSceneDancerSelect);
  TransferSessionTimEntry3();
  screenLinks.EnterDancerSelect();
}
int32_t UpdateDancer(RoundContext*) {
  RequestSongPreview(kPreviewSelect);
  return Decided(screenLinks.RunDancerSelect()) ? NextRoundState(2) : N(R::DancerSelect);
}
void ExitDancer(RoundContext*, int32_t) {
  // Called directly, not through screenLinks, so replacing links does not change this step.
  LeaveDancerSelect();
}

// --- 3: music select
void EnterMusic(RoundContext* c, int32_t) {
  EnterScene(kSceneMusicSelect);
  LoadMusicSelectPictures(kJobNoRestart | kJobAsync);
  ClearChartChoices();
  screenLinks.EnterMusicSelect(c->work);
  PlaySound(kSoundMusicSelect);
}
int32_t UpdateMusic(RoundContext* c) {
  return Decided(screenLinks.RunMusicSelect(c->work)) ? NextRoundState(3) : N(R::MusicSelect);
}
void ExitMusic(RoundContext*, int32_t) {
  LeaveMusicSelect();
  // The screen leaves only a key in songIndex. The lookup gives null for a key that no song has,
  // and that null replaces the earlier record.
  sessionGlobals.songRecord = FindSongByKey(sessionGlobals.songIndex);
}

// --- 4: difficulty select
void EnterDifficulty(RoundContext*, int32_t) {
  EnterScene(kSceneDifficultySelect);
  screenLinks.EnterDifficultySelect();
}
int32_t UpdateDifficulty(RoundContext*) {
  return Decided(screenLinks.RunDifficultySelect()) ? NextRoundState(4) : N(R::DifficultySelect);
}
void ExitDifficulty(RoundContext*, int32_t) {
  screenLinks.LeaveDifficultySelect();
}

// --- 5: list select
void EnterList(RoundContext* c, int32_t) {
  EnterScene(kSceneListSelect);
  TransferSessionTimEntry1();
  PrepareNonstopOrders();
  screenLinks.EnterListSelect(c->work);
}
int32_t UpdateList(RoundContext* c) {
  RequestSongPreview(kPreviewMenu);
  return Decided(screenLinks.RunListSelect(c->work)) ? NextRoundState(5) : N(R::ListSelect);
}
void ExitList(RoundContext*, int32_t) {
  screenLinks.LeaveListSelect();
}

// --- 6: course select
void EnterCourse(RoundContext* c, int32_t) {
  // The dancer select can lead here with play mode 1 when play was entered from the PC menu, so
  // the mode is set here and not left to the list select.
  sessionGlobals.playMode = 3;
  PrepareNonstopOrders();
  EnterScene(kSceneCourseSelect);
  ReleaseVramArea(640, 0, 192, 512);
  ReleaseVramArea(832, 256, 128, 256);
  StartLoadJob(8, 0);
  screenLinks.EnterCourseSelect(c->work);
  // Drops the record of an earlier song, since ExitCourse does not look one up.
  sessionGlobals.songRecord = nullptr;
}
int32_t UpdateCourse(RoundContext* c) {
  RequestSongPreview(kPreviewMenu);
  return Decided(screenLinks.RunCourseSelect(c->work), Hold::TimerAndBusy) ? N(R::Done)
                                                                           : N(R::CourseSelect);
}
void ExitCourse(RoundContext*, int32_t) {
  screenLinks.LeaveCourseSelect();
}

// --- 7: music select with automatic difficulty
void EnterAutoMusic(RoundContext* c, int32_t) {
  EnterScene(kSceneAutoMusicSelect);
  LoadMusicSelectPictures(kJobAsync);
  // Every song starts at status 2 before the marking call, so no status from an earlier round
  // carries over.
  for (uint8_t& s : songSessionStatus) s = 2;
  MarkSelectableSongs(sessionGlobals.musicSelectByte, songSessionStatus);
  screenLinks.EnterMusicSelect(c->work);
}
int32_t UpdateAutoMusic(RoundContext* c) {
  return Decided(screenLinks.RunMusicSelect(c->work)) ? N(R::Done)
                                                      : N(R::AutoDifficultyMusicSelect);
}
void ExitAutoMusic(RoundContext*, int32_t) {
  LeaveMusicSelect();
  // A key that no song has leaves the difficulties as they were.
  const SongRecord* song = FindSongByKey(sessionGlobals.songIndex);
  // The tier is the second byte of the rating: 0x0305 gives 3, which is stored as difficulty 4.
  // The -1 for a missing song cannot clash with a tier, as the mask keeps tiers between 0 and 255.
  const int tier = song != nullptr ? (GetSongRatingForStyle(song, GetStyleKind()) >> 8) & 0xFF : -1;
  for (PlayerRecord& p : playerRecords) {
    if (tier >= 0) p.settings.difficulty = static_cast<uint8_t>(tier + 1);
  }
  ClearChartChoices();
}

// --- 8: stage song grid
void EnterGrid(RoundContext* c, int32_t) {
  EnterScene(kSceneStageSongGrid);
  StartLoadJob(8, 0);
  screenLinks.EnterStageSongGrid(c->work);
}
int32_t UpdateGrid(RoundContext* c) {
  return Decided(screenLinks.StepStageSongGrid(c->work), Hold::TimerAndBusy) ? N(R::Done)
                                                                             : N(R::StageSongGrid);
}
void ExitGrid(RoundContext* c, int32_t) {
  LeaveStageSongGrid(c->work);
}

// --- 9: frame layer, on the way to the list select
void EnterFrameLayer(RoundContext*, int32_t) {
  EnterScene(kSceneFrameLayer);
}
int32_t UpdateFrameLayer(RoundContext*) {
  // The layer is drawn once and the state moves on in the same update, so it lasts a single step.
  screenLinks.DrawScreenFrameLayer();
  return N(R::ListSelect);
}

// Returning the current state means no transition, which lets Done be stepped again without
// leaving it.
int32_t UpdateStays(RoundContext* c) {
  return c->state;
}

constexpr auto E = EmptyStateHandler<RoundContext>;

}  // namespace

// The rows are enter, update and exit, and the column is the RoundState value. A new state needs
// an entry at the same place in all three rows and a higher kRoundStateCount.
const RoundMachineTable RoundMachineHandlers = {
    {EnterStyle, E, EnterDancer, EnterMusic, EnterDifficulty, EnterList, EnterCourse,
     EnterAutoMusic, EnterGrid, EnterFrameLayer, E},
    {UpdateStyle, UpdateStays, UpdateDancer, UpdateMusic, UpdateDifficulty, UpdateList,
     UpdateCourse, UpdateAutoMusic, UpdateGrid, UpdateFrameLayer, UpdateStays},
    {ExitStyle, E, ExitDancer, ExitMusic, ExitDifficulty, ExitList, ExitCourse, ExitAutoMusic,
     ExitGrid, E, E},
};

// Relies on the deciding screen having already written its choice, as the play mode is read at the
// moment of the call. Code 4 and codes without a case end the round.
int32_t NextRoundState(int code) {
  switch (code) {
    case 0:
    case 1:
      return sessionGlobals.playMode == 1 ? N(R::DancerSelect) : N(R::FrameLayer);
    case 2:
      return enteredFromPcMenu != 0 ? N(R::CourseSelect) : N(R::MusicSelect);
    case 3:
      return N(R::DifficultySelect);
    case 5:
      switch (sessionGlobals.playMode) {
        case 3:
          return N(R::CourseSelect);
        case 4:
          return N(R::AutoDifficultyMusicSelect);
        case 5:
          return N(R::StageSongGrid);
        default:
          return N(R::Done);
      }
    default:
      return N(R::Done);
  }
}

void RoundMachineInit(RoundContext* context) {
  context->state = N(R::StyleSelect);
  // Later stages and event modes above 1 skip the style select. Play modes without a case, such as
  // 0 or 3, still start there.
  if (sessionGlobals.stageIndex > 0 || sessionGlobals.eventMode > 1) {
    switch (sessionGlobals.playMode) {
      case 1:
        context->state = N(R::MusicSelect);
        break;
      case 4:
        context->state = N(R::AutoDifficultyMusicSelect);
        break;
      case 5:
        context->state = N(R::StageSongGrid);
        break;
      default:
        break;
    }
  }
  RankTopSongs();
  // The first enter handler is called by hand, as no transition leads into the start state.
  RoundMachineHandlers.enter[context->state](context, context->state);
}

int RoundMachineStep(RoundContext* context) {
  StepStateTable(RoundMachineHandlers, context, context->state);
  return context->state == N(R::Done) ? 1 : 0;
}

void RoundMachineExit(RoundContext* context) {
  // The check keeps a state outside the table from indexing past it. For a finished round the call
  // does nothing, because Done has an empty exit handler and the last screen's exit ran when it
  // was left.
  if (context->state < 0 || context->state >= kRoundStateCount) return;
  RoundMachineHandlers.exit[context->state](context, context->state);
}
