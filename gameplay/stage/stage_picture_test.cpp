// Pictures of the dance stage with two dancers and of the attract dancer on its panel, rendered
// on the headless host and written as PNG into the build folder (stage_pictures/) for a look.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gameplay/play/player_records.h"
#include "gameplay/stage/attract_scene.h"
#include "gameplay/stage/dance_stage.h"
#include "gameplay/stage/dancer_layer.h"
#include "gameplay/stage/dancer_motions.h"
#include "gameplay/stage/dancers.h"
#include "gameplay/stage/stage_camera.h"
#include "pc_psx/texture_pages.h"
#include "platform/host/media_files.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"
#include "runtime/songs/data_archive.h"
#include "vrgl/testdata/graphic_fixture.h"

namespace {

class StagePicture : public graphictest::GraphicTest {
 protected:
  void SetUp() override {
    GraphicTest::SetUp();
    settings.textureCount = 128;
    settings.object3DCount = 8;
    settings.lightCount = 8;
    InitOrFail();
    ResetDancerState();
    ResetDancerLayer();
    ResetCameraPatterns();
    ResetPlayerRecords();
    ResetSessionGlobals();
    ResetPlayModeFlags();
    ResetGameStateRecords();
    // A frame's packet buffer and ordering table for the scene's screen-clear packet.
    packets.assign(1 << 18, 0);
    std::memset(table, 0, sizeof table);
    SetPacketBuffer(packets.data(), packets.size());
    CurrentOrderingTable = table;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(PENDARO_BINARY_DIR) / "demo");
    ASSERT_TRUE(OpenDataArchive());
    LoadCharacterDlls();
    scene0().clearR = 20, scene0().clearG = 24, scene0().clearB = 60;
  }
  void TearDown() override {
    ReleaseDancerPair();
    PacketCursor = nullptr;
    CurrentOrderingTable = nullptr;
    ResetGameStateRecords();
    ResetDancerState();
    ResetDataArchives();
    std::filesystem::current_path(previous);
    // The pages hold textures of the graphics released below.
    ResetTexturePages();
    GraphicTest::TearDown();
  }
  void Dump(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(PENDARO_BINARY_DIR) / "stage_pictures";
    std::filesystem::create_directories(dir);
    host::WritePng((dir / name).string(), vrgl_graphic.pd3dDevice->BackBufferPixels(), 640, 480,
                   640);
  }

  // A sheet of half-size frames, three across, for looking at motion.
  void AddToSheet(int index) {
    const uint32_t* px = vrgl_graphic.pd3dDevice->BackBufferPixels();
    const int ox = (index % 3) * 320, oy = (index / 3) * 240;
    if (sheet.size() < static_cast<size_t>(960 * (oy + 240))) sheet.resize(960 * (oy + 240), 0);
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) sheet[(oy + y) * 960 + ox + x] = px[(2 * y) * 640 + 2 * x];
    }
  }
  void DumpSheet(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(PENDARO_BINARY_DIR) / "stage_pictures";
    std::filesystem::create_directories(dir);
    host::WritePng((dir / name).string(), sheet.data(), 960, static_cast<int>(sheet.size() / 960),
                   960);
  }

  MainState& mainState = *GetMainState();
  std::vector<uint8_t> packets;
  GsOT_TAG table[kOrderingTableEntries];
  std::vector<uint32_t> sheet;
  std::filesystem::path previous;
};

// Pixels that are not the clear colour in a column band of the last frame.
int FigurePixels(int x0, int x1) {
  const uint32_t* px = vrgl_graphic.pd3dDevice->BackBufferPixels();
  int n = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = x0; x < x1; ++x) n += (px[y * 640 + x] & 0xFFFFFF) != 0x14183C ? 1 : 0;
  }
  return n;
}

// A frame that is not looked at: the scene's lists are emptied as Render would.
void SkipFrame(Scene& s) {
  s.renderCount = 0;
  s.lightCount = 0;
}

