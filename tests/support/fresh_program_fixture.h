// A test that runs the whole program in this process, as a fresh process would start it: in a
// temporary copy of the demo folder made the working directory, with the records of an earlier
// run reset before and everything the run leaves released after. Skipped when the build made
// no demo folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/host/headless_host.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// Records only some of the fixtures reset: resetting one a run does not expect changes how it
// starts, so each fixture names its own.
struct FreshProgramOptions {
  // The player records, session globals, play-mode flags and the placeholder screens' turns: a
  // main player or play variant left by another test would take over the steering. Their resets
  // set a session's starting values (life, stage count, frame interval), where a fresh process
  // holds zeros.
  bool playRecords = true;
  // The dancer state and layer: a run's dancers belong to its graphics device.
  bool dancers = false;
  // The sound-effect slots and the music stream: they point into the run's released sounds, and
  // a later run in the same process may crash on them.
  bool sounds = false;
};

class FreshProgramTest : public testing::Test {
 protected:
  explicit FreshProgramTest(FreshProgramOptions options = {}) : options_(options) {}

  // A fixture's own SetUp calls this first and returns at once when IsSkipped() or
  // HasFatalFailure(). Called again within a test, it starts over in a fresh folder.
  void SetUp() override;
  void TearDown() override;

  // The records a fresh process starts with; SetUp calls it, a test that runs the program twice
  // calls it again before the second run.
  void ResetProgramRecords();
  // Releases what a run of the program leaves (links, machines, devices, the host, the
  // single-instance lock); TearDown calls it, a test running the program twice calls it between.
  void ReleaseProgram();
  // Installs a headless host made from `config`; the program started next runs on it.
  host::HeadlessHost* InstallHost(host::HeadlessConfig config);

  std::string dir_;   // scratch folder (the lock folder, frame dumps, copies)
  std::string game_;  // the game folder within it, the working directory

 private:
  // The records of the chosen options that point into a run's devices.
  void ResetDeviceRecords();
  void LeaveFolder();

  FreshProgramOptions options_;
  std::optional<TempDir> folder_;
  std::filesystem::path previous_;
  std::optional<std::string> previousLockDir_;
};

}  // namespace testsupport
