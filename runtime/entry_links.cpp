#include "runtime/entry_links.h"

#include <atomic>

#include "vrgl/app.h"

namespace links {
namespace {
// Stand in for the session globals until the play core's records are built.
uint8_t frameIntervalByte = 0;
std::atomic<uint32_t> sessionFrameCounter{0};
}  // namespace

void TickFrameTimer() { vrgl_app.TickFrameTimer(); }
uint32_t FrameDeltaMs() { return vrgl_app.frameDelta.load(std::memory_order_relaxed); }

// The file services are not built yet: no file of the game's own is ever open.
bool IsFileBusyNow() { return false; }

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

}  // namespace links
