/*
 * Checks the packet walk end to end: a test links packets into a 32-entry table, draws a frame and
 * reads the primitives back from scene 0's render list, or the last report line where a message is
 * expected. In WalkTest, Take carves packets from one buffer and links them, and Draw sets the
 * display mode and walks from the last entry. The derived fixtures add a texture page or shrink
 * the textured pool. Two plain tests at the end cover table clearing and reset the shared
 * GpuEmulation themselves.
 */
#include "pc_psx/ordering_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_psx/testdata/gpu_fixture.h"
#include "pc_psx/testdata/test_bmp.h"
#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "vrgl/graphic.h"
#include "vrgl/report.h"

namespace {

class WalkTest : public testsupport::GpuEmulationTest {
 protected:
  // texQuads is read here, so a derived fixture must change it before calling this. The ClearOTagR
  // at the end is what lets DrawOTagEnv walk at all.
  void SetUp() override {
    GpuEmulationTest::SetUp();
    vrgl_report.Reset();
    vrgl_report.SetMode(0);  // on, no sinks: the last line stays readable
    GraphicSettings s;
    s.texQuad2DCount = texQuads;
    ASSERT_TRUE(OpenGraphics(s));
    ClearOTagR(ot, 32);
  }
  void TearDown() override {
    GpuEmulationTest::TearDown();
    vrgl_report.Reset();
  }

  // Hands out the next bytes of buffer, zeroed, and links them at the head of the entry, so of two
  // packets in one entry the later is walked first. used only grows, so all packets of a test have
  // to fit in the 8192 bytes together.
  template <typename P>
  P* Take(uint8_t code, int entry) {
    auto* p = reinterpret_cast<P*>(buffer + used);
    used += sizeof(P);
    std::memset(static_cast<void*>(p), 0, sizeof(P));
    setcode(p, code);
    addPrim(&ot[entry], p);
    return p;
  }
  TILE* Tile(int entry, int x, int y, int w, int h, uint8_t c = 128, uint8_t code = 0x60) {
    TILE* t = Take<TILE>(code, entry);
    t->r0 = t->g0 = t->b0 = c;
    t->x0 = static_cast<int16_t>(x);
    t->y0 = static_cast<int16_t>(y);
    t->w = static_cast<int16_t>(w);
    t->h = static_cast<int16_t>(h);
    return t;
  }
  // The display goes first because applying env folds the offset by the display mode. mode indexes
  // sizes directly, from 1 to 3. The render count is zeroed so that Drawn(0) is this walk's first
  // primitive.
  void Draw(int mode = 1) {
    Scene0().renderCount = 0;  // as Render leaves the lists
    DISPENV disp;
    static const int sizes[4][2] = {{0, 0}, {320, 240}, {512, 480}, {640, 480}};
    SetDefDispEnv(&disp, 0, 0, sizes[mode][0], sizes[mode][1]);
    PutDispEnv(&disp);
    DrawOTagEnv(&ot[31], &env);
  }
  Scene& Scene0() { return vrgl_graphic.pScene[0]; }
  template <typename P>
  P* Drawn(int i) {
    return static_cast<P*>(Scene0().renderList[i]);
  }
  std::string LastLine() const { return vrgl_report.Text(); }

