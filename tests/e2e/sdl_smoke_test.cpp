// The real executable on the SDL host under a virtual X display, when Xvfb is installed: it
// opens its window, runs frames and exits cleanly.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/game_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"

namespace {

TEST(SdlSmoke, WindowOpensRunsFramesAndCloses) {
  testsupport::VirtualDisplay x;
  if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
  testsupport::TempDir dir(false);
  e2e::MakeGameFolder(dir.path());
  auto r = testsupport::RunProgram(
      dir.path(), {"--sdl", "--frames", "30"},
      // The X and D-Bus client libraries keep allocations to the end of the process; leaks
      // of our own code are checked by the headless runs.
      {"PENDARO_HOST=sdl", "DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
       "PENDARO_LOCK_DIR=" + dir.path(), "ASAN_OPTIONS=detect_leaks=0"},
      60);
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
}

}  // namespace
