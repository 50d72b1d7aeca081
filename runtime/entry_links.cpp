#include "runtime/entry_links.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "pc_psx/pad_predicates.h"
#include "platform/windows.h"
#include "runtime/music_folder.h"
#include "vrgl/app.h"

namespace links {
namespace {
// Stand in for the session globals until the play core's records are built.
uint8_t frameIntervalByte = 0;
std::atomic<uint32_t> sessionFrameCounter{0};
}  // namespace

void TickFrameTimer() { vrgl_app.TickFrameTimer(); }
uint32_t FrameDeltaMs() { return vrgl_app.frameDelta.load(std::memory_order_relaxed); }

// Stands in for the file services' busy flag until they are built.
uint8_t fileBusyFlag = 0;
bool IsFileBusyNow() { return fileBusyFlag != 0; }
void SetFileBusyFlag(int value) { fileBusyFlag = static_cast<uint8_t>(value); }

int32_t* ActiveKeyAssignment() { return KeyAssignment.input; }
int32_t* ActiveJoyAssignment() { return JoyAssignment.input; }

void SetFrameIntervalByte(uint8_t value) { frameIntervalByte = value; }
uint8_t FrameIntervalByte() { return frameIntervalByte; }
void RaiseSessionFrameCounter() { sessionFrameCounter.fetch_add(1, std::memory_order_relaxed); }

// Modules not built yet; each of these leaves its state as a fresh run has it.
void ClearDeferredSprites() {}
void SetSystemDataDefaults() {}
void ClearPadVibration() {}
void SetupDebugTextRow() {}
void MarkPlayersInactive() {}
void UpdatePlaySceneFlag() {}
void MapPadsToGameButtons(const uint32_t rawHeld[2], uint32_t mapped[2]) {
  // Without the option-dependent mapping the raw buttons pass through.
  mapped[0] = rawHeld[0];
  mapped[1] = rawHeld[1];
}

void TransferBootImages() {}
void LoadScaledFont() {}
void RequestAutoLoadOverlay() {}
// Until the overlay executive exists the auto-load overlay reports done on its first frame.
int RunOverlayFrame() { return 1; }
void LoadSystemDataFromImage() {}
void EnterMainGameMode() {}
void StepMainGameMode() {}

void ServiceVramUploads() {}
bool DisplayModeChangeRequested() { return false; }
void ServiceMusicStream() {}
void RenderFrame() {}
void ClearLightPool() {}

void PollInput() {}
void SetPacketCursor(uint8_t*) {}
void SetCurrentOrderingTable(GsOT_TAG*) {}
void ClearOrderingTable(GsOT_TAG*, int) {}
void SetBackgroundClear(uint8_t) {}
void VSyncFrames(int) {}
void PutDisplayEnvironment(int) {}
void DrawOrderingTable(int) {}
void DrawKeyHelp() {}

void SetupScreenEnvironments(int) {}
void InitGeometry() {}
void ClearImageBlack(int, int, int, int) {}
void SetupOrderingTableHeaders() {}


// Until the archive readers are built: the archive must at least be there.
bool OpenDataArchive() {
  SetErrorMode(SEM_FAILCRITICALERRORS);
  char path[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof path, path);
  if (n == 0 || n + sizeof "\\data.bin" > sizeof path) path[0] = '\0';
  std::snprintf(path + std::strlen(path), sizeof path - std::strlen(path), "\\data.bin");
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return true;
  }
  MessageBoxA(GetActiveWindow(), "The data is corrupt: unable to continue game",
              "Data load error...", MB_TOPMOST | MB_ICONWARNING);
  SetErrorMode(0);
  return false;
}

// Until the song table is built: the song folders and a music archive to play from.
bool InitSongFolders() {
  if (GetFileAttributesA("data") == INVALID_FILE_ATTRIBUTES) _mkdir("data");
  if (GetFileAttributesA("data\\music") == INVALID_FILE_ATTRIBUTES) _mkdir("data\\music");
  char pattern[MAX_PATH];
  int n = std::snprintf(pattern, sizeof pattern, "%s\\*.bin", GetMusicArchiveFolder());
  bool found = false;
  if (n > 0 && static_cast<size_t>(n) < sizeof pattern) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern, &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) found = true;
      } while (!found && FindNextFileA(find, &data));
      FindClose(find);
    }
  }
  if (!found) {
    MessageBoxA(nullptr, "Please Insert Pendaro\n     CD and restart the game.", "ERROR!",
                MB_ICONERROR);
  }
  return found;
}

// Platform objects and modules not built yet: start-up goes on as if they came up.
bool InitAudio() { return true; }
bool InitInput() { return true; }
void ClearOverlayAreaHeads() {}
bool OpenEditionArchive() { return true; }
void OpenPackDataFiles() {}
void ComputeSongChartLengths() {}
bool InitGraphics() { return true; }
void SetSceneClearColour(int, int, int) {}
void LoadPcFont() {}
void LoadCharacterDlls() {}
void ClearMusicFade() {}
void RunStartupLoadJob() {}
void ResetVramUploadQueue() {}

namespace {
void (*rootCounterHandler)() = nullptr;
void RootCounterTimer(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  if (rootCounterHandler != nullptr) rootCounterHandler();
}
}  // namespace

// Until the console's events are built, the 16-ms timer calls the handler directly.
long StartRootCounterEvent(void (*handler)()) {
  rootCounterHandler = handler;
  return static_cast<long>(timeSetEvent(16, 0, RootCounterTimer, 0, TIME_PERIODIC));
}
void FreeVramBlocks() {}
void ReleaseInput() {}
void ReleaseAudio() {}
void ReleaseGraphics() {}
void CloseArchives() { SetErrorMode(0); }

// The packet builders, VRAM transfers and textures are not built yet: nothing to draw with.
void AddIconSprite(int, int, int, int, int, int, int, int, int, int, int, int) {}
void TransferIconImage(int, int, int) {}
Texture* MakeHelpTexture(int, uint32_t) { return nullptr; }

}  // namespace links
