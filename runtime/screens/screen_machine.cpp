/*
 * Runs the screens through a table of enter, update and exit handlers, one of each per screen
 * number. An update does one frame of its screen and returns the number of the screen to show
 * next, or its own number to stay; enter handlers are told which screen was left and exit handlers
 * which one follows. The handlers keep the timing and the choice of screen and reach much of the
 * screens' own work through screenLinks. Several entries zero sessionGlobals.screenFrame, which
 * the updates then read as the screen's age. ScreenMachineInit must come before the first step.
 */
#include "runtime/screens/screen_machine.h"

#include <cstring>

#include "frontend/attract.h"
#include "frontend/front_end.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_flow.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/pad_predicates.h"
#include "pc_psx/sound_effects.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/game_rand.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/screens/screen_links.h"

uint8_t enteredFromPcMenu = 0;

namespace {

using S = ScreenState;
constexpr int32_t N(ScreenState s) {
  return static_cast<int32_t>(s);
}

constexpr uint32_t kFlowFrameLimit = 0x3FFFFFFF;
constexpr int kMenuInputFrame = 6;
constexpr int kMenuWords = 4;
constexpr int kCautionVoice = 1031;
constexpr int kSoundEffectSetOption = 81;
constexpr int kBgEffectsOption = 116;
constexpr int kMusicFadeFrames = 6;

// Caution screen of the endless entry, by screenFrame.
constexpr uint32_t kCautionFadeOut = 162;
// The end is tested with a strict comparison, so count 180 is still drawn and 181 is the first
// count that moves on.
constexpr uint32_t kCautionEnd = 180;

// Runs on entry to the attract and the game session, not every frame, so the counter may pass the
// limit during a screen and falls back to 0 at the next such entry.
void KeepFlowFrameInRange() {
  if (sessionGlobals.flowFrame > kFlowFrameLimit) sessionGlobals.flowFrame = 0;
}

bool StartNewlyPressed() {
  return IsStartTriggered(0) != 0 || IsStartTriggered(1) != 0;
}

bool StartOrSelectNewlyPressed() {
  return StartNewlyPressed() || IsPadSelectTriggered(0) || IsPadSelectTriggered(1);
}

// --- 0: attract and title
void EnterAttractState(ScreenContext* c, int32_t) {
  KeepFlowFrameInRange();
  screenLinks.EnterAttract(c->work);
}
int32_t UpdateAttract(ScreenContext* c) {
  // The game's random sequence advances by two every attract frame.
  Rand();
  Rand();
  screenLinks.RunAttract(c->work);
  // The press must be new in a frame where start is enabled; a button held down since before that
  // does not leave the attract.
  if (screenLinks.IsAttractStartEnabled() != 0 && StartNewlyPressed()) {
    PlaySoundEffect(kSoundStart);
    return N(S::MainMenu);
  }
  return N(S::Attract);
}
void ExitAttract(ScreenContext* c, int32_t) {
  LeaveAttract(c->work);
}

// --- 1: main menu
void EnterMainMenuState(ScreenContext* c, int32_t) {
  sessionGlobals.scene = kSceneMainMenu;
  // Restarts the wait in UpdateMainMenu, which takes no decision until this counter reaches
  // kMenuInputFrame.
  sessionGlobals.screenFrame = 0;
  ClearGameFlowFlags();
  SetRunFlag(0);
  loadJobState.bgAnimOff = SystemDataByte(kBgEffectsOption);
  // Clears the first 16 bytes (4 words of 4 bytes); the rest of the work space keeps what the
  // previous screen left there.
  std::memset(c->work, 0, kMenuWords * sizeof(uint32_t));
  StartLoadJob(5, 0);
  StartTitleLoadJob();
  screenLinks.EnterMainMenu();
}
// Stores the two choices and hands back the session's number for the caller to return; the session
// itself is entered later through the table, so both values are in place by then.
int32_t StartSession(int playVariant, int workout) {
  GetMainState()->playVariant = static_cast<uint8_t>(playVariant);
  playModeFlags.workout = static_cast<uint8_t>(workout);
  return N(S::GameSession);
}
int32_t UpdateMainMenu(ScreenContext*) {
  // Counts 1 to 5 just set the brightness. At count 6 the display mode is requested once and the
  // menu also runs, so a decision can leave the screen in that same frame.
  if (sessionGlobals.screenFrame < kMenuInputFrame) {
    screenLinks.SetScreenBrightness(64);
    return N(S::MainMenu);
  }
  // The menu's pictures are 640x480: the current mode (the nibble requesters write) becomes 2,
  // the other nibble is kept, and the next service applies the change.
  if (sessionGlobals.screenFrame == kMenuInputFrame) RequestDisplayMode(2);
  const int decision = screenLinks.RunMainMenu();
  switch (decision) {
    case 1:
      sessionGlobals.eventMode = static_cast<uint8_t>(IsEventMode());
      return StartSession(0, 0);
    case 2:
      sessionGlobals.eventMode = static_cast<uint8_t>(IsEventMode());
      return StartSession(1, 0);
    case 3:
      if (SystemDataByte(kSoundEffectSetOption) == 2) PlaySoundEffect(kEffectFilterB);
      return StartSession(0, 1);
    // These decisions have the same numbers as their screens, 7 being EndlessEntry for instance,
    // and are returned unchanged. Renumbering ScreenState would therefore send them to the wrong
    // screens. Decision 10 is the exception: it opens the PC menu, from which the nonstop editor
    // is reached.
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
      return decision;
    case 10:
      return N(S::PcMenu);
    case 14:
      return N(S::Attract);
    default:
      return N(S::MainMenu);
  }
}
void ExitMainMenu(ScreenContext*, int32_t) {
  ReleaseTitleVram();
}

// --- 2: game session
void EnterSession(ScreenContext* c, int32_t previous) {
  enteredFromPcMenu = previous == N(S::PcMenu) ? 1 : 0;
  KeepFlowFrameInRange();
  screenLinks.EnterGameSession(c->work);
}
int32_t UpdateSession(ScreenContext* c) {
  // A player already in counts frames. One who is not in joins when the partner's joinState is 2,
  // the play variant is 0 and Start is held; a new press is not required. This comes before
  // StepGameSession, so the session sees the join in the same frame, while the joiner's own count
  // starts a frame later.
  for (int p = 0; p < kPlayerCount; ++p) {
    PlayerRecord& player = playerRecords[p];
    const PlayerRecord& partner = playerRecords[1 - p];
    if (player.joinState != 0) {
      player.framesSinceJoin += 1;
    } else if (partner.joinState == 2 && GetMainState()->playVariant == 0 && IsStartHeld(p) != 0) {
      player.joinState = 1;
    }
  }
  if (screenLinks.StepGameSession(c->work) != 0) {
    // The frozen flag decides how a finished session is left: set, it goes through the shutter and
    // the auto-save; clear, it goes straight to the attract.
    return GetMainState()->frozen != 0 ? N(S::ShutterClose) : N(S::Attract);
  }
  return N(S::GameSession);
}
void ExitSession(ScreenContext* c, int32_t) {
  screenLinks.LeaveGameSession(c->work);
}

// --- 4..6, 8, 9, 11..13: the overlay screens. Each requests its overlay once on entry and
// leaves when the executive reports a result.
struct OverlayScreen {
  ScreenState state;
  int16_t scene;
  OverlayMode mode;
  // The screen that follows a positive result. The nonstop editor picks its next screen in
  // UpdateNonstopEditor instead, because its results lead to two places.
  ScreenState next;
};
constexpr OverlayScreen kOverlayScreens[] = {
    {S::Lesson, kSceneLesson, OverlayMode::Lesson, S::AutoSave},
    {S::Training, kSceneTraining, OverlayMode::Training, S::MainMenu},
    {S::Challenge, kSceneChallenge, OverlayMode::Challenge, S::AutoSave},
    {S::StepEditor, kSceneEditTestPlay, OverlayMode::Edit, S::MainMenu},
    {S::Link, kSceneLink, OverlayMode::Link, S::AutoSave},
    {S::NonstopEditor, kSceneNonstopEditor, OverlayMode::Nonstop, S::MainMenu},
    {S::Records, kSceneRecords, OverlayMode::Records, S::AutoSave},
    {S::Options, kSceneOptions, OverlayMode::Options, S::AutoSave},
    {S::Information, kSceneInformation, OverlayMode::Info, S::AutoSave},
};
// Falls back to the first row when a state has no row. The handlers below are instantiated just
// for states that have one, so a new overlay screen needs its row here as well as its table
// entries.
const OverlayScreen& OverlayScreenOf(int32_t state) {
  for (const OverlayScreen& o : kOverlayScreens) {
    if (N(o.state) == state) return o;
  }
  return kOverlayScreens[0];
}

// The state is a template argument because the table holds plain function pointers, which cannot
// carry the row they belong to.
template <ScreenState State>
void EnterOverlayState(ScreenContext*, int32_t) {
  const OverlayScreen& o = OverlayScreenOf(N(State));
  sessionGlobals.scene = o.scene;
  RequestOverlayMode(static_cast<int>(o.mode));
}
template <ScreenState State>
int32_t UpdateOverlayState(ScreenContext*) {
  // Zero and negative results both keep the screen; a positive one leaves, whatever its size.
  return RunSubMode() > 0 ? N(OverlayScreenOf(N(State)).next) : N(State);
}

// The executive runs twice a frame for the nonstop-order editor. Its result 3 leads to the
// menu and 4 to the PC menu, from whichever run reports it: a result is never followed by a
// second run in the frame, which would start the editor again and lose it.
int32_t UpdateNonstopEditor(ScreenContext*) {
  int result = RunSubMode();
  if (result == 0) result = RunSubMode();
  if (result == 3) return N(S::MainMenu);
  return result == 4 ? N(S::PcMenu) : N(S::NonstopEditor);
}

// --- 7: endless-mode entry
void EnterEndlessEntry(ScreenContext*, int32_t) {
  sessionGlobals.scene = kSceneEndless;
  playModeFlags.endlessSub = EndlessEntryStep::Caution;
  screenLinks.UploadCautionImages();
  // The load is started here so that it can proceed while the caution picture is on view; the
  // Caution step runs it on before the endless mode starts.
  StartLoadJob(11, kJobAsync);
  sessionGlobals.screenFrame = 0;
}
// Rises by 10 a count and is capped at 128 from count 13 (130 becomes 128), holds to 162, then
// falls by 8: 163 gives 120 and 178 gives 0. The casts matter, since unsigned arithmetic would
// wrap from 179 on instead of going negative and being raised to 0.
int CautionBrightness(uint32_t c) {
  int b = c <= kCautionFadeOut ? static_cast<int>(c) * 10 : (178 - static_cast<int>(c)) * 8;
  return b < 0 ? 0 : b > 128 ? 128 : b;
}
int32_t UpdateEndlessEntry(ScreenContext*) {
  // A reference to the shared frame counter, so assigning to c moves the whole caution sequence in
  // time.
  uint32_t& c = sessionGlobals.screenFrame;
  switch (playModeFlags.endlessSub) {
    case EndlessEntryStep::Caution:
      if (c == 3) PlaySound(kCautionVoice);
      screenLinks.DrawCautionScreen(CautionBrightness(c));
      // Skips ahead to the start of the fade-out. The test against 162 keeps later presses from
      // setting the fade back, and since the picture is already drawn, the jump shows from the
      // next frame.
      if (c < kCautionFadeOut && StartOrSelectNewlyPressed()) c = kCautionFadeOut;
      if (c > kCautionEnd) {
        loadJobState.goAhead = 1;
        // Bounded: a job that cannot finish must not hold the frame for ever.
        RunLoadJobToEnd(kLoadJobStepLimit);
        playModeFlags.endlessSub = EndlessEntryStep::Start;
      }
      break;
    case EndlessEntryStep::Start:
      screenLinks.StartEndlessMode();
      c = 0;
      playModeFlags.endlessSub = EndlessEntryStep::Setup;
      break;
    case EndlessEntryStep::Setup:
      // Result 4 is tested before the frozen flag, so a finished setup goes to the session even if
      // both hold in one frame.
      if (screenLinks.RunEndlessSetup() == 4) return N(S::GameSession);
      if (GetMainState()->frozen != 0) {
        screenLinks.ResetShutterWipe();
        c = 0;
        playModeFlags.endlessSub = EndlessEntryStep::Leave;
      }
      break;
    case EndlessEntryStep::Leave:
      GetControlState()->displayHold = 0;
      if (screenLinks.StepShutterWipe()) {
        // Cleared when the wipe has finished, on the way to the auto-save; the path into the game
        // session leaves the flag alone.
        playModeFlags.endless = 0;
        return N(S::AutoSave);
      }
      break;
    default:
      break;
  }
  return N(S::EndlessEntry);
}
// Runs whichever way the entry is left, to the session as well as to the auto-save.
void ExitEndlessEntry(ScreenContext*, int32_t) {
  ReshuffleEndlessSongs();
}

// --- 14: shutter close
void EnterShutterClose(ScreenContext*, int32_t) {
  screenLinks.ResetShutterWipe();
  CdAudioFadeOut(kMusicFadeFrames);
  sessionGlobals.screenFrame = 0;
}
int32_t UpdateShutterClose(ScreenContext*) {
  GetControlState()->displayHold = 0;
  return screenLinks.StepShutterWipe() ? N(S::AutoSave) : N(S::ShutterClose);
}

// --- 15: auto-save
void EnterAutoSaveState(ScreenContext*, int32_t) {
  screenLinks.EnterAutoSave();
  CdAudioFadeOut(kMusicFadeFrames);
}
int32_t UpdateAutoSave(ScreenContext*) {
  return screenLinks.RunAutoSave() > 0 ? N(S::MainMenu) : N(S::AutoSave);
}

// --- 16: PC three-choice menu
void EnterPcMenu(ScreenContext*, int32_t) {
  screenLinks.PcMenuInit();
}
int32_t UpdatePcMenu(ScreenContext*) {
  const int decision = screenLinks.PcMenuInput();
  // Drawn after the input is read, so the menu is still drawn in the frame whose decision leaves
  // it.
  screenLinks.PcMenuDraw();
  switch (decision) {
    case 1:
      return N(S::MainMenu);
    case 2:
      return N(S::NonstopEditor);
    case 3:
      return N(S::GameSession);
    default:
      return N(S::PcMenu);
  }
}
// The nonstop-order editor draws over the PC menu's pictures, so they stay for it.
void ExitPcMenu(ScreenContext*, int32_t next) {
  if (next != N(S::NonstopEditor)) screenLinks.ReleasePcMenuArea();
}

// --- 3: no state leads here.
int32_t UpdateUnused(ScreenContext*) {
  return N(S::Unused);
}

constexpr auto E = EmptyStateHandler<ScreenContext>;

}  // namespace

