// Runs the real pendaro executable in a folder, with arguments and environment, and collects
// its exit code and what it wrote to stderr (the message boxes among it).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

struct ProgramResult {
  int exitCode = -1;
  std::string stderrText;
};

ProgramResult RunProgram(const std::string& folder, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}, int timeoutSeconds = 120);
// The same for another executable of the build (a test driver).
ProgramResult RunExecutable(const std::string& executable, const std::string& folder,
                            const std::vector<std::string>& args,
                            const std::vector<std::string>& env = {}, int timeoutSeconds = 120);

// A program left running while the test acts on it (a window it sends keys to).
class RunningProgram {
 public:
  RunningProgram(const std::string& executable, const std::string& folder,
                 const std::vector<std::string>& args, const std::vector<std::string>& env);
  ~RunningProgram();  // kills it when still running
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  // Still running (its stderr so far is collected on the way).
  bool Running();
  // Waits for its end, killing it after the time-out.
  ProgramResult Wait(int timeoutSeconds);

 private:
  void Drain();
  pid_t pid_ = -1;
  int fd_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::string stderr_;
};

}  // namespace testsupport
