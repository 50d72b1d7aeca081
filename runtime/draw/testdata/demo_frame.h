// A test that draws one frame of packets with the demo folder's pictures: the GPU emulation on a
// headless host, the demo data.bin open (the test is skipped when the build made no demo
// folder), a packet buffer and ordering table, and the frame rendered through the walk. The
// picture is written under the build folder ("pictures/<name>.png") to be looked at.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pc_psx/ordering_table.h"
#include "pc_psx/testdata/gpu_fixture.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"
#include "runtime/songs/data_archive.h"
#include "tests/support/demo_data.h"
#include "vrgl/graphic.h"

namespace testsupport {

class DemoFrameTest : public GpuEmulationTest {
 protected:
  void SetUp() override {
    GpuEmulationTest::SetUp();
    const std::filesystem::path demo = std::filesystem::path(PENDARO_BINARY_DIR) / "demo";
    if (!std::filesystem::exists(demo / "data.bin"))
      SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(demo);
    ResetDataArchives();
    ASSERT_EQ(OpenDataArchive(), 1);
    GraphicSettings s;
    s.texQuad2DCount = 2048;
    s.colQuad2DCount = s.colTri2DCount = s.colLine2DCount = 64;
    s.textureCount = 256;
    MoreGraphics(s);
    ASSERT_TRUE(OpenGraphics(s));
    ResetGameStateRecords();
    packets_.assign(1 << 18, 0);
    NewFrame();
  }
  // Pools a test needs beyond the 2D ones (3D objects, lights).
  virtual void MoreGraphics(GraphicSettings&) {}
  // An empty packet buffer and ordering table for the next frame.
  void NewFrame() {
    SetPacketBuffer(packets_.data(), packets_.size());
    CurrentOrderingTable = ot_;
    ClearOTagR(ot_, 32);
  }
  void TearDown() override {
    PacketCursor = nullptr;
    CurrentOrderingTable = nullptr;
    ResetGameStateRecords();
    if (!previous_.empty()) {
      CloseArchives();
      ResetDataArchives();
      std::filesystem::current_path(previous_);
    }
    GpuEmulationTest::TearDown();
  }
  // Renders the ordering table on a 320 x 240, 512 x 480 or 640 x 480 screen, centre-relative,
  // and keeps the 640 x 480 frame; writes it as pictures/<name>.png.
  void Render(int width, const std::string& name) {
    const int height = width == 320 ? 240 : 480;
    DISPENV disp;
    SetDefDispEnv(&disp, 0, 0, width, height);
    PutDispEnv(&disp);
    DRAWENV env;
    SetDefDrawEnv(&env, 0, 0, width, height);
    env.ofs[0] = static_cast<int16_t>(width / 2);
    env.ofs[1] = static_cast<int16_t>(height / 2);
    DrawOTagEnv(&ot_[31], &env);
    ASSERT_TRUE(vrgl_graphic.Render());
    ASSERT_EQ(headless->LastFrameWidth(), 640);
    frame_ = headless->LastFrame();
    for (uint32_t& p : frame_) p &= 0x00FFFFFFu;
    const std::filesystem::path out = std::filesystem::path(PENDARO_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(out);
    headless->WriteLastFramePng((out / (name + ".png")).string());
  }
  uint32_t At(int x, int y) const { return frame_[static_cast<size_t>(y) * 640 + x]; }
  // Pixels of a frame rectangle whose every channel is at least `level`.
  int Bright(int x, int y, int w, int h, int level) const {
    int n = 0;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) {
        uint32_t p = At(i, j);
        n += ((p >> 16) & 255) >= static_cast<uint32_t>(level) &&
             ((p >> 8) & 255) >= static_cast<uint32_t>(level) &&
             (p & 255) >= static_cast<uint32_t>(level);
      }
    }
    return n;
  }
  // Pixels that are not black.
  int Lit(int x, int y, int w, int h) const {
    int n = 0;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) n += At(i, j) != 0;
    }
    return n;
  }

  std::vector<uint8_t> packets_;
  GsOT_TAG ot_[32];
  std::vector<uint32_t> frame_;
  std::filesystem::path previous_;
};

}  // namespace testsupport
