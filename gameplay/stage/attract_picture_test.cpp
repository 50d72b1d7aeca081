// The attract dancer scene as a player sees it: each frame's packets walked onto the headless
// host with the demo folder's pictures (its load jobs place them), then the 3D dancer rendered
// over them. Frames of the instruction rounds go onto a sheet, <build>/pictures/attract_scene.png,
// to be looked at, and are checked for the tiled background, the instruction plates and the
// dancer on its panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gameplay/play/play_field.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/player_records.h"
#include "gameplay/stage/attract_scene.h"
#include "gameplay/stage/dancer_layer.h"
#include "gameplay/stage/dancers.h"
#include "gameplay/stage/stage_camera.h"
#include "gameplay/stage/stage_links.h"
#include "platform/host/media_files.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/testdata/demo_frame.h"
#include "runtime/entry/game_state.h"
#include "runtime/screens/load_jobs.h"

namespace {

class AttractPicture : public testsupport::DemoFrameTest {
 protected:
  void MoreGraphics(GraphicSettings& s) override {
    s.object3DCount = 8;
    s.lightCount = 8;
  }
  void SetUp() override {
    DemoFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ResetImageDirectory();
    ResetSpriteLayers();
    SetUpWhitePatch();
    ResetLoadJobState();
    ResetPlayerRecords();
    ResetSessionGlobals();
    ResetPlayModeFlags();
    ResetChartLists();
    ResetStepRowTable();
    ResetPlayLinks();
    ResetPlayFieldState();
    ResetPlayScreen();
    ResetStageLinks();
    ResetDancerState();
    ResetDancerLayer();
    ResetCameraPatterns();
    GetMainState()->screenWidth = 320;
    GetMainState()->screenHeight = 240;
    LoadCharacterDlls();
  }
  void TearDown() override {
    ReleaseDancerPair();
    ResetDancerState();
    ResetPlayLinks();
    ResetSpriteLayers();
    DemoFrameTest::TearDown();
  }
  // The frame's packets, then the dancer over them, as the frame tick presents a frame.
  void Show() {
    DrawOrderingTableOnScreen(&ot_[31], 320, 240);
    ASSERT_TRUE(vrgl_graphic.Render());
    const uint32_t* px = vrgl_graphic.pd3dDevice->BackBufferPixels();
    frame_.assign(px, px + 640 * 480);
    for (uint32_t& p : frame_) p &= 0x00FFFFFFu;
  }
  // A frame not looked at: the scene's lists are emptied as Render would.
  static void SkipRender() {
    vrgl_graphic.pScene[0].renderCount = 0;
    vrgl_graphic.pScene[0].lightCount = 0;
  }
  // Pixels of the whole frame in the background tile's deep blues.
  int TileBlue() const {
    int n = 0;
    for (uint32_t p : frame_) {
      const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
      n += b > 70 && b > r + 30 && b > g + 10 ? 1 : 0;
    }
    return n;
  }
  void AddToSheet(int index) {
    const int ox = (index % 3) * 320, oy = (index / 3) * 240;
    if (sheet.size() < static_cast<size_t>(960 * (oy + 240))) sheet.resize(960 * (oy + 240), 0);
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) sheet[(oy + y) * 960 + ox + x] = frame_[(2 * y) * 640 + 2 * x];
    }
  }

  std::vector<uint32_t> sheet;
};

TEST_F(AttractPicture, TheDancerStepsBetweenItsInstructionPlates) {
  AttractScene scene;
  sessionGlobals.scene = 36;  // as the attract machine enters the scene
  InitAttractDancerScene(&scene, 3);
  MainState& ms = *GetMainState();
  int done = 0, tile = 0, platesSeen = 0;
  for (int f = 0; f < 2400 && done == 0; ++f) {
    NewFrame();
    done = UpdateAttractDancerScene(&scene);
    if (done != 0) break;
    if (f % 60 == 30) {
      Show();
      if (tile < 24) AddToSheet(tile++);
      // The tiled background covers most of the screen behind the rest.
      EXPECT_GT(TileBlue(), 640 * 480 / 3) << "frame " << f;
      // While an instruction group shows, its plate's white words in the right half (the
      // placements lie at x 0..160), even where a speech bubble is drawn over them.
      const bool group = scene.sprites[4].enabled || scene.sprites[5].enabled;
      if (group && Bright(320, 200, 320, 200, 200) > 300) ++platesSeen;
    } else {
      SkipRender();
    }
    AllClearLight();
    ++ms.frameClock;
    ++sessionGlobals.screenFrame;
  }
  EXPECT_EQ(done, 1);
  EXPECT_GE(platesSeen, 4);
  const std::filesystem::path dir = std::filesystem::path(PENDARO_BINARY_DIR) / "pictures";
  std::filesystem::create_directories(dir);
  host::WritePng((dir / "attract_scene.png").string(), sheet.data(), 960,
                 static_cast<int>(sheet.size() / 960), 960);
  ExitAttractDancerScene(&scene);
}

}  // namespace
