// The real program drawing its frames on four threads: the pictures are those of one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/game_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::RunProgram;
using testsupport::TempDir;

// The frames of a scripted run, as written PNG files, by name.
std::vector<std::pair<std::string, std::string>> RunFrames(const std::string& threads) {
  TempDir dir(false);
  e2e::MakeGameFolder(dir.path());
  // Past the start, then the key help held up (a full picture of text and shapes).
  dir.Write("script.txt", "5 tap RETURN\n30 tap RETURN\n60 down F1\n");
  dir.MakeDir("frames");
  auto r = RunProgram(dir.path(),
                      {"--headless", "--frames", "120", "--dump", "frames", "--dump-every", "10",
                       "--input", "script.txt", "--render-threads", threads},
                      {"PENDARO_LOCK_DIR=" + dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  std::vector<std::pair<std::string, std::string>> frames;
  for (const auto& e : std::filesystem::directory_iterator(dir.Join("frames"))) {
    std::string name = e.path().filename().string();
    frames.emplace_back(name, dir.Read("frames/" + name));
  }
  std::sort(frames.begin(), frames.end());
  return frames;
}

TEST(RenderThreads, FramesOnFourThreadsAreTheFramesOfOne) {
  auto one = RunFrames("1");
  auto four = RunFrames("4");
  ASSERT_GE(one.size(), 10u);
  ASSERT_EQ(four.size(), one.size());
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(four[i].first, one[i].first);
    EXPECT_TRUE(four[i].second == one[i].second) << one[i].first << " differs";
  }
}

}  // namespace