// The rows are enter, update and exit, and the position within a row is the screen's number. A
// screen added to ScreenState needs an entry at the same position in all three rows, with E where
// it has nothing to do.
const ScreenMachineTable ScreenMachineHandlers = {
    {EnterAttractState, EnterMainMenuState, EnterSession, E, EnterOverlayState<S::Lesson>,
     EnterOverlayState<S::Training>, EnterOverlayState<S::Challenge>, EnterEndlessEntry,
     EnterOverlayState<S::StepEditor>, EnterOverlayState<S::Link>,
     EnterOverlayState<S::NonstopEditor>, EnterOverlayState<S::Records>,
     EnterOverlayState<S::Options>, EnterOverlayState<S::Information>, EnterShutterClose,
     EnterAutoSaveState, EnterPcMenu},
    {UpdateAttract, UpdateMainMenu, UpdateSession, UpdateUnused, UpdateOverlayState<S::Lesson>,
     UpdateOverlayState<S::Training>, UpdateOverlayState<S::Challenge>, UpdateEndlessEntry,
     UpdateOverlayState<S::StepEditor>, UpdateOverlayState<S::Link>, UpdateNonstopEditor,
     UpdateOverlayState<S::Records>, UpdateOverlayState<S::Options>,
     UpdateOverlayState<S::Information>, UpdateShutterClose, UpdateAutoSave, UpdatePcMenu},
    {ExitAttract, ExitMainMenu, ExitSession, E, E, E, E, ExitEndlessEntry, E, E, E, E, E, E, E, E,
     ExitPcMenu},
};

