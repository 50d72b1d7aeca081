// Runs the real pendaro executable in a folder, with arguments and environment, and collects
// its exit code and what it wrote to stderr (the message boxes among it).
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ProgramResult {
  int exitCode = -1;
  std::string stderrText;
};

ProgramResult RunProgram(const std::string& folder, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}, int timeoutSeconds = 120);

}  // namespace testsupport
