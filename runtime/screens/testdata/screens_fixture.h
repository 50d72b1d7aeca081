// A screens test: every record the machines, the load jobs, the overlay executive and the
// upload queue touch back at its start value, the screens at their placeholders, and a
// headless host with the input object open so pad presses can be scripted per frame.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/ordering_table.h"
#include "pc_psx/pad_predicates.h"
#include "pc_psx/sound_effects.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/texture_sets.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/frame_tick.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/fades.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/menu_sounds.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/screen_machine.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "vrgl/report.h"
#include "vrgl/testdata/input_fixture.h"
#include "workout/pc_menu.h"

namespace testsupport {

class ScreensTest : public InputDeviceTest {
 protected:
  void SetUp() override {
    InputDeviceTest::SetUp();
    ResetButtonAssignments();
    Start(0);
    ResetGameStateRecords();
    ResetFrameTick();
    ResetSystemData();
    GameSystemInit();
    GameStateReset();
    // The display set-up's screen.
    GetMainState()->screenWidth = 320;
    GetMainState()->screenHeight = 240;
    ResetPlayerRecords();
    ResetSessionGlobals();
    ResetPlayModeFlags();
    ResetSongSessionStatus();
    ResetPlayLinks();
    ResetFlowUtilState();
    ResetScreenLinks();
    ResetPcMenu();
    ResetScreenMachine();
    ResetMainGameMode();
    ResetLoadJobState();
    ResetVramUploadQueue();
    ResetImageSwitches();
    ResetImageDirectory();
    ResetSpriteLayers();
    ResetDeferredPrims();
    ResetOverlayExecutive();
    ResetFades();
    ResetMusicStreamState();
    ResetSoundEffects();
    vrgl_report.Reset();
    // The built-in songs make the song table, as the base edition's start-up does.
    ResetSongTable();
    ResetSongQueries();
    ResetMusicDatabase();
    for (int i = 0; i < kBuiltInSongCount; ++i) SongTable.songs[i] = &MusicDatabase.songs[i];
    SongTable.count = kBuiltInSongCount;
    SetFramePacketBuffers();
    HandOverFrameStorage();
  }
  void TearDown() override {
    if (!oldCwd_.empty()) {
      CloseArchives();
      ResetDataArchives();
      std::filesystem::current_path(oldCwd_);
    }
    ResetScreenLinks();
    ResetPlayLinks();
    ResetSongTable();
    ResetSongQueries();
    ResetMusicDatabase();
    InputDeviceTest::TearDown();
  }

  // Opens the demo folder's data.bin (the working directory goes there for the test); false
  // when the build made no demo folder.
  bool OpenDemoData() {
    const std::filesystem::path demo = std::filesystem::path(PENDARO_BINARY_DIR) / "demo";
    if (!std::filesystem::exists(demo / "data.bin")) return false;
    if (oldCwd_.empty()) oldCwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(demo);
    return OpenDataArchive() == 1;
  }

  // The report log's lines from here on, given back by TakeLog.
  void CaptureLog() {
    vrgl_report.SetMode(VRGL_report::kConsole);
    testing::internal::CaptureStdout();
  }
  std::string TakeLog() {
    std::string log = testing::internal::GetCapturedStdout();
    vrgl_report.Reset();
    return log;
  }

  // One frame of input: only these keys held.
  void Keys(std::initializer_list<int> keys) {
    for (int k = 0; k < 256; ++k) headless->SetKey(k, false);
    for (int k : keys) headless->SetKey(k, true);
    vrgl_input.Poll();
  }
  // A fresh packet buffer and ordering table for the frame's drawing.
  void NewFrame() {
    HandOverFrameStorage();
    ClearOTagR(GetMainState()->orderingTable, kOrderingTableEntries);
  }

 private:
  std::string oldCwd_;
};

}  // namespace testsupport
