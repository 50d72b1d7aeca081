/*
 * Runs one frame of an overlay per call: the state byte picks the work, then a shared tail steps
 * the shutter, draws, ticks and steps the fade. State changes go through SetTaskOverlayState,
 * which restarts taskStep at 0, so the init and exit work can spread over several frames. A task
 * change first sets only requestedTask; currentTask follows in StepTaskInit, and the old row's
 * handlers serve until then.
 */
#include "overlays/task_runner.h"

#include "overlays/overlay_links.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/message_box.h"
#include "runtime/screens/fades.h"

namespace {

constexpr int kFadeSteps = 8;
constexpr uint8_t kFullLevel = 128;

enum ExitStep : uint8_t {
  kExitStart = 0,
  kExitFading = 1,
  kExitDone = 2,
  kExitShutter = 16,
};

uint8_t& StateByte(const TaskOverlayDescription& o) {
  return GetControlState()->overlayBytes[o.stateByte];
}

// An index past the table falls back to row 0, so the tail of RunTaskOverlay has a row to call in
// whatever state it runs.
const TaskRecord& Current(const TaskOverlayDescription& o) {
  const int t = o.bytes->currentTask;
  return o.table[t < o.rowCount ? t : 0];
}

void Set(const TaskOverlayDescription& o, TaskOverlayState state, int task) {
  SetTaskOverlayState(o, static_cast<int>(state), task);
}

void StepTaskInit(const TaskOverlayDescription& o) {
  TaskRunnerBytes& b = *o.bytes;
  switch (b.taskStep) {
    case 0:
      b.taskStep = 1;
      break;
    case 1:
      // A row past the table would have been taken as leaving; never run one.
      if (IsLeaveTask(o, b.requestedTask)) {
        Set(o, TaskOverlayState::End, 0);
        break;
      }
      b.currentTask = b.requestedTask;
      b.taskStep = 2;
      o.table[b.currentTask].Init(b.currentTask);
      break;
    // Drawing starts a frame after Init. The flag is set before the tail of RunTaskOverlay, so the
    // task is drawn in this same frame.
    case 2:
      ShutterOpenStart();
      b.drawFlag = 1;
      FadeInit();
      Fade->mode = kFadeFull;
      Fade->level = kFullLevel;
      FadeInStart(kFadeSteps);
      Set(o, TaskOverlayState::TaskUpdate, 0);
      break;
    default:
      break;
  }
}

void StepTaskExit(const TaskOverlayDescription& o) {
  TaskRunnerBytes& b = *o.bytes;
  // Worked out afresh in each step from requestedTask, so the request has to stay unchanged until
  // the exit is done.
  const bool leaving = IsLeaveTask(o, b.requestedTask);
  switch (b.taskStep) {
    case kExitStart:
      if (leaving && (o.LeaveFades == nullptr || o.LeaveFades())) {
        FadeOutStart(kFadeSteps);
        b.taskStep = kExitFading;
      } else {
        ShutterCloseStart();
        b.taskStep = kExitShutter;
      }
      // Returns before DrawFullScreenFade: the fade or shutter has only been started here.
      return;
    case kExitFading:
      if (Fade->mode == kFadeDone) {
        b.drawFlag = 0;
        b.taskStep = kExitDone;
      }
      break;
    case kExitShutter:
      if (Shutter->closed == 1) {
        b.drawFlag = 0;
        b.taskStep = kExitDone;
      }
      break;
    case kExitDone:
      if (o.ExitBookkeeping != nullptr) o.ExitBookkeeping();
      // Task 0 leaves requestedTask as it is, and StepTaskInit then picks that row up.
      Set(o, leaving ? TaskOverlayState::End : TaskOverlayState::TaskInit, 0);
      break;
    default:
      return;
  }
  DrawFullScreenFade();
}

}  // namespace

bool IsLeaveTask(const TaskOverlayDescription& o, int task) {
  return task == o.leaveTask || task >= o.rowCount;
}

void SetTaskOverlayState(const TaskOverlayDescription& o, int state, int task) {
  StateByte(o) = static_cast<uint8_t>(state);
  if (task != 0) o.bytes->requestedTask = static_cast<uint8_t>(task);
  o.bytes->taskStep = 0;
}

int GetTaskOverlayState(const TaskOverlayDescription& o) {
  return StateByte(o);
}

int RunTaskOverlay(const TaskOverlayDescription& o) {
  TaskRunnerBytes& b = *o.bytes;
  int result = 0;
  switch (static_cast<TaskOverlayState>(StateByte(o))) {
    case TaskOverlayState::Enter:
      o.Enter();
      break;
    case TaskOverlayState::TaskInit:
      StepTaskInit(o);
      break;
    case TaskOverlayState::TaskUpdate:
      Current(o).Update(b.currentTask);
      if (o.shutterSoundHook && (Shutter->frame == 1 || Shutter->frame == 16) &&
          ShutterSoundFlag == 1)
        overlayLinks.PlaySound(kSoundShutter);
      break;
    case TaskOverlayState::TaskExit:
      StepTaskExit(o);
      break;
    case TaskOverlayState::End:
      result = o.End != nullptr ? o.End() : 1;
      break;
    default:
      break;
  }
  if (o.BeforeShutter != nullptr) o.BeforeShutter();
  ShutterStep();
  if (b.drawFlag == 1) {
    Current(o).Draw(b.currentTask);
    ShutterDraw();
  }
  // Runs in each state and with drawing off too. Current is looked up again because StepTaskInit
  // may have changed the row earlier in this call.
  Current(o).Tick(b.currentTask);
  FadeStep();
  ShutterTick();
  if (o.AfterShutter != nullptr) o.AfterShutter();
  return result > 0 ? result : 0;
}
