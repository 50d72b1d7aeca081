// The VRAM upload queue and the display mode. Screens queue rectangles of 16-bit pixels (mostly
// palettes that change every frame) into sixteen slots; the frame tick uploads them once, after
// the game step and before the frame is drawn. The display mode switches between the 320x240
// double-buffered screen and the 640x480 one: a requested nibble, applied at the next service.
#pragma once

#include <cstdint>

constexpr int kVramUploadSlots = 16;
constexpr int kUploadBufferEntries = 512;

struct VramUploadSlot {
  int16_t x, y, w, h;  // VRAM words
  const uint16_t* pixels;
  uint8_t queued;  // set by QueueVramUpload, cleared by the service
};

struct VramUploadQueue {
  VramUploadSlot slots[kVramUploadSlots];
  uint8_t blankFrame;   // the next service uploads nothing and empties the frame
  uint8_t displayMode;  // high nibble requested, low nibble applied; 0 = 320x240
};

extern VramUploadQueue vramUploadQueue;
// Fixed pixel buffers of slot 0 (the arrow palettes) and slot 1 (the background palettes).
extern uint16_t ArrowPaletteUploadBuffer[kUploadBufferEntries];
extern uint16_t BgPaletteUploadBuffer[kUploadBufferEntries];

// All slots empty, slots 0 and 1 on their buffers, no blank frame, display byte 0.
void ResetVramUploadQueue();
// Queues slot's rectangle for the next service (once); pixels null keeps the slot's pointer.
void QueueVramUpload(int slot, int x, int y, int w, int h, const uint16_t* pixels = nullptr);
// Once per frame after the game step: the deferred sprites, the queued uploads, a pending
// display-mode change and a blank frame. Returns 0.
int ServiceVramUploads();

// Display-mode nibbles: 0 = 320x240, 2 (any non-zero) = 640x480.
void RequestDisplayMode(int mode);
int RequestedDisplayMode();
void SetAppliedDisplayModeNibble(int mode);
int AppliedDisplayMode();
// The screen environments of the 640x480 (hiRes non-zero) or the 320x240 screen. Returns 1.
int SetDisplayMode(int hiRes);
// Blanks the next frame: nothing queued is uploaded and the ordering table is emptied.
void BlankNextFrame();
