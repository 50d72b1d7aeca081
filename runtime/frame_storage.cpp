// The double-buffered frame storage and the screen environments built over it.
#include <cstdint>

#include "runtime/entry_links.h"
#include "runtime/frame_tick.h"
#include "runtime/game_state.h"

uint8_t PacketBuffers[2][kPacketBufferSize];

void SetFramePacketBuffers() {
  // Pointers are copied, not packet data, so gamePointers must be filled in before this runs.
  FramePacketBuffers[0] = gamePointers.packetBuffers[0];
  FramePacketBuffers[1] = gamePointers.packetBuffers[1];
}

void SetupScreenEnvironments() { links::SetupScreenEnvironments(GetMainState()->screenWidth); }

void InitGeometryForScreen() { links::InitGeometry(); }

void ResetScreenEnvironments() {
  SetupScreenEnvironments();
  InitGeometryForScreen();
}

// The height is fixed at 480, twice the 240 lines that SetupFrameStorage stores; only the width
// follows the caller.
void ClearScreenArea(int width) { links::ClearImageBlack(0, 0, width, 480); }

void ResetScreenAndClear() {
  ResetScreenEnvironments();
  ClearScreenArea(GetMainState()->screenWidth);
}

// Four 512 by 256 quarters together cover 1024 by 512, the whole video memory.
void ClearWholeVram() {
  links::ClearImageBlack(0, 0, 512, 256);
  links::ClearImageBlack(512, 0, 512, 256);
  links::ClearImageBlack(0, 256, 512, 256);
  links::ClearImageBlack(512, 256, 512, 256);
}

void SetupFrameStorage() {
  MainState* ms = GetMainState();
  // The width must be stored first, because SetupScreenEnvironments reads it back from the main
  // state.
  ms->screenWidth = 320;
  ms->screenHeight = 240;
  SetupScreenEnvironments();
  InitGeometryForScreen();
  links::SetupOrderingTableHeaders();
}