  int texQuads = 10;
  alignas(8) uint8_t buffer[8192] = {};
  size_t used = 0;
  GsOT_TAG ot[32] = {};
  DRAWENV env = {};
};

TEST_F(WalkTest, NothingIsWalkedBeforeTheFirstClear) {
  ResetGpuEmulation();
  ColQuad2D* left = NewColQuad2D();
  left->Init();
  Tile(3, 0, 0, 4, 4);
  DrawOTagEnv(&ot[31], &env);
  // rfind with position 0 works as a prefix test, which leaves room for text the report adds after
  // the message.
  EXPECT_EQ(LastLine().rfind("OTag is not reversed. see _pc_psx_otag DrawOTagEnv()", 0), 0u);
  EXPECT_EQ(left->inUse, 1);  // the previous frame's primitives stay
  EXPECT_EQ(Scene0().renderCount, 0);
}

TEST_F(WalkTest, EmptyTableReleasesPrimitivesAndSetsTheClearColour) {
  ColQuad2D* left = NewColQuad2D();
  left->Init();
  env.r0 = 10;
  env.g0 = 20;
  env.b0 = 30;
  // The clear colour is set even with isbg 0, and walking an empty table still releases the pools.
  env.isbg = 0;
  Draw();
  EXPECT_EQ(left->inUse, 0);
  EXPECT_EQ(Scene0().renderCount, 0);
  EXPECT_EQ(Scene0().clearR, 10);
  EXPECT_EQ(Scene0().clearG, 20);
  EXPECT_EQ(Scene0().clearB, 30);
}

TEST_F(WalkTest, EntriesFromLastToFirstAndLastLinkedFirst) {
  Tile(0, 0, 0, 1, 1);   // drawn last
  Tile(31, 1, 0, 1, 1);  // drawn first
  Tile(5, 2, 0, 1, 1);
  Tile(5, 3, 0, 1, 1);  // linked after the one before: drawn before it
  Draw(3);
  ASSERT_EQ(Scene0().renderCount, 4);
  // Mode 3 has scale 1, so x names the tile: entry 31 gives 1, entry 5 gives 3 and then 2, entry 0
  // gives 0.
  const float expectedX[4] = {1, 3, 2, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Drawn<ColQuad2D>(i)->v[0].x, expectedX[i]);
}

TEST_F(WalkTest, EndMarkerPutsTheRestInFrontOf3D) {
  Tile(6, 0, 0, 1, 1);
  Tile(5, 1, 0, 1, 1);   // before the marker in entry 5
  Take<P_TAG>(0xFF, 5);  // the marker
  Tile(5, 2, 0, 1, 1);   // linked last: drawn before the marker
  Tile(4, 3, 0, 1, 1);
  Draw(3);
  ASSERT_EQ(Scene0().renderCount, 4);
  // Walk order: entry 6 (x 0), then entry 5 with x 2, the marker and x 1, then entry 4 (x 3). The
  // marker adds no primitive, hence four and not five.
  const uint8_t behind[4] = {1, 1, 0, 0};
  const float x[4] = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Drawn<ColQuad2D>(i)->v[0].x, x[i]);
    EXPECT_EQ(Drawn<ColQuad2D>(i)->behind3D, behind[i]);
  }
  // Every walk starts behind again.
  ClearOTagR(ot, 32);
  Tile(1, 0, 0, 1, 1);
  Draw(3);
  EXPECT_EQ(Drawn<ColQuad2D>(0)->behind3D, 1);
}

TEST_F(WalkTest, DisplayModesScalePositions) {
  env.ofs[0] = 160;
  env.ofs[1] = 360;  // the second buffer: 120 on the 320x240 screen
  Tile(0, 0, 0, 10, 5);
  Draw(1);
  ColQuad2D* q = Drawn<ColQuad2D>(0);
  // x is (0 + 160) * 2 = 320 and y is (0 + 360 - 240) * 2 = 240; the 10x5 size doubles to 20x10.
  EXPECT_EQ(GpuEmulation.offsetY, 120);
  EXPECT_EQ(q->v[0].x, 320.0f);
  EXPECT_EQ(q->v[0].y, 240.0f);
  EXPECT_EQ(q->v[3].x, 340.0f);
  EXPECT_EQ(q->v[3].y, 250.0f);

  ClearOTagR(ot, 32);
  env.ofs[0] = env.ofs[1] = 0;
  SPRT* s = Take<SPRT>(0x64, 0);
  s->x0 = 10;
  s->y0 = 7;
  s->w = 20;
  s->h = 3;
  Draw(2);
  TexQuad2D* t = Drawn<TexQuad2D>(0);
  EXPECT_FLOAT_EQ(t->v[0].x, 12.5f);
  EXPECT_FLOAT_EQ(t->v[1].x, 37.5f);
  EXPECT_FLOAT_EQ(t->v[0].y, 7.0f);
  EXPECT_FLOAT_EQ(t->v[2].y, 10.0f);
  EXPECT_EQ(GpuEmulation.displayMode, 2);
}