// Two dancers through a stage of 2700 frames; every 225th frame goes onto a sheet.
TEST_F(StagePicture, StageWithTwoDancers) {
  for (int p = 0; p < 2; ++p) {
    playerRecords[p].settings.style = kStyleSingle;
    playerRecords[p].takesPart = 1;
    playerRecords[p].life = 600;
  }
  dancerState.current[0] = 0;
  dancerState.current[1] = 1;
  InitStageView();
  InitStageLights();
  InitStageDancers();
  ASSERT_NE(dancerState.object[0], nullptr);
  ASSERT_NE(dancerState.object[1], nullptr);
  for (int f = 0; f < 2700; ++f) {
    playerRecords[0].displayPosition = -2048 + f * 34;
    playerRecords[0].musicTime = f - 60;
    sessionGlobals.flowFrame = static_cast<uint32_t>(f);
    UpdateStage();
    if (f % 225 == 0) {
      vrgl_graphic.Render();
      AddToSheet(f / 225);
      if (f == 0) {
        Dump("stage_lead_in.png");
        // The lead-in shot shows both dancers: player 1 on the left, player 2 on the right.
        EXPECT_GT(FigurePixels(0, 320), 4000);
        EXPECT_GT(FigurePixels(320, 640), 4000);
      }
    } else {
      SkipFrame(scene0());
    }
    AllClearLight();
    ++mainState.frameClock;
  }
  DumpSheet("stage_sheet.png");
}

// The attract scene from its start: the dancer drops onto the panel, then steps onto its
// arrows while the timeline runs; the sheet shows the third round: the step onto the down
// arrow, held while the scene pauses, and back.
TEST_F(StagePicture, AttractScene) {
  AttractScene scene;
  InitAttractDancerScene(&scene, 3);
  int done = 0, tile = 0;
  for (int f = 0; f < 2400 && done == 0; ++f) {
    // Each frame starts on an empty packet buffer, as the frame tick gives it.
    SetPacketBuffer(packets.data(), packets.size());
    std::memset(table, 0, sizeof table);
    done = UpdateAttractDancerScene(&scene);
    const bool look = f >= 620 && f < 620 + 180 && (f - 620) % 15 == 0;
    if (look) {
      vrgl_graphic.Render();
      AddToSheet(tile++);
      // The dancer and its panel stand left of the middle.
      EXPECT_GT(FigurePixels(0, 320), 8000);
    } else {
      SkipFrame(scene0());
    }
    AllClearLight();
    ++mainState.frameClock;
    ++sessionGlobals.screenFrame;
  }
  DumpSheet("attract_sheet.png");
  EXPECT_EQ(done, 1);
  ExitAttractDancerScene(&scene);
}

// Every built-in character standing in a row, six to a picture, in the middle of an intro
// motion.
TEST_F(StagePicture, CharacterLineup) {
  for (int group = 0; group < 4; ++group) {
    std::vector<Object3D*> objects;
    for (int k = 0; k < 6; ++k) {
      const CharacterDllHeader* h = dancerState.header[group * 6 + k];
      ASSERT_NE(h, nullptr);
      Object3D* o = NewObject3D();
      ASSERT_NE(o, nullptr);
      ASSERT_TRUE(o->Create(static_cast<const ModelRecord*>(h->model), IntroMotion(0, 0)));
      const ModelRecord* m = static_cast<const ModelRecord*>(h->model);
      for (int t = 0; t < m->textureCount; ++t) {
        int32_t size = 0;
        uint8_t* block = ReadCharacterEntry(h, h->textureEntries[t], &size);
        ASSERT_NE(block, nullptr);
        o->textureTable[t] = CreateTexture(h->textureNames[t], block, static_cast<uint32_t>(size),
                                           0xFFF800F8u, h->textureEntries[t], 1, 3);
        delete[] block;
      }
      o->scale = {h->scale, h->scale, h->scale};
      o->position = {12.5f - 5.0f * k, 0.0f, 0.0f};
      o->frame = 10;
      o->visible = 1;
      o->blendMode = 3;
      o->lighting = 1;
      o->doubleSided = 1;
      objects.push_back(o);
    }
    scene0().eye = {0.0f, 9.5f, 30.0f};
    scene0().at = {0.0f, 8.5f, 0.0f};
    for (Object3D* o : objects) o->AddToScene(0);
    for (float dx : {1.0f, -1.0f}) {
      Light* l = NewLight();
      l->Init();
      l->visible = 1;
      l->SetDiffuse(0.7f, 0.7f, 0.7f);
      l->SetAmbient(0.45f, 0.45f, 0.45f);
      l->SetSpecular(0.1f, 0.1f, 0.1f);
      l->vector = {dx, -0.5f, 1.0f};
      l->AddToScene(0);
    }
    vrgl_graphic.Render();
    AllClearLight();
    Dump("lineup_" + std::to_string(group) + ".png");
    for (Object3D* o : objects) {
      for (int t = 0; t < o->model->textureCount; ++t) {
        if (o->textureTable[t] != nullptr) o->textureTable[t]->Release();
      }
      o->Release();
    }
  }
}

}  // namespace
