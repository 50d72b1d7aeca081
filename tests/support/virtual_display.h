// A virtual X display (Xvfb) for the tests of the SDL host, when Xvfb is installed. The
// display goes away with the object.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class VirtualDisplay {
 public:
  // A screen of `width` x `height` at 24 bits.
  explicit VirtualDisplay(int width = 640, int height = 480);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or "" when no display could be started.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace testsupport
