/*
 * Checks the camera and light calls on the scene that the graphics fixture sets up. Each test
 * makes a call and reads the result back from scene 0, its light list or the stored ambient
 * colour. Lights and the ambient colour outlive a single call, so TearDown clears both before the
 * fixture's own teardown.
 */
#include "gameplay/stage/scene_calls.h"

#include <gtest/gtest.h>

#include "vrgl/testdata/graphic_fixture.h"

namespace {

class SceneCallsTest : public graphictest::GraphicTest {
 protected:
  void SetUp() override {
    GraphicTest::SetUp();
    // Set before InitOrFail so that the fixture starts with it; two lights are few enough for
    // LightsRunOutWithThePool to use up.
    settings.lightCount = 2;
    InitOrFail();
  }
  void TearDown() override {
    AllClearLight();
    SetStageAmbient(0, 0, 0);
    GraphicTest::TearDown();
  }
};

TEST_F(SceneCallsTest, RefViewMovesEyeAndLookAtInStageUnits) {
  struct Case {
    GsRVIEW2 view;
    D3DVECTOR eye, at;
  };
  const float k = 0.0063031833f;
  const Case cases[] = {
      {{0, -1700, 28000, 0, -1000, 0, 0, nullptr},
       {0, -1700 * k + 15.25f, 28000 * k},
       {0, -1000 * k + 15.25f, 0}},
      {{400, 0, -9000, -150, 900, 12, 77, nullptr},
       {400 * k, 15.25f, -9000 * k},
       {-150 * k, 900 * k + 15.25f, 12 * k}},
  };
  for (const Case& c : cases) {
    // An unusual up vector, so the check below shows that the call left it alone.
    scene0().up = {0.25f, 1.0f, 0.0f};
    EXPECT_EQ(GsSetRefView2(&c.view), 1);
    EXPECT_FLOAT_EQ(scene0().eye.x, c.eye.x);
    EXPECT_FLOAT_EQ(scene0().eye.y, c.eye.y);
    EXPECT_FLOAT_EQ(scene0().eye.z, c.eye.z);
    EXPECT_FLOAT_EQ(scene0().at.x, c.at.x);
    EXPECT_FLOAT_EQ(scene0().at.y, c.at.y);
    EXPECT_FLOAT_EQ(scene0().at.z, c.at.z);
    EXPECT_FLOAT_EQ(scene0().up.x, 0.25f);  // roll does not turn the camera
  }
}

TEST_F(SceneCallsTest, FlatLightBrightensItsColourByItsOwnSum) {
  GsF_LIGHT flat{40, 60, 80, 255, 0, 51};
  EXPECT_EQ(GsSetFlatLight(7, &flat), 0);
  ASSERT_EQ(scene0().lightCount, 1);
  const Light& l = *scene0().lightList[0];
  // The green channel is 0, so its expected diffuse is m alone.
  const float r = 255 * 0.003921569f, b = 51 * 0.003921569f;
  const float m = (r + b) * 0.6666667f;
  EXPECT_EQ(l.visible, 1);
  EXPECT_EQ(l.point, 0);
  EXPECT_FLOAT_EQ(l.diffuse.r, r + m);  // above 1.0 on purpose
  EXPECT_FLOAT_EQ(l.diffuse.g, m);
  EXPECT_FLOAT_EQ(l.diffuse.b, b + m);
  EXPECT_FLOAT_EQ(l.specular.r, 0.15f * r);
  EXPECT_FLOAT_EQ(l.specular.g, 0.0f);
  EXPECT_FLOAT_EQ(l.specular.b, 0.15f * b);
  EXPECT_FLOAT_EQ(l.ambient.r + l.ambient.g + l.ambient.b, 0.0f);
  EXPECT_FLOAT_EQ(l.vector.x, 40.0f);
  EXPECT_FLOAT_EQ(l.vector.y, 60.0f);
  EXPECT_FLOAT_EQ(l.vector.z, 80.0f);
}

TEST_F(SceneCallsTest, AmbientIsStoredInFixedPoint) {
  // 8192 comes out as 2.0: values above 4096 are not clamped.
  GsSetAmbient(1600, 4096, 8192);
  EXPECT_FLOAT_EQ(GetStageAmbient()[0], 1600.0f / 4096.0f);
  EXPECT_FLOAT_EQ(GetStageAmbient()[1], 1.0f);
  EXPECT_FLOAT_EQ(GetStageAmbient()[2], 2.0f);
}

TEST_F(SceneCallsTest, LightsRunOutWithThePool) {
  GsF_LIGHT flat{0, 0, 1, 10, 10, 10};
  GsSetFlatLight(0, &flat);
  GsSetFlatLight(1, &flat);
  EXPECT_EQ(NewSceneLight(), nullptr);
  // The result is 0 with or without a light, so the scene's count has to show that none was added.
  EXPECT_EQ(GsSetFlatLight(2, &flat), 0);
  EXPECT_EQ(scene0().lightCount, 2);
  AllClearLight();
  Light* l = NewSceneLight();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->visible, 1);
  EXPECT_EQ(l->inUse, 1);
}

}  // namespace
