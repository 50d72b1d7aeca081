/*
 * Builds a fresh game folder, moves the process into it and clears the program's global records,
 * then undoes this after the test. The working directory, PENDARO_LOCK_DIR and the records belong
 * to the whole process, so what SetUp changes for one test would reach the next. TearDown
 * therefore releases the program first, while its folder still exists, then leaves the folder and
 * puts the variable back.
 */
#include "tests/support/fresh_program_fixture.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/game_session.h"
#include "gameplay/session/session_links.h"
#include "gameplay/stage/dancer_layer.h"
#include "gameplay/stage/dancers.h"
#include "overlays/debug_menu.h"
#include "overlays/info_overlay.h"
#include "overlays/overlay_links.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/sound_effects.h"
#include "platform/host/entry.h"
#include "platform/win_window.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/frame_tick.h"
#include "runtime/entry/game_state.h"
#include "runtime/entry/music_folder.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/screen_links.h"
#include "tests/e2e/game_folder.h"
#include "tests/support/demo_data.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"
#include "vrgl/input.h"
#include "workout/pc_menu.h"
#include "workout/ranking_options.h"

namespace testsupport {

namespace fs = std::filesystem;

void FreshProgramTest::SetUp() {
  // On a second call PENDARO_LOCK_DIR already holds this fixture's own folder, so it is not read
  // again and the caller's value stays kept. Leaving the old folder first makes previous_ below
  // the caller's directory again.
  if (folder_) {
    LeaveFolder();
  } else {
    const char* lockDir = std::getenv("PENDARO_LOCK_DIR");
    if (lockDir != nullptr) previousLockDir_ = lockDir;
  }
  previous_ = fs::current_path();
  folder_.emplace(false);
  dir_ = folder_->path();
  game_ = folder_->Join("game");
  e2e::MakeGameFolder(game_);
  // A data.bin under 1000 bytes counts as missing. The macro returns from SetUp, yet TearDown
  // still runs, so the lock variable has to be remembered before this point.
  if (!fs::exists(game_ + "/data.bin") || fs::file_size(game_ + "/data.bin") < 1000) {
    SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  }
  fs::current_path(game_);
  // The single-instance lock lives in the scratch folder, so tests in parallel processes do not
  // see each other's runs.
  setenv("PENDARO_LOCK_DIR", dir_.c_str(), 1);
  ResetProgramRecords();
}

void FreshProgramTest::ResetProgramRecords() {
  ResetMusicArchiveFolder();
  ResetGameStateRecords();
  if (options_.playRecords) {
    ResetPlayModeFlags();
    ResetPlayerRecords();
    ResetSessionGlobals();
  }
  ResetPcMenu();
  ResetInfoOverlay();
  ResetDebugMenu();
  ResetOverlayLinks();
  ResetDeviceRecords();
  ResetFrameTick();
  ResetRankingOptions();
  vrgl_app.Reset();
  win::ResetWindowState();
}

void FreshProgramTest::ResetDeviceRecords() {
  if (options_.dancers) {
    ResetDancerState();
    ResetDancerLayer();
  }
  if (options_.sounds) {
    ResetSoundEffects();
    ResetMusicStreamState();
  }
}

host::HeadlessHost* FreshProgramTest::InstallHost(host::HeadlessConfig config) {
  auto h = std::make_unique<host::HeadlessHost>(std::move(config));
  // The host belongs to Install after the move; callers only borrow this pointer.
  host::HeadlessHost* raw = h.get();
  host::Install(std::move(h));
  return raw;
}

void FreshProgramTest::ReleaseProgram() {
  ResetScreenLinks();
  ResetSessionLinks();
  ResetPlayLinks();
  ResetMainGameMode();
  ResetGameSession();
  ResetVramUploadQueue();
  vrgl_audio.Release();
  vrgl_input.Release();
  host::Shutdown();
  // The run's dancers and sounds belonged to its devices, which are gone now.
  ResetDeviceRecords();
  ReleaseInstanceMutex();
}

void FreshProgramTest::TearDown() {
  ReleaseProgram();
  LeaveFolder();
  // A variable that was set but empty comes back empty; one that was not set is removed.
  if (previousLockDir_) {
    setenv("PENDARO_LOCK_DIR", previousLockDir_->c_str(), 1);
  } else {
    unsetenv("PENDARO_LOCK_DIR");
  }
  previousLockDir_.reset();
}

void FreshProgramTest::LeaveFolder() {
  if (!folder_) return;
  // With an error code a failed change of directory does not throw, so the folder is still given
  // up.
  std::error_code ec;
  fs::current_path(previous_, ec);
  folder_.reset();
}

}  // namespace testsupport
