// Tests that need the demo folder the build generates. A build without it skips them on a
// developer's machine, but fails them in CI (the variable CI set): a run without the demo data
// is not a green run.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

inline bool RunningInCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

}  // namespace testsupport

// Leaves the test (or its SetUp) at once: skipped, or failed in CI. Takes a message with <<.
#define SKIP_WITHOUT_DEMO_DATA()                                  \
  switch (0)                                                      \
  case 0:                                                         \
  default:                                                        \
    if (::testsupport::RunningInCi())                             \
      GTEST_FAIL() << "the demo data is missing (CI is set): "; \
    else                                                          \
      GTEST_SKIP()
