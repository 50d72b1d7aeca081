// A versus stage frame as a player sees it: the two 3D dancers on the stage and the play field
// with its overlays, drawn through the whole chain with the demo folder's pictures. The dancers
// stand behind everything 2D but the background: where the field draws, the frame shows the
// field's pixels, whatever dancer stands behind it. Written as <build>/pictures/stage_field.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "gameplay/play/play_field.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/testdata/play_harness.h"
#include "gameplay/stage/dancer_layer.h"
#include "gameplay/stage/dancers.h"
#include "gameplay/stage/stage_camera.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/testdata/demo_frame.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/texture_sets.h"
#include "runtime/entry/boot_images.h"
#include "runtime/saves/system_data.h"
#include "vrgl/primitive.h"

namespace {

using play_harness::Sim;

class StageFieldPicture : public testsupport::DemoFrameTest {
 protected:
  void MoreGraphics(GraphicSettings& s) override {
    s.object3DCount = 8;
    s.lightCount = 8;
  }
  void SetUp() override {
    DemoFrameTest::SetUp();
    if (IsSkipped()) return;
    ResetPlayLinks();
    const PlayLinks real = playLinks;
    play_harness::ResetForPlay(true);
    // This picture wants the real dance stage.
    playLinks.SetUpDanceStage = real.SetUpDanceStage;
    playLinks.UpdateDanceStage = real.UpdateDanceStage;
    playLinks.CloseDanceStage = real.CloseDanceStage;
    sim.Install();
    ResetImageDirectory();
    ResetSystemData();
    ResetDancerState();
    ResetDancerLayer();
    ResetCameraPatterns();
    SetUpWhitePatch();
    GetMainState()->screenWidth = 320;
    GetMainState()->screenHeight = 240;
    TexTransSub2(&BootImageListHolder);
    TransferCommonTextures(&PlayCommonListHolder, 0);
    LoadCharacterDlls();
    sessionGlobals.stageIndex = 0;
    sessionGlobals.numStages = 3;
    sessionGlobals.usedStages = 1;
    for (int p = 0; p < 2; ++p) {
      PlayerRecord& r = playerRecords[p];
      r.settings.style = kStyleVersus;
      r.takesPart = r.fieldVisible = 1;
      r.life = r.displayedLife = 600;
      r.combo = 27;
      r.judgementShown = 1;
      r.judgementTimer = 10;
      r.score = 123456789;
      ChosenChart[p].choice = 1;
      std::fill(std::begin(PlayScoreRolls[p]), std::end(PlayScoreRolls[p]), 0);
    }
    dancerState.current[0] = 0;
    dancerState.current[1] = 1;
    SetOptionByte(kOptCharacterDisplay, 1);
    SetUpPlayScreen();
  }
  void TearDown() override {
    if (!IsSkipped()) ClosePlayScreen();
    ResetDancerState();
    ResetPlayLinks();
    DemoFrameTest::TearDown();
  }
  // One frame of the play screen at a fixed chart position, rendered.
  std::vector<uint32_t> Draw() {
    Sim::NewDrawFrame();
    DrawPlayScreen();
    ServiceVramUploads();
    DrawOrderingTableOnScreen(&Sim::orderingTable[31], 320, 240);
    EXPECT_TRUE(vrgl_graphic.Render());
    AllClearLight();
    frame_ = headless->LastFrame();
    for (uint32_t& p : frame_) p &= 0x00FFFFFFu;
    return frame_;
  }

  Sim sim;
};

struct Region {
  const char* name;
  int x, y, w, h;  // 320 x 240 screen, centre-relative
};

TEST_F(StageFieldPicture, TheFieldDrawsOverTheDancers) {
  for (int p = 0; p < 2; ++p) {
    playerRecords[p].displayPosition = 2048;
    // The score columns at rest on their digits, so frames differ only by the dancers.
    uint32_t value = playerRecords[p].score;
    for (int i = 8; i >= 0; --i, value /= 10)
      PlayScoreRolls[p][i] = static_cast<int>(value % 10) * 32;
  }
  // The field alone (the dancers not shown), once the palettes the field builds are uploaded,
  // then the same frame with them.
  SetOptionByte(kOptCharacterDisplay, 0);
  Draw();
  const std::vector<uint32_t> field = Draw();
  ASSERT_EQ(Draw(), field);
  SetOptionByte(kOptCharacterDisplay, 1);
  const std::vector<uint32_t> both = Draw();
  const std::filesystem::path dir = std::filesystem::path(PENDARO_BINARY_DIR) / "pictures";
  std::filesystem::create_directories(dir);
  headless->WriteLastFramePng((dir / "stage_field.png").string());

  const Region regions[] = {
      {"player 1 receptors", -152, -86, 128, 32}, {"player 2 receptors", 24, -86, 128, 32},
      {"player 1 judgement", -130, -36, 84, 28},  {"player 2 judgement", 46, -36, 84, 28},
      {"player 1 combo", -140, 4, 110, 22},       {"player 2 combo", 36, 4, 110, 22},
      {"player 1 score", -148, 84, 116, 22},      {"player 2 score", 28, 84, 116, 22},
  };
  int dancerSeen = 0;
  for (const Region& r : regions) {
    SCOPED_TRACE(r.name);
    int ink = 0, same = 0;
    for (int y = 2 * (r.y + 120); y < 2 * (r.y + r.h + 120); ++y) {
      for (int x = 2 * (r.x + 160); x < 2 * (r.x + r.w + 160); ++x) {
        const size_t i = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
        const uint32_t c = field[i];
        const int level = (c >> 16 & 255) + (c >> 8 & 255) + (c & 255);
        if (both[i] != c) ++dancerSeen;
        if (level < 240) continue;  // the field's bright ink, not the backdrop
        ++ink;
        same += both[i] == c ? 1 : 0;
      }
    }
    ASSERT_GT(ink, 200);
    // Every opaque pixel of the field is the field's; the few others are the edges of
    // half-transparent pieces over a dancer.
    EXPECT_GE(same * 100, ink * 97) << same << " of " << ink;
  }
  // The dancers do stand behind those regions: they show through the field's gaps.
  EXPECT_GT(dancerSeen, 2000);
}

}  // namespace
