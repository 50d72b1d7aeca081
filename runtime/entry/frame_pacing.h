// Frame pacing of the frame tick: the frame-skip rule that drops presents after a slow frame,
// the padding of short frames, and the conversion of frame time into whole 33-ms ticks that
// advances the game's frame clock.
#pragma once

#include <cstdint>

// Skip counts and the tick accumulator; they start at 0 and live for the run.
struct FramePacingState {
  uint32_t pendingSkips;   // presents to drop after a slow frame, 0 = none
  uint32_t skippedFrames;  // presents dropped so far
  float tickAccumulator;   // milliseconds not yet turned into 33-ms ticks
  int32_t lastFrameTicks;  // ticks of the last frame (read by the play utilities)
};

extern FramePacingState framePacing;

void ResetFramePacing();

// The frame-skip rule for a frame of `deltaMs` milliseconds. Returns 1 to present, 0 to skip,
// and puts into `padMs` how long the caller must still wait (short frames are padded to 33 ms).
int DecideFramePresent(uint32_t deltaMs, bool fileBusy, uint32_t* padMs);

// The same on the frame timer's delta and the file-busy flag, with the padding waited out.
int ShouldPresentFrame();

// Adds `deltaMs` to the accumulator and returns the whole 33-ms periods it completes.
int32_t CountFrameTicksFor(uint32_t deltaMs);
// The same for this frame's delta.
int32_t CountFrameTicks();

// Spins on timeGetTime until `ms` milliseconds have passed.
void BusyWaitMs(uint32_t ms);
