// A graphics object made on the headless host for tests, with small helpers to read pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/d3d8/d3d8.h"
#include "platform/d3dx/bmp_builder.h"
#include "platform/d3dx/d3dx8.h"
#include "tests/support/headless_fixture.h"
#include "vrgl/graphic.h"
#include "vrgl/report.h"

namespace graphictest {

// SetUp stops short of Init so that a test can change settings first and then call InitOrFail.
// Resetting the graphics object on both sides keeps its global state from leaking between tests,
// and TearDown does it before the host fixture is torn down.
class GraphicTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetGraphic();
    d3d8::ResetAdapter();
    vrgl_report.Reset();
    settings.showDialog = 0;
    settings.allowWindow = 0;
  }
  void TearDown() override {
    ResetGraphic();
    d3d8::ResetAdapter();
    HeadlessTest::TearDown();
  }
  void InitOrFail() { ASSERT_TRUE(vrgl_graphic.Init(settings)); }
  // Rows are 640 pixels wide, so (50, 50) reads element 32050. The top byte is masked off, and
  // expected values are written without alpha.
  uint32_t Pixel(int x, int y) const {
    return vrgl_graphic.pd3dDevice->BackBufferPixels()[y * 640 + x] & 0x00FFFFFFu;
  }
  Scene& scene0() { return vrgl_graphic.pScene[0]; }

  GraphicSettings settings;
};

// A solid-colour 2D quad in screen pixels, added to scene 0.
inline ColQuad2D* AddQuad(float x0, float y0, float x1, float y1, D3DCOLOR color,
                          uint8_t priority = 0, uint8_t behind = 0) {
  ColQuad2D* q = NewColQuad2D();
  if (!q) return nullptr;
  q->Init();
  // Corners go top left, top right, bottom left, bottom right.
  const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; ++i) q->v[i].x = xs[i], q->v[i].y = ys[i], q->v[i].diffuse = color;
  q->priority = priority;
  q->behind3D = behind;
  q->visible = 1;
  q->AddToScene(0);
  return q;
}

inline TexQuad2D* AddTexQuad(float x0, float y0, float x1, float y1, Texture* t,
                             uint8_t blend = 0) {
  TexQuad2D* q = NewTexQuad2D();
  if (!q) return nullptr;
  q->Init();
  const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  // The texture is stretched once over the quad, its top left corner at (x0, y0).
  const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    q->v[i].x = xs[i], q->v[i].y = ys[i], q->v[i].u = us[i], q->v[i].v = vs[i];
  }
  q->texture = t;
  q->blendMode = blend;
  q->visible = 1;
  q->AddToScene(0);
  return q;
}

}  // namespace graphictest
