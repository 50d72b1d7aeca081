#include "runtime/entry_links.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "pc_psx/pad_predicates.h"
#include "platform/windows.h"
#include "runtime/data_archive.h"
#include "runtime/file_services.h"
#include "runtime/music_folder.h"
#include "runtime/song_files.h"
#include "runtime/song_table.h"
#include "vrgl/app.h"

namespace links {
namespace {
// Stand in for the session globals until the play core's records are built.
uint8_t frameIntervalByte = 0;
std::atomic<uint32_t> sessionFrameCounter{0};
}  // namespace

void TickFrameTimer() { vrgl_app.TickFrameTimer(); }
uint32_t FrameDeltaMs() { return vrgl_app.frameDelta.load(std::memory_order_relaxed); }

bool IsFileBusyNow() { return IsFileBusy() != 0; }
void SetFileBusyFlag(int value) { SetFileBusy(value); }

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


bool OpenDataArchive() { return ::OpenDataArchive() != 0; }
bool InitSongFolders() { return ::InitSongFolders() != 0; }
bool OpenEditionArchive() { return ::OpenEditionArchive() != 0; }
void OpenPackDataFiles() { ::OpenPackDataFiles(); }
void ComputeSongChartLengths() { ::ComputeSongChartLengths(); }
void CloseArchives() { ::CloseArchives(); }

// Platform objects and modules not built yet: start-up goes on as if they came up.
bool InitAudio() { return true; }
bool InitInput() { return true; }
void ClearOverlayAreaHeads() {}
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

// The packet builders, VRAM transfers and textures are not built yet: nothing to draw with.
void AddIconSprite(int, int, int, int, int, int, int, int, int, int, int, int) {}
void TransferIconImage(int, int, int) {}
Texture* MakeHelpTexture(int, uint32_t) { return nullptr; }

}  // namespace links
