/*
 * Drives the upload queue through whole services and looks at the outcome in three places: pixels
 * read back from the emulated VRAM, the ordering table, and the screen size with its environments.
 * The fixture starts each test with empty VRAM and a reset queue, so a pixel that isn't 0 must
 * have been uploaded by the test itself.
 */
#include "runtime/draw/vram_upload_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc_psx/ordering_table.h"
#include "pc_psx/vram.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/frame_tick.h"
#include "runtime/entry/game_state.h"

namespace {

class UploadQueueTest : public ::testing::Test {
 protected:
  // The test pixels are all 0x7C1F because At returns 0 for a place that nothing wrote.
  void SetUp() override {
    ResetGameStateRecords();
    ResetFrameTick();
    FreeVramBlocks();
    GameSystemInit();
    ResetVramUploadQueue();
    SetFramePacketBuffers();
    HandOverFrameStorage();
    for (uint16_t& p : pixels_) p = 0x7C1F;
  }
  void TearDown() override { FreeVramBlocks(); }

  // The pixel at (x, y) as a LoadImage wrote it, 0 where nothing did.
  static uint16_t At(int x, int y) {
    // Reads back a single pixel. The value starts at 0, which is what remains when StoreImage
    // finds nothing there.
    RECT r = {static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1};
    uint16_t v = 0;
    StoreImage(&r, &v);
    return v;
  }

