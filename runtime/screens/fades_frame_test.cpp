// The shutter drawn through the whole chain onto a white screen: its bars and panel cover what
// the positions say, frame by frame. PENDARO_DUMP_FRAMES=<folder> writes each frame as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pc_psx/ordering_table.h"
#include "pc_psx/testdata/gpu_fixture.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"
#include "runtime/screens/fades.h"
#include "vrgl/graphic.h"

namespace {

class ShutterFrameTest : public testsupport::GpuEmulationTest {
 protected:
  void SetUp() override {
    GpuEmulationTest::SetUp();
    ResetGameStateRecords();
    GetMainState()->screenWidth = 320;
    GetMainState()->screenHeight = 240;
    GraphicSettings s;
    s.colQuad2DCount = 32;
    ASSERT_TRUE(OpenGraphics(s));
  }
  void TearDown() override {
    ResetFades();
    GpuEmulationTest::TearDown();
  }
  // One frame of the shutter over a white screen; the picture's pixel at 320x240 point (x, y).
  void Frame(const std::string& name) {
    alignas(8) static uint8_t packets[1024];
    SetPacketBuffer(packets, sizeof packets);
    CurrentOrderingTable = ot_;
    ClearOTagR(ot_, 32);
    AddTile(-160, -120, 320, 240, 128, 128, 128, 128, 31);
    ShutterStep();
    ShutterDraw();
    ShutterTick();
    DrawOrderingTableOnScreen(&ot_[31], 320, 240);
    ASSERT_TRUE(vrgl_graphic.Render());
    if (const char* dump = std::getenv("PENDARO_DUMP_FRAMES")) {
      headless->WriteLastFramePng(std::string(dump) + "/shutter_" + name + ".png");
    }
  }
  bool Dark(int x, int y) const {
    const uint32_t p = headless->LastFrame()[static_cast<size_t>(2 * y) * 640 + 2 * x];
    return (p & 0xFFFFFFu) == 0;
  }
  GsOT_TAG ot_[32];
};

TEST_F(ShutterFrameTest, ClosingCoversTheScreenAndOpeningUncoversIt) {
  ShutterInit(40, 30);
  ShutterCloseStart();
  Frame("close_00");
  // Off screen at the start.
  for (int x : {0, 160, 319}) EXPECT_FALSE(Dark(x, 10)) << x;
  for (int f = 1; f <= 6; ++f) Frame("close_" + std::to_string(f));
  // Frame 6: the bars cover the right half; the panel has not moved in.
  EXPECT_FALSE(Dark(100, 10));
  EXPECT_TRUE(Dark(220, 10));
  EXPECT_TRUE(Dark(220, 230));
  EXPECT_FALSE(Dark(220, 120));
  for (int f = 7; f <= 18; ++f) Frame("close_" + std::to_string(f));
  // Frame 18: bars across, the panel half in from the left.
  EXPECT_TRUE(Dark(10, 10));
  EXPECT_TRUE(Dark(10, 120));
  EXPECT_FALSE(Dark(300, 120));
  for (int f = 19; f <= 24; ++f) Frame("close_" + std::to_string(f));
  EXPECT_EQ(Shutter->closed, 1);
  for (int x : {0, 100, 200, 319}) {
    for (int y : {0, 60, 120, 239}) EXPECT_TRUE(Dark(x, y)) << x << "," << y;
  }
  ShutterOpenStart();
  for (int f = 0; f <= 12; ++f) Frame("open_" + std::to_string(f));
  // Frame 12: the bars are gone to the left, the panel still covers the middle.
  EXPECT_FALSE(Dark(160, 10));
  EXPECT_TRUE(Dark(160, 120));
  for (int f = 13; f <= 24; ++f) Frame("open_" + std::to_string(f));
  EXPECT_EQ(Shutter->opened, 1);
  Frame("open_done");
  for (int x : {0, 160, 319}) EXPECT_FALSE(Dark(x, 120)) << x;
}

}  // namespace
