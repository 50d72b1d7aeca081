/*
 * Runs one mode overlay at a time as a state machine that advances by one call per frame.
 * RequestOverlayMode picks the row of SubModeTable and rewinds the machine; RunSubMode then draws
 * the loading text or fade and lets RunState do the current state's work. The state byte sits in
 * ControlState, while the step within a state, the result and the failure flag sit in
 * overlayExecutive. A failed read or an absent main goes through GiveUp to the same restore states
 * as a normal end, so the display is put back either way.
 */
#include "runtime/screens/overlay_executive.h"

#include <cstdio>
#include <cstring>

#include "gameplay/play/player_records.h"
#include "pc_psx/ordering_table.h"
#include "runtime/draw/fixed_text.h"
#include "runtime/entry/boot_images.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/message_box.h"
#include "runtime/screens/menu_sounds.h"
#include "runtime/screens/overlay_tasks.h"
#include "runtime/screens/screen_links.h"
#include "runtime/songs/data_archive.h"
#include "vrgl/report.h"

uint8_t OverlayArea[kOverlayAreaSize];
OverlayExecutiveState overlayExecutive;
// The workout profile screen writes 6 or 7 into it.
int32_t RecordsEntryWord = 0;

namespace {

// Declared ahead because the table below points at hooks that are defined after it.
int WaitHook();
int InfoDataHook();

// Indexed by mode number, in step with SubModeTable; the log line of a failed overlay uses these
// names.
const char* const kNames[kOverlayModeCount] = {
    "a0_aload.bin", "a1_opt.bin", "a2_rec.bin",  "a3_edit.bin", "a4_info.bin", "a5_lesso.bin",
    "a6_train.bin", "a7_nso.bin", "a8_chal.bin", "a9_end.bin",  "aa_link.bin", "ab_pda.bin"};

}  // namespace

// The row index is the OverlayMode value, so rows must keep the order of that enum. A row with
// bank kind 0 and no hook passes those two states without using a frame.
const SubModeEntry SubModeTable[kOverlayModeCount] = {
    {&kNames[0], 0, 1, nullptr, 0, 512, 480, 1, 0, 0, 0},
    {&kNames[1], 0, 1, nullptr, 0, 512, 480, 1, 1, 0, 0},
    {&kNames[2], 0, 1, WaitHook, 0, 512, 480, 0, 1, 1, 0},
    {&kNames[3], 3, 1, nullptr, 0, 320, 240, 1, 1, 1, 0},
    {&kNames[4], 0, 1, InfoDataHook, 0, 512, 480, 0, 1, 1, 0},
    {&kNames[5], 3, 1, nullptr, 0, 320, 240, 1, 1, 1, 0},
    {&kNames[6], 3, 1, nullptr, 0, 320, 240, 1, 1, 1, 0},
    {&kNames[7], 0, 1, WaitHook, 0, 512, 480, 0, 1, 0, 0},
    {&kNames[8], 4, 1, nullptr, 0, 512, 480, 1, 1, 1, 0},
    {&kNames[9], 0, 1, nullptr, 0, 640, 480, 1, 0, 1, 0},
    {&kNames[10], 3, 7, nullptr, kOverlayLinkOffset, 512, 480, 1, 1, 0, 0},
    {&kNames[11], 0, 7, nullptr, 0, 512, 480, 0, 1, 0, 0},
};