TEST_F(WalkTest, UnsupportedDisplaySizeFallsBackToMode1) {
  DISPENV disp;
  SetDefDispEnv(&disp, 0, 0, 256, 240);
  disp.isrgb24 = 1;
  // Both messages are logged here, the size first, so the 24-bit one is left as the last line. The
  // second call clears the flag to expose the size message.
  PutDispEnv(&disp);
  EXPECT_EQ(GpuEmulation.displayMode, 1);
  EXPECT_EQ(LastLine().rfind("24-bit mode flag is on. (must not be)", 0), 0u);
  disp.isrgb24 = 0;
  PutDispEnv(&disp);
  EXPECT_EQ(
      LastLine().rfind("DISPENV.disp.w,h are (256, 240) <- it is not supported or invalid", 0), 0u);
}

TEST_F(WalkTest, DefaultEnvironments) {
  DRAWENV d;
  std::memset(&d, 0x55, sizeof(d));
  SetDefDrawEnv(&d, 0, 240, 320, 240);
  EXPECT_EQ(d.clip.x, 0);
  EXPECT_EQ(d.clip.y, 240);
  EXPECT_EQ(d.clip.w, 320);
  EXPECT_EQ(d.clip.h, 240);
  EXPECT_EQ(d.ofs[0], 0);
  EXPECT_EQ(d.ofs[1], 240);
  EXPECT_EQ(d.tpage, 10);
  EXPECT_EQ(d.dtd, 1);
  EXPECT_EQ(d.isbg, 1);
  EXPECT_EQ(d.r0 | d.g0 | d.b0, 0);
  EXPECT_EQ(d.tw.w, 0);
  DISPENV e;
  SetDefDispEnv(&e, 0, 240, 320, 240);
  EXPECT_EQ(e.disp.y, 240);
  EXPECT_EQ(e.screen.w, 256);
  EXPECT_EQ(e.screen.h, 240);
  EXPECT_EQ(e.isinter, 0);
}

TEST_F(WalkTest, ColourChannelsAndSpecular) {
  // 2 * c splits into a diffuse part held at 255 and a specular part modulo 256: 200 gives 400, so
  // 255 and 144. The triangle gets no specular and just saturates.
  struct Case {
    uint8_t c;
    uint8_t diffuse, specular;
  } cases[] = {{128, 255, 0}, {200, 255, 144}, {64, 128, 0}, {0, 0, 0}, {255, 255, 254}};
  for (const Case& c : cases) {
    ClearOTagR(ot, 32);
    Tile(0, 0, 0, 1, 1, c.c);
    POLY_G3* g = Take<POLY_G3>(0x30, 1);
    g->r0 = g->g0 = g->b0 = c.c;
    Draw();
    ASSERT_EQ(Scene0().renderCount, 2);
    ColTri2D* tri = Drawn<ColTri2D>(0);
    ColQuad2D* tile = Drawn<ColQuad2D>(1);
    EXPECT_EQ(tile->v[0].diffuse, D3DCOLOR_ARGB(255, c.diffuse, c.diffuse, c.diffuse));
    EXPECT_EQ(tile->v[0].specular, D3DCOLOR_ARGB(255, c.specular, c.specular, c.specular));
    EXPECT_EQ(tri->v[0].diffuse, D3DCOLOR_ARGB(255, c.diffuse, c.diffuse, c.diffuse));
    EXPECT_EQ(tri->v[0].specular, 0xFF000000u);
  }
}

TEST_F(WalkTest, SemiTransparencyRates) {
  // Bits 5 and 6 of tpage select the row once bit 1 of the code is set: 0x62 with 0x60 is rate 3,
  // a quarter, with alpha 64. The last case has a rate but not the code bit, and stays opaque.
  struct Case {
    uint8_t code;
    uint16_t tpage;
    uint8_t blend, alpha;
  } cases[] = {{0x60, 0x00, 3, 255}, {0x62, 0x00, 3, 128},
               {0x62, 0x20, 1, 255}, {0x62, 0x40, kBlendSubtract, 255},
               {0x62, 0x60, 2, 64},  {0x60, 0x40, 3, 255}};
  for (const Case& c : cases) {
    ClearOTagR(ot, 32);
    Tile(0, 0, 0, 1, 1, 128, c.code);
    DR_TPAGE* mode = Take<DR_TPAGE>(0xE1, 0);  // linked last: in force before the tile
    mode->code[0] = 0xE1000000u | c.tpage;
    Draw();
    ColQuad2D* q = Drawn<ColQuad2D>(0);
    EXPECT_EQ(q->blendMode, c.blend) << int(c.code) << " " << c.tpage;
    EXPECT_EQ(q->v[0].diffuse >> 24, c.alpha);
    EXPECT_EQ(GpuEmulation.drawEnv.tpage, c.tpage);
  }
}

