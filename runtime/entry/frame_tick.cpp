#include "runtime/entry/frame_tick.h"

#include "platform/windows.h"
#include "runtime/entry/entry_links.h"
#include "runtime/entry/frame_pacing.h"
#include "runtime/entry/game_state.h"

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
  links::SetPacketCursor(FramePacketBuffers[b]);
  ms->orderingTableHeader = gamePointers.orderingTableHeaders[b];
  ms->orderingTable = gamePointers.orderingTableEntries[b];
  links::SetCurrentOrderingTable(gamePointers.orderingTableEntries[b]);
}

bool RunFrame() {
  DWORD t0 = GetTickCount();
  links::TickFrameTimer();
  links::PollInput();
  HandOverFrameStorage();
  const int b = CurrentBufferIndex;
  links::ClearOrderingTable(gamePointers.orderingTableEntries[b], kOrderingTableEntries);
  GameMainTick();
  links::ServiceVramUploads();

  MainState* ms = GetMainState();
  ControlState* cs = GetControlState();
  // A held display keeps its old picture, and a 480-line screen draws both halves itself.
  const uint8_t isbg = (cs->displayHold || ms->screenHeight == 480) ? 0 : 1;
  DrawEnvironments[0].isbg = isbg;
  DrawEnvironments[1].isbg = isbg;
  uint8_t interval = links::FrameIntervalByte();
  links::VSyncFrames((interval == 1 || links::DisplayModeChangeRequested()) ? 0 : interval);
  links::PutDisplayEnvironment(cs->displayHold ? cs->heldBuffer : b);
  links::DrawOrderingTable(b);
  links::DrawKeyHelp();

  DisplayBufferIndex = DisplayBufferIndex == 0 ? 1 : 0;
  ms->frameClock = static_cast<uint16_t>(ms->frameClock + CountFrameTicks());
  ReadPads();
  links::ServiceMusicStream();
  if (ShouldPresentFrame() == 1) links::RenderFrame();
  links::ClearLightPool();
  while (GetTickCount() - t0 < 30) {
  }
  return true;
}

void RootCounterCallback() {
  links::RaiseSessionFrameCounter();
}
