#include "runtime/entry/frame_tick.h"

#include <atomic>

#include "gameplay/play/player_records.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/ordering_table.h"
#include "pc_psx/root_counters.h"
#include "platform/windows.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/packet_space.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/frame_pacing.h"
#include "runtime/entry/game_state.h"
#include "vrgl/app.h"
#include "vrgl/graphic.h"
#include "vrgl/input.h"
#include "vrgl/primitive.h"
#include "workout/key_help.h"

uint16_t DisplayBufferIndex = 0;
int32_t CurrentBufferIndex = 0;
uint8_t* FramePacketBuffers[2];

void ResetFrameTick() {
  DisplayBufferIndex = 0;
  CurrentBufferIndex = 0;
  ResetFramePacing();
}

void HandOverFrameStorage() {
  auto b = static_cast<uint8_t>(DisplayBufferIndex & 0xFF);
  MainState* ms = GetMainState();
  ms->bufferByte = b;
  CurrentBufferIndex = b;
  ms->packetBuffer = FramePacketBuffers[b];
  // Both frame buffers hold kPacketBufferSize bytes.
  SetPacketBuffer(FramePacketBuffers[b], kPacketBufferSize);
  ms->orderingTableHeader = gamePointers.orderingTableHeaders[b];
  ms->orderingTable = gamePointers.orderingTableEntries[b];
  CurrentOrderingTable = gamePointers.orderingTableEntries[b];
}

bool RunFrame() {
  DWORD t0 = GetTickCount();
  vrgl_app.TickFrameTimer();
  vrgl_input.Poll();
  HandOverFrameStorage();
  const int b = CurrentBufferIndex;
  ClearOTagR(gamePointers.orderingTableEntries[b], kOrderingTableEntries);
  GameMainTick();
  ServiceVramUploads();

  MainState* ms = GetMainState();
  ControlState* cs = GetControlState();
  // A held display keeps its old picture, and a 480-line screen draws both halves itself.
  const uint8_t isbg = (cs->displayHold || ms->screenHeight == 480) ? 0 : 1;
  DrawEnvironments[0].isbg = isbg;
  DrawEnvironments[1].isbg = isbg;
  uint8_t interval = sessionGlobals.frameInterval;
  VSync((interval == 1 || RequestedDisplayMode() != 0) ? 0 : interval);
  PutDispEnv(&DisplayEnvironments[(cs->displayHold ? cs->heldBuffer : b) & 1]);
  DrawOTagEnv(OrderingTables[b & 1].tag, &DrawEnvironments[b & 1]);
  // The key-help overlay over the ordering table, allowed again for the next frame.
  DrawKeyHelpOverlay();
  EnableKeyHelpOverlay();

  DisplayBufferIndex = DisplayBufferIndex == 0 ? 1 : 0;
  ms->frameClock = static_cast<uint16_t>(ms->frameClock + CountFrameTicks());
  ReadPads();
  CdAudioService();
  if (ShouldPresentFrame() == 1) vrgl_graphic.Render();
  AllClearLight();
  while (GetTickCount() - t0 < 30) {
  }
  return true;
}

// Only the timer thread writes the counter; a plain read and write back, as the main thread
// never writes it.
void RootCounterCallback() {
  std::atomic<uint32_t>& counter = sessionGlobals.frameCounter;
  counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// The vertical-blank counter's event: spec 2 (interrupt), mode 0x1000 (interrupt), counter
// target 1 in interrupt mode, then started.
long StartRootCounterEvent(void (*handler)()) {
  long id = OpenEvent(RCntCNT3, 2, 0x1000, handler);
  EnableEvent(static_cast<unsigned long>(id));
  SetRCnt(RCntCNT3, 1, 0x1000);
  StartRCnt(RCntCNT3);
  return id;
}
