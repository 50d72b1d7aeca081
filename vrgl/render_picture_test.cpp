// One picture of a small scene of 2D and 3D primitives, compared with its stored checksum. On a
// mismatch the frame is written as PNG into the build folder for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "vrgl/testdata/graphic_fixture.h"

namespace {

using graphictest::AddQuad;
using graphictest::AddTexQuad;
using graphictest::GraphicTest;

// A unit cube, four vertices per face with its normal; colours vary per face.
struct Cube {
  // Six faces of four vertices each. Corners are not shared between faces, because each face needs
  // its own normal and colour.
  ModelVertex v[24];
  uint16_t idx[36];
  // The two ranges end at the vertex count, 24, and the index count, 36, so they must change
  // together with the arrays.
  int32_t bones[2] = {0, 24};
  int32_t parts[2] = {0, 36};
  int32_t variants[1] = {0};
  ModelPart part{D3DMATERIAL8{}, 1, variants};
  ModelRecord model{};
  Cube() {
    const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const D3DCOLOR colors[6] = {0xFFFFFFFFu, 0xFFFFC0C0u, 0xFFC0FFC0u,
                                0xFFC0C0FFu, 0xFFFFFF80u, 0xFF80FFFFu};
    for (int f = 0; f < 6; ++f) {
      // Two axes spanning the face.
      float a[3] = {n[f][1], n[f][2], n[f][0]}, b[3];
      // The first axis is the normal with its components rotated, the second the cross product of
      // both. For the normal (0, 0, -1) they are (0, -1, 0) and (-1, 0, 0), so corner (-1, -1)
      // lands on (1, 1, -1).
      b[0] = n[f][1] * a[2] - n[f][2] * a[1];
      b[1] = n[f][2] * a[0] - n[f][0] * a[2];
      b[2] = n[f][0] * a[1] - n[f][1] * a[0];
      const float corner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
      for (int c = 0; c < 4; ++c) {
        ModelVertex& m = v[f * 4 + c];
        m.x = n[f][0] + corner[c][0] * a[0] + corner[c][1] * b[0];
        m.y = n[f][1] + corner[c][0] * a[1] + corner[c][1] * b[1];
        m.z = n[f][2] + corner[c][0] * a[2] + corner[c][1] * b[2];
        m.nx = n[f][0], m.ny = n[f][1], m.nz = n[f][2];
        m.diffuse = colors[f];
        m.u = (corner[c][0] + 1) * 0.5f, m.v = (corner[c][1] + 1) * 0.5f;
      }
      const uint16_t base = static_cast<uint16_t>(f * 4);
      // Both triangles share the edge between corners 1 and 2. Face 2 starts at vertex 8 and gets
      // 8, 9, 10 and 10, 9, 11.
      const uint16_t tri[6] = {0, 1, 2, 2, 1, 3};
      for (int i = 0; i < 6; ++i) idx[f * 6 + i] = static_cast<uint16_t>(base + tri[i]);
    }
    // The record points into this very object, so a copied Cube would still refer to the arrays of
    // the first.
    model = {1, 1, 24, 12, 1, &part, v, bones, idx, parts};
  }
};

// Hashes each pixel from its low byte up, so the result does not depend on the host's byte order.
// The multiplication wraps at 64 bits. The stored checksum depends on both constants and on this
// order.
uint64_t Fnv1a(const std::vector<uint32_t>& pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : pixels) {
    for (int i = 0; i < 4; ++i) {
      h ^= (p >> (8 * i)) & 255u;
      h *= 1099511628211ull;
    }
  }
  return h;
}

