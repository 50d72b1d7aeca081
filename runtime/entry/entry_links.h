// The calls that the program entry, the frame tick and the top-level dispatcher make into
// other modules, gathered in one place. Each forwards to its module; where a module is not part
// of the build yet, the call does the least that lets start-up and the frame loop run, and says
// so at its definition.
#pragma once

#include <cstdint>

#include "pc_psx/gpu_packets.h"

namespace links {

// Frame timer of the application record.
void TickFrameTimer();
uint32_t FrameDeltaMs();

// File services.
bool IsFileBusyNow();

// Session globals.
void SetFrameIntervalByte(uint8_t value);
uint8_t FrameIntervalByte();
void RaiseSessionFrameCounter();  // timer thread
uint32_t SessionFrameCounter();

// Game-system start-up of other modules.
void ClearDeferredSprites();
void SetSystemDataDefaults();
void ClearPadVibration();
void SetupDebugTextRow();
void MarkPlayersInactive();
void UpdatePlaySceneFlag();
void MapPadsToGameButtons(const uint32_t rawHeld[2], uint32_t mapped[2]);

// Display set-up and start-up.
void TransferBootImages();
void LoadScaledFont();
void RequestAutoLoadOverlay();
int RunOverlayFrame();
void LoadSystemDataFromImage();
void EnterMainGameMode();
void StepMainGameMode();
void StepDebugMenu();

// Frame tick services.
void ServiceVramUploads();
bool DisplayModeChangeRequested();
void ServiceMusicStream();
void RenderFrame();
void ClearLightPool();

}  // namespace links

namespace links {

// Input and the console-library drawing chain over this frame's storage (buffer b).
void PollInput();
void SetPacketCursor(uint8_t* cursor);
void SetCurrentOrderingTable(GsOT_TAG* table);
void ClearOrderingTable(GsOT_TAG* table, int entries);
void VSyncFrames(int mode);
void PutDisplayEnvironment(int buffer);
void DrawOrderingTable(int buffer);
void DrawKeyHelp();

}  // namespace links

namespace links {

// Screen environments, geometry and VRAM clears of the console library.
void DefaultDrawEnv(DRAWENV* env, int x, int y, int w, int h);
void DefaultDispEnv(DISPENV* env, int x, int y, int w, int h);
void InitGeometry();
void ClearImageBlack(int x, int y, int w, int h);
void SetupSpareOrderingTable();

}  // namespace links

namespace links {

// Start-up and shutdown of the platform objects, archives and song table.
bool InitAudio();
bool InitInput();
bool OpenDataArchive();
void ClearOverlayAreaHeads();
bool InitSongFolders();
bool OpenEditionArchive();
void OpenPackDataFiles();
void ComputeSongChartLengths();
bool InitGraphics();
void SetSceneClearColour(int r, int g, int b);
void LoadPcFont();
void LoadCharacterDlls();
void ClearMusicFade();
void RunStartupLoadJob();
void ResetVramUploadQueue();
long StartRootCounterEvent(void (*handler)());
void FreeVramBlocks();
void ReleaseInput();
void ReleaseAudio();
void ReleaseGraphics();
void CloseArchives();

}  // namespace links
