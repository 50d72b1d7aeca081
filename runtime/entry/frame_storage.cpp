// The double-buffered frame storage and the screen environments built over it.
#include <cstdint>

#include "pc_psx/geometry.h"
#include "pc_psx/ordering_table.h"
#include "pc_psx/vram.h"
#include "runtime/entry/frame_tick.h"
#include "runtime/entry/game_state.h"

alignas(8) uint8_t PacketBuffer0[kPacketBufferSize];
alignas(8) uint8_t PacketBuffer1[kPacketBufferSize];
uint8_t* const PacketBuffers[2] = {PacketBuffer0, PacketBuffer1};
GsOT OrderingTables[2];
GsOT_TAG OrderingTableEntries[2][kOrderingTableEntries];
DISPENV DisplayEnvironments[2];
DRAWENV DrawEnvironments[2];

// HandOverFrameStorage takes each frame's packet buffer from this table, so it must be filled
// before the first RunFrame; until then both entries are null.
void SetFramePacketBuffers() {
  FramePacketBuffers[0] = gamePointers.packetBuffers[0];
  FramePacketBuffers[1] = gamePointers.packetBuffers[1];
}

// Buffer 0 draws in the upper half of VRAM while the lower half is shown, buffer 1 the other
// way round; the offsets put the game's origin at the centre of the screen.
void SetupScreenEnvironments() {
  const int w = GetMainState()->screenWidth;
  for (int b = 0; b < 2; ++b) {
    DRAWENV& draw = DrawEnvironments[b];
    SetDefDrawEnv(&draw, 0, b == 0 ? 0 : 240, w, 240);
    draw.ofs[0] = static_cast<int16_t>(w / 2);
    // At width 320 the origin is (160, 120) for buffer 0 and (160, 360) for buffer 1, where 360 is
    // 240 + 120.
    draw.ofs[1] = static_cast<int16_t>(b == 0 ? 120 : 360);
    // Only a starting value: RunFrame sets isbg in both environments before each draw.
    draw.isbg = 1;
    draw.r0 = draw.g0 = draw.b0 = 0;
    draw.dfe = 0;
    SetDefDispEnv(&DisplayEnvironments[b], 0, b == 0 ? 240 : 0, w, 240);
  }
}

void InitGeometryForScreen() {
  InitGeom();
  SetGeomOffset(0, 0);
  SetGeomScreen(4096);
}

void ResetScreenEnvironments() {
  SetupScreenEnvironments();
  InitGeometryForScreen();
}

namespace {
void ClearImageBlack(int x, int y, int w, int h) {
  RECT r = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
            static_cast<int16_t>(h)};
  ClearImage(&r, 0, 0, 0);
}
}  // namespace

// The 480 rows cover both 240-line halves and stop short of the boot fonts, which start on row
// 480.
void ClearScreenArea(int width) {
  ClearImageBlack(0, 0, width, 480);
}

void ResetScreenAndClear() {
  ResetScreenEnvironments();
  ClearScreenArea(GetMainState()->screenWidth);
}

// Four 512 x 256 quarters cover the 1024 x 512 VRAM, boot fonts and palettes included, so those
// have to be transferred after this call.
void ClearWholeVram() {
  ClearImageBlack(0, 0, 512, 256);
  ClearImageBlack(512, 0, 512, 256);
  ClearImageBlack(0, 256, 512, 256);
  ClearImageBlack(512, 256, 512, 256);
}

void SetupFrameStorage() {
  MainState* ms = GetMainState();
  // Set before SetupScreenEnvironments, which reads the width from the main state.
  ms->screenWidth = 320;
  ms->screenHeight = 240;
  SetupScreenEnvironments();
  InitGeometryForScreen();
  for (int b = 0; b < 2; ++b) {
    GsOT& ot = OrderingTables[b];
    ot.length = kOrderingTableLength;
    ot.org = OrderingTableEntries[b];
    ot.offset = 0;
    ot.point = 0;
    // ClearOTagR links the entries from last to first, so drawing starts at the last one.
    ot.tag = OrderingTableEntries[b] + kOrderingTableEntries - 1;
  }
  InitAuxOrderingTable();
}