void ResetScreenMachine() {
  enteredFromPcMenu = 0;
}

void ScreenMachineInit(ScreenContext* context) {
  std::memset(songSessionStatus, 0, sizeof songSessionStatus);
  sessionGlobals.eventMode = static_cast<uint8_t>(IsEventMode());
  sessionGlobals.practiceMarker = 0;
  sessionGlobals.playMode = 0;
  sessionGlobals.stageIndex = -1;
  sessionGlobals.songIndex = -1;
  sessionGlobals.numStages = 0;
  sessionGlobals.bonusStages = 0;
  sessionGlobals.usedStages = 0;
  sessionGlobals.lostStages = 0;
  for (PlayerRecord& p : playerRecords) {
    p.joinState = 0;
    p.dancer = 17;
    p.dancerVariant = 0;
    p.dancerStyleSlot = 17;
    p.takesPart = 0;
    p.dancerVisible = 0;
    p.fieldVisible = 0;
    p.settings.difficulty = kDifficultyBasic;
    p.settings.arrowRemap = 1;
    p.settings.style = kStyleNone;
    p.settings.showChartName = 0;
    p.settings.showUserChartName = 0;
    p.settings.chartChoice = -1;
    // Clears the low four bits and keeps the others: 0xFF becomes 0xF0.
    p.settings.modifiers &= ~0xFu;
  }
  // Held at 2 while the machine runs; ScreenMachineExit sets it to 1.
  sessionGlobals.frameInterval = 2;
  sessionGlobals.scene = kSceneScreenSession;
  // The front end's screens as at program start: start refused through the first logos, the
  // menu cursor on its first item.
  ResetFrontEndScreens();
  context->state = N(S::Attract);
  // Called directly because there is no earlier screen whose exit handler should run first; the
  // attract's entry does not use the previous state it is given.
  ScreenMachineHandlers.enter[0](context, 0);
}

void ScreenMachineStep(ScreenContext* context) {
  StepStateTable(ScreenMachineHandlers, context, context->state);
}

void ScreenMachineExit(ScreenContext* context) {
  sessionGlobals.frameInterval = 1;
  // The state indexes the table, so one outside 0 to 16 skips the exit handler while the session
  // values are still put back. No screen follows, so the handler gets its own state as the next
  // one.
  if (context->state >= 0 && context->state < kScreenStateCount) {
    ScreenMachineHandlers.exit[context->state](context, context->state);
  }
  sessionGlobals.eventMode = 0;
  SetAppliedDisplayModeNibble(0);
}
