/*
 * Collects rectangle uploads, a display-mode request and a blank-frame flag during the game step,
 * and carries them all out in ServiceVramUploads. The other functions mostly just write the shared
 * vramUploadQueue, so their effect waits for that call. SetDisplayMode is the exception: it
 * changes the screen size and both draw and display environments at once.
 */
#include "runtime/draw/vram_upload_queue.h"

#include "pc_psx/ordering_table.h"
#include "pc_psx/vram.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/entry/game_state.h"

VramUploadQueue vramUploadQueue;
uint16_t ArrowPaletteUploadBuffer[kUploadBufferEntries];
uint16_t BgPaletteUploadBuffer[kUploadBufferEntries];

namespace {

// Slot 1 carries the background palettes, which their owner uploads itself.
constexpr int kSelfUploadedSlot = 1;

// The sums are made as int, so they can't wrap at 16 bits. Edges are exclusive: x 1000 with width
// 24 ends at 1024 and passes, x 1001 doesn't.
bool InsideVram(const VramUploadSlot& s) {
  // VRAM has 512 lines: a rectangle reaching past them is not uploaded.
  return s.w >= 1 && s.h >= 1 && s.x >= 0 && s.x + s.w <= kVramWidth && s.y >= 0 &&
         s.y + s.h <= kVramHeight;
}

void ClearRect(int x, int y, int w, int h) {
  RECT r = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
            static_cast<int16_t>(h)};
  ClearImage(&r, 0, 0, 0);
}

}  // namespace

// The assignment clears every pixel pointer, so the two fixed buffers are attached after it. The
// other slots stay null, and are skipped by the service, until a caller gives them pixels.
void ResetVramUploadQueue() {
  vramUploadQueue = VramUploadQueue{};
  vramUploadQueue.slots[0].pixels = ArrowPaletteUploadBuffer;
  vramUploadQueue.slots[1].pixels = BgPaletteUploadBuffer;
}

// Only the pointer is kept, so the pixels must stay valid until the service has run. Queueing a
// slot twice before that leaves just the later rectangle.
void QueueVramUpload(int slot, int x, int y, int w, int h, const uint16_t* pixels) {
  if (slot < 0 || slot >= kVramUploadSlots) return;
  VramUploadSlot& s = vramUploadQueue.slots[slot];
  s.x = static_cast<int16_t>(x);
  s.y = static_cast<int16_t>(y);
  s.w = static_cast<int16_t>(w);
  s.h = static_cast<int16_t>(h);
  if (pixels != nullptr) s.pixels = pixels;
  s.queued = 1;
}

int ServiceVramUploads() {
  VramUploadQueue& q = vramUploadQueue;
  FlushDeferredPrims();
  if (q.blankFrame) {
    // A width of 0 fails InsideVram, so the loop below uploads nothing.
    for (VramUploadSlot& s : q.slots) s.w = 0;
  }
  for (int i = 0; i < kVramUploadSlots; ++i) {
    VramUploadSlot& s = q.slots[i];
    if (i == kSelfUploadedSlot || !s.queued || s.pixels == nullptr || !InsideVram(s)) continue;
    RECT r = {s.x, s.y, s.w, s.h};
    LoadImage(&r, s.pixels, 2);
  }
  const int requested = q.displayMode >> 4;
  // A request for mode 2 on the 320x240 screen makes the byte 0x20; the nibbles differ, the byte
  // becomes 0x22 and the screen switches. At 0x22 nothing happens.
  if (requested != (q.displayMode & 0x0F)) {
    q.displayMode = static_cast<uint8_t>((requested << 4) | requested);
    SetDisplayMode(requested != 0);
    ClearRect(0, 0, 640, 480);
  }
  if (q.blankFrame) {
    // Cleared here so that one request blanks one frame.
    q.blankFrame = 0;
    ClearOTagR(CurrentOrderingTable, kOrderingTableEntries);
    ClearGsOtEntries(&AuxOrderingTable);
  }
  // Each queued rectangle goes up once; a rejected one is dropped the same way.
  for (VramUploadSlot& s : q.slots) s.queued = 0;
  return 0;
}

void RequestDisplayMode(int mode) {
  uint8_t& b = vramUploadQueue.displayMode;
  b = static_cast<uint8_t>(((mode & 0x0F) << 4) | (b & 0x0F));
}

int RequestedDisplayMode() {
  return vramUploadQueue.displayMode >> 4;
}

// Changes the record and not the screen. Setting it equal to the request cancels a pending switch.
void SetAppliedDisplayModeNibble(int mode) {
  uint8_t& b = vramUploadQueue.displayMode;
  b = static_cast<uint8_t>((b & 0xF0) | (mode & 0x0F));
}

int AppliedDisplayMode() {
  return vramUploadQueue.displayMode & 0x0F;
}

int SetDisplayMode(int hiRes) {
  MainState* ms = GetMainState();
  if (hiRes != 0) {
    ms->screenWidth = 640;
    ms->screenHeight = 480;
    for (int i = 0; i < 2; ++i) {
      DRAWENV& draw = DrawEnvironments[i];
      SetDefDrawEnv(&draw, 0, 0, 640, 480);
      SetDefDispEnv(&DisplayEnvironments[i], 0, 0, 640, 480);
      // The drawing origin is the centre of the screen. These fields are set after SetDefDrawEnv,
      // which fills in the environment.
      draw.ofs[0] = 320;
      draw.ofs[1] = 240;
      draw.isbg = 0;
      draw.r0 = draw.g0 = draw.b0 = 0;
      draw.dfe = 0;
    }
  } else {
    ms->screenWidth = 320;
    ms->screenHeight = 240;
    for (int i = 0; i < 2; ++i) {
      DRAWENV& draw = DrawEnvironments[i];
      SetDefDrawEnv(&draw, 0, 240 * i, 320, 240);
      SetDefDispEnv(&DisplayEnvironments[i], 0, 240 * (1 - i), 320, 240);
      draw.ofs[0] = 160;
      draw.ofs[1] = static_cast<int16_t>(120 + 240 * i);
      draw.dfe = 0;
    }
  }
  return 1;
}

void BlankNextFrame() {
  vramUploadQueue.blankFrame = 1;
}
