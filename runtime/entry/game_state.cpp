/*
 * Runs the game's top-level mode machine and turns raw pad bytes into button edges. GameMainTick
 * picks a step from MainState's mode; a step moves on by calling SetGameMode or a sub-mode setter,
 * and since the mode is read once per tick, the new one first runs on the next tick. ReadPads
 * fills the pad records separately and ends by copying them to PadSnapshot. Nearly all of this
 * works on the two records behind gamePointers, which GameSystemInit and GameStateReset put into
 * their starting state.
 */
#include "runtime/entry/game_state.h"

#include <cstring>

#include "gameplay/play/play_utils.h"
#include "gameplay/play/player_records.h"
#include "overlays/debug_menu.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/entry/boot_images.h"
#include "runtime/entry/frame_tick.h"
#include "runtime/saves/pad_vibration.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/overlay_executive.h"

namespace {
MainState mainStateRecord;
ControlState controlStateRecord;

// Pad types that report buttons: the standard pad (4) and the analogue pad (7).
bool IsButtonPadType(uint8_t typeByte) {
  // The type sits in the high nibble, so 0x41 gives 4 and counts, while 0x12 gives 1 and does not.
  uint8_t type = typeByte >> 4;
  return type == 4 || type == 7;
}

void StepPadRecord(PadRecord& r, uint32_t held) {
  // The old held word has to move to previous before it is overwritten, since both edges come from
  // comparing the two. Held 0x0101 followed by 0x0100 gives pressed 0 and released 0x0001.
  r.previous = r.held;
  r.held = held;
  r.pressed = r.held & ~r.previous;
  r.released = r.previous & ~r.held;
}
}  // namespace

GamePointerTable gamePointers = {&mainStateRecord,
                                 &controlStateRecord,
                                 {PacketBuffer0, PacketBuffer1},
                                 {&OrderingTables[0], &OrderingTables[1]},
                                 {OrderingTableEntries[0], OrderingTableEntries[1]},
                                 {1, 2}};
PadSnapshotRecord PadSnapshot;
DevelopmentSwitches developmentSwitches;

void ReadDevelopmentSwitches(const char* commandLine) {
  developmentSwitches = DevelopmentSwitches{};
  if (commandLine == nullptr) return;
  constexpr char kDebugMenu[] = "--debug-menu";
  // A rejected match does not end the search: it resumes one character further on, so a proper
  // switch later in the line still counts.
  for (const char* p = std::strstr(commandLine, kDebugMenu); p != nullptr;
       p = std::strstr(p + 1, kDebugMenu)) {
    // The switch must be a whole word. The start test comes first so that p[-1] is not read before
    // the beginning of the line, and sizeof less one skips the name without its terminator.
    const bool starts = p == commandLine || p[-1] == ' ';
    const char end = p[sizeof kDebugMenu - 1];
    if (starts && (end == '\0' || end == ' ')) developmentSwitches.debugMenu = true;
  }
}
uint8_t RawPadBuffers[2][34];

void ResetGameStateRecords() {
  // This also nulls the packet-buffer and ordering-table pointers held in MainState, so a frame's
  // storage must be handed over again before they are used. The gamePointers table itself is left
  // as it is.
  mainStateRecord = MainState{};
  controlStateRecord = ControlState{};
  PadSnapshot = PadSnapshotRecord{};
  std::memset(RawPadBuffers, 0, sizeof RawPadBuffers);
}

void GameSystemInit() {
  *GetControlState() = ControlState{};
  ResetDeferredPrims();
  SetSystemDataDefaults();
  ClearVibration();
  SetFramePacketBuffers();
  ClearWholeVram();
  SetupFrameStorage();
  LoadSpriteFontWidths();
}

void GameStateReset() {
  *GetMainState() = MainState{};
  ControlState* cs = GetControlState();
  // Only part of the control record is cleared here. Fields such as startupDone keep their value,
  // unlike in GameSystemInit, which replaces the whole record.
  std::memset(cs->overlayBytes, 0, sizeof cs->overlayBytes);
  cs->savePending = 0;
  ResetPlayersInactive();
}

void SetGameMode(int mode) {
  MainState* ms = GetMainState();
  ms->mode = static_cast<int16_t>(mode);
  ms->subMode = 0;
  ms->step = 0;
  ms->subStep = 0;
}

void SetGameSubMode(int subMode) {
  MainState* ms = GetMainState();
  ms->subMode = static_cast<int16_t>(subMode);
  ms->step = 0;
  ms->subStep = 0;
}

void NextGameSubMode() {
  MainState* ms = GetMainState();
  ms->subMode = static_cast<int16_t>(ms->subMode + 1);
  // subStep is kept, unlike in SetGameSubMode, so a sub-mode entered this way sees the value its
  // predecessor left.
  ms->step = 0;
}

int SetRunFlag(int value) {
  GetControlState()->runFlag = static_cast<uint8_t>(value);
  return 0;
}

void UpdatePulse() {
  MainState* ms = GetMainState();
  if (ms->pulseDirection == 0) {
    // The step of 4 lands exactly on both limits: 64 to 128 takes 16 ticks and the way back
    // another 16. A cleared record starts at 0, below the range, and climbs to 128 in 32 ticks
    // first.
    ms->pulseBrightness = static_cast<uint8_t>(ms->pulseBrightness + 4);
    if (ms->pulseBrightness >= 128) ms->pulseDirection = 1;
  } else {
    ms->pulseBrightness = static_cast<uint8_t>(ms->pulseBrightness - 4);
    if (ms->pulseBrightness <= 64) ms->pulseDirection = 0;
  }
}

