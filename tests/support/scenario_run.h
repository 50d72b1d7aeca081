// Runs one scenario of the scenario driver (tests/e2e/driver) in a fresh copy of the demo game
// folder and reads back what it reported; replays a recorded run's keys through the plain
// executable.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// One line of the driver's report: "<kind> key=value ...".
struct ReportLine {
  std::string kind;
  std::map<std::string, std::string> values;
  bool Has(const std::string& key) const { return values.count(key) != 0; }
  long long Int(const std::string& key, long long fallback = -1) const;
  std::string Str(const std::string& key) const;
  // A comma-separated list of numbers.
  std::vector<long long> Ints(const std::string& key) const;
};

struct ScenarioOptions {
  std::vector<std::string> args;
  uint32_t frames = 60000;   // frame limit of the run
  bool checksums = false;    // write the frame checksums
  uint32_t memoryEvery = 0;  // memory samples every that many frames
  std::string dump;          // folder (in the run's folder) for PNG frames, "" none
  uint32_t dumpEvery = 0;
  bool reportLog = false;  // the game's report log on, into "report.txt" of the game folder
  bool debugMenu = false;  // the program's development switch: the debug menu first
  int timeoutSeconds = 600;
};

class ScenarioRun {
 public:
  ScenarioRun();
  ScenarioRun(const ScenarioRun&) = delete;
  ScenarioRun& operator=(const ScenarioRun&) = delete;

  // The build made a demo folder (scenarios skip without one).
  bool HasDemo() const { return hasDemo_; }
  // Runs the scenario; the report is read back whatever the exit code.
  ProgramResult Run(const std::string& name, const ScenarioOptions& options = {});
  // Runs the plain executable in this folder on the keys `recorded` pressed, for as many
  // frames as it ran, writing the frame checksums into this run's output folder.
  ProgramResult Replay(const ScenarioRun& recorded);

  const std::vector<ReportLine>& Lines() const { return lines_; }
  std::vector<ReportLine> Lines(const std::string& kind) const;
  // The frame at which the scenario finished (its "done" line), -1 when it did not.
  long long DoneFrame() const;
  double Seconds() const { return seconds_; }

  const std::string& Game() const { return game_; }
  std::string GameFile(const std::string& relative) const;
  bool HasGameFile(const std::string& relative) const;
  std::string OutFile(const std::string& relative) const;
  std::string ReadOut(const std::string& relative) const;
  // A file of the demo folder the game folder was copied from ("" when it has none).
  std::string DemoFile(const std::string& relative) const;
  // Every file under the game folder that differs from the demo folder or is new, by path.
  std::map<std::string, std::string> ChangedFiles() const;

 private:
  TempDir dir_;
  std::string game_, out_;
  bool hasDemo_ = false;
  std::vector<ReportLine> lines_;
  double seconds_ = 0;
};

}  // namespace testsupport
