// The soak: the attract loop and a scripted session from the title, again and again on the
// headless host. The memory in use must not grow from round to round, and nothing may be
// reported as an error. CI runs a short form; PENDARO_SOAK_FRAMES sets the length (108000 is an
// hour of game time) with the full attract loop of 90 seconds a round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/demo_data.h"
#include "tests/support/scenario_run.h"

namespace {

using testsupport::ScenarioOptions;
using testsupport::ScenarioRun;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// CI's short form: three rounds (two under the sanitizers), each with a short attract loop.
uint32_t SoakFrames() {
  if (const char* v = std::getenv("PENDARO_SOAK_FRAMES")) return std::strtoul(v, nullptr, 10);
  return kSanitized ? 4500 : 9000;
}
uint32_t AttractFrames() {
  if (std::getenv("PENDARO_SOAK_FRAMES") != nullptr) return 2700;
  return kSanitized ? 300 : 600;
}

// Lines of `text` that report an error.
std::vector<std::string> ErrorLines(const std::string& text) {
  static const std::regex kError("error|fail|unknow|abort|assert|sanitizer|messagebox",
                                 std::regex::icase);
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) {
    if (std::regex_search(line, kError)) out.push_back(line);
  }
  return out;
}

TEST(SoakE2e, AttractAndSessionsRepeatWithoutGrowthOrErrors) {
  ScenarioRun run;
  if (!run.HasDemo()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  const uint32_t frames = SoakFrames();
  ScenarioOptions o;
  o.args = {std::to_string(frames), std::to_string(AttractFrames())};
  o.frames = frames + 40000;
  o.reportLog = true;
  o.timeoutSeconds = 3600;
  auto r = run.Run("soak", o);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  std::printf("soak: %u frames (%.1f min of game time) in %.1f s\n", frames, frames / 1800.0,
              run.Seconds());

  EXPECT_EQ(ErrorLines(r.stderrText), std::vector<std::string>{}) << r.stderrText;
  const std::string log = run.HasGameFile("report.txt") ? run.GameFile("report.txt") : "";
  EXPECT_EQ(ErrorLines(log), std::vector<std::string>{}) << log;

  const auto cycles = run.Lines("cycle");
  ASSERT_GE(cycles.size(), kSanitized ? 2u : 3u);
  if (kSanitized) return;  // the sanitizer's allocator keeps freed blocks in quarantine
  // The first round warms the caches up; from the second on, each round starts with what the
  // one before held.
  const long long base = cycles[1].Int("heap");
  long long most = base;
  for (size_t i = 1; i < cycles.size(); ++i) most = std::max(most, cycles[i].Int("heap"));
  EXPECT_LE(most - base, 64 * 1024) << "heap grew from " << base << " to " << most;
  EXPECT_LE(cycles.back().Int("resident") - cycles[1].Int("resident"), 4 * 1024 * 1024);
}

}  // namespace
