// Catches the game's failure lines while it lives, so a test can read what the player was told.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/entry/failure_lines.h"

namespace testsupport {

class FailureCapture {
 public:
  FailureCapture() : file_(std::tmpfile()) { SetFailureStream(file_); }
  ~FailureCapture() {
    SetFailureStream(nullptr);
    if (file_ != nullptr) std::fclose(file_);
  }
  FailureCapture(const FailureCapture&) = delete;
  FailureCapture& operator=(const FailureCapture&) = delete;

  // Every line written so far, without its newline.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    if (file_ == nullptr) return lines;
    std::fflush(file_);
    std::rewind(file_);
    std::string line;
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line.push_back(static_cast<char>(c));
      }
    }
    std::fseek(file_, 0, SEEK_END);
    return lines;
  }

 private:
  std::FILE* file_;
};

}  // namespace testsupport
