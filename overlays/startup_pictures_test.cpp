/*
 * Steps the picture rows of the auto-load table directly, without the task runner, and checks the
 * frame at which each asks for its exit and the task it requests. Another test draws one picture
 * and reads its packet chain back. The runs share aloadScreen, so the picture count left by one
 * run decides what the next one shows.
 */
#include "overlays/startup_pictures.h"

#include <gtest/gtest.h>

#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/screens/fades.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/screens/overlay_tasks.h"

namespace {

using testsupport::Packet;
using testsupport::PacketCaptureTest;

class StartupPicturesTest : public PacketCaptureTest {
 protected:
  void SetUp() override {
    PacketCaptureTest::SetUp();
    aloadScreen = AloadScreenState{};
    ResetFades();
  }
  void TearDown() override {
    aloadScreen = AloadScreenState{};
    PacketCaptureTest::TearDown();
  }
  // Starts the row and steps its Update and Tick until it asks for a task exit; the frame count
  // at that point, or -1.
  int FramesUntilExit(int row) {
    const TaskRecord& t = AloadTaskTable[row];
    // A second run would otherwise still find the 3 left by the first and report an exit at frame
    // 0.
    GetControlState()->overlayBytes[kAloadSubState] = 2;
    t.Init(row);
    for (int f = 0; f < 1000; ++f) {
      t.Update(row);
      // Asked between Update and Tick, so f is the number of Ticks made before the Update that
      // asked.
      if (GetAutoLoadState() == 3) return f;
      t.Tick(row);
    }
    return -1;
  }
};

TEST_F(StartupPicturesTest, RowOneEndsOnceItsCounterPasses128) {
  // The Update compares with greater-than: at a counter of 128 the row stays, at 129 it exits.
  EXPECT_EQ(FramesUntilExit(1), 129);
  EXPECT_EQ(aloadScreen.requestedTask, 3);
}

TEST_F(StartupPicturesTest, RowThreeShowsTwoPicturesThenLeaves) {
  struct Case {
    const char* name;
    uint8_t earlyEnd;
    int frames;
  } cases[] = {{"without the early-end flag", 0, 192}, {"with it", 1, 56}};
  for (const Case& c : cases) {
    // The case before leaves pictureCount at 2, which would make Init choose picture 1 at once.
    SetUp();
    aloadScreen.earlyEnd = c.earlyEnd;
    EXPECT_EQ(FramesUntilExit(3), c.frames) << c.name;
    EXPECT_EQ(aloadScreen.pictureIndex, 0) << c.name;
    EXPECT_EQ(aloadScreen.requestedTask, 3) << c.name;  // the row again, for the second picture
    EXPECT_EQ(FramesUntilExit(3), c.frames) << c.name;
    EXPECT_EQ(aloadScreen.pictureIndex, 1) << c.name;
    EXPECT_EQ(aloadScreen.requestedTask, 4) << c.name;  // the leave task
  }
}

TEST_F(StartupPicturesTest, PicturesSplitIntoPageColumnsAndTopAndBottomParts) {
  struct Case {
    int picture;
    // 640 pixels make columns of 256, 256 and 128, each with a top and a bottom sprite, so 6; 512
    // pixels make two columns, so 4.
    size_t sprites;
    int lastColumnWidth;
  } cases[] = {{0, 6, 128}, {1, 4, 256}};
  for (const Case& c : cases) {
    SetUp();
    const StartupPicture& p = StartupPictures[c.picture];
    DrawStartupPicture(p, 100, 0);
    std::vector<Packet> chain = Chain(0);
    ASSERT_EQ(chain.size(), 2 * c.sprites) << c.picture;
    // Drawn first: each part's page, then its sprite.
    for (size_t k = 0; k < chain.size(); k += 2) {
      EXPECT_TRUE(chain[k].IsDrawMode()) << c.picture << " " << k;
      EXPECT_TRUE(chain[k + 1].IsSprt()) << c.picture << " " << k;
    }
    const SPRT& lastBottom = chain[1].Sprt();  // linked last
    EXPECT_EQ(lastBottom.w, c.lastColumnWidth) << c.picture;
    EXPECT_EQ(lastBottom.h, 480 - 256) << c.picture;
    EXPECT_EQ(lastBottom.y0, -240 + 256) << c.picture;
    EXPECT_EQ(lastBottom.r0, 100) << c.picture;
    const SPRT& firstTop = chain[chain.size() - 1].Sprt();
    EXPECT_EQ(firstTop.x0, -p.width / 2) << c.picture;
    EXPECT_EQ(firstTop.y0, -240) << c.picture;
    EXPECT_EQ(firstTop.h, 256) << c.picture;
    // The last column's page lies 64 words per column along.
    const int columns = static_cast<int>(c.sprites / 2);
    // Picture 0 starts at x 640 and has three columns: 640 + 128 = 768, which is page 12.
    EXPECT_EQ(chain[0].DrawModeWord() & 0xF, static_cast<uint32_t>((p.x + 64 * (columns - 1)) >> 6))
        << c.picture;
    EXPECT_EQ(chain[0].DrawModeWord() & 0x10, 0x10u) << c.picture;  // the lower half of VRAM
  }
}

}  // namespace
