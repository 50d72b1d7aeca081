#include "runtime/screens/fades.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/screens/testdata/screens_fixture.h"

namespace {

class FadesTest : public testsupport::ScreensTest {
 protected:
  // The tiles linked into ordering-table entry `e`, first drawn first.
  std::vector<TILE> Tiles(int e) {
    std::vector<TILE> tiles;
    GsOT_TAG* ot = GetMainState()->orderingTable;
    for (void* p = getaddr(&ot[e]); p != &ot[e - 1] && p != nullptr; p = getaddr(p)) {
      tiles.push_back(*static_cast<TILE*>(p));
    }
    return tiles;
  }
  // Frames of a fade until it stops moving; the count of steps that changed the level.
  int FadeFrames() {
    int frames = 0;
    while (Fade->mode != kFadeFull && Fade->mode != kFadeDone && frames < 1000) {
      FadeStep();
      ++frames;
    }
    return frames;
  }
};

TEST_F(FadesTest, FadeInAndOutFrameCounts) {
  struct Case {
    int inStep;
    int frames;  // including the start frame that resets the level
    int level;
  };
  const Case cases[] = {{0, 17, 128}, {8, 17, 128}, {200, 2, 200}, {5, 27, 130}, {128, 2, 128}};
  for (const Case& c : cases) {
    FadeInit();
    FadeInStart(c.inStep);
    EXPECT_EQ(FadeFrames(), c.frames) << c.inStep;
    EXPECT_EQ(Fade->level, c.level) << c.inStep;
    EXPECT_EQ(Fade->mode, kFadeFull);
  }
  struct Out {
    int from;
    int outStep;
    int frames;
  };
  const Out outs[] = {{128, 8, 16}, {128, 0, 16}, {5, 8, 1}, {200, 200, 1}, {130, 7, 19}};
  for (const Out& o : outs) {
    FadeInit();
    Fade->level = static_cast<uint8_t>(o.from);
    FadeOutStart(o.outStep);
    EXPECT_EQ(FadeFrames(), o.frames) << o.from << " " << o.outStep;
    EXPECT_EQ(Fade->level, 0);
    EXPECT_EQ(Fade->mode, kFadeDone);
  }
  // A finished fade stays where it ended.
  FadeStep();
  EXPECT_EQ(Fade->mode, kFadeDone);
}

TEST_F(FadesTest, ShutterPositionsByFrame) {
  struct Case {
    uint8_t mode;
    uint32_t frame;
    int barX;
    int panelX;
  };
  // W = 320: bars slide W/12 per frame, the panel starts after 12 frames.
  const Case cases[] = {{kShutterClosing, 0, 160, -480},   {kShutterClosing, 6, 0, -480},
                        {kShutterClosing, 12, -160, -480}, {kShutterClosing, 18, -160, -320},
                        {kShutterClosing, 24, -160, -160}, {kShutterClosing, 40, -160, -160},
                        {kShutterOpening, 0, -160, -160},  {kShutterOpening, 12, -480, -160},
                        {kShutterOpening, 18, -640, 0},    {kShutterOpening, 24, -800, 160}};
  for (const Case& c : cases) {
    ShutterInit(40, 30);
    c.mode == kShutterClosing ? ShutterCloseStart() : ShutterOpenStart();
    Shutter->frame = c.frame;
    ShutterStep();
    EXPECT_EQ(Shutter->barX, c.barX) << int(c.mode) << " " << c.frame;
    EXPECT_EQ(Shutter->panelX, c.panelX) << int(c.mode) << " " << c.frame;
  }
  // Closing covers the screen and stays closing; opening ends open.
  ShutterCloseStart();
  Shutter->frame = 24;
  ShutterStep();
  EXPECT_EQ(Shutter->closed, 1);
  EXPECT_EQ(Shutter->mode, kShutterClosing);
  ShutterOpenStart();
  Shutter->frame = 24;
  ShutterStep();
  EXPECT_EQ(Shutter->opened, 1);
  EXPECT_EQ(Shutter->mode, kShutterOpen);
}

TEST_F(FadesTest, ShutterDrawsItsBarsAndPanelAsBlackTiles) {
  ShutterInit(40, 30);
  ShutterCloseStart();
  ShutterStep();
  NewFrame();
  ShutterDraw();
  std::vector<TILE> tiles = Tiles(1);
  ASSERT_EQ(tiles.size(), 3u);
  // The frame after the start: the bars just off the right edge, the panel off the left.
  EXPECT_EQ(tiles[0].x0, -480);  // the panel, linked last
  EXPECT_EQ(tiles[0].y0, 40 - 120);
  EXPECT_EQ(tiles[0].h, 240 - 40 - 30);
  EXPECT_EQ(tiles[1].x0, 160);
  EXPECT_EQ(tiles[1].y0, 120 - 30);
  EXPECT_EQ(tiles[1].h, 30);
  EXPECT_EQ(tiles[2].x0, 160);
  EXPECT_EQ(tiles[2].y0, -120);
  EXPECT_EQ(tiles[2].h, 40);
  for (const TILE& t : tiles) {
    EXPECT_EQ(t.w, 320);
    EXPECT_EQ(t.r0 | t.g0 | t.b0, 0);
  }
  // Idle and open shutters draw nothing.
  for (uint8_t mode : {kShutterIdle, kShutterOpen}) {
    Shutter->mode = mode;
    NewFrame();
    ShutterDraw();
    EXPECT_TRUE(Tiles(1).empty());
  }
}

}  // namespace
