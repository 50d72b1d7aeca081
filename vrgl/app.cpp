/*
 * Holds the application record and the Win32 calls that fill and drive it. CheckAlreadyRunning
 * claims a named mutex and is meant to come before CreateAppWindow, which registers the class,
 * opens the window and starts the clock that TickFrameTimer measures from. RunMessageLoop then
 * alternates between window messages and frames until a quit message or a false return from the
 * frame. programWindowProc has to be set before the window is created, because it is read just
 * once, at registration.
 */
#include "vrgl/app.h"

#include <cstdio>

VRGL_app vrgl_app;
// Writable storage, since commandLine is a plain char pointer; it lets that field be non-null even
// without a command line.
char VRGL_app::emptyCommandLine[1] = {'\0'};

namespace {
HANDLE instanceMutex = nullptr;
}

bool CheckAlreadyRunning(const char* className) {
  char name[256];
  std::snprintf(name, sizeof(name), "%s:VRG_Mutex", className != nullptr ? className : "");
  // The handle stays open for the life of the process: it is what holds the name.
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
  // Read at once, before another call can replace it: CreateMutexA returns a valid handle for a
  // name that exists and tells the difference only here.
  const DWORD error = GetLastError();
  // A lock that cannot be made cannot tell a second copy apart: it counts as one (the error
  // stays for the caller), so two copies never both run and save.
  if (mutex == nullptr) {
    SetLastError(error != ERROR_SUCCESS ? error : ERROR_ACCESS_DENIED);
    return true;
  }
  bool exists = error == ERROR_ALREADY_EXISTS;
  if (instanceMutex == nullptr) {
    // The first handle is kept and later ones are closed. A second call with the same name in this
    // process also returns true, until ReleaseInstanceMutex frees the name.
    instanceMutex = mutex;
  } else if (mutex != nullptr) {
    CloseHandle(mutex);
  }
  if (exists) {
    // CreateAppWindow uses the class name as the title too, so one string finds the other copy's
    // window.
    HWND other = FindWindowA(className, className);
    SetForegroundWindow(other);
    // Set last, because the window calls above may change the error the caller reads.
    SetLastError(ERROR_ALREADY_EXISTS);
    return true;
  }
  return false;
}

void ReleaseInstanceMutex() {
  if (instanceMutex != nullptr) CloseHandle(instanceMutex);
  instanceMutex = nullptr;
}

LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    // Posts the quit message that ends RunMessageLoop, with exit code 0.
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool VRGL_app::CreateAppWindow(HINSTANCE inst, HINSTANCE previous, LPSTR cmdLine, int show,
                               const char* className, int useProgramProc) {
  instance = inst;
  previousInstance = previous;
  commandLine = cmdLine != nullptr ? cmdLine : emptyCommandLine;
  showCommand = show;
  startTime = timeGetTime();
  elapsed = 0;
  frameCount = 0;
  // The fields above are already filled in at this point, but no class or window has been made.
  if (previousInstance != nullptr) return false;

  WNDCLASSA wc = {};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc =
      useProgramProc != 0 && programWindowProc != nullptr ? programWindowProc : DefaultWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "IDI_ICON1");
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = className;
  if (RegisterClassA(&wc) == 0) return false;

  window = CreateWindowExA(0, className, className, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                           nullptr, instance, nullptr);
  if (window == nullptr) return false;
  SetForegroundWindow(FindWindowA(className, className));
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  CoInitialize(nullptr);
  return true;
}

void VRGL_app::TickFrameTimer() {
  // Unsigned 32-bit throughout, so a wrap of the millisecond clock still gives true differences.
  previousElapsed = elapsed.load();
  // The old value must be saved first, or the difference would be zero. With a start of 0xFFFFFFF0
  // and a clock now at 0x10, elapsed is 32 ms.
  elapsed = timeGetTime() - startTime.load();
  frameDelta = elapsed.load() - previousElapsed.load();
  frameCount = frameCount.load() + 1;
}

void VRGL_app::Reset() {
  instance = nullptr;
  previousInstance = nullptr;
  commandLine = emptyCommandLine;
  showCommand = SW_SHOW;
  window = nullptr;
  startTime = 0;
  elapsed = 0;
  previousElapsed = 0;
  frameDelta = 0;
  frameCount = 0;
  programWindowProc = nullptr;
}

int RunMessageLoop(FrameCallback frame) {
  MSG msg;
  for (;;) {
    // The message is only looked at here and left for GetMessageA to take. Frames run only when
    // the queue is empty, so a burst of messages delays the next frame.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      BOOL got = GetMessageA(&msg, nullptr, 0, 0);
      if (got == 0 || got == -1) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else if (!frame()) {
      return 0;
    }
  }
}
