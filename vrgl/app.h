// The application record: the process's one window, the single-instance check, the message
// loop that runs a frame whenever no window message waits, and the millisecond frame timer.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/windows.h"

class VRGL_app {
 public:
  bool CreateAppWindow(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                       int showCommand, const char* className, int useProgramProc);
  void TickFrameTimer();
  // Back to the state before the program entry ran (tests).
  void Reset();

  HINSTANCE instance = nullptr;
  HINSTANCE previousInstance = nullptr;
  char* commandLine = emptyCommandLine;
  int showCommand = SW_SHOW;
  HWND window = nullptr;
  // The timer words are read by the periodic timer's thread as well.
  std::atomic<uint32_t> startTime{0};
  std::atomic<uint32_t> elapsed{0};
  std::atomic<uint32_t> previousElapsed{0};
  std::atomic<uint32_t> frameDelta{0};
  std::atomic<uint32_t> frameCount{0};
  // The program's own window procedure, taken when CreateAppWindow's switch is non-zero.
  WNDPROC programWindowProc = nullptr;

 private:
  static char emptyCommandLine[1];
};

extern VRGL_app vrgl_app;

// True when another copy already runs (its window has then been brought to the front; the last
// error is ERROR_ALREADY_EXISTS), and when the lock that tells could not be made (any other
// last error).
bool CheckAlreadyRunning(const char* className);
// Closes this process's instance mutex (tests).
void ReleaseInstanceMutex();

LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

using FrameCallback = bool (*)();
// Runs until the quit message; returns its code, or 0 when the frame callback returns false.
int RunMessageLoop(FrameCallback frame);
