/*
 * Runs the overlay on a headless platform and counts the quads that reach scene 0. The fixture
 * sets up the window, graphics and input before a test and releases input and graphics afterwards;
 * the tests then hold F1 or switch the flag off and draw.
 */
#include <gtest/gtest.h>

#include "pc_psx/pad_predicates.h"
#include "runtime/entry/graphics_startup.h"
#include "tests/support/headless_fixture.h"
#include "vrgl/app.h"
#include "vrgl/graphic.h"
#include "vrgl/input.h"
#include "workout/key_help.h"

namespace {

class KeyHelpDrawTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    vrgl_app.Reset();
    ASSERT_TRUE(vrgl_app.CreateAppWindow(nullptr, nullptr, nullptr, SW_SHOW, "Pendaro", 0));
    ASSERT_TRUE(InitGameGraphics());
    ASSERT_TRUE(vrgl_input.Init(0));
    ResetButtonAssignments();
    // The flag is global and one test leaves it at 0, so it is set again here.
    EnableKeyHelpOverlay();
  }
  void TearDown() override {
    vrgl_input.Release();
    vrgl_graphic.Release();
    HeadlessTest::TearDown();
  }
  int QuadsInSceneZero() const { return vrgl_graphic.pScene[0].renderCount; }
  void HoldF1(bool down) {
    headless->SetKey(0x3B, down);
    // The key change is followed by a poll so that the held-key check sees it.
    vrgl_input.Poll();
  }
};

TEST_F(KeyHelpDrawTest, HeldF1DrawsThePictureAndOneSymbolPerKeyOnIt) {
  HoldF1(true);
  DrawKeyHelpOverlay();
  // The keyboard picture and 26 symbols (no select key for player 1, and player 2's start,
  // the keypad Enter, is not on the picture).
  ASSERT_EQ(QuadsInSceneZero(), 27);
  const auto* picture = static_cast<const TexQuad2D*>(vrgl_graphic.pScene[0].renderList[0]);
  // Vertex 0 is the top left corner and vertex 3 the bottom right.
  EXPECT_FLOAT_EQ(picture->v[0].x, 20.0f);
  EXPECT_FLOAT_EQ(picture->v[3].y, 460.0f);
  EXPECT_EQ(picture->blendMode, 3);
}

TEST_F(KeyHelpDrawTest, NothingWithoutF1OrWhileDisabled) {
  DrawKeyHelpOverlay();
  EXPECT_EQ(QuadsInSceneZero(), 0);
  HoldF1(true);
  DisableKeyHelpOverlay();
  DrawKeyHelpOverlay();
  EXPECT_EQ(QuadsInSceneZero(), 0);
}

}  // namespace
