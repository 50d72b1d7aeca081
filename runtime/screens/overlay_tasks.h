// The screen tasks of the task-driven overlays, and the auto-load overlay that start-up runs
// first: it places its pictures and reports done after its first frame.
#pragma once

#include <cstdint>

struct TaskRecord {
  void (*Init)(int task);
  void (*Update)(int task);
  void (*Draw)(int task);
  void (*Tick)(int task);
  uint8_t level;  // 0 a top page, 1 and 2 pages below it
};

// The empty handler of row 0 and of every row without a task.
void NoOp(int task);

constexpr int kAloadTaskCount = 5;
extern const TaskRecord AloadTaskTable[kAloadTaskCount];

// The auto-load overlay's screen state.
struct AloadScreenState {
  uint8_t subStep;
  uint8_t currentTask;
  uint8_t requestedTask;
  uint8_t visible;
  uint8_t variant;
  uint32_t frameCounter;  // counted up by the picture tasks' Tick
  uint8_t pictureCount;   // pictures of row 3 shown so far
  uint8_t pictureIndex;   // the picture of row 3 on screen
  uint8_t earlyEnd;       // 1 lets a picture of row 3 end from its 56th frame
};
extern AloadScreenState aloadScreen;

// The overlay's sub-state byte; a non-zero task becomes the requested task (sub-step 0), a zero
// task resets only the sub-step.
void SetAutoLoadState(int state, int task);
int GetAutoLoadState();
// The overlay's main: 1 after its first call.
int AloadOverlayMain();
