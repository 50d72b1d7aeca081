/*
 * Runs the screen machine as the single state of a one-entry handler table. MainGameModeEnter
 * prepares the markers, sprite layers and font widths, then calls the enter handler directly,
 * which initialises the screen machine. MainGameModeStep dispatches through the same table. Both
 * share mainGameModeContext, so enter has to come before the first step.
 */
#include "runtime/screens/main_game_mode.h"

#include "gameplay/play/player_records.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/state_table.h"

MainGameModeContext mainGameModeContext;

namespace {

constexpr uint8_t kModeMarker = 16;

void SetPlayerMarkers() {
  for (PlayerRecord& p : playerRecords) {
    for (uint8_t& m : p.markers) m = kModeMarker;
  }
}

void EnterScreens(MainGameModeContext* context, int32_t) {
  vramUploadQueue.blankFrame = 0;
  SetPlayerMarkers();
  SetUpWhitePatch();
  ScreenMachineInit(&context->screen);
}

int32_t StepScreens(MainGameModeContext* context) {
  ScreenMachineStep(&context->screen);
  return 0;
}

void LeaveScreens(MainGameModeContext* context, int32_t) {
  ScreenMachineExit(&context->screen);
}

// The state indexes these lists, so with one entry each it has to stay 0.
const StateHandlerTable<MainGameModeContext, 1> MainGameModeHandlers = {
    {EnterScreens}, {StepScreens}, {LeaveScreens}};

}  // namespace

// Only the two state words are cleared; the rest of the screen context keeps its values.
void ResetMainGameMode() {
  mainGameModeContext.state = 0;
  mainGameModeContext.screen.state = 0;
}

void MainGameModeEnter() {
  MainGameModeContext* context = &mainGameModeContext;
  sessionGlobals.scene = kSceneMainGameMode;
  SetPlayerMarkers();
  SetUpWhitePatch();
  ResetSpriteLayers();
  LoadSpriteFontWidths();
  context->state = 0;
  MainGameModeHandlers.enter[0](context, 0);
  SetOptionByte23(1);
}

void MainGameModeStep() {
  // Both counters advance before the dispatch, so a screen stepped after a counter was zeroed
  // reads 1.
  sessionGlobals.flowFrame += 1;
  sessionGlobals.screenFrame += 1;
  StepStateTable(MainGameModeHandlers, &mainGameModeContext, mainGameModeContext.state);
  FlushDebugTextRow();
}

int ClearGameFlowFlags() {
  playModeFlags.endless = 0;
  sessionGlobals.course = 0;
  playModeFlags.goalsPending = 0;
  playModeFlags.workout = 0;
  return 0;
}
