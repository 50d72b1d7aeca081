/*
 * Stops the timers and clears the window state before each new host goes in, and again before the
 * last one is shut down and its pointer dropped.
 */
#include "tests/support/headless_fixture.h"

#include "platform/win_time.h"
#include "platform/win_window.h"

namespace testsupport {

void HeadlessTest::SetUp() {
  UseHost({});
}

void HeadlessTest::UseHost(host::HeadlessConfig config) {
  StopAllTimers();
  win::ResetWindowState();
  auto h = std::make_unique<host::HeadlessHost>(std::move(config));
  headless = h.get();
  host::Install(std::move(h));
}

void HeadlessTest::TearDown() {
  StopAllTimers();
  win::ResetWindowState();
  host::Shutdown();
  headless = nullptr;
}

}  // namespace testsupport
