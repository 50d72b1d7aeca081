#include "runtime/entry/program_entry.h"

#include "platform/host/entry.h"
#include "runtime/entry/entry_links.h"
#include "runtime/entry/failure_lines.h"
#include "runtime/entry/frame_tick.h"
#include "runtime/entry/game_state.h"
#include "vrgl/app.h"
#include "vrgl/report.h"
#include "workout/key_icons.h"
#include "workout/ranking_options.h"

long RootCounterEventId = 0;

namespace {

// Undoes the screen-saver switches of start-up. Shutdown runs it, and so does every start-up
// failure after the switches were made, so a failed start never leaves the screen saver off.
void RestoreScreenSaver() {
  ClearScreenSaverRunning();
  EnableScreenSaver();
}

// The first word of the main state and of the overlay and practice work areas.
void ClearStartupAreas() {
  MainState* ms = GetMainState();
  ms->bufferByte = 0;
  ms->screenWidth = 0;
  links::ClearOverlayAreaHeads();
}

// The game could not start: the exit status says so to whoever started it.
int FailStartup() {
  RestoreScreenSaver();
  return 1;
}

}  // namespace

void DisableScreenSaver() {
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 2);
}
void EnableScreenSaver() {
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 2);
}

void MarkScreenSaverRunning(BOOL* previous) {
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, previous, 0);
}

void ClearScreenSaverRunning() {
  BOOL previous = FALSE;
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, &previous, 0);
}

void QuitGame() {
  PostQuitMessage(0);
}

LRESULT GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    QuitGame();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void StartGameSystem() {
  GameSystemInit();
  links::ClearMusicFade();
  links::RunStartupLoadJob();
  links::ResetVramUploadQueue();
  RootCounterEventId = links::StartRootCounterEvent(RootCounterCallback);
  GameStateReset();
  DrawEnvironments[0].isbg = 1;
  DrawEnvironments[1].isbg = 1;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
  if (CheckAlreadyRunning(kProductName)) {
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      PrintFailure("another copy of the game is running; this one ends");
    } else {
      // Without the lock a second copy could not be told apart, and both would save.
      PrintFailure("the game does not start without its single-instance lock");
    }
    return 1;
  }
  DisableScreenSaver();
  BOOL screenSaverWasRunning = FALSE;
  MarkScreenSaverRunning(&screenSaverWasRunning);

  vrgl_app.programWindowProc = GameWindowProc;
  if (!vrgl_app.CreateAppWindow(instance, previous, commandLine, showCommand, kProductName, 1)) {
    PrintFailure("the game window could not be made");
    return FailStartup();
  }
  vrgl_report.SetMode(VRGL_report::kOff);

  if (!links::InitAudio()) {
    MessageBoxA(GetActiveWindow(), kAudioErrorText, kAudioErrorTitle, MB_OK);
  }
  if (!links::InitInput()) {
    MessageBoxA(GetActiveWindow(), kInputErrorText, kInputErrorTitle, MB_OK);
    return FailStartup();
  }
  if (!links::OpenDataArchive()) return FailStartup();

  ClearStartupAreas();
  ShowCursor(FALSE);

  if (!links::InitSongFolders()) return FailStartup();
  if (!links::OpenEditionArchive()) return FailStartup();
  links::OpenPackDataFiles();
  links::ComputeSongChartLengths();

  if (!links::InitGraphics()) {
    MessageBoxA(GetActiveWindow(), kGraphicsErrorText, kGraphicsErrorTitle, MB_OK);
    return FailStartup();
  }
  links::SetSceneClearColour(0, 0, 255);
  links::LoadPcFont();
  UploadKeyIconImage();
  UploadButtonIconImage();
  win::srand(timeGetTime());
  links::LoadCharacterDlls();
  LoadConfigBitmaps();
  StartGameSystem();

  int result = RunMessageLoop(RunFrame);

  links::FreeVramBlocks();
  RestoreScreenSaver();
  links::ReleaseInput();
  links::ReleaseAudio();
  links::ReleaseGraphics();
  CoUninitialize();
  links::CloseArchives();
  vrgl_report.Write("Bye Bye", true);
  if (IsOpenRankingOnExit()) {
    ShellExecuteA(nullptr, "open", kRankingPagePath, nullptr, nullptr, SW_SHOWDEFAULT);
  }
  return result;
}
