/*
 * Tests mode scoring, the settings defaults, and Init with the states and pools it sets up. The
 * fixture runs on a simulated adapter whose modes, desktop, texture formats and failures each test
 * changes before calling Init. Results are then read from vrgl_graphic, the device, the report
 * file or a rendered pixel. Because there is one global graphics object, a test that runs Init
 * several times calls ResetGraphic in between.
 */
#include "vrgl/graphic.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "vrgl/testdata/graphic_fixture.h"

namespace {

using graphictest::GraphicTest;

// A1R5G5B5 is first in the preference list, so 35 + 5 = 40 at 60 Hz; R3G3B2 is last and gets 26 at
// 85 Hz. P8 is not listed and gets 20, or 25 at 60 Hz. A wrong width or height alone gives 0.
TEST(ScoreDisplayModeTest, RanksByFormatAndRefreshRate) {
  struct Case {
    D3DDISPLAYMODE mode;
    int score;
  } cases[] = {
      {{640, 480, 60, D3DFMT_R5G6B5}, 36},  {{640, 480, 60, D3DFMT_X8R8G8B8}, 32},
      {{640, 480, 75, D3DFMT_R5G6B5}, 31},  {{640, 480, 60, D3DFMT_A1R5G5B5}, 40},
      {{640, 480, 85, D3DFMT_R3G3B2}, 26},  {{640, 480, 60, D3DFMT_P8}, 25},
      {{640, 480, 72, D3DFMT_P8}, 20},      {{800, 600, 60, D3DFMT_R5G6B5}, 0},
      {{640, 400, 60, D3DFMT_A1R5G5B5}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScoreDisplayMode(c.mode), c.score) << c.mode.Width << "x" << c.mode.Height << " "
                                                 << c.mode.Format << " " << c.mode.RefreshRate;
  }
}

TEST(GraphicSettingsTest, DefaultsAndFormatNames) {
  GraphicSettings s;
  EXPECT_EQ(s.showDialog, 1);
  EXPECT_EQ(s.allowWindow, 1);
  EXPECT_EQ(s.listAllModes, 1);
  EXPECT_EQ(s.vsync, 0);
  EXPECT_EQ(s.sceneCount, 1);
  EXPECT_EQ(s.textureCount, 10);
  EXPECT_EQ(s.lightCount, 8);
  EXPECT_EQ(s.fogCount, 4);
  EXPECT_EQ(s.texQuad2DCount, 10);
  EXPECT_EQ(s.object3DCount, 10);
  // 3 is the value of D3DX_FILTER_LINEAR.
  EXPECT_EQ(s.textureFilter, 3);
  EXPECT_EQ(s.fullScreen, 0);
  EXPECT_STREQ(GetFormatName(D3DFMT_R5G6B5), "16 bits (R5G6B5)");
  EXPECT_STREQ(GetFormatName(D3DFMT_DXT3), "DXT3");
  EXPECT_STREQ(GetFormatName(static_cast<D3DFORMAT>(12345)), "UNKNOWN");
}

TEST_F(GraphicTest, FullScreenTakesTheLastOfTheBestModes) {
  // The scores are 32, 36, 0, 36 and 31, so R5G6B5 at 60 Hz wins over both the 32-bit mode and the
  // faster rate.
  d3d8::Adapter().modes = {{640, 480, 60, D3DFMT_X8R8G8B8},
                           {640, 480, 60, D3DFMT_R5G6B5},
                           {1024, 768, 60, D3DFMT_R5G6B5},
                           {640, 480, 60, D3DFMT_R5G6B5},
                           {640, 480, 75, D3DFMT_R5G6B5}};
  InitOrFail();
  const GraphicSettings& s = vrgl_graphic.settings;
  EXPECT_EQ(s.fullScreen, 1);  // allowWindow 0 forces it
  EXPECT_EQ(s.displayMode.Width, 640u);
  EXPECT_EQ(s.displayMode.RefreshRate, 60u);
  EXPECT_EQ(s.displayMode.Format, D3DFMT_R5G6B5);
  EXPECT_EQ(s.presentParameters.Windowed, FALSE);
  EXPECT_EQ(s.presentParameters.FullScreen_RefreshRateInHz, 60u);
  EXPECT_EQ(s.presentParameters.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(s.presentParameters.AutoDepthStencilFormat, D3DFMT_D16);
  EXPECT_TRUE(headless->Fullscreen());
  // The texture format is chosen apart from the display format: this is the first entry of the
  // preference list, and the adapter accepts it.
  EXPECT_EQ(s.textureFormat, D3DFMT_A1R5G5B5);
  EXPECT_EQ(s.totalDrawableCount, 13 * 10);
  EXPECT_NE(vrgl_graphic.pVB_org, nullptr);
  EXPECT_NE(vrgl_graphic.pVB_srn, nullptr);
}

TEST_F(GraphicTest, WindowTakesTheDesktopFormat) {
  settings.allowWindow = 1;
  settings.fullScreen = 0;
  settings.vsync = 1;
  // Only the rate and format should be taken from the desktop; the size stays 640 x 480.
  d3d8::Adapter().desktop = {1280, 1024, 75, D3DFMT_X8R8G8B8};
  InitOrFail();
  const GraphicSettings& s = vrgl_graphic.settings;
  EXPECT_EQ(s.displayMode.Width, 640u);
  EXPECT_EQ(s.displayMode.Height, 480u);
  EXPECT_EQ(s.displayMode.RefreshRate, 75u);
  EXPECT_EQ(s.displayMode.Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(s.presentParameters.Windowed, TRUE);
  EXPECT_EQ(s.presentParameters.SwapEffect, D3DSWAPEFFECT_COPY_VSYNC);
}

// Makes Init fail at three stages, each time looking for that stage's own text in the report.
TEST_F(GraphicTest, InitFailuresAreLoggedAndReturnFalse) {
  testsupport::TempDir dir;
  vrgl_report.SetMode(VRGL_report::kFile);
  // Neither mode is 640 x 480, so both score 0 and the size check after the search must refuse the
  // one kept.
  d3d8::Adapter().modes = {{800, 600, 60, D3DFMT_R5G6B5}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
  EXPECT_FALSE(vrgl_graphic.Init(settings));
  EXPECT_NE(dir.Read("report.txt").find("Could not find 640 x 480 resolution mode."),
            std::string::npos);
  // Frees the Direct3D object that the failed Init left behind before the next attempt overwrites
  // its pointer.
  ResetGraphic();
  d3d8::ResetAdapter();
  d3d8::Adapter().failCreateDevice = true;
  EXPECT_FALSE(vrgl_graphic.Init(settings));
  EXPECT_NE(dir.Read("report.txt").find("CreateDevice"), std::string::npos);
  ResetGraphic();
  d3d8::ResetAdapter();
  // Fails the first step, before there is any Direct3D object.
  d3d8::Adapter().failCreate = true;
  EXPECT_FALSE(vrgl_graphic.Init(settings));
  EXPECT_NE(dir.Read("report.txt").find("Direct3DCreate8"), std::string::npos);
  vrgl_report.Reset();
}

TEST_F(GraphicTest, DialogRequestFallsBackToTheAutomaticChoice) {
  testsupport::TempDir dir;
  vrgl_report.SetMode(VRGL_report::kFile);
  // The request is logged as an error, yet Init succeeds and the settings line shows the mode it
  // picked.
  settings.showDialog = 1;
  InitOrFail();
  EXPECT_NE(dir.Read("report.txt").find("Please make sure vrgl_graphic.res is linked"),
            std::string::npos);
  EXPECT_NE(dir.Read("report.txt")
                .find("VRGL_graphic settings: full screen 640 x 480, 60Hz, "
                      "16 bits (R5G6B5)"),
            std::string::npos);
  vrgl_report.Reset();
}

TEST_F(GraphicTest, NoAcceptedTextureFormatLeavesItToTheLoader) {
  // With nothing accepted, the search runs through all ten formats and leaves the initial value.
  d3d8::Adapter().textureFormats.clear();
  InitOrFail();
  EXPECT_EQ(vrgl_graphic.settings.textureFormat, D3DFMT_UNKNOWN);
}

// A count of 0 is no error: Init succeeds, and asking for an item from such a pool returns null.
TEST_F(GraphicTest, PoolsOfCountZeroStayNull) {
  settings.colTri2DCount = 0;
  settings.fogCount = 0;
  settings.object3DCount = 0;
  InitOrFail();
  EXPECT_EQ(vrgl_graphic.pColTri2D, nullptr);
  EXPECT_EQ(vrgl_graphic.pFog, nullptr);
  EXPECT_EQ(NewColTri2D(), nullptr);
  EXPECT_EQ(NewObject3D(), nullptr);
  AllClearColTri2D();  // nothing to clear
  EXPECT_NE(NewColQuad2D(), nullptr);
  // Two of the three emptied pools hold drawables; fog is not counted, so 13 - 2 = 11 pools
  // remain.
  EXPECT_EQ(vrgl_graphic.settings.totalDrawableCount, 11 * 10);
}

TEST_F(GraphicTest, NegativePoolCountFailsInit) {
  // MakePool never tries to allocate a negative count and reports it as a failed pool.
  settings.texQuad2DCount = -5;
  EXPECT_FALSE(vrgl_graphic.Init(settings));
}

// Reads the states back from the device as well as the caches, since the two have to agree after
// Init.
TEST_F(GraphicTest, DefaultRenderStatesAndCaches) {
  InitOrFail();
  IDirect3DDevice8* d = vrgl_graphic.pd3dDevice;
  DWORD v = 0;
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } cases[] = {
      {D3DRS_ALPHABLENDENABLE, FALSE},
      {D3DRS_LIGHTING, FALSE},
      {D3DRS_FOGENABLE, FALSE},
      {D3DRS_CULLMODE, D3DCULL_NONE},
      {D3DRS_AMBIENT, 0xFF000000u},
      {D3DRS_ZWRITEENABLE, TRUE},
      {D3DRS_ZENABLE, FALSE},
      {D3DRS_SPECULARENABLE, TRUE},
      {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
      {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR},
  };
  for (const Case& c : cases) {
    d->GetRenderState(c.state, &v);
    EXPECT_EQ(v, c.value) << c.state;
  }
  d->GetTextureStageState(0, D3DTSS_ALPHAOP, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_MODULATE));
  D3DMATERIAL8 m;
  d->GetMaterial(&m);
  EXPECT_EQ(m.Diffuse.a, 0.0f);
  EXPECT_EQ(m.Ambient.r, 1.0f);
  EXPECT_EQ(vrgl_graphic.cullCache, 1);
  EXPECT_EQ(vrgl_graphic.ambientCache, 0xFF000000u);
  EXPECT_EQ(vrgl_graphic.currentTexture, nullptr);
}

TEST_F(GraphicTest, FailedPrimitiveBufferDoesNotFailInitAndDrawsNothing) {
  settings.colQuad2DCount = 2;
  // The pools are built in order: 10 ColDot2D, 10 ColLine2D and 10 ColTri2D buffers come
  // before the first ColQuad2D's.
  d3d8::Adapter().failVertexBufferAt = 30;
  InitOrFail();
  EXPECT_EQ(vrgl_graphic.pColQuad2D[0].pVertexBuffer, nullptr);
  // White over the whole screen, so pixel (10, 10) would show it if the slot without a buffer were
  // drawn.
  graphictest::AddQuad(0, 0, 640, 480, 0xFFFFFFFFu);
  vrgl_graphic.Render();
  EXPECT_EQ(Pixel(10, 10), 0u);
}

}  // namespace
