/*
 * Checks the primitive pools and their entries against a graphics object that the fixture
 * initialises for each test. The pool tests follow one cycle: a New function finds a slot, Init
 * claims it and an AllClear function frees it while its data stays. Another test compares the type
 * and vertex buffer size of each drawable kind. The drawing test adds entries to scene 0, renders
 * and reads back single pixels.
 */
#include "vrgl/primitive.h"

#include <gtest/gtest.h>

#include "vrgl/testdata/graphic_fixture.h"

namespace {

using graphictest::GraphicTest;

class PoolTest : public GraphicTest {
 protected:
  void SetUp() override {
    GraphicTest::SetUp();
    // Has to come before InitOrFail, which builds the pools from these settings. Three slots are
    // few enough to fill in a test.
    settings.texQuad2DCount = 3;
    InitOrFail();
  }
};

TEST_F(PoolTest, NewReturnsTheFirstFreeEntryWhichItsInitClaims) {
  TexQuad2D* a = NewTexQuad2D();
  ASSERT_EQ(a, &vrgl_graphic.pTexQuad2D[0]);
  EXPECT_EQ(NewTexQuad2D(), a);  // not claimed until Init
  a->Init();
  TexQuad2D* b = NewTexQuad2D();
  EXPECT_EQ(b, &vrgl_graphic.pTexQuad2D[1]);
  b->Init();
  NewTexQuad2D()->Init();
  EXPECT_EQ(NewTexQuad2D(), nullptr);  // full
  AllClearTexQuad2D();
  // Also proves that clearing resets the search start, which stood at the end of the full pool.
  EXPECT_EQ(NewTexQuad2D(), a);
}

TEST_F(PoolTest, InitResetsOnlyDepthAndColoursAndClearKeepsTheRest) {
  TexQuad2D* q = NewTexQuad2D();
  q->Init();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(q->v[i].z, 0.0f);
    EXPECT_EQ(q->v[i].rhw, 1.0f);
    EXPECT_EQ(q->v[i].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(q->v[i].specular, 0xFF000000u);
  }
  q->v[2].x = 17.0f, q->v[2].u = 0.5f, q->v[1].diffuse = 0x12345678u;
  q->blendMode = 3, q->priority = 9, q->behind3D = 1, q->visible = 1;
  // Only the address is compared; nothing is drawn with it.
  Texture* marker = &vrgl_graphic.pTexture[0];
  q->texture = marker;
  AllClearTexQuad2D();
  EXPECT_EQ(q->inUse, 0);
  EXPECT_EQ(q->v[2].x, 17.0f);
  EXPECT_EQ(q->texture, marker);
  q->Init();
  EXPECT_EQ(q->v[2].x, 17.0f);
  EXPECT_EQ(q->v[2].u, 0.5f);
  EXPECT_EQ(q->v[1].diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(q->blendMode, 3);
  EXPECT_EQ(q->priority, 9);
  EXPECT_EQ(q->behind3D, 1);
  EXPECT_EQ(q->visible, 1);
}

// Sizes are vertex count times vertex size, for example 4 * 28 = 112 for TexQuad3D. The numbers
// are literal so that a changed constant or struct fails here.
TEST_F(PoolTest, EveryKindHasItsTypeAndBuffer) {
  VRGL_graphic& g = vrgl_graphic;
  struct Case {
    VRGL_Primitive* entry;
    uint8_t type;
    UINT bytes;
  } cases[] = {
      {&g.pColDot2D[0], 1, 24},  {&g.pColLine2D[0], 2, 48},   {&g.pColTri2D[0], 3, 72},
      {&g.pColQuad2D[0], 4, 96}, {&g.pTexQuad2D[0], 5, 128},  {&g.pColDot3D[0], 6, 20},
      {&g.pColLine3D[0], 7, 40}, {&g.pColTri3D[0], 8, 60},    {&g.pColQuad3D[0], 9, 80},
      {&g.pTexTri3D[0], 10, 84}, {&g.pTexQuad3D[0], 11, 112}, {&g.pBillboard[0], 12, 112},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.entry->type, c.type);
    EXPECT_EQ(c.entry->inUse, 0);
    ASSERT_NE(c.entry->pVertexBuffer, nullptr) << int{c.type};
    EXPECT_EQ(c.entry->pVertexBuffer->Size(), c.bytes) << int{c.type};
  }
  EXPECT_EQ(g.pObject3D[0].type, 13);
  EXPECT_EQ(g.pObject3D[0].pVertexBuffer, nullptr);  // made by Create
  EXPECT_EQ(g.pColTri3D[0].scale.x, 0.0f);
  g.pColTri3D[0].ResetTransform();
  EXPECT_EQ(g.pColTri3D[0].scale.x, 1.0f);
}

TEST_F(PoolTest, WorldSpaceAndTransformedKindsDraw) {
  VRGL_graphic& g = vrgl_graphic;
  ColTri3D& tri = g.pColTri3D[0];
  tri.inUse = tri.visible = 1;
  tri.ResetTransform();
  // The edge from (1, 1) to (-1, -1) runs through the screen centre, so the triangle covers the
  // half above and to the left of it.
  const float pts[3][2] = {{-1, 1}, {1, 1}, {-1, -1}};
  for (int i = 0; i < 3; ++i) tri.v[i] = {pts[i][0], pts[i][1], 0, 0xFF00FF00u, 0xFF000000u};
  tri.AddToScene(0);
  ColLine3D& line = g.pColLine3D[0];
  line.inUse = line.visible = 1;
  line.v[0] = {-3, -2, 0, 0xFFFFFFFFu, 0xFF000000u};
  line.v[1] = {3, -2, 0, 0xFFFFFFFFu, 0xFF000000u};
  line.AddToScene(0);
  g.Render();
  EXPECT_EQ(Pixel(310, 230), 0x0000FF00u);  // inside the triangle, left of and above centre
  // Ten pixels right of and below the centre lies across that edge, where the background is still
  // black.
  EXPECT_EQ(Pixel(330, 250), 0u);
  // The line at y = -2 crosses the screen below the centre.
  int lit = 0;
  // The line is horizontal, so it lights exactly one pixel of this column.
  for (int y = 240; y < 480; ++y) lit += Pixel(320, y) == 0x00FFFFFFu;
  EXPECT_EQ(lit, 1);
}

TEST_F(PoolTest, LightPoolIsClearedEveryFrame) {
  Light* l = NewLight();
  ASSERT_NE(l, nullptr);
  l->Init();
  // Holds whether another slot is free or the pool is full and gives null.
  EXPECT_NE(NewLight(), l);
  AllClearLight();
  EXPECT_EQ(NewLight(), l);
}

}  // namespace
