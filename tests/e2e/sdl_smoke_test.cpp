// The real executable on the SDL host under a virtual X display, when Xvfb is installed: it
// opens its window, runs frames and exits cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/e2e/game_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

class VirtualDisplay {
 public:
  VirtualDisplay() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
            "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    ssize_t n = read(fds[0], buf, sizeof(buf) - 1);
    close(fds[0]);
    if (n > 0) display_ = ":" + std::string(buf, static_cast<size_t>(n - (buf[n - 1] == '\n')));
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

TEST(SdlSmoke, WindowOpensRunsFramesAndCloses) {
  VirtualDisplay x;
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
