// Background scripts through the player and every layer type. The first four bytes choose the
// chart position, its step per frame, the brightness and the flow frame; the rest is the
// script (at most 5120 bytes, as the stage load reads it). Whatever the script holds, both
// layers stay within their 384 quads, the frame's packets within the game's packet buffer, the
// chosen set within 1..17, and every step of a usable script can be drawn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gameplay/play/player_records.h"
#include "gameplay/stage/bg_anim.h"
#include "gameplay/stage/bg_machinery.h"
#include "gameplay/stage/testdata/bg_reset.h"
#include "pc_psx/ordering_table.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"

namespace {

alignas(8) uint8_t packets[kPacketBufferSize];
GsOT_TAG ot[32];

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void StartFrame() {
  SetPacketBuffer(packets, sizeof packets);
  CurrentOrderingTable = ot;
  ClearOTagR(ot, 32);
}

void CheckFrame() {
  Check(PacketCursor >= packets && PacketCursor <= packets + sizeof(packets));
  for (int layer = 0; layer < kBgLayerCount; ++layer) {
    Check(SpriteLayers[layer].count >= 0 && SpriteLayers[layer].count <= kBgLayerQuads);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kControl = 4;
  if (size < kControl || size > kControl + kBgScriptBytes) return 0;
  bg_test::ResetForBackground();
  GetMainState()->frameClock = data[3];
  const std::vector<uint8_t> script(data + kControl, data + size);
  LoadBgAnimScript(script.data(), script.size());
  Check(BgAnimHasScript());
  Check(sessionGlobals.bgSet >= 1 && sessionGlobals.bgSet < kBgSetCount);
  InitBgAnimImages();
  const int32_t start = static_cast<int32_t>(static_cast<int8_t>(data[0])) * 4096;
  const int32_t stride = static_cast<int32_t>(data[1]) * 97;
  const int32_t brightness = data[2];
  for (int frame = 0; frame < 6; ++frame) {
    StartFrame();
    sessionGlobals.flowFrame = data[3] + 3u * static_cast<uint32_t>(frame);
    UpdateBgAnim(start + frame * stride, brightness);
    CheckFrame();
  }
  // The first steps once each, wherever their times lie.
  const BgScriptView view(BgAnimScriptBytes());
  for (int i = 0; i < view.StepCount() && i < 16; ++i) {
    StartFrame();
    bgAnimState.pos = BgAdd(view.Time(i), stride);
    bgAnimState.stepStart = view.Time(i);
    bgAnimState.frameNow = 50 + i;
    bgAnimState.frameStart = 40;
    DrawBgAnimStep(i, brightness);
    CheckFrame();
  }
  return 0;
}
