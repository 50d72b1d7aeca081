// Unit and end-to-end tests run on the headless host, so nothing opens a window or a device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/draw/packet_builders.h"
#include "runtime/draw/packet_space.h"

namespace {

// A fixture that points the frame's packet space or ordering table at memory of its own leaves
// them pointing there when it ends, and a later test in the same process that draws without
// setting them would write into freed memory. Each test ends with them as a fresh process has
// them: no buffer, no table, so a stray draw is dropped.
class ForgetFrameTargets : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    ResetPacketSpace();
    CurrentOrderingTable = nullptr;
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("PENDARO_HOST", "headless", 1);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ForgetFrameTargets);
  return RUN_ALL_TESTS();
}
