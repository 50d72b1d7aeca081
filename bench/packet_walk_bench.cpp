// The ordering-table walk of a busy 2D frame: 600 textured quads and 300 tiles turned into
// platform primitives (no rasterizing), as the frame tick does once per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "pc_psx/ordering_table.h"
#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "platform/host/headless_host.h"
#include "runtime/draw/packet_builders.h"
#include "vrgl/graphic.h"

namespace {

// Packets are built once, outside the timing, and every iteration walks the same table. The packet
// buffer and the table must both stay alive until the loop ends.
void BM_PacketWalk(benchmark::State& state) {
  host::Install(std::make_unique<host::HeadlessHost>());
  GraphicSettings s;
  s.showDialog = 0;
  s.fullScreen = 0;
  s.texQuad2DCount = 700;
  s.colQuad2DCount = 400;
  if (!vrgl_graphic.Init(s)) {
    state.SkipWithError("no graphics device");
    return;
  }
  // The 900 primitives share this buffer, about 72 bytes each, so larger counts need a larger one.
  std::vector<uint8_t> packets(65536);
  GsOT_TAG ot[32];
  SetPacketBuffer(packets.data(), packets.size());
  CurrentOrderingTable = ot;
  // The reversed table is chained from its last entry down, which is why the walk below starts at
  // ot[31].
  ClearOTagR(ot, 32);
  for (int i = 0; i < 600; ++i) {
    AddSpriteQuad(i % 300 - 150, i % 200 - 100, 16, 16, 640, 0, 0, 480, 0, 0, 16, 16, 128, 128, 128,
                  (i % 30) | (i % 3 == 0 ? static_cast<int32_t>(0x80000000u) : 0),
                  static_cast<int32_t>(0x80000010u));
  }
  for (int i = 0; i < 300; ++i) AddTile(i - 150, i % 100, 8, 8, 200, 100, 50, 128, i % 32);
  DRAWENV env;
  SetDefDrawEnv(&env, 0, 0, 320, 240);
  for (auto _ : state) {
    // Back to an empty scene list, or each walk would add its primitives to those of the one
    // before.
    vrgl_graphic.pScene[0].renderCount = 0;
    DrawOTagEnv(&ot[31], &env);
    benchmark::DoNotOptimize(vrgl_graphic.pScene[0].renderCount);
  }
  ResetGraphic();
  ResetGpuEmulation();
}
BENCHMARK(BM_PacketWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
