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
  // A windowed device without the settings dialog; false when it does not open.
  static bool OpenGraphics(GraphicSettings s) {
    s.showDialog = 0;
    s.fullScreen = 0;
    return vrgl_graphic.Init(s);
  }
};

}  // namespace testsupport