void ClearInputLatches() {
  MainState* ms = GetMainState();
  ms->selectHoldCounters[0] = ms->selectHoldCounters[1] = 0;
  ms->selectArmed[0] = ms->selectArmed[1] = 0;
}

void BootStep() {
  MainState* ms = GetMainState();
  switch (ms->subMode) {
    case 0:
      ms->textBrightness = 0;
      SetGameSubMode(1);
      break;
    case 1:
      ms->bootCountdown = 4;
      NextGameSubMode();
      break;
    case 2: {
      // The test uses the value from before the decrement, so a countdown of 4 lasts five ticks
      // (4, 3, 2, 1, 0). With one tick each for sub-modes 0 and 1, boot takes seven.
      int16_t before = ms->bootCountdown;
      ms->bootCountdown = static_cast<int16_t>(before - 1);
      if (before == 0) {
        ms->textBrightness = 128;
        ms->bootCountdown = 16;
        GetControlState()->displayHold = 0;
        SetGameMode(static_cast<int>(GameMode::DisplaySetup));
      }
      break;
    }
    default:
      break;
  }
}

void DisplaySetupStep() {
  MainState* ms = GetMainState();
  // The set-up runs only from sub-mode 0, which SetGameMode guarantees on entry; with any other
  // value the step does nothing and the mode stays.
  if (ms->subMode != 0) return;
  ms->screenWidth = 320;
  ms->screenHeight = 240;
  ResetScreenAndClear();
  GetControlState()->displayHold = 0;
  sessionGlobals.frameInterval = 1;
  // The boot images and the font are loaded only before the first start-up has finished; later
  // passes through this mode skip them.
  if (!GetControlState()->startupDone) {
    TexTransSub2(&BootImageListHolder);
    LoadScaledFont();
  }
  SetGameMode(static_cast<int>(GameMode::Startup));
}

void StartupStep() {
  MainState* ms = GetMainState();
  ControlState* cs = GetControlState();
  switch (ms->subMode) {
    case 0:
      // A repeated start-up goes straight to the main game in one tick, without requesting the
      // auto-load again.
      if (cs->startupDone) {
        MainGameModeEnter();
        SetGameMode(static_cast<int>(GameMode::MainGame));
      } else {
        RequestModeAload();
        SetGameSubMode(2);
      }
      break;
    case 2:
      // Until RunSubMode returns a positive value the state is unchanged, so the next tick calls
      // it again.
      if (RunSubMode() > 0) {
        cs->startupDone = 1;
        LoadSystemData();
        // A development run opens the debug menu once; leaving it comes back through here.
        if (developmentSwitches.debugMenu) {
          // Cleared before the mode changes so the menu opens once. MainGameModeEnter is not
          // called on this path; it runs in sub-mode 0 when start-up is entered again.
          developmentSwitches.debugMenu = false;
          SetGameMode(static_cast<int>(GameMode::DebugMenu));
          break;
        }
        MainGameModeEnter();
        SetGameMode(static_cast<int>(GameMode::MainGame));
      }
      break;
    default:
      break;
  }
}

void GameMainTick() {
  // Cleared ahead of the mode's step, so a value the step sets lasts until the next tick.
  GetControlState()->backgroundDim = 0;
  switch (GetMainState()->mode) {
    case static_cast<int16_t>(GameMode::Boot):
      BootStep();
      break;
    case static_cast<int16_t>(GameMode::MainGame):
      MainGameModeStep();
      break;
    case static_cast<int16_t>(GameMode::Startup):
      StartupStep();
      break;
    case static_cast<int16_t>(GameMode::DebugMenu):
      DebugMenu();
      break;
    default:
      DisplaySetupStep();
      break;
  }
  UpdatePulse();
  UpdatePlaySceneFlag();
}

void ReadPads() {
  MainState* ms = GetMainState();
  ms->padConnectedMask = 0;
  uint32_t rawHeld[2];
  for (int p = 0; p < 2; ++p) {
    const uint8_t* buf = RawPadBuffers[p];
    uint32_t held = 0;
    if (buf[0] == 0 && IsButtonPadType(buf[1])) {
      // The buttons are active low, hence the inversion. The cast drops the upper 16 bits that the
      // int complement sets: bytes FE FE become 0x0101.
      held = static_cast<uint16_t>(~(buf[2] | (buf[3] << 8)));
      ms->padConnectedMask |= gamePointers.padConnectedBits[p];
    }
    // A pad that is absent or of another type is stepped with held 0, so buttons held when it goes
    // away show up once as released.
    StepPadRecord(ms->rawPads[p], held);
    rawHeld[p] = ms->rawPads[p].held;
  }
  // Starts at zero so that players read no buttons when MapPadButtons writes nothing.
  uint32_t mapped[2] = {0, 0};
  MapPadButtons(rawHeld, mapped);
  for (int p = 0; p < 2; ++p) StepPadRecord(ms->gameButtons[p], mapped[p]);
  for (int p = 0; p < 2; ++p) {
    PadSnapshot.rawPads[p] = ms->rawPads[p];
    PadSnapshot.gameButtons[p] = ms->gameButtons[p];
  }
}

bool FreezeDisplay() {
  ControlState* cs = GetControlState();
  // Records the buffer now being built, which is the one to keep showing. Boot's last step and the
  // display set-up release the hold again.
  cs->heldBuffer = static_cast<uint8_t>(CurrentBufferIndex);
  cs->displayHold = 1;
  GetMainState()->frozen = 1;
  return true;
}
