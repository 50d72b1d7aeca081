// The per-frame main that the task-table overlays share: a five-state machine (enter, task
// init, task update, task exit, end) that switches between the rows of the overlay's task table
// with a shutter wipe or, when leaving, a fade, and runs the current task's handlers. Each
// overlay gives a description of what differs: its table, its state byte, its leave task, its
// entry and end steps and its per-frame extras.
#pragma once

#include <cstdint>

#include "runtime/screens/overlay_tasks.h"

enum class TaskOverlayState : uint8_t {
  Enter = 0,
  TaskInit = 1,
  TaskUpdate = 2,
  TaskExit = 3,
  End = 4,
};

// The runner's bytes in the overlay's own state record.
struct TaskRunnerBytes {
  uint8_t taskStep;
  uint8_t currentTask;
  uint8_t requestedTask;
  uint8_t drawFlag;
  uint8_t endStep;
};

struct TaskOverlayDescription {
  const TaskRecord* table;
  int rowCount;
  int stateByte;  // index of the overlay's byte in ControlState::overlayBytes
  uint8_t leaveTask;
  TaskRunnerBytes* bytes;
  // The overlay's entry work; it ends by setting TaskInit with task 1.
  void (*Enter)();
  // One end step a frame (bytes->endStep is the overlay's to use); > 0 when done, the main's
  // result. Null: done at once with 1.
  int (*End)();
  // TaskExit's last step, before the next state is set (null: nothing).
  void (*ExitBookkeeping)();
  // Run before ShutterStep and after ShutterTick each frame (null: nothing).
  void (*BeforeShutter)();
  void (*AfterShutter)();
  // Whether TaskUpdate clicks the shutter sound.
  bool shutterSoundHook;
  // Whether leaving fades out (null: always); false closes the shutter instead.
  bool (*LeaveFades)();
};

// One frame; 0 while the overlay runs, the End step's result in the frame it is done.
int RunTaskOverlay(const TaskOverlayDescription& overlay);
// The state byte; a non-zero task becomes the requested task; the task step goes to 0.
void SetTaskOverlayState(const TaskOverlayDescription& overlay, int state, int task);
int GetTaskOverlayState(const TaskOverlayDescription& overlay);
// A requested row at or past the end of the table counts as leaving: the tables are fixed, but
// a row beyond one must never index past it.
bool IsLeaveTask(const TaskOverlayDescription& overlay, int task);
