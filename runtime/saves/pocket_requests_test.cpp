#include "runtime/saves/pocket_requests.h"

#include <gtest/gtest.h>

#include "runtime/saves/card_layer.h"
#include "tests/support/temp_dir.h"

namespace {

// No pocket device here: every request waits for the device library for good, and the write
// never reaches the file layer.
TEST(PocketRequestsTest, RequestsNeverFinishHere) {
  testsupport::TempDir dir;
  ResetPocketRequests();
  ResetCardLayer();
  const uint8_t data[2 * kPocketBlockSize] = {};
  PrepareFileWrite("system.opt", data, sizeof data, 1);
  StartPocketStationInfo(1);
  StartPocketStationTypeCheck(1);
  StartShowTransferIcon(0);
  StartHideTransferIcon(0);
  EXPECT_EQ(PocketStationJob.port, 0);
  StartPocketStationWrite("tool", 0, 2, data);
  for (int frame = 0; frame < 100; ++frame) {
    ASSERT_EQ(StepPocketStationInfo(), 0);
    ASSERT_EQ(StepPocketStationTypeCheck(), 0);
    ASSERT_EQ(StepShowTransferIcon(), 0);
    ASSERT_EQ(StepHideTransferIcon(), 0);
    ASSERT_EQ(StepPocketStationWrite(), 0);
  }
  EXPECT_EQ(IsMcxIdle(), 0);
  EXPECT_EQ(PocketStationJob.blocksDone, 0);
  EXPECT_FALSE(dir.Exists("system.opt"));
  ResetCardLayer();
  ResetPocketRequests();
}

}  // namespace