  uint16_t pixels_[64 * 64];
};

// Tries rectangles that just fit and ones that pass an edge by one, along with zero and negative
// sizes. A rectangle that doesn't fit is dropped whole, not clipped.
TEST_F(UploadQueueTest, RectanglesAreUploadedOnlyInsideVram) {
  struct Case {
    int x, y, w, h;
    bool uploaded;
  };
  const Case cases[] = {
      {1000, 10, 24, 1, true}, {1001, 10, 24, 1, false}, {0, 511, 4, 1, true},
      {0, 510, 4, 3, false},   {0, 500, 4, 12, true},    {-1, 20, 4, 1, false},
      {10, -1, 4, 2, false},   {10, 30, 0, 1, false},    {10, 30, 4, 0, false},
      {10, 30, -4, 1, false},
  };
  for (const Case& c : cases) {
    // Starts again from empty VRAM for each case. Otherwise the second one, at x 1001, would find
    // the pixels that the first wrote from 1000 to 1023.
    SetUp();
    QueueVramUpload(2, c.x, c.y, c.w, c.h, pixels_);
    ServiceVramUploads();
    const int px = c.x < 0 ? 0 : c.x;
    const int py = c.y < 0 ? 0 : c.y + c.h - 1;
    EXPECT_EQ(At(px, py) != 0, c.uploaded) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST_F(UploadQueueTest, AQueuedRectangleGoesUpOnceAndARejectedOneNeverComesBack) {
  QueueVramUpload(3, 100, 100, 2, 1, pixels_);
  ServiceVramUploads();
  EXPECT_EQ(At(100, 100), 0x7C1F);
  RECT r = {100, 100, 1, 1};
  const uint16_t other = 0x1234;
  // Another value is written over the upload, so a second upload of the same rectangle would show
  // as 0x7C1F.
  LoadImage(&r, &other, 2);
  ServiceVramUploads();
  EXPECT_EQ(At(100, 100), 0x1234);
  EXPECT_EQ(vramUploadQueue.slots[3].queued, 0);
  // Writing the rectangle again queues it again.
  QueueVramUpload(3, 100, 100, 2, 1);
  // No pixels were passed this time, so the slot's earlier pointer is used.
  ServiceVramUploads();
  EXPECT_EQ(At(100, 100), 0x7C1F);

  // A negative x is not turned into a valid place by a later frame.
  QueueVramUpload(4, -1000, 50, 4, 1, pixels_);
  for (int frame = 0; frame < 3; ++frame) ServiceVramUploads();
  // If -1000 were wrapped by the VRAM width, it would land at 1024 - 1000 = 24.
  EXPECT_EQ(At(24, 50), 0);
}

// The rectangle is valid and has pixels, so the slot number alone keeps it from going up.
TEST_F(UploadQueueTest, SlotOneIsLeftToItsOwner) {
  QueueVramUpload(1, 200, 200, 4, 1, pixels_);
  ServiceVramUploads();
  EXPECT_EQ(At(200, 200), 0);
}

TEST_F(UploadQueueTest, ABlankFrameUploadsNothingAndEmptiesTheOrderingTable) {
  QueueVramUpload(2, 300, 300, 4, 1, pixels_);
  AddTile(0, 0, 10, 10, 255, 255, 255, 128, 5);
  GsOT_TAG* ot = GetMainState()->orderingTable;
  // Makes sure that the tile really is in entry 5 before the blank frame, or finding it empty
  // afterwards would prove nothing.
  ASSERT_NE(getaddr(&ot[5]), nullptr);
  BlankNextFrame();
  ServiceVramUploads();
  EXPECT_EQ(At(300, 300), 0);
  EXPECT_EQ(vramUploadQueue.blankFrame, 0);
  EXPECT_EQ(getaddr(&ot[5]), nullptr);
  // The rectangle is gone with the frame.
  QueueVramUpload(2, 300, 300, 0, 0);
  ServiceVramUploads();
  EXPECT_EQ(At(300, 300), 0);
}

TEST_F(UploadQueueTest, AChangedRequestSwitchesTheDisplayAtTheNextService) {
  RequestDisplayMode(2);
  // The request alone leaves the screen as it was; the service makes the switch.
  EXPECT_EQ(GetMainState()->screenWidth, 320);
  ServiceVramUploads();
  EXPECT_EQ(vramUploadQueue.displayMode, 0x22);
  EXPECT_EQ(GetMainState()->screenWidth, 640);
  EXPECT_EQ(GetMainState()->screenHeight, 480);

  // Both nibbles written at once: no change is pending.
  ResetVramUploadQueue();
  // Resetting the queue doesn't touch the screen, so it is put back to 320x240 separately.
  SetDisplayMode(0);
  vramUploadQueue.displayMode = 0x22;
  ServiceVramUploads();
  EXPECT_EQ(GetMainState()->screenWidth, 320);

  // Back from 640x480 when the request is cleared.
  RequestDisplayMode(2);
  ServiceVramUploads();
  RequestDisplayMode(0);
  // The byte is 0x02 before this call: 0 requested, 2 applied. The service settles it at 0.
  ServiceVramUploads();
  EXPECT_EQ(GetMainState()->screenWidth, 320);
  EXPECT_EQ(vramUploadQueue.displayMode, 0);
}

TEST_F(UploadQueueTest, DisplayModeEnvironments) {
  SetDisplayMode(1);
  for (int i = 0; i < 2; ++i) {
    const DRAWENV& d = DrawEnvironments[i];
    const DISPENV& v = DisplayEnvironments[i];
    EXPECT_EQ(d.clip.x, 0);
    EXPECT_EQ(d.clip.y, 0);
    EXPECT_EQ(d.clip.w, 640);
    EXPECT_EQ(d.clip.h, 480);
    EXPECT_EQ(d.ofs[0], 320);
    EXPECT_EQ(d.ofs[1], 240);
    EXPECT_EQ(d.isbg, 0);
    EXPECT_EQ(d.dfe, 0);
    EXPECT_EQ(v.disp.y, 0);
    EXPECT_EQ(v.disp.w, 640);
    EXPECT_EQ(v.disp.h, 480);
  }
  SetDisplayMode(0);
  EXPECT_EQ(GetMainState()->screenWidth, 320);
  EXPECT_EQ(GetMainState()->screenHeight, 240);
  for (int i = 0; i < 2; ++i) {
    const DRAWENV& d = DrawEnvironments[i];
    const DISPENV& v = DisplayEnvironments[i];
    EXPECT_EQ(d.clip.y, 240 * i);
    EXPECT_EQ(d.clip.w, 320);
    EXPECT_EQ(d.clip.h, 240);
    EXPECT_EQ(d.ofs[0], 160);
    EXPECT_EQ(d.ofs[1], 120 + 240 * i);
    EXPECT_EQ(v.disp.y, 240 * (1 - i));
    EXPECT_EQ(v.disp.h, 240);
    EXPECT_EQ(d.dfe, 0);
  }
}

}  // namespace
