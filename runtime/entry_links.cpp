/*
 * Forwards calls in the links namespace to the application, audio, graphics and input objects and
 * to the console-style drawing, event and archive functions. Wrappers fill in fixed arguments,
 * turn integer results into bool or reduce a buffer number to 0 or 1. Several entries have empty
 * bodies or fixed answers, so callers can run their whole sequence without a special case. No
 * state is kept here; what the calls change belongs to the modules behind them.
 */
#include "runtime/entry_links.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "pc_psx/cd_audio.h"
#include "pc_psx/geometry.h"
#include "pc_psx/ordering_table.h"
#include "pc_psx/root_counters.h"
#include "pc_psx/vram.h"
#include "runtime/boot_images.h"
#include "runtime/data_archive.h"
#include "runtime/file_services.h"
#include "runtime/game_state.h"
#include "runtime/graphics_startup.h"
#include "runtime/packet_builders.h"
#include "runtime/song_files.h"
#include "runtime/song_table.h"
#include "platform/windows.h"
#include "runtime/music_folder.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"
#include "vrgl/graphic.h"
#include "vrgl/input.h"
#include "workout/key_help.h"

namespace links {

void TickFrameTimer() { vrgl_app.TickFrameTimer(); }
// Relaxed order keeps the read itself atomic but orders no other memory, so the value says nothing
// about whether other frame data is up to date.
uint32_t FrameDeltaMs() { return vrgl_app.frameDelta.load(std::memory_order_relaxed); }

bool IsFileBusyNow() { return IsFileBusy() != 0; }
void SetFileBusyFlag(int value) { SetFileBusy(value); }




// Modules not built yet; each of these leaves its state as a fresh run has it.
void ClearDeferredSprites() {}
void SetSystemDataDefaults() {}
void ClearPadVibration() {}
void SetupDebugTextRow() {}
void MapPadsToGameButtons(const uint32_t rawHeld[2], uint32_t mapped[2]) {
  // Without the option-dependent mapping the raw buttons pass through.
  mapped[0] = rawHeld[0];
  // Each word goes to the same index it came from, so rawHeld and mapped may be the same array.
  mapped[1] = rawHeld[1];
}

void TransferBootImages() { TexTransSub2(&BootImageListHolder); }
void LoadScaledFont() {}
void RequestAutoLoadOverlay() {}
// Until the overlay executive exists the auto-load overlay reports done on its first frame.
int RunOverlayFrame() { return 1; }
void LoadSystemDataFromImage() {}
void EnterMainGameMode() {}
void StepMainGameMode() {}

void ServiceVramUploads() {}
bool DisplayModeChangeRequested() { return false; }
void ServiceMusicStream() { CdAudioService(); }
void RenderFrame() { vrgl_graphic.Render(); }
void ClearLightPool() { AllClearLight(); }

void PollInput() { vrgl_input.Poll(); }
void SetPacketCursor(uint8_t* cursor) { PacketCursor = cursor; }
void SetCurrentOrderingTable(GsOT_TAG* table) { CurrentOrderingTable = table; }
void ClearOrderingTable(GsOT_TAG* table, int entries) { ClearOTagR(table, entries); }
void VSyncFrames(int mode) { VSync(mode); }
void PutDisplayEnvironment(int buffer) { PutDispEnv(&DisplayEnvironments[buffer & 1]); }
// The low bit picks both the table and its environment, so the two stay paired: buffer 3 uses
// entry 1 of each, and a running counter can be passed.
void DrawOrderingTable(int buffer) {
  DrawOTagEnv(OrderingTables[buffer & 1].tag, &DrawEnvironments[buffer & 1]);
}
void DrawKeyHelp() {
  DrawKeyHelpOverlay();
  EnableKeyHelpOverlay();
}

void DefaultDrawEnv(DRAWENV* env, int x, int y, int w, int h) { SetDefDrawEnv(env, x, y, w, h); }
void DefaultDispEnv(DISPENV* env, int x, int y, int w, int h) { SetDefDispEnv(env, x, y, w, h); }
void InitGeometry() {
  // InitGeom comes first so that its set-up cannot overwrite the offset and projection distance
  // given after it.
  InitGeom();
  SetGeomOffset(0, 0);
  SetGeomScreen(4096);
}
void ClearImageBlack(int x, int y, int w, int h) {
  // Braces reject narrowing from int, hence the casts; values must fit 16 bits, or the rectangle
  // is not the one asked for.
  RECT r = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
            static_cast<int16_t>(h)};
  ClearImage(&r, 0, 0, 0);
}
void SetupSpareOrderingTable() { InitAuxOrderingTable(); }


// The leading :: reaches the global function; without it the wrapper would find its own name and
// call itself without end.
bool OpenDataArchive() { return ::OpenDataArchive() != 0; }
bool InitSongFolders() { return ::InitSongFolders() != 0; }
bool OpenEditionArchive() { return ::OpenEditionArchive() != 0; }
void OpenPackDataFiles() { ::OpenPackDataFiles(); }
void ComputeSongChartLengths() { ::ComputeSongChartLengths(); }
void CloseArchives() { ::CloseArchives(); }

// Platform objects and modules not built yet: start-up goes on as if they came up.
bool InitAudio() { return vrgl_audio.Init(); }
bool InitInput() { return vrgl_input.Init(0); }
void ClearOverlayAreaHeads() {}
bool InitGraphics() { return InitGameGraphics(); }
void SetSceneClearColour(int r, int g, int b) { SetSceneZeroClear(r, g, b); }
void LoadPcFont() {}
void LoadCharacterDlls() {}
void ClearMusicFade() { CdAudioResetFade(); }
void RunStartupLoadJob() {}
void ResetVramUploadQueue() {}

// The vertical-blank counter's event: spec 2 (interrupt), mode 0x1000 (interrupt), counter
// target 1 in interrupt mode, then started.
long StartRootCounterEvent(void (*handler)()) {
  long id = OpenEvent(RCntCNT3, 2, 0x1000, handler);
  // The handler is opened and enabled before the counter starts, so the first interrupt already
  // finds it.
  EnableEvent(static_cast<unsigned long>(id));
  SetRCnt(RCntCNT3, 1, 0x1000);
  StartRCnt(RCntCNT3);
  return id;
}
void FreeVramBlocks() { ::FreeVramBlocks(); }
void ReleaseInput() { vrgl_input.Release(); }
void ReleaseAudio() { vrgl_audio.Release(); }
void ReleaseGraphics() { vrgl_graphic.Release(); }

void AddIconSprite(int x, int y, int w, int h, int pageX, int pageY, int u, int v, int tw, int th,
                   int grey, int otEntry) {
  // The one grey value fills three arguments in a row, so callers of this form cannot set them
  // apart.
  AddSpriteQuad(x, y, w, h, pageX, pageY, 0, 0, u, v, tw, th, grey, grey, grey, otEntry, 0);
}


}  // namespace links