namespace {

// RunSubMode compares these values as ranges to decide when text and fade are drawn, so the
// numeric order has to follow the order of execution.
enum ExecState : uint8_t {
  kExecStart = 0,
  kExecLoadDisplay = 1,
  kExecSounds = 2,
  kExecBank = 3,
  kExecHook = 4,
  kExecImage = 5,
  kExecSettle = 6,
  kExecDisplay = 7,
  kExecPassage = 8,
  kExecMain = 9,
  kExecRestore = 10,
  kExecFinish = 11,
};

constexpr int kLoadingTextFrames = 240;
constexpr int kNonstopMode = 7;
constexpr int kRecordsMode = 2;
// A nonstop-order editor that could not run leaves to the main menu.
constexpr int kNonstopFailedResult = 3;
constexpr int kInfoDataEntry = 1173;
// The hook reports done on its fourth counted call, which leaves three full frames of waiting.
constexpr int kWaitHookCalls = 4;

OverlayExecutiveState& X() {
  return overlayExecutive;
}
uint8_t& ExecState() {
  return GetControlState()->overlayBytes[kOverlayStateByte];
}
int CurrentMode() {
  return GetControlState()->currentOverlay;
}
const SubModeEntry& Entry() {
  return SubModeTable[CurrentMode()];
}
// Each state expects to begin at step 0, so state changes go through here rather than writing the
// state byte alone.
void GoTo(uint8_t state) {
  ExecState() = state;
  X().step = 0;
}

// The overlay is left as failed: the log says why, the display goes back and the screen that
// asked for it gets its result.
void GiveUp(const char* why) {
  char line[96];
  std::snprintf(line, sizeof line, "Overlay %s %s.", *Entry().name, why);
  vrgl_report.Write(line, true);
  X().failed = 1;
  // A result of 0 is turned into 1 by RunSubMode, so a caller sees failure of the other modes
  // through OverlayFailed, not through the return value.
  X().result = CurrentMode() == kNonstopMode ? kNonstopFailedResult : 0;
  GoTo(kExecRestore);
}

// Reads a data.bin entry whole into the overlay area at `offset`; an entry that would not fit
// the area is not read.
bool ReadIntoArea(int entry, uint32_t offset) {
  // The offset test comes before the subtraction below, which is unsigned and would wrap to a huge
  // size for an offset past the end.
  if (DataBinEntrySize(entry) == 0 || offset > kOverlayAreaSize) return false;
  return DataBinRead(entry, OverlayArea + offset, kOverlayAreaSize - offset) != 0;
}

// A read that failed: tried again next frame, up to the limit.
void ReadFailed(const char* what) {
  // State and step are left alone, so the same read runs again on the next call; the eighth
  // failure in a row gives up.
  X().readTries += 1;
  if (X().readTries >= kOverlayReadTries) GiveUp(what);
}

// The records and nonstop-editor hook: three frames while no CD read is pending.
int WaitHook() {
  // A frame with a read pending is not counted, but the count reached so far is kept.
  if (GetCdReadState() != 0) return 0;
  X().step += 1;
  return X().step >= kWaitHookCalls ? 1 : 0;
}

// The information hook: one frame, its data entry, one more frame.
int InfoDataHook() {
  switch (X().step) {
    case 0:
      X().step = 1;
      return 0;
    case 1:
      // The data goes in at 98,304 before the image is read at offset 0, so an image longer than
      // that would overwrite it.
      if (ReadIntoArea(kInfoDataEntry, kOverlayInfoDataOffset)) {
        // Clearing the count gives the data image, read in a later state, its own full number of
        // tries.
        X().readTries = 0;
        X().step = 2;
      } else {
        ReadFailed("could not read its data");
      }
      return 0;
    case 2:
      X().step = 3;
      return 0;
    default:
      return 1;
  }
}

using OverlayMain = int (*)();
OverlayMain MainOf(int mode) {
  // Auto-load is called directly and does not use the links table, whose entries may be null.
  if (mode == static_cast<int>(OverlayMode::Aload)) return AloadOverlayMain;
  return screenLinks.OverlayMains[mode];
}

// The current state's work; true when the next state's work runs in this call as well.
bool RunState() {
  const SubModeEntry& e = Entry();
  switch (ExecState()) {
    case kExecStart:
      SetRunFlag(0);
      GoTo(kExecLoadDisplay);
      // Carries on into the display change within the same call, so starting costs no frame of its
      // own.
      return true;
    case kExecLoadDisplay:
      if (X().step == 0) {
        SetRunFlag(0);
        StartResolutionChange(640, 480);
        X().step = 1;
      } else if (X().step == 1) {
        // The change runs over several calls; a non-zero return means it is done.
        if (StepResolutionChange() != 0) X().step = 2;
      } else {
        // The loading line is in the 16x16 font, whose first glyph row a stage's background
        // slot f covers after play: the display set-up's fonts are placed again.
        TexTransSub2(&BootImageListHolder);
        GoTo(kExecSounds);
      }
      return false;
    case kExecSounds:
      switch (X().step) {
        case 0:
          StopSoundsAndPlay264();
          X().step = 1;
          break;
        case 1:
          // The music has to have stopped and the CD reads to have ended before the states that
          // load the bank and the image.
          if (IsBgmPlaying() != 1) X().step = 2;
          break;
        case 2:
          if (GetCdReadState() == 0) X().step = 3;
          break;
        case 3:
          X().step = 4;
          break;
        default:
          GoTo(kExecBank);
          break;
      }
      return false;
    case kExecBank:
      if (e.bankKind == 0) {
        GoTo(kExecHook);
        return true;
      }
      // The bank load is handed OverlayArea, which the data image is read into later, so it has to
      // report done before the machine moves on.
      if (X().step == 0) {
        SetRunFlag(0);
        StartOverlayBankLoad(e.bankKind, OverlayArea);
        X().step = 1;
      } else if (StepOverlayBankLoad() != 0) {
        GoTo(kExecHook);
      }
      return false;
    case kExecHook:
      if (e.preLoadHook == nullptr) {
        GoTo(kExecImage);
        return true;
      }
      // The hook is called once per frame with its own position kept in step, which GoTo set to 0
      // on entry.
      if (e.preLoadHook() != 0) GoTo(kExecImage);
      return false;
    case kExecImage:
      // The steps run 0, 32, 33: one frame before the read, the read itself, repeated while it
      // fails, and one frame after it.
      if (X().step == 0) {
        X().step = 32;
      } else if (X().step == 32) {
        SetOverlayMarkers();
        // For the link overlay this is entry 1246 + 10 = 1256, read at offset 573,440, which
        // leaves 262,144 bytes of room.
        if (ReadIntoArea(kOverlayImageFirst + CurrentMode(), e.loadOffset)) {
          X().readTries = 0;
          X().step = 33;
        } else {
          ReadFailed("could not be read");
        }
      } else {
        GoTo(kExecSettle);
      }
      return false;
    case kExecSettle:
      if (GetCdReadState() == 0) {
        SetRunFlag(0);
        GoTo(kExecDisplay);
      }
      return false;
    case kExecDisplay:
      if (X().step == 0) {
        SetRunFlag(0);
        StartResolutionChange(e.width, e.height);
        X().step = 1;
      } else if (X().step == 1) {
        if (StepResolutionChange() != 0) X().step = 2;
      } else {
        SetRunFlag(e.runFlag);
        // ClearVramForMode works from the current screen width, so it comes after the display
        // change has ended.
        if (e.clearVram == 1) ClearVramForMode();
        GoTo(kExecPassage);
      }
      return false;
    case kExecPassage:
      // Spends one frame with the fade still drawn; the main is first called on the frame after.
      GoTo(kExecMain);
      return false;
    case kExecMain: {
      const OverlayMain main = MainOf(CurrentMode());
      // Tested after loading, so an absent main shows up only once the display and the image are
      // ready.
      if (main == nullptr) {
        GiveUp("is not in this build");
        return false;
      }
      if (CurrentMode() == kRecordsMode) RecordsEntryWord = 1;
      const int r = main();
      // Zero or a negative value means the overlay goes on running next frame.
      if (r > 0) {
        X().result = CurrentMode() == kNonstopMode ? r : 0;
        GoTo(kExecRestore);
      }
      return false;
    }
    case kExecRestore:
      switch (X().step) {
        case 0: {
          // The clear covers 640 by 480 whatever size the overlay used.
          RECT all = {0, 0, 640, 480};
          ClearImage(&all, 0, 0, 0);
          SetRunFlag(0);
          X().step = 1;
          break;
        }
        case 1:
          // Undoes the interval of 1 that the request set.
          sessionGlobals.frameInterval = 2;
          // Auto-load hands back a 320 by 240 display, the other modes 640 by 480.
          if (CurrentMode() == static_cast<int>(OverlayMode::Aload)) {
            StartResolutionChange(320, 240);
          } else {
            StartResolutionChange(640, 480);
          }
          X().step = 2;
          break;
        case 2:
          if (StepResolutionChange() != 0) X().step = 3;
          break;
        default:
          GoTo(kExecFinish);
          break;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

void RequestOverlayMode(int mode) {
  // An unknown mode is ignored whole: an overlay that is already running keeps its state.
  if (mode < 0 || mode >= kOverlayModeCount) return;
  ControlState* cs = GetControlState();
  sessionGlobals.frameInterval = 1;
  cs->currentOverlay = static_cast<uint8_t>(mode);
  // Rewinds the machine even in the middle of another overlay; no restore is run for that one.
  ExecState() = kExecStart;
  X().step = 0;
  X().result = 0;
  X().readTries = 0;
  X().failed = 0;
  // Stays -1 for lesson, training, challenge and ending, which have no byte here. The test below
  // then keeps the write inside the array.
  int subState = -1;
  switch (static_cast<OverlayMode>(mode)) {
    case OverlayMode::Aload:
      subState = kAloadSubState;
      break;
    case OverlayMode::Options:
      subState = kOptionsSubState;
      break;
    case OverlayMode::Records:
      subState = kRecordsSubState;
      break;
    case OverlayMode::Edit:
      subState = kEditSubState;
      break;
    case OverlayMode::Info:
      subState = kInfoSubState;
      break;
    case OverlayMode::Nonstop:
      subState = kNonstopSubState;
      break;
    case OverlayMode::Link:
      subState = kLinkSubState;
      break;
    case OverlayMode::Pda:
      subState = kPdaSubState;
      break;
    default:
      break;
  }
  if (subState >= 0) cs->overlayBytes[subState] = 0;
}

void RequestModeAload() {
  RequestOverlayMode(static_cast<int>(OverlayMode::Aload));
}
void RequestModeOptions() {
  RequestOverlayMode(static_cast<int>(OverlayMode::Options));
}
void RequestModeRecords() {
  RequestOverlayMode(static_cast<int>(OverlayMode::Records));
}
void RequestModeEdit() {
  RequestOverlayMode(static_cast<int>(OverlayMode::Edit));
}
void RequestModeInfo() {
  RequestOverlayMode(static_cast<int>(OverlayMode::Info));
}
void RequestModeLesson() {
  RequestOverlayMode(static_cast<int>(OverlayMode::Lesson));
}
void RequestModeTraining() {
  RequestOverlayMode(static_cast<int>(OverlayMode::Training));
}
void RequestModeNonstop() {
  RequestOverlayMode(static_cast<int>(OverlayMode::Nonstop));
}
void RequestModeChallenge() {
  RequestOverlayMode(static_cast<int>(OverlayMode::Challenge));
}
void RequestModeEnding() {
  RequestOverlayMode(static_cast<int>(OverlayMode::Ending));
}
void RequestModeLink() {
  RequestOverlayMode(static_cast<int>(OverlayMode::Link));
}
void RequestModePda() {
  RequestOverlayMode(static_cast<int>(OverlayMode::Pda));
}

int RunSubMode() {
  const uint8_t state = ExecState();
  // The state is left as it is, so this repeats each frame until a request or a reset sets a valid
  // one.
  if (state > kExecFinish) {
    SetRunFlag(1);
    return 0;
  }
  // An overlay number past the table shows the reset text and indexes nothing.
  if (CurrentMode() >= kOverlayModeCount) {
    DrawHex16(-10, 0, GetControlState()->runFlag, 1);
    DrawText16(0, 0, "IN DEFAULT STEP,BEING ABLE TO SOFTWARE RESET.", 0);
    SetRunFlag(1);
    return 0;
  }
  // Resetting on each frame of the first two states makes the frame count begin with the sounds
  // state.
  if (state <= kExecLoadDisplay) ResetLoadingScreen(Entry().loadingText == 1 ? 1 : 0);
  if (state >= kExecSounds && state <= kExecSettle) TickLoadingScreen();
  if (state <= kExecPassage) DrawFullScreenFade();
  if (state == kExecFinish) {
    // The state is back at the start, so calling again without a new request would load the same
    // overlay a second time.
    GoTo(kExecStart);
    return X().result != 0 ? X().result : 1;
  }
  // Goes round again only for states that use no frame: an overlay without bank and hook passes
  // from the bank state to the image state in one call.
  while (RunState()) {
  }
  return 0;
}

// Keeps its answer after the overlay has ended, until the next request or reset clears the flag.
bool OverlayFailed() {
  return overlayExecutive.failed != 0;
}

void ResetLoadingScreen(int showAtOnce) {
  X().loadingFrames = 0;
  X().showAtOnce = static_cast<uint8_t>(showAtOnce);
}

void TickLoadingScreen() {
  X().loadingFrames += 1;
  // With a count of 240 the text is still hidden; the 241st tick draws it.
  if (X().showAtOnce != 1 && X().loadingFrames <= kLoadingTextFrames) return;
  MainState* ms = GetMainState();
  GetControlState()->textDepth = 0;
  // Brightness and depth are set before the draw call so that the text takes them.
  ms->textBrightness = ms->pulseBrightness;
  // X is measured from the middle of the screen: a width of 640 gives 24 - 320 = -296, which is 24
  // pixels in from the left edge.
  DrawText16(24 - ms->screenWidth / 2, 190, "NOW LOADING", 0xC100);
}

void ClearVramForMode() {
  const int w = GetMainState()->screenWidth;
  // Clears from the right edge of the screen to the end of the 1024 by 512 video memory; at width
  // 512 that is x 512 to 1023.
  RECT right = {static_cast<int16_t>(w), 0, static_cast<int16_t>(1024 - w), 512};
  ClearImage(&right, 0, 0, 0);
  // The strip under the screen is cleared from x 320 up to the screen width, 192 pixels at width
  // 512. Columns 0 to 319 of those rows are left alone.
  if (w > 320) {
    RECT below = {320, 480, static_cast<int16_t>(w - 320), 32};
    ClearImage(&below, 0, 0, 0);
  }
}

void SetOverlayMarkers() {
  // Bits 0, 1 and 2 map to markers 2, 0 and 1. The options row has bits 1 and marks the third slot
  // alone; the link row has 7 and marks all three, for both players.
  const int bits = Entry().extraLoadBits;
  for (PlayerRecord& p : playerRecords) {
    if ((bits & 1) != 0) p.markers[2] = 255;
    if ((bits & 2) != 0) p.markers[0] = 255;
    if ((bits & 4) != 0) p.markers[1] = 255;
  }
}

void ClearOverlayExecutiveBytes() {
  ControlState* cs = GetControlState();
  std::memset(cs->overlayBytes, 0, sizeof cs->overlayBytes);
  cs->currentOverlay = 0;
}

void ClearOverlayAreaHead() {
  std::memset(OverlayArea, 0, 4);
}

// Does not write the state and sub-state bytes in ControlState itself; ClearOverlayExecutiveBytes
// clears those.
void ResetOverlayExecutive() {
  overlayExecutive = OverlayExecutiveState{};
  RecordsEntryWord = 0;
  ResetOverlayBankLoad();
}
