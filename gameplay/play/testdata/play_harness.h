// Drives the play core over a chart built by the loader: a simulated music position that
// advances a set number of ticks per frame, scripted pad presses and a record of the sounds
// played, all through the play modules' call table. Each frame draws the play screen into a
// packet buffer of its own.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "gameplay/play/play_core.h"
#include "gameplay/play/play_field.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/play_utils.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/testdata/chart_fixture.h"
#include "pc_psx/ordering_table.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/game_state.h"
#include "runtime/screens/flow_utils.h"

namespace play_harness {

struct Sim {
  int32_t position = 0;  // music position in ticks
  uint32_t ms = 1000;
  std::set<std::pair<int, int>> presses;  // (player, direction) newly pressed this frame
  std::vector<int> sounds;

  static Sim*& Current() {
    static Sim* current = nullptr;
    return current;
  }

  alignas(8) static inline uint8_t packets[kPacketBufferSize];
  static inline GsOT_TAG orderingTable[kOrderingTableEntries];

  // An empty packet buffer and ordering table for the frame's drawing.
  static void NewDrawFrame() {
    SetPacketBuffer(packets, sizeof packets);
    CurrentOrderingTable = orderingTable;
    ClearOTagR(orderingTable, kOrderingTableEntries);
  }

  void Install() {
    Current() = this;
    NewDrawFrame();
    playLinks.CdAudioIsRunning = [] { return 1; };
    // The core takes one off the position it reads.
    playLinks.CdAudioReadPosition = [] { return Current()->position + 1; };
    playLinks.SystemTimeMs = [] { return Current()->ms; };
    playLinks.PadTriggered = [](int player, int direction) {
      return Current()->presses.count({player, direction}) != 0;
    };
    playLinks.PlaySound = [](int id) { Current()->sounds.push_back(id); };
  }

  // One frame: the clock moves, then the core runs.
  int Frame(int ticks) {
    position += ticks;
    ms += 33;
    sessionGlobals.frameCounter.fetch_add(2, std::memory_order_relaxed);
    ++sessionGlobals.screenFrame;
    NewDrawFrame();
    const int rc = UpdatePlay();
    presses.clear();
    return rc;
  }
};

// Known state for a stage of scene 4 with player 0 (and optionally player 1) in single play.
inline void ResetForPlay(bool twoPlayers) {
  ResetPlayLinks();
  ResetGameStateRecords();  // the main state: a six-panel play variant left by another test
  // No dancers: their motions draw on the game's generator, which the core's voices use too.
  playLinks.SetUpDanceStage = [] {};
  playLinks.UpdateDanceStage = [] {};
  playLinks.CloseDanceStage = [] {};
  ResetPlayerRecords();
  ResetPlayModeFlags();
  ResetSessionGlobals();
  ResetChartLists();
  ResetFlowUtilState();
  ResetPlayCore();
  ResetSpriteLayers();
  ResetVramUploadQueue();
  ResetPlayFieldState();
  ResetChosenCharts();
  sessionGlobals.scene = kScenePlay;
  UpdatePlaySceneFlag();
  for (int p = 0; p < (twoPlayers ? 2 : 1); ++p) {
    PlayerRecord& r = playerRecords[p];
    r.settings.style = kStyleSingle;
    r.takesPart = 1;
    r.joinState = 2;
  }
}

// A chart of sixteenth slots, ten ticks each (slot j at time 10 j), `slots` long.
inline void LoadSlots(chart_fixture::FakeSong& song, const std::vector<uint8_t>& steps,
                      std::vector<uint8_t>& work) {
  const int32_t slots = static_cast<int32_t>(steps.size());
  song.SetTiming(
      chart_fixture::TimingFile({{0, 0}, {slots * 256, static_cast<int16_t>(slots * 10)}}));
  song.SetChart(0, chart_fixture::ChartFile(0, 0, true, steps));
  song.Install();
  work.assign(4000, 0);
  LoadStepChart(work.data(), static_cast<int32_t>(work.size()), nullptr, 0, song.Record(), 0);
}

}  // namespace play_harness
