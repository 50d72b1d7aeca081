#include "vrgl/object3d.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/temp_dir.h"
#include "vrgl/testdata/graphic_fixture.h"

namespace {

using graphictest::GraphicTest;

// Two 2x2 squares side by side, facing the default camera: bone 0 and part 0 the left one,
// bone 1 and part 1 the right one. Part 1 has two texture variants.
const ModelVertex kVerts[8] = {
    {-3, 1, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0},  {-1, 1, 0, 0, 0, -1, 0xFFFFFFFFu, 1, 0},
    {-3, -1, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 1}, {-1, -1, 0, 0, 0, -1, 0xFFFFFFFFu, 1, 1},
    {1, 1, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0},   {3, 1, 0, 0, 0, -1, 0xFFFFFFFFu, 1, 0},
    {1, -1, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 1},  {3, -1, 0, 0, 0, -1, 0xFFFFFFFFu, 1, 1}};
const uint16_t kIndices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
const int32_t kBones[3] = {0, 4, 8};
const int32_t kParts[3] = {0, 6, 12};
const int32_t kVariants[2] = {0, 1};
const ModelPart kPartList[2] = {{D3DMATERIAL8{}, 0, nullptr}, {D3DMATERIAL8{}, 2, kVariants}};
const ModelRecord kModel = {2, 2, 8, 4, 2, kPartList, kVerts, kBones, kIndices, kParts};

// Motion: frame 0 leaves the bones in place, frame 1 lifts bone 1 by 10 units (off screen).
BoneMatrix Bone(float dy) {
  BoneMatrix b{};
  b.m[0][0] = b.m[1][1] = b.m[2][2] = 1.0f;
  b.m[3][1] = dy;
  return b;
}
const BoneMatrix kFrame0[2] = {Bone(0), Bone(0)};
const BoneMatrix kFrame1[2] = {Bone(0), Bone(10)};
const BoneMatrix* const kFrames[2] = {kFrame0, kFrame1};
const MotionRecord kMotion = {2, 2, kFrames};
const MotionRecord kShortMotion = {2, 1, kFrames};

class ObjectTest : public GraphicTest {
 protected:
  void SetUp() override {
    GraphicTest::SetUp();
    InitOrFail();
    std::string red = bmptest::MakeBmp(1, 1, 24, {0xF80000});
    std::string blue = bmptest::MakeBmp(1, 1, 24, {0x0000F8});
    texRed = CreateTexture("redd", red.data(), static_cast<uint32_t>(red.size()), 0, 1);
    texBlue = CreateTexture("blue", blue.data(), static_cast<uint32_t>(blue.size()), 0, 2);
    ASSERT_TRUE(texRed && texBlue);
  }
  Object3D* Make(const MotionRecord* motion) {
    Object3D* o = NewObject3D();
    EXPECT_TRUE(o->Create(&kModel, motion));
    o->textureTable[0] = texRed;
    o->textureTable[1] = texBlue;
    o->visible = 1;
    o->doubleSided = 1;
    return o;
  }
  // Centre pixels of the left and right squares.
  uint32_t Left() { return Pixel(320 - 116, 240); }
  uint32_t Right() { return Pixel(320 + 116, 240); }
  Texture* texRed = nullptr;
  Texture* texBlue = nullptr;
};

TEST_F(ObjectTest, PartsTakeTheirVariantTextures) {
  Object3D* o = Make(nullptr);
  o->AddToScene(0);
  vrgl_graphic.Render();
  EXPECT_EQ(Left(), 0x00FFFFFFu);   // untextured part
  EXPECT_EQ(Right(), 0x00FF0000u);  // variant 0: texture 0
  o->variantTable[1] = 1;
  o->AddToScene(0);
  vrgl_graphic.Render();
  EXPECT_EQ(Right(), 0x000000FFu);
  o->variantTable[1] = 5;  // past the variant count: variant 0
  o->AddToScene(0);
  vrgl_graphic.Render();
  EXPECT_EQ(Right(), 0x00FF0000u);
}

TEST_F(ObjectTest, MotionMovesBonesAndBadFramesShowFrameZero) {
  Object3D* o = Make(&kMotion);
  o->frame = 1;
  o->AddToScene(0);
  vrgl_graphic.Render();
  EXPECT_EQ(Left(), 0x00FFFFFFu);
  EXPECT_EQ(Right(), 0u);  // lifted away
  o->frame = 2;            // beyond the frame count
  o->AddToScene(0);
  vrgl_graphic.Render();
  EXPECT_EQ(Right(), 0x00FF0000u);
}

TEST_F(ObjectTest, MotionWithTooFewBonesDrawsWhatItHasAndLogs) {
  testsupport::TempDir dir;
  vrgl_report.SetMode(VRGL_report::kFile);
  Object3D* o = Make(&kShortMotion);
  o->AddToScene(0);
  vrgl_graphic.Render();
  EXPECT_EQ(Left(), 0x00FFFFFFu);
  EXPECT_NE(dir.Read("report.txt").find("Error: model data and motion data does not match.."),
            std::string::npos);
  vrgl_report.Reset();
}

TEST_F(ObjectTest, EmptyObjectDrawsNothingAndRestoresTrivially) {
  Object3D* o = NewObject3D();
  ASSERT_TRUE(o->Create(nullptr, nullptr));
  EXPECT_EQ(o->inUse, 1);
  EXPECT_EQ(o->scale.x, 1.0f);
  EXPECT_TRUE(o->Restore());
  o->visible = 1;
  o->AddToScene(0);
  vrgl_graphic.Render();
  EXPECT_EQ(Pixel(320, 240), 0u);
  o->Release();
  EXPECT_EQ(o->inUse, 0);
}

TEST_F(ObjectTest, LightsOfTheSceneLightTheModel) {
  Object3D* o = Make(nullptr);
  o->lighting = 1;
  Light* l = NewLight();
  l->Init();
  l->visible = 1;
  l->vector = {0, 0, 1};  // shining away from the camera onto the squares' front
  l->SetDiffuse(0.5f, 0.5f, 0.5f);
  l->SetSpecular(0, 0, 0);
  o->AddToScene(0);
  l->AddToScene(0);
  l->AddToScene(0);
  EXPECT_EQ(scene0().lightCount, 1);
  vrgl_graphic.Render();
  // Default material with the vertex colour as diffuse: white x 0.5 = 128, no ambient.
  EXPECT_EQ(Left(), 0x00808080u);
  EXPECT_EQ(scene0().lightCount, 0);
  // A light that is not visible is not set: the model goes dark.
  l->visible = 0;
  o->AddToScene(0);
  l->AddToScene(0);
  vrgl_graphic.Render();
  EXPECT_EQ(Left(), 0u);
  // Nor one freed by the per-frame clear.
  l->visible = 1;
  AllClearLight();
  o->AddToScene(0);
  l->AddToScene(0);
  vrgl_graphic.Render();
  EXPECT_EQ(Left(), 0u);
}

TEST(LightTest, ToD3DLightNormalisesOnlyTheDirection) {
  Light l;
  l.Init();
  EXPECT_EQ(l.inUse, 1);
  EXPECT_EQ(l.diffuse.r, 0.5f);
  EXPECT_EQ(l.specular.g, 0.5f);
  l.vector = {3, 0, 4};
  l.range = 7;
  D3DLIGHT8 d;
  l.ToD3DLight(&d);
  EXPECT_EQ(d.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(d.Range, 0.0f);
  EXPECT_FLOAT_EQ(d.Direction.x, 0.6f);
  EXPECT_FLOAT_EQ(d.Direction.z, 0.8f);
  EXPECT_EQ(d.Position.x, 3.0f);
  l.point = 1;
  l.SetAmbient(0.25f, 0.5f, 0.75f);
  l.ToD3DLight(&d);
  EXPECT_EQ(d.Type, D3DLIGHT_POINT);
  EXPECT_EQ(d.Range, 7.0f);
  EXPECT_EQ(d.Ambient.b, 0.75f);
  EXPECT_EQ(d.Ambient.a, 1.0f);
  EXPECT_EQ(d.Attenuation0, 0.0f);
}

TEST_F(ObjectTest, FogStartsWhereTheSceneSaysAndFadesTheModel) {
  Fog& fog = vrgl_graphic.pFog[0];
  fog.inUse = fog.visible = 1;
  fog.r = 0, fog.g = 0, fog.b = 255;
  // d = 1 + 9999 x 0.0015 units from the eye towards the target. The scene's view mirrors z,
  // so with the eye at z = -10 that point lies 20 - d in front of the camera.
  fog.start = 0.0015f;
  scene0().fog = &fog;
  Object3D* o = Make(nullptr);
  o->fog = 1;
  o->AddToScene(0);
  vrgl_graphic.Render();
  IDirect3DDevice8* d = vrgl_graphic.pd3dDevice;
  DWORD v;
  d->GetRenderState(D3DRS_FOGCOLOR, &v);
  EXPECT_EQ(v, 0x000000FFu);
  float start, end;
  d->GetRenderState(D3DRS_FOGEND, &v);
  std::memcpy(&end, &v, 4);
  EXPECT_FLOAT_EQ(end, 0.99f);
  d->GetRenderState(D3DRS_FOGSTART, &v);
  std::memcpy(&start, &v, 4);
  double zn = 1, zf = 10000, dist = 20 - (1 + 9999 * 0.0015);
  EXPECT_NEAR(start, zf / (zf - zn) * (dist - zn) / dist, 1e-4);
  // The model lies beyond the fog start: its white turns partly to the fog colour.
  uint32_t left = Left();
  EXPECT_EQ(left & 0xFFu, 0xFFu);
  EXPECT_LT((left >> 16) & 0xFFu, 0xC0u);
  EXPECT_GT((left >> 16) & 0xFFu, 0x40u);
  // Entries with their fog byte clear are not fogged.
  o->fog = 0;
  o->AddToScene(0);
  vrgl_graphic.Render();
  EXPECT_EQ(Left(), 0x00FFFFFFu);
}

TEST_F(ObjectTest, FogNeedsRangeFogAndADirection) {
  Fog& fog = vrgl_graphic.pFog[0];
  fog.start = 0.5f;
  scene0().at = scene0().eye;
  EXPECT_FALSE(fog.Apply(0));
  scene0().at = {0, 0, 0};
  vrgl_graphic.settings.caps.RasterCaps &= ~D3DPRASTERCAPS_FOGRANGE;
  EXPECT_FALSE(fog.Apply(0));
}

}  // namespace
