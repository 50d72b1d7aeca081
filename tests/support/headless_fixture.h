// A test that runs on a fresh headless host: no window, timers or message state left over
// from an earlier test.
#pragma once

#include <gtest/gtest.h>

#include "platform/host/headless_host.h"

namespace testsupport {

class HeadlessTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Replaces the host with one made from `config` (input, joysticks, no audio, ...).
  void UseHost(host::HeadlessConfig config);

  host::HeadlessHost* headless = nullptr;
};

}  // namespace testsupport
