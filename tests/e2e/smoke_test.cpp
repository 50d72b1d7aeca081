// The real executable on the headless host: it starts, runs frames and exits cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/game_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::RunProgram;
using testsupport::TempDir;

TEST(Smoke, HeadlessRunOfFramesExitsZero) {
  TempDir dir(false);
  e2e::MakeGameFolder(dir.path());
  // Each script line is a frame number and an action. Both frames lie below the limit of 60, so
  // the tap and the dump come due before the run ends.
  dir.Write("script.txt", "5 tap RETURN\n20 dump\n");
  auto r = RunProgram(dir.path(), {"--headless", "--frames", "60", "--input", "script.txt"},
                      {"PENDARO_LOCK_DIR=" + dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.stderrText.find("[MessageBox]"), std::string::npos) << r.stderrText;
}

TEST(Smoke, DumpFolderIsMadeOrRefusedAloud) {
  TempDir dir(false);
  e2e::MakeGameFolder(dir.path());
  const std::vector<std::string> env = {"PENDARO_LOCK_DIR=" + dir.path()};
  // Neither shots nor run1 exists yet, so the program has to make both levels.
  auto r = RunProgram(dir.path(), {"--headless", "--frames", "3", "--dump", "shots/run1"}, env);
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_TRUE(dir.Exists("shots/run1/last.png"));
  // A regular file where the parent folder would have to be makes plain/shots impossible to
  // create, whatever the user's permissions.
  dir.Write("plain", "a file, not a folder");
  r = RunProgram(dir.path(), {"--headless", "--frames", "3", "--dump", "plain/shots"}, env);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.stderrText.find("cannot make the dump folder plain/shots"), std::string::npos)
      << r.stderrText;
}

// No game folder is made here, so both mistakes must be caught before the game data is needed:
// missing data would exit with 1, not 2.
TEST(Smoke, BadOptionsAndScriptsAreReported) {
  TempDir dir(false);
  auto r = RunProgram(dir.path(), {"--frames"}, {"PENDARO_LOCK_DIR=" + dir.path()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.stderrText.find("usage"), std::string::npos);
  // The frame number is valid and only the action is unknown.
  dir.Write("bad.txt", "1 dance\n");
  r = RunProgram(dir.path(), {"--headless", "--input", "bad.txt"},
                 {"PENDARO_LOCK_DIR=" + dir.path()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.stderrText.find("line 1"), std::string::npos);
}

}  // namespace
