/*
 * Runs the auto-load overlay frame by frame through a table of task handlers. While the sub-state
 * is 0, the main sets up the pictures and requests a task; it then draws the current row if
 * visible, ticks it and steps the fade. The sub-state sits in the control state, the task numbers
 * in aloadScreen.
 */
#include "runtime/screens/overlay_tasks.h"

#include "overlays/menu_sprite_slots.h"
#include "overlays/startup_pictures.h"
#include "runtime/draw/c_init.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/entry/game_state.h"
#include "runtime/screens/fades.h"
#include "runtime/screens/overlay_executive.h"

AloadScreenState aloadScreen;

void NoOp(int) {}

// Rows 1 and 3 show the start-up pictures; row 2's page runs here when its overlay is in the
// build, and row 4 is the leave task.
const TaskRecord AloadTaskTable[kAloadTaskCount] = {
    {NoOp, NoOp, NoOp, NoOp, 0},
    {StartupPictureInit, StartupPictureUpdate, StartupPictureDraw, StartupPictureTick, 0},
    {NoOp, NoOp, NoOp, NoOp, 0},
    {StartupPairInit, StartupPairUpdate, StartupPairDraw, StartupPictureTick, 0},
    {NoOp, NoOp, NoOp, NoOp, 0},
};

void SetAutoLoadState(int state, int task) {
  GetControlState()->overlayBytes[kAloadSubState] = static_cast<uint8_t>(state);
  if (task != 0) aloadScreen.requestedTask = static_cast<uint8_t>(task);
  aloadScreen.subStep = 0;
}

int GetAutoLoadState() {
  return GetControlState()->overlayBytes[kAloadSubState];
}

namespace {
constexpr int kAbsolute = 0x8000;

const TaskRecord& CurrentTask() {
  const int t = aloadScreen.currentTask;
  // A task number past the last row, such as 5, falls back to row 0 and its empty handlers.
  return AloadTaskTable[t < kAloadTaskCount ? t : 0];
}
}  // namespace

int AloadOverlayMain() {
  if (GetAutoLoadState() == 0) {
    // The wipe has to come before SetAutoLoadState, or it would erase the task requested there.
    aloadScreen = AloadScreenState{};
    TexTransSub2(&AloadListHolder);
    Tim_Trans(&AloadPictureListHolder, 832 | kAbsolute, 0, 832, 240, -1);
    LoadMenuSpriteSlot(1, OverlayArea + kOverlayMenuSlotOffset);
    SetAutoLoadState(1, 2);
  }
  // The request for task 2 leaves currentTask at 0, so the first call runs row 0.
  const TaskRecord& task = CurrentTask();
  if (aloadScreen.visible != 0) task.Draw(aloadScreen.currentTask);
  task.Tick(aloadScreen.currentTask);
  FadeStep();
  return 1;
}
