// A client of an X display for the window tests: finds the game's window, sends it keys
// through the XTEST extension (as a keyboard would) and grabs the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ScreenImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class XScreen {
 public:
  explicit XScreen(const std::string& display);
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  // Connected, with the XTEST extension.
  bool Ready() const { return display_ != nullptr && xtest_; }
  // Waits until a viewable top-level window of that name exists; true when it does.
  bool WaitForWindow(const std::string& name, int timeoutMs);
  // A key by its keysym name ("space", "F1", "Escape"), pressed or released.
  void Key(const char* keysym, bool down);
  ScreenImage Grab();

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
  bool xtest_ = false;
};

// Writes an image as PNG (to look at when a check fails); reads one (empty when it cannot).
bool WritePng(const std::string& path, const ScreenImage& image);
ScreenImage ReadPng(const std::string& path);

}  // namespace testsupport
