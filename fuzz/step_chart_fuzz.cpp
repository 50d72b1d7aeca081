// The step-chart loader on arbitrary timing and chart files: the first byte picks the players'
// styles, difficulties and options, the next two split the rest into the timing file and the
// chart file, which also serves as the user chart. The lists and the step-row table must
// hold, and the play core must be able to run over whatever was built, drawing the play screen
// (arrows, gauges, the life bar's wave) from it every frame; the dance stage behind is not part
// of the chart and stays out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gameplay/play/play_core.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/step_chart.h"
#include "gameplay/play/testdata/chart_fixture.h"
#include "gameplay/play/testdata/field_reset.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static chart_fixture::FakeSong song;
  static std::vector<uint8_t> packets(1 << 20);
  field_test::ResetForField();
  ResetGameStateRecords();
  playLinks.SetUpDanceStage = [] {};
  playLinks.UpdateDanceStage = [] {};
  playLinks.CloseDanceStage = [] {};
  playLinks.PlaySound = [](int) {};
  // Each frame draws into a fresh packet buffer and ordering table.
  playLinks.DrawPlayScreen = [] {
    PacketCursor = packets.data();
    std::memset(OrderingTableEntries[0], 0, sizeof OrderingTableEntries[0]);
    CurrentOrderingTable = OrderingTableEntries[0];
    DrawPlayScreen();
  };
  static constexpr uint8_t kStyles[4] = {kStyleSingle, kStyleDouble, kStyleSixPanels, kStyleVersus};
  const uint8_t pick = data[0];
  playerRecords[0].settings.style = kStyles[pick & 3];
  playerRecords[1].settings.style = (pick & 4) != 0 ? kStyleNone : kStyles[(pick >> 3) & 3];
  playerRecords[0].settings.difficulty = static_cast<uint8_t>(1 + ((pick >> 5) & 3));
  playerRecords[0].settings.arrowRemap = static_cast<uint8_t>(1 + (pick % 13));
  playerRecords[0].settings.modifiers |= (pick & 0x80) != 0 ? kModLittle : 0;
  playerRecords[1].settings.chartChoice = (pick & 0x40) != 0 ? 0 : -1;
  playModeFlags.workout = (pick & 0x20) != 0 ? 1 : 0;
  const size_t split = 3 + (static_cast<size_t>(data[1] | (data[2] << 8)) % (size - 2));
  song.entries.clear();
  song.SetTiming(std::vector<uint8_t>(data + 3, data + split));
  const std::vector<uint8_t> chart(data + split, data + size);
  for (int kind = 0; kind < 10; ++kind) song.SetChart(kind, chart);
  song.Install();
  std::vector<uint8_t> work(4000, 0);
  LoadStepChart(work.data(), static_cast<int32_t>(work.size()), chart.data(),
                static_cast<int32_t>(chart.size()), song.Record(), (pick & 0x10) != 0 ? 1 : 0);
  sessionGlobals.scene = kScenePlay;
  for (PlayerRecord& r : playerRecords) r.fieldVisible = r.settings.style != kStyleNone ? 1 : 0;
  StartPlay();
  // The gauge shown at once as it stands, so its wave is drawn from the first frame.
  for (PlayerRecord& r : playerRecords) r.displayedLife = static_cast<int16_t>(r.life);
  for (int frame = 0; frame < 8; ++frame) UpdatePlay();
  PacketCursor = nullptr;
  CurrentOrderingTable = nullptr;
  return 0;
}