TEST_F(WalkTest, DrawModePacketsSetTheTexturePage) {
  DR_TPAGE* e1 = Take<DR_TPAGE>(0xE1, 2);
  // Writing code[0] also sets the code byte again, as its top byte. The low 16 bits are all ones
  // to show which of them the 0x9FF mask keeps.
  e1->code[0] = 0xE100FFFFu;
  Draw();
  EXPECT_EQ(GpuEmulation.drawEnv.tpage, 0x9FF);
  ClearOTagR(ot, 32);
  DR_TPAGE* e4 = Take<DR_TPAGE>(0xE4, 2);
  e4->code[0] = 0xE4001234u;
  Draw();
  EXPECT_EQ(GpuEmulation.drawEnv.tpage, 0x1234);
  EXPECT_EQ(LastLine().rfind("emuDR_MODE", 0), 0u);
  void* area = Take<DR_TPAGE>(0, 2);
  RECT r = {0, 0, 10, 10};
  EXPECT_EQ(SetDrawArea(area, &r), area);
  EXPECT_EQ(getcode(area), 0xE3);
}

TEST_F(WalkTest, UntranslatedPacketsAreLoggedByName) {
  struct Case {
    uint8_t code;
    const char* line;
  } cases[] = {{0x20, "emuPolyF3"},  {0x27, "emuPolyFT3"},      {0x2A, "emuPolyF4"},
               {0x35, "emuPolyGT3"}, {0x48, "emuLineF3"},       {0x4F, "emuLineF4"},
               {0x50, "emuLineG2"},  {0x5A, "emuLineG3"},       {0x5C, "emuLineG4"},
               {0x68, "emuTile1"},   {0x71, "emuTile8"},        {0x7B, "emuTile16"},
               {0x74, "emuSprt8"},   {0x7F, "emuSprt16"},       {0xA0, "emuDR_LOAD"},
               {0xE2, "emuDR_TWIN"}, {0x10, "emuUnknown (10)"}, {0xC3, "emuUnknown (c3)"}};
  for (const Case& c : cases) {
    ClearOTagR(ot, 32);
    Take<POLY_GT4>(c.code, 0);
    Draw();
    EXPECT_EQ(Scene0().renderCount, 0);
    // The colon closes the name, so that emuTile16 would not pass for emuTile1.
    EXPECT_EQ(LastLine().rfind(std::string(c.line) + ": ", 0), 0u) << c.line;
  }
}

TEST_F(WalkTest, UntexturedWhenNoPageHoldsTheTexels) {
  // Bit 1 of the code and the rate in tpage ask for additive blending, but the page lookup fails,
  // so the quad comes out opaque with unit UVs.
  POLY_FT4* p = Take<POLY_FT4>(0x2E, 0);
  p->r0 = p->g0 = p->b0 = 128;
  p->tpage = 0x20;  // abr 1, but no page: opaque
  Draw();
  TexQuad2D* q = Drawn<TexQuad2D>(0);
  EXPECT_EQ(q->texture, nullptr);
  EXPECT_EQ(q->blendMode, 3);
  EXPECT_EQ(q->v[0].diffuse >> 24, 255u);
  const float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(q->v[k].u, u[k]);
    EXPECT_EQ(q->v[k].v, v[k]);
  }
}

