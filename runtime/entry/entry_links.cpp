#include "runtime/entry/entry_links.h"

#include <atomic>

#include "gameplay/stage/dancer_layer.h"
#include "gameplay/stage/dancers.h"
#include "overlays/debug_menu.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/geometry.h"
#include "pc_psx/ordering_table.h"
#include "pc_psx/root_counters.h"
#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "platform/windows.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/boot_images.h"
#include "runtime/entry/game_state.h"
#include "runtime/entry/graphics_startup.h"
#include "runtime/saves/pad_vibration.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_table.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"
#include "vrgl/graphic.h"
#include "vrgl/input.h"
#include "workout/key_help.h"

namespace links {

// Platform objects.
void TickFrameTimer() {
  vrgl_app.TickFrameTimer();
}
uint32_t FrameDeltaMs() {
  return vrgl_app.frameDelta.load(std::memory_order_relaxed);
}
bool InitAudio() {
  return vrgl_audio.Init();
}
bool InitInput() {
  return vrgl_input.Init(0);
}
bool InitGraphics() {
  return InitGameGraphics();
}
void SetSceneClearColour(int r, int g, int b) {
  SetSceneZeroClear(r, g, b);
}
void PollInput() {
  vrgl_input.Poll();
}
void RenderFrame() {
  vrgl_graphic.Render();
}
void ClearLightPool() {
  AllClearLight();
}
void ReleaseInput() {
  vrgl_input.Release();
}
void ReleaseAudio() {
  vrgl_audio.Release();
}
void ReleaseGraphics() {
  // The dancers' objects and textures live in the graphics pools: they go first, so no dancer
  // points into a released pool when the game starts again in the same process.
  ReleaseDancerPair();
  vrgl_graphic.Release();
}

// Archives, song table and file services.
bool IsFileBusyNow() {
  return IsFileBusy() != 0;
}
bool OpenDataArchive() {
  return ::OpenDataArchive() != 0;
}
bool InitSongFolders() {
  return ::InitSongFolders() != 0;
}
bool OpenEditionArchive() {
  return ::OpenEditionArchive() != 0;
}
void OpenPackDataFiles() {
  ::OpenPackDataFiles();
}
void ComputeSongChartLengths() {
  ::ComputeSongChartLengths();
}
void CloseArchives() {
  ::CloseArchives();
}

// Dancer characters and their plug-ins.
void LoadCharacterDlls() {
  ::LoadCharacterDlls();
}

// Console-library emulation.
void SetPacketCursor(uint8_t* cursor) {
  PacketCursor = cursor;
}
void SetCurrentOrderingTable(GsOT_TAG* table) {
  CurrentOrderingTable = table;
}
void ClearOrderingTable(GsOT_TAG* table, int entries) {
  ClearOTagR(table, entries);
}
void VSyncFrames(int mode) {
  VSync(mode);
}
void PutDisplayEnvironment(int buffer) {
  PutDispEnv(&DisplayEnvironments[buffer & 1]);
}
void DrawOrderingTable(int buffer) {
  DrawOTagEnv(OrderingTables[buffer & 1].tag, &DrawEnvironments[buffer & 1]);
}
void DefaultDrawEnv(DRAWENV* env, int x, int y, int w, int h) {
  SetDefDrawEnv(env, x, y, w, h);
}
void DefaultDispEnv(DISPENV* env, int x, int y, int w, int h) {
  SetDefDispEnv(env, x, y, w, h);
}
void InitGeometry() {
  InitGeom();
  SetGeomOffset(0, 0);
  SetGeomScreen(4096);
}
void ClearImageBlack(int x, int y, int w, int h) {
  RECT r = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
            static_cast<int16_t>(h)};
  ClearImage(&r, 0, 0, 0);
}
void SetupSpareOrderingTable() {
  InitAuxOrderingTable();
}
void TransferBootImages() {
  TexTransSub2(&BootImageListHolder);
}
// The texture-page cache goes with the VRAM, while the device its textures belong to is there.
void FreeVramBlocks() {
  ResetTexturePages();
  ::FreeVramBlocks();
}
void ClearMusicFade() {
  CdAudioResetFade();
}
void ServiceMusicStream() {
  CdAudioService();
}

// The vertical-blank counter's event: spec 2 (interrupt), mode 0x1000 (interrupt), counter
// target 1 in interrupt mode, then started.
long StartRootCounterEvent(void (*handler)()) {
  long id = OpenEvent(RCntCNT3, 2, 0x1000, handler);
  EnableEvent(static_cast<unsigned long>(id));
  SetRCnt(RCntCNT3, 1, 0x1000);
  StartRCnt(RCntCNT3);
  return id;
}

// The start-up fonts.
void LoadScaledFont() {
  ::LoadScaledFont();
}
void LoadPcFont() {
  ::LoadPcFont();
}

// The key-help overlay, drawn over the ordering table and allowed again for the next frame.
void DrawKeyHelp() {
  DrawKeyHelpOverlay();
  EnableKeyHelpOverlay();
}

// The overlay executive, the main game mode, the VRAM upload queue and the load jobs.
void RequestAutoLoadOverlay() {
  RequestModeAload();
}
int RunOverlayFrame() {
  return RunSubMode();
}
void EnterMainGameMode() {
  MainGameModeEnter();
}
void StepMainGameMode() {
  MainGameModeStep();
}
void StepDebugMenu() {
  DebugMenu();
}
void ServiceVramUploads() {
  ::ServiceVramUploads();
}
bool DisplayModeChangeRequested() {
  return RequestedDisplayMode() != 0;
}
void ResetVramUploadQueue() {
  ::ResetVramUploadQueue();
}
// Both sound-effect banks' job: it runs to its end before the call returns.
void RunStartupLoadJob() {
  StartLoadJob(16, 0);
}
void ClearOverlayAreaHeads() {
  ClearOverlayAreaHead();
}

// Sprite layers.
void ClearDeferredSprites() {
  ResetDeferredPrims();
}

// The system save record and its pad mapping.
void SetSystemDataDefaults() {
  ::SetSystemDataDefaults();
}
void LoadSystemDataFromImage() {
  LoadSystemData();
}
void MapPadsToGameButtons(const uint32_t rawHeld[2], uint32_t mapped[2]) {
  MapPadButtons(rawHeld, mapped);
}
void ClearPadVibration() {
  ClearVibration();
}

// The debug text row.
void SetupDebugTextRow() {
  LoadSpriteFontWidths();
}

}  // namespace links
