// The frame tick: one call of RunFrame is one game frame. It hands this frame's half of the
// double-buffered drawing storage to the game, runs the top-level dispatcher once, turns the
// ordering table into platform primitives, presents unless the frame-skip rule drops the
// picture, and holds the frame to at least 30 ms. RootCounterCallback counts the 16-ms ticks
// of the multimedia timer.
#pragma once

#include <cstdint>

extern uint16_t DisplayBufferIndex;  // 0 or 1, flipped at the end of every frame
extern int32_t CurrentBufferIndex;   // low byte of the display-buffer index, set per frame
// The frame tick's packet-buffer table, filled from the pointer table by SetFramePacketBuffers.
extern uint8_t* FramePacketBuffers[2];

// Step 4 of the frame: this frame's packet buffer and ordering table go to the game.
void HandOverFrameStorage();

// The message loop's frame callback; always non-zero.
bool RunFrame();

// Given to OpenEvent for the vertical-blank root counter; runs on the timer thread.
void RootCounterCallback();
// Opens, enables and starts the vertical-blank counter's event with the handler; its id.
long StartRootCounterEvent(void (*handler)());

// Clears the buffer indexes and the pacing state (tests).
void ResetFrameTick();