class TexturedWalkTest : public WalkTest {
 protected:
  void SetUp() override {
    WalkTest::SetUp();
    std::vector<uint8_t> indexes(64 * 32);
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<uint8_t>(i & 15);
    std::vector<uint32_t> palette(16, 0xFF808080u);
    image = testbmp::Make8(64, 32, indexes, palette, 16);
    // An 8-bit page at VRAM (320, 256): 32 columns of 16-bit units hold 64 texels.
    page = CreateTexturePageFromImage(320, 256, 32, 32, image.data(),
                                      static_cast<uint32_t>(image.size()));
    ASSERT_NE(page, nullptr);
  }
  // The corners name inclusive texels: u0 0 gives right corners at 31 and v0 0 gives bottom
  // corners at 15. The packet always goes to entry 0.
  POLY_FT4* Quad(uint8_t code, uint16_t tpage, uint16_t clut, int u0, int v0) {
    POLY_FT4* p = Take<POLY_FT4>(code, 0);
    p->r0 = p->g0 = p->b0 = 128;
    p->tpage = tpage;
    p->clut = clut;
    p->u0 = p->u2 = static_cast<uint8_t>(u0);
    p->u1 = p->u3 = static_cast<uint8_t>(u0 + 31);
    p->v0 = p->v1 = static_cast<uint8_t>(v0);
    p->v2 = p->v3 = static_cast<uint8_t>(v0 + 15);
    return p;
  }
  std::vector<uint8_t> image;
  TexturePage* page = nullptr;
};

TEST_F(TexturedWalkTest, TexelsMapIntoThePage) {
  // tpage: x page 5 (320), y page 1 (256), 8-bit.
  const uint16_t tpage = (1 << 7) | 16 | 5;
  // A clut word is y * 64 + x / 16, so (480 << 6) | 20 stands for VRAM (320, 480).
  Quad(0x2C, tpage, (480 << 6) | 20, 0, 0);
  Draw();
  TexQuad2D* q = Drawn<TexQuad2D>(0);
  ASSERT_NE(q->texture, nullptr);
  EXPECT_EQ(q->texture->id & 0x7FFF, (480 << 6) | 20);
  EXPECT_FLOAT_EQ(q->v[0].u, 1.0f / 64);  // a texel of 0 is taken as 1
  EXPECT_FLOAT_EQ(q->v[0].v, 1.0f / 32);
  EXPECT_FLOAT_EQ(q->v[1].u, 31.0f / 64);
  EXPECT_FLOAT_EQ(q->v[3].v, 15.0f / 32);
  EXPECT_EQ(q->blendMode, 3);
}

TEST_F(TexturedWalkTest, SemiTransparencyNeedsTheClutFlag) {
  const uint16_t tpage = (1 << 7) | 16 | 5 | (1 << 5);
  const uint16_t clut = (480 << 6) | 20;
  Quad(0x2E, tpage, clut, 0, 0);
  Draw();
  EXPECT_EQ(Drawn<TexQuad2D>(0)->blendMode, 3);  // no block at the clut: opaque
  EXPECT_EQ(Drawn<TexQuad2D>(0)->v[0].diffuse >> 24, 255u);

  uint16_t colours[16] = {};
  // Bit 15 is the semi-transparency flag of a 16-bit VRAM colour. One flagged colour in the block
  // is enough here for the quad to take the rate from tpage, row 1.
  colours[1] = 0x8000 | 0x1F;
  RECT r = {320, 480, 16, 1};
  LoadImage(&r, colours, 0);
  ClearOTagR(ot, 32);
  Quad(0x2E, tpage, clut, 0, 0);
  Draw();
  EXPECT_EQ(Drawn<TexQuad2D>(0)->blendMode, 1);
}

TEST_F(TexturedWalkTest, GouraudTexturedQuadKeepsAZeroLastU) {
  POLY_GT4* p = Take<POLY_GT4>(0x3C, 0);
  p->tpage = (1 << 7) | 16 | 5;
  p->clut = (480 << 6) | 20;
  p->r0 = 64;
  p->r3 = 200;
  // The same zero at two corners: the first becomes 1/64 while the last stays 0.
  p->u0 = p->u3 = 0;
  p->v0 = p->v3 = 0;
  Draw();
  TexQuad2D* q = Drawn<TexQuad2D>(0);
  EXPECT_FLOAT_EQ(q->v[0].u, 1.0f / 64);
  EXPECT_FLOAT_EQ(q->v[3].u, 0.0f);
  EXPECT_EQ((q->v[0].diffuse >> 16) & 0xFF, 128u);
  EXPECT_EQ((q->v[3].diffuse >> 16) & 0xFF, 255u);
  EXPECT_EQ((q->v[3].specular >> 16) & 0xFF, 144u);
}