TEST_F(GraphicTest, ReferencePictureOfASmallScene) {
  settings.textureCount = 4;
  InitOrFail();
  Scene& s = scene0();
  s.clearR = 16, s.clearG = 24, s.clearB = 64;
  s.ambientR = s.ambientG = s.ambientB = 40;
  s.eye = {3, 4, -8};

  // An 8x8 checker with a keyed corner.
  std::vector<uint32_t> idx(64);
  // Row plus column decides the colour: pixel 10 is row 1, column 2, sum 3, so it takes palette
  // entry 1, while pixel 9 with sum 2 takes entry 2.
  for (int i = 0; i < 64; ++i) idx[i] = ((i / 8 + i % 8) & 1) ? 1 : 2;
  idx[0] = idx[1] = idx[8] = 0;
  std::string bmp = bmptest::MakeBmp(8, 8, 8, idx, {0xF800F8, 0xE0A020, 0x2040A0});
  // The key colour is palette entry 0 with full alpha, the entry given to the three corner pixels.
  Texture* checker =
      CreateTexture("chek", bmp.data(), static_cast<uint32_t>(bmp.size()), 0xFFF800F8u, 1);
  ASSERT_NE(checker, nullptr);

  AddTexQuad(-40, -30, 680, 510, checker, 3)->behind3D = 1;  // tiled background
  // Relies on the background being the first textured quad taken from the pool.
  TexQuad2D* bg = &vrgl_graphic.pTexQuad2D[0];
  for (int i = 0; i < 4; ++i) bg->v[i].u *= 12, bg->v[i].v *= 9;
  for (uint8_t mode = 1; mode <= 4; ++mode) {
    // The quads start at x = 110, 200, 290 and 380, one for each blend mode.
    ColQuad2D* q = AddQuad(20 + 90.0f * mode, 360, 100 + 90.0f * mode, 440, 0x80C04080u);
    q->blendMode = mode;
  }
  ColTri2D* t = NewColTri2D();
  t->Init();
  t->v[0].x = 40, t->v[0].y = 40, t->v[0].diffuse = 0xFFFF0000u;
  // Fractional coordinates make the checksum sensitive to how edges between pixel centres are
  // rasterised.
  t->v[1].x = 200.5f, t->v[1].y = 60.25f, t->v[1].diffuse = 0xFF00FF00u;
  t->v[2].x = 90, t->v[2].y = 200, t->v[2].diffuse = 0xFF0000FFu;
  t->visible = 1;
  t->AddToScene(0);
  ColLine2D* l = NewColLine2D();
  l->Init();
  l->v[0].x = 10, l->v[0].y = 470, l->v[1].x = 630, l->v[1].y = 300;
  l->visible = 1;
  l->AddToScene(0);

  // Static, so the model outlives the test body; the object is given its address.
  static const Cube cube;
  Object3D* o = NewObject3D();
  ASSERT_TRUE(o->Create(&cube.model, nullptr));
  o->textureTable[0] = checker;
  o->rotation = {0.4f, 0.7f, 0.1f};
  o->scale = {1.5f, 1.5f, 1.5f};
  o->doubleSided = 1;  // the scene view mirrors z, which turns the winding over
  o->lighting = 1;
  o->visible = 1;
  o->AddToScene(0);
  for (int i = 0; i < 2; ++i) {
    Light* light = NewLight();
    // Init claims the light, so it must run before the next NewLight, which would otherwise return
    // the same one.
    light->Init();
    light->visible = 1;
    light->vector = i == 0 ? D3DVECTOR{1, -1, 1} : D3DVECTOR{-1, 0, 1};
    light->SetDiffuse(0.6f, 0.6f, 0.55f);
    light->SetSpecular(0.2f, 0.2f, 0.2f);
    light->AddToScene(0);
  }
  vrgl_graphic.Render();
  // Checked first, so that a wrong frame width is reported as such and not as a checksum mismatch.
  ASSERT_EQ(headless->LastFrameWidth(), 640);
  uint64_t hash = Fnv1a(headless->LastFrame());
  const uint64_t kExpected = 0x04dae0860ccd0286ull;
  // After an intended change in rendering, inspect the written picture and then store the printed
  // value in kExpected.
  if (hash != kExpected) {
    std::string path = std::string(PENDARO_BINARY_DIR) + "/reference_scene_actual.png";
    headless->WriteLastFramePng(path);
    ADD_FAILURE() << "picture checksum 0x" << std::hex << hash << ", written to " << path;
  }
}

}  // namespace
