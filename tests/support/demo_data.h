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
// One statement, as GTEST_SKIP is, so it sits under an unbraced if.
#define SKIP_WITHOUT_DEMO_DATA()                                                             \
  return ::testing::internal::AssertHelper(                                                  \
             ::testsupport::RunningInCi() ? ::testing::TestPartResult::kFatalFailure         \
                                          : ::testing::TestPartResult::kSkip,                \
             __FILE__, __LINE__,                                                             \
             ::testsupport::RunningInCi() ? "the demo data is missing and CI is set" : "") = \
             ::testing::Message()