class SmallPoolWalkTest : public WalkTest {
 protected:
  void SetUp() override {
    texQuads = 1;
    WalkTest::SetUp();
  }
};

TEST_F(SmallPoolWalkTest, FullTexturedPoolDropsPacketsButColouredOnesDraw) {
  // The quad in entry 3 takes the one textured primitive. In entry 2 the later-linked POLY_GT4 is
  // walked first and fails, then the SPRT, so emuSprt is the last line. The tile comes from
  // another pool.
  Take<POLY_FT4>(0x2C, 3);
  Take<SPRT>(0x64, 2);
  Take<POLY_GT4>(0x3C, 2);
  Tile(1, 0, 0, 1, 1);
  Draw();
  EXPECT_EQ(Scene0().renderCount, 2);
  EXPECT_EQ(LastLine().rfind("Fail to VRGL primitive in emuSprt(). You want to increase number "
                             "pf VRGL primitives in VRGL_graphic or you have to call AllClear*() "
                             "in DrawOtag().",
                             0),
            0u);
}

TEST_F(WalkTest, ClearImageAddsABlackQuadAtTheDisplayPosition) {
  DISPENV disp;
  SetDefDispEnv(&disp, 0, 240, 320, 240);
  PutDispEnv(&disp);
  // Relative to the display corner (0, 240), y 250 becomes 10, and the 100x50 size puts the far
  // corner at (110, 60). The white passed below has no effect.
  RECT r = {10, 250, 100, 50};
  EXPECT_EQ(ClearImage(&r, 255, 255, 255), 0);
  ASSERT_EQ(Scene0().renderCount, 1);
  ColQuad2D* q = Drawn<ColQuad2D>(0);
  EXPECT_EQ(q->v[0].x, 10.0f);
  EXPECT_EQ(q->v[0].y, 10.0f);
  EXPECT_EQ(q->v[3].x, 110.0f);
  EXPECT_EQ(q->v[3].y, 60.0f);
  EXPECT_EQ(q->v[1].diffuse, 0xFF000000u);
  EXPECT_EQ(q->blendMode, 3);
}

TEST(AuxOrderingTable, ClearKeepsTheLastEntry) {
  ResetGpuEmulation();
  // Each entry links to itself, so that an untouched one can be told from a cleared one.
  for (GsOT_TAG& e : AuxOrderingTableEntries) setaddr(&e, &e);
  InitAuxOrderingTable();
  EXPECT_EQ(AuxOrderingTable.length, 8u);
  EXPECT_EQ(AuxOrderingTable.org, AuxOrderingTableEntries);
  EXPECT_EQ(AuxOrderingTable.tag, &AuxOrderingTableEntries[255]);
  EXPECT_EQ(getaddr(&AuxOrderingTableEntries[0]), nullptr);
  EXPECT_EQ(getaddr(&AuxOrderingTableEntries[254]), nullptr);
  EXPECT_EQ(getaddr(&AuxOrderingTableEntries[255]), &AuxOrderingTableEntries[255]);
  // No fixture restores the state here, and GpuEmulation is shared with the other tests.
  ResetGpuEmulation();
}

TEST(OrderingTable, ClearOTagRRecordsTheCount) {
  ResetGpuEmulation();
  GsOT_TAG t[8];
  for (GsOT_TAG& e : t) setaddr(&e, &e);
  // Six of eight entries are cleared, so entry 5 is the last one emptied and entry 6 keeps its
  // link to itself.
  EXPECT_EQ(ClearOTagR(t, 6), 0);
  EXPECT_EQ(getaddr(&t[5]), nullptr);
  EXPECT_EQ(getaddr(&t[6]), &t[6]);
  EXPECT_EQ(GpuEmulation.entryCount, 6);
  EXPECT_EQ(GpuEmulation.reversed, 1);
  ResetGpuEmulation();
}

}  // namespace
