/*
 * Drives whole frames through vrgl_graphic.Render on the headless device and judges them by
 * back-buffer pixels, the present count, scene lists and world matrices. Drawables come from the
 * pools of the one global graphics object, are added to a scene's list, and may still be altered
 * until Render, since the list holds pointers to them. A drawn frame empties an active scene's
 * list, so a test that needs a second picture adds its entries again.
 */
#include "vrgl/scene.h"

#include <gtest/gtest.h>

#include "vrgl/testdata/graphic_fixture.h"

namespace {

using graphictest::AddQuad;
using graphictest::AddTexQuad;
using graphictest::GraphicTest;

// A 4x4 square in the z = 0 plane facing the default camera, one part, no texture.
const ModelVertex kSquareVertices[4] = {{-2, 2, 0, 0, 0, -1, 0xFFFF0000u, 0, 0},
                                        {2, 2, 0, 0, 0, -1, 0xFFFF0000u, 1, 0},
                                        {-2, -2, 0, 0, 0, -1, 0xFFFF0000u, 0, 1},
                                        {2, -2, 0, 0, 0, -1, 0xFFFF0000u, 1, 1}};
// Both triangles run clockwise seen from negative z, the side the normals point to: top left, top
// right, bottom left, then bottom left, top right, bottom right. They share the edge between
// vertices 1 and 2.
const uint16_t kSquareIndices[6] = {0, 1, 2, 2, 1, 3};
const int32_t kSquareBones[2] = {0, 4};
const int32_t kSquareParts[2] = {0, 6};
const ModelPart kSquarePart = {D3DMATERIAL8{}, 0, nullptr};
const ModelRecord kSquare = {
    0, 1, 4, 2, 1, &kSquarePart, kSquareVertices, kSquareBones, kSquareIndices, kSquareParts};

class RenderTest : public GraphicTest {
 protected:
  void SetUp() override {
    GraphicTest::SetUp();
    InitOrFail();
  }
  // The caller gets the object after it is listed, so changes such as hiding or moving it still
  // count if made before Render. A test that repeats its scene must release the square itself.
  Object3D* AddSquare() {
    Object3D* o = NewObject3D();
    EXPECT_TRUE(o->Create(&kSquare, nullptr));
    o->doubleSided = 1;
    o->visible = 1;
    o->AddToScene(0);
    return o;
  }
};

// The red quad is added last and would cover the green one if list order decided. Priority 200
// against 10 sends it to the back, so green shows.
TEST_F(RenderTest, HigherPriorityIsDrawnFurtherBack) {
  AddQuad(0, 0, 100, 100, 0xFF00FF00u, 10);
  AddQuad(0, 0, 100, 100, 0xFFFF0000u, 200);
  vrgl_graphic.Render();
  EXPECT_EQ(Pixel(50, 50), 0x0000FF00u);
  EXPECT_EQ(headless->PresentCount(), 1u);
}

// A sort that reordered equal keys would break this. At x = 25 yellow covers the earlier blue; at
// x = 75 cyan, added third, covers yellow.
TEST_F(RenderTest, EqualPriorityKeepsTheOrderOfAddition) {
  AddQuad(0, 0, 100, 100, 0xFF0000FFu, 5);
  AddQuad(0, 0, 100, 100, 0xFFFFFF00u, 5);
  AddQuad(50, 0, 100, 100, 0xFF00FFFFu, 5);
  vrgl_graphic.Render();
  EXPECT_EQ(Pixel(25, 50), 0x00FFFF00u);
  EXPECT_EQ(Pixel(75, 50), 0x0000FFFFu);
}

TEST_F(RenderTest, BehindFlagPutsTwoDimensionalEntriesUnderTheModels) {
  for (uint8_t behind : {1, 0}) {
    AllClearColQuad2D();
    // The quad spans 300 to 340 by 220 to 260, so it covers the projected centre of the square at
    // (320, 240). Whichever layer is drawn later gives that pixel its colour.
    AddQuad(300, 220, 340, 260, 0xFF00FF00u, 0, behind);
    Object3D* o = AddSquare();
    vrgl_graphic.Render();
    EXPECT_EQ(Pixel(320, 240), behind ? 0x00FF0000u : 0x0000FF00u) << int{behind};
    // Outside the square the behind layer still shows over the clear colour.
    o->Release();
  }
}

TEST_F(RenderTest, EntryAddedTwiceIsDrawnOnce) {
  ColQuad2D* q = AddQuad(0, 0, 10, 10, 0xFF404040u);
  q->blendMode = 1;  // additive: a second draw would double it
  EXPECT_EQ(q->AddToScene(0), 1);
  vrgl_graphic.Render();
  EXPECT_EQ(Pixel(5, 5), 0x00404040u);
  // A list emptied by hand takes the entry again.
  EXPECT_EQ(q->AddToScene(0), 1);
  // The entry last sat in slot 0, which now goes to another quad. A remembered slot alone must
  // therefore not pass for membership: the entry has to be appended as number 2.
  scene0().renderCount = 0;
  ColQuad2D* other = AddQuad(20, 0, 30, 10, 0xFFFFFFFFu);
  EXPECT_EQ(q->AddToScene(0), 2);
  EXPECT_EQ(scene0().renderList[0], other);
}

TEST_F(RenderTest, ListsEmptyAfterTheFrameAndEntriesMustBeAddedAgain) {
  AddQuad(0, 0, 10, 10, 0xFFFFFFFFu);
  vrgl_graphic.Render();
  EXPECT_EQ(scene0().renderCount, 0);
  // Nothing was added since the last frame, so this one only clears and the white quad is gone.
  vrgl_graphic.Render();
  EXPECT_EQ(Pixel(5, 5), 0u);
}

TEST_F(RenderTest, InvisibleOrFreedEntriesAreSkippedButThreeDimensionalOnesArePlaced) {
  ColQuad2D* q = AddQuad(0, 0, 10, 10, 0xFFFFFFFFu);
  q->visible = 0;
  Object3D* o = AddSquare();
  o->visible = 0;
  o->position = {1, 0, 0};
  vrgl_graphic.Render();
  EXPECT_EQ(Pixel(5, 5), 0u);
  EXPECT_EQ(Pixel(320, 240), 0u);
  // The invisible model still got its world matrix and screen position for the scene.
  EXPECT_EQ(o->currentWorld, &o->worldMatrices[0]);
  // The translation x of 1 comes straight from the position. It moves the projected origin right
  // of the centre column 320, while a y of 0 leaves it on row 240.
  EXPECT_FLOAT_EQ(o->worldMatrices[0]._41, 1.0f);
  EXPECT_GT(o->screenPositions[0].x, 320.0f);
  EXPECT_NEAR(o->screenPositions[0].y, 240.0f, 1e-3);
}

TEST_F(RenderTest, AddingAgainKeepsOneListEntryWhateverHappenedBetween) {
  ColQuad2D* a = AddQuad(0, 0, 10, 10, 0xFFFFFFFFu);
  ColQuad2D* b = AddQuad(0, 0, 10, 10, 0xFFFFFFFFu);
  EXPECT_EQ(a->AddToScene(0), 2);
  EXPECT_EQ(a->AddToScene(0), 2);
  EXPECT_EQ(b->AddToScene(0), 2);
  // A list emptied behind the entries' backs, then refilled in another order.
  scene0().renderCount = 0;
  // AddToScene returns the list's length after the call, whether or not it appended. Here b takes
  // slot 0 and a slot 1, the reverse of their first places, and a repeated call still finds b.
  EXPECT_EQ(b->AddToScene(0), 1);
  EXPECT_EQ(a->AddToScene(0), 2);
  EXPECT_EQ(b->AddToScene(0), 2);
  EXPECT_EQ(scene0().renderList[0], b);
  EXPECT_EQ(scene0().renderList[1], a);
  scene0().renderCount = 1;  // a's slot is past the end now
  EXPECT_EQ(a->AddToScene(0), 2);
  EXPECT_EQ(b->AddToScene(0), 2);
}

TEST_F(RenderTest, InactiveSceneKeepsItsList) {
  AddQuad(0, 0, 10, 10, 0xFFFFFFFFu);
  scene0().active = 0;
  vrgl_graphic.Render();
  // An inactive scene is neither drawn nor emptied, so the quad waits here and appears once the
  // scene is active again, without a new AddToScene.
  EXPECT_EQ(scene0().renderCount, 1);
  scene0().active = 1;
  vrgl_graphic.Render();
  EXPECT_EQ(Pixel(5, 5), 0x00FFFFFFu);
}

TEST_F(RenderTest, ClearColourAndDepthOnlyClear) {
  scene0().clearR = 0, scene0().clearG = 0, scene0().clearB = 255;
  vrgl_graphic.Render();
  EXPECT_EQ(Pixel(0, 0), 0x000000FFu);
  // Blue is set to 0 first so that a colour clear would turn the pixel black. The blue left from
  // the previous frame shows that colour was not cleared.
  scene0().clearB = 0;
  scene0().clearTarget = 0;
  vrgl_graphic.Render();
  EXPECT_EQ(Pixel(0, 0), 0x000000FFu);  // only depth was cleared
}

TEST_F(RenderTest, BlendModesOfTheTable) {
  // Destination mid grey; source white with alpha 64.
  struct Case {
    uint8_t mode;
    uint32_t expected;
  } cases[] = {
      {0, 0xFFFFFF},  // opaque
      {1, 0xFFFFFF},  // one, one: saturates
      {2, 0xC0C0C0},  // + 64/255 of white
      {3, 0xA0A0A0},  // 255 x 64/255 + 128 x 191/255
      {4, 0xFFFFFF},  // + 191/255 of white
  };
  // Worked per channel with destination 128 and source alpha 64: mode 2 gives 128 + 64 = 192, or
  // 0xC0; mode 3 gives 64 + 96 = 160, or 0xA0; mode 4 gives 128 + 191 = 319, which saturates at
  // 255.
  for (const Case& c : cases) {
    AllClearColQuad2D();
    AddQuad(0, 0, 10, 10, 0xFF808080u, 1);
    ColQuad2D* q = AddQuad(0, 0, 10, 10, 0x40FFFFFFu, 0);
    q->blendMode = c.mode;
    vrgl_graphic.Render();
    EXPECT_EQ(Pixel(5, 5), c.expected) << int{c.mode};
  }
}

TEST_F(RenderTest, TexQuadWithoutTextureKeepsTheOneBound) {
  std::string bmp = bmptest::MakeBmp(1, 1, 24, {0x00FF00});
  Texture* t = CreateTexture("gren", bmp.data(), static_cast<uint32_t>(bmp.size()), 0, 1);
  ASSERT_NE(t, nullptr);
  TexQuad2D* a = AddTexQuad(0, 0, 10, 10, t);
  // Priority 1 draws this quad before the one without a texture, which has priority 0. Its green
  // texture is then still bound when the second quad is drawn.
  a->priority = 1;
  AddTexQuad(20, 0, 30, 10, nullptr);
  vrgl_graphic.Render();
  EXPECT_EQ(Pixel(5, 5), 0x0000FF00u);
  EXPECT_EQ(Pixel(25, 5), 0x0000FF00u);
  EXPECT_EQ(vrgl_graphic.currentTexture, nullptr);  // unbound at the end of the frame
}

TEST_F(RenderTest, LostDeviceSkipsFramesThenRestoresEverything) {
  std::string bmp = bmptest::MakeBmp(2, 2, 8, {0, 1, 1, 0}, {0xF800F8, 0x3060F0});
  Texture* t = CreateTexture("page", bmp.data(), static_cast<uint32_t>(bmp.size()), 0xFFF800F8u, 7);
  ASSERT_NE(t, nullptr);
  Object3D* o = AddSquare();
  AddTexQuad(0, 0, 640, 480, t, 3)->behind3D = 1;
  vrgl_graphic.Render();
  ASSERT_EQ(headless->PresentCount(), 1u);

  // With 1 the next Render finds the device still lost, and the one after finds it ready for a
  // reset. With 0, as in the failed reset test, the first Render already tries the reset.
  d3d8::SimulateDeviceLoss(vrgl_graphic.pd3dDevice, 1);
  AllClearTexQuad2D();
  AddTexQuad(0, 0, 640, 480, t, 3)->behind3D = 1;
  o->AddToScene(0);
  vrgl_graphic.Render();  // lost: nothing drawn or presented, lists kept
  EXPECT_EQ(headless->PresentCount(), 1u);
  EXPECT_EQ(scene0().renderCount, 2);

  vrgl_graphic.Render();  // not reset: invalidate, reset, restore, draw
  EXPECT_EQ(headless->PresentCount(), 2u);
  // The texture lives in the default pool, which a device reset does not preserve, so it has to be
  // released before the reset and made again from its kept image with the same colour key.
  EXPECT_NE(t->pTexture, nullptr);
  EXPECT_EQ(t->colorKey, 0xFFF800F8u);
  EXPECT_NE(o->pVertexBuffer, nullptr);
  EXPECT_NE(o->pIndexBuffer, nullptr);
  EXPECT_NE(vrgl_graphic.pTexQuad2D[0].pVertexBuffer, nullptr);
  // The picture came back: the square over the textured quad's opaque texels.
  EXPECT_EQ(Pixel(320, 240), 0x00FF0000u);
  // This point lies in the top right quarter, which shows palette entry 1, the opaque one. Only
  // the top five bits of each channel are compared, so a texture format with fewer bits still
  // passes.
  EXPECT_EQ(Pixel(500, 10) & 0xF8F8F8u, 0x003060F0u & 0xF8F8F8u);
}

TEST_F(RenderTest, FailedResetLeavesTheFrameUndrawn) {
  d3d8::SimulateDeviceLoss(vrgl_graphic.pd3dDevice, 0);
  d3d8::Adapter().failReset = true;
  vrgl_graphic.Render();
  EXPECT_EQ(headless->PresentCount(), 0u);
  d3d8::Adapter().failReset = false;
  // A failed reset must not be final: the next Render tries again and presents its frame.
  vrgl_graphic.Render();
  EXPECT_EQ(headless->PresentCount(), 1u);
}

TEST_F(RenderTest, BillboardYawFacesTheCamera) {
  struct Case {
    D3DVECTOR eye, at;
    float yaw;
  } cases[] = {
      {{0, 0, -10}, {0, 0, 0}, 0.0f},         // dx = 0, dz > 0: a = pi/2
      {{-10, 0, 0}, {0, 0, 0}, -1.5707964f},  // dx > 0, a = 0
      {{10, 0, 0}, {0, 0, 0}, 1.5707964f},    // dx < 0, a = 0
  };
  settings.billboardCount = 1;
  for (const Case& c : cases) {
    Billboard* b = &vrgl_graphic.pBillboard[0];
    b->inUse = 1;
    b->visible = 0;
    // The yaw follows the direction from eye to at, not from eye to billboard. This off-axis
    // position would give other angles if it took part. In the cases, a less pi/2 gives 0 and
    // -pi/2, while a negative dx gives +pi/2.
    b->position = {1, 2, 3};
    scene0().eye = c.eye;
    scene0().at = c.at;
    b->AddToScene(0);
    vrgl_graphic.Render();
    D3DMATRIX want;
    D3DXMatrixRotationYawPitchRoll(&want, c.yaw, 3.1415927f, 0.0f);
    const D3DMATRIX& got = b->worldMatrices[0];
    // Only the rotation part is compared; the fourth row holds the position and is checked below.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(got.m[i][j], want.m[i][j], 1e-5) << i << j;
    }
    EXPECT_EQ(got._41, 1.0f);
    EXPECT_EQ(got._43, 3.0f);
  }
}

}  // namespace

namespace {

using MultiSceneTest = graphictest::GraphicTest;

TEST_F(MultiSceneTest, EntriesJoinEachSceneOnce) {
  // The scene count has to be set before Init receives the settings, which is why this suite does
  // not build on RenderTest, whose SetUp already initialises.
  settings.sceneCount = 2;
  InitOrFail();
  ColQuad2D* q = graphictest::AddQuad(0, 0, 10, 10, 0xFFFFFFFFu);
  EXPECT_EQ(q->AddToScene(1), 1);
  // AddQuad already put the quad in scene 0, so the count stays 1. Membership is kept per scene:
  // joining scene 1 does not disturb it.
  EXPECT_EQ(q->AddToScene(0), 1);
  EXPECT_EQ(q->AddToScene(1), 1);
  ColQuad2D* r = graphictest::AddQuad(0, 0, 10, 10, 0xFFFFFFFFu);
  EXPECT_EQ(r->AddToScene(1), 2);
  EXPECT_EQ(vrgl_graphic.pScene[0].renderCount, 2);
  EXPECT_EQ(q->AddToScene(5), 0);  // no such scene
}

}  // namespace
