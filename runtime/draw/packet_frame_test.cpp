// One frame of packets through the whole chain: the packet builders fill the ordering table,
// the walk turns it into platform primitives with textures from VRAM, the graphics object
// renders it on the headless host, and the picture is compared with a stored reference.
// PENDARO_UPDATE_GOLDEN=1 writes the reference again.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pc_psx/ordering_table.h"
#include "pc_psx/testdata/gpu_fixture.h"
#include "pc_psx/testdata/test_bmp.h"
#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "runtime/draw/packet_builders.h"
#include "vrgl/graphic.h"

namespace {

const std::string kGolden =
    std::string(PENDARO_SOURCE_DIR) + "/runtime/draw/testdata/packet_frame.png";

bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& w, int& h) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
  for (uint32_t& p : pixels) p &= 0x00FFFFFFu;
  return true;
}

class PacketFrameTest : public testsupport::GpuEmulationTest {
 protected:
  void SetUp() override {
    GpuEmulationTest::SetUp();
    GraphicSettings s;
    s.texQuad2DCount = s.colQuad2DCount = s.colTri2DCount = s.colLine2DCount = 32;
    ASSERT_TRUE(OpenGraphics(s));
  }
};

TEST_F(PacketFrameTest, FrameOfPacketsMatchesTheReference) {
  // A 32x32 8-bit picture of four colour bands at VRAM (320, 256), its CLUT at (0, 480).
  std::vector<uint8_t> indexes(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x)
      indexes[static_cast<size_t>(y * 32 + x)] = static_cast<uint8_t>((x / 8) + 4 * (y / 16));
  }
  std::vector<uint32_t> grey(16, 0xFF808080u);
  std::vector<uint8_t> bmp = testbmp::Make8(32, 32, indexes, grey, 16);
  ASSERT_NE(
      CreateTexturePageFromImage(320, 256, 16, 32, bmp.data(), static_cast<uint32_t>(bmp.size())),
      nullptr);
  const uint16_t clut[16] = {0x001F, 0x03E0, 0x7C00, 0x7FFF, 0x0000, 0x03FF, 0x7C1F, 0x4210,
                             0x0010, 0x0200, 0x4000, 0x2108, 0x0000, 0x0000, 0x0000, 0x0000};
  RECT clutRect = {0, 480, 16, 1};
  LoadImage(&clutRect, clut, 0);

  alignas(8) static uint8_t packets[4096];
  GsOT_TAG ot[32];
  SetPacketBuffer(packets, sizeof packets);
  CurrentOrderingTable = ot;
  ClearOTagR(ot, 32);

  // Background, two semi-transparent tiles over it (additive, subtractive), Gouraud shapes,
  // a sprite under a draw mode, and brightened and mirrored textured quads.
  AddTile(-160, -120, 320, 240, 40, 60, 90, 128, 31);
  AddTile(-150, -110, 80, 60, 128, 0, 0, 128, 30);
  AddTile(-100, -90, 60, 60, 0, 128, 0, 128, static_cast<int32_t>(0x8000001Du));
  AddDrawTPage(1 << 5, 29);  // rate 1 for the tile at entry 29 (linked last: in force first)
  AddTile(-120, 0, 60, 40, 30, 30, 30, 128, static_cast<int32_t>(0x8000001Cu));
  AddDrawTPage(2 << 5, 28);  // rate 2: background minus foreground
  auto* g4 = reinterpret_cast<POLY_G4*>(PacketCursor);
  PacketCursor += sizeof(POLY_G4);
  *g4 = {};
  setcode(g4, 0x38);
  g4->r0 = 255;
  g4->g1 = 255;
  g4->b2 = 255;
  g4->r3 = g4->g3 = g4->b3 = 128;
  g4->x0 = 0, g4->y0 = -100, g4->x1 = 60, g4->y1 = -100;
  g4->x2 = 0, g4->y2 = -40, g4->x3 = 60, g4->y3 = -40;
  addPrim(&ot[20], g4);
  auto* g3 = reinterpret_cast<POLY_G3*>(PacketCursor);
  PacketCursor += sizeof(POLY_G3);
  *g3 = {};
  setcode(g3, 0x30);
  g3->r0 = 200, g3->g1 = 200, g3->b2 = 200;
  g3->x0 = 90, g3->y0 = -100, g3->x1 = 150, g3->y1 = -40, g3->x2 = 90, g3->y2 = -40;
  addPrim(&ot[20], g3);
  AddSprt(0, 0, 32, 32, 0, 0, 0, 480, 128, 10);
  AddDrawTPage((1 << 7) | 16 | 5, 10);
  AddSpriteQuad(40, 0, 64, 64, 320, 256, 0, 480, 0, 0, 32, 32, 200, 200, 200, 9, 1);
  AddSpriteQuadMirrored(110, 0, 32, 32, 320, 256, 0, 480, 0, 0, 32, 32, 128, 128, 128, 9, 1);

  DrawOrderingTableOnScreen(&ot[31]);
  ASSERT_TRUE(vrgl_graphic.Render());
  ASSERT_EQ(headless->LastFrameWidth(), 640);
  ASSERT_EQ(headless->LastFrameHeight(), 480);
  std::vector<uint32_t> frame = headless->LastFrame();
  for (uint32_t& p : frame) p &= 0x00FFFFFFu;

  const char* update = std::getenv("PENDARO_UPDATE_GOLDEN");
  if (update != nullptr && update[0] == '1') {
    ASSERT_TRUE(headless->WriteLastFramePng(kGolden));
  }
  std::vector<uint32_t> golden;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPng(kGolden, golden, w, h)) << kGolden;
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  size_t differing = 0;
  for (size_t i = 0; i < frame.size(); ++i) differing += frame[i] != golden[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u);

  // A few points that say what the picture means.
  auto at = [&](int x, int y) {
    return frame[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
  };
  EXPECT_EQ(at(2, 2), 0x5078B4u);      // background 40, 60, 90 doubled
  EXPECT_EQ(at(25, 25), 0xFF0000u);    // opaque red tile
  EXPECT_EQ(at(230, 170), 0x50FFB4u);  // green added (saturating) to the background
  EXPECT_EQ(at(150, 100), 0xFFFF00u);  // and to the red tile
  EXPECT_EQ(at(85, 245), 0x143C78u);   // background minus 60 in each channel
  EXPECT_EQ(at(80, 400), 0x5078B4u);
  EXPECT_EQ(at(322, 242), 0xFF0000u);  // sprite texel: CLUT entry 0, pure red
  EXPECT_EQ(at(402, 242), 0xFF9090u);  // brightened by 200: the excess is specular
  EXPECT_EQ(at(322, 290), 0x5078B4u);  // CLUT entry 4 is 0: the colour key
}

}  // namespace
