#include "runtime/entry/frame_pacing.h"

#include "platform/windows.h"
#include "runtime/songs/file_services.h"
#include "vrgl/app.h"

FramePacingState framePacing;

void ResetFramePacing() {
  framePacing = FramePacingState{};
}

int DecideFramePresent(uint32_t deltaMs, bool fileBusy, uint32_t* padMs) {
  *padMs = 0;
  FramePacingState& s = framePacing;
  // While a file is open every frame is shown, so the player sees a loading screen move.
  if (fileBusy) {
    s.pendingSkips = 0;
    s.skippedFrames = 0;
    return 1;
  }
  if (s.pendingSkips != 0) {
    ++s.skippedFrames;
    if (s.pendingSkips > s.skippedFrames) return 0;
    s.pendingSkips = 0;
    s.skippedFrames = 0;
    return 1;
  }
  if (deltaMs < 30) {
    s.pendingSkips = 0;
    s.skippedFrames = 0;
    *padMs = 33 - deltaMs;
    return 1;
  }
  if (deltaMs <= 36) {
    s.pendingSkips = 0;
    s.skippedFrames = 0;
    return 1;
  }
  uint32_t p = deltaMs / 33;
  s.pendingSkips = p > 5 ? 5 : p;
  return 0;
}

int ShouldPresentFrame() {
  uint32_t pad = 0;
  int present = DecideFramePresent(vrgl_app.frameDelta.load(std::memory_order_relaxed),
                                   IsFileBusy() != 0, &pad);
  if (pad != 0) BusyWaitMs(pad);
  return present;
}

int32_t CountFrameTicksFor(uint32_t deltaMs) {
  FramePacingState& s = framePacing;
  // The delta is taken exactly and only the sum is rounded to float.
  s.tickAccumulator =
      static_cast<float>(static_cast<double>(s.tickAccumulator) + static_cast<double>(deltaMs));
  if (s.tickAccumulator < 33.0f) {
    s.lastFrameTicks = 0;
    return 0;
  }
  // The float nearest 1/33: exact multiples of 33 give whole counts.
  auto n = static_cast<int32_t>(s.tickAccumulator * 0.030303031f);
  s.lastFrameTicks = n;
  s.tickAccumulator =
      static_cast<float>(static_cast<double>(s.tickAccumulator) - static_cast<double>(n) * 33.0);
  return n;
}

int32_t CountFrameTicks() {
  return CountFrameTicksFor(vrgl_app.frameDelta.load(std::memory_order_relaxed));
}

void BusyWaitMs(uint32_t ms) {
  DWORD start = timeGetTime();
  while (timeGetTime() - start < ms) {
  }
}
