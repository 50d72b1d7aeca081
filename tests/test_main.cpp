// Unit and end-to-end tests run on the headless host, so nothing opens a window or a device.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("PENDARO_HOST", "headless", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
