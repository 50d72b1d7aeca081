// Program entry: the single-instance check, the window, then the message loop running one
// paced frame each time no window message waits.
#include "platform/host/entry.h"
#include "vrgl/app.h"
#include "vrgl/report.h"

namespace {

constexpr const char* kProductName = "Pendaro";
constexpr DWORD kFrameFloorMs = 30;

LRESULT ProgramWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool RunPacedFrame() {
  DWORD start = GetTickCount();
  vrgl_app.TickFrameTimer();
  while (GetTickCount() - start < kFrameFloorMs) {
  }
  return true;
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
  vrgl_report.SetMode(VRGL_report::kOff);
  if (CheckAlreadyRunning(kProductName)) return 0;
  vrgl_app.programWindowProc = ProgramWindowProc;
  if (!vrgl_app.CreateAppWindow(instance, previous, commandLine, showCommand, kProductName, 1)) {
    return 0;
  }
  int code = RunMessageLoop(RunPacedFrame);
  CoUninitialize();
  return code;
}
