#include "runtime/entry/program_entry.h"

#include "gameplay/stage/dancers.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/frame_tick.h"
#include "runtime/entry/game_state.h"
#include "runtime/entry/graphics_startup.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_table.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"
#include "vrgl/input.h"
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
  ClearOverlayAreaHead();
}

int FailStartup() {
  RestoreScreenSaver();
  return 0;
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
  CdAudioResetFade();
  // Both sound-effect banks' job: it runs to its end before the call returns.
  StartLoadJob(16, 0);
  ResetVramUploadQueue();
  RootCounterEventId = StartRootCounterEvent(RootCounterCallback);
  GameStateReset();
  DrawEnvironments[0].isbg = 1;
  DrawEnvironments[1].isbg = 1;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
  if (CheckAlreadyRunning(kProductName)) return 0;
  DisableScreenSaver();
  BOOL screenSaverWasRunning = FALSE;
  MarkScreenSaverRunning(&screenSaverWasRunning);

  ReadDevelopmentSwitches(commandLine);
  vrgl_app.programWindowProc = GameWindowProc;
  if (!vrgl_app.CreateAppWindow(instance, previous, commandLine, showCommand, kProductName, 1)) {
    return FailStartup();
  }
  vrgl_report.SetMode(VRGL_report::kOff);

  if (!vrgl_audio.Init()) {
    MessageBoxA(GetActiveWindow(), kAudioErrorText, kAudioErrorTitle, MB_OK);
  }
  if (!vrgl_input.Init(0)) {
    MessageBoxA(GetActiveWindow(), kInputErrorText, kInputErrorTitle, MB_OK);
    return FailStartup();
  }
  if (OpenDataArchive() == 0) return FailStartup();

  ClearStartupAreas();
  ShowCursor(FALSE);

  if (InitSongFolders() == 0) return FailStartup();
  if (OpenEditionArchive() == 0) return FailStartup();
  OpenPackDataFiles();
  ComputeSongChartLengths();

  if (!InitGameGraphics()) {
    MessageBoxA(GetActiveWindow(), kGraphicsErrorText, kGraphicsErrorTitle, MB_OK);
    return FailStartup();
  }
  SetSceneZeroClear(0, 0, 255);
  LoadPcFont();
  UploadKeyIconImage();
  UploadButtonIconImage();
  win::srand(timeGetTime());
  LoadCharacterDlls();
  LoadConfigBitmaps();
  StartGameSystem();

  int result = RunMessageLoop(RunFrame);

  // The texture-page cache goes with the VRAM, while the device its textures belong to is there.
  ResetTexturePages();
  FreeVramBlocks();
  RestoreScreenSaver();
  vrgl_input.Release();
  vrgl_audio.Release();
  ReleaseGameGraphics();
  CoUninitialize();
  CloseArchives();
  vrgl_report.Write("Bye Bye", true);
  if (IsOpenRankingOnExit()) {
    ShellExecuteA(nullptr, "open", kRankingPagePath, nullptr, nullptr, SW_SHOWDEFAULT);
  }
  return result;
}
