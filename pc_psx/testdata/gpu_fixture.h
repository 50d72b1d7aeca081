// A test on a fresh headless host with the GPU emulation, the texture-page cache and the VRAM
// blocks cleared before and after, and the graphics device opened with the pools it asks for.
#pragma once

#include "pc_psx/ordering_table.h"
#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "tests/support/headless_fixture.h"
#include "vrgl/graphic.h"

namespace testsupport {

class GpuEmulationTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetGpuEmulation();
    ResetTexturePages();
    FreeVramBlocks();
  }
  void TearDown() override {
    ResetTexturePages();
    FreeVramBlocks();
    ResetGraphic();
    ResetGpuEmulation();
    HeadlessTest::TearDown();
  }
  // Walks the ordering table (its last entry given) onto a screen of that size whose origin is
  // its centre, as the game's screens are set up.
  static void DrawOrderingTableOnScreen(GsOT_TAG* last, int width = 320, int height = 240) {
    DISPENV disp;
    SetDefDispEnv(&disp, 0, 0, width, height);
    PutDispEnv(&disp);
    DRAWENV env;
    SetDefDrawEnv(&env, 0, 0, width, height);
    env.ofs[0] = static_cast<int16_t>(width / 2);
    env.ofs[1] = static_cast<int16_t>(height / 2);
    DrawOTagEnv(last, &env);
  }
  // A windowed device without the settings dialog; false when it does not open.
  static bool OpenGraphics(GraphicSettings s) {
    s.showDialog = 0;
    s.fullScreen = 0;
    return vrgl_graphic.Init(s);
  }
};

}  // namespace testsupport
