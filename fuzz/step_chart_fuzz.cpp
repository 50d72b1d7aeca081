// The step-chart loader on arbitrary timing and chart files: the first byte picks the players'
// styles, difficulties and options, the next two split the rest into the timing file and the
// chart file, which also serves as the user chart. The lists and the step-row table must
// hold, and the play core must be able to run over whatever was built.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gameplay/play/play_core.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/step_chart.h"
#include "gameplay/play/testdata/chart_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static chart_fixture::FakeSong song;
  ResetPlayLinks();
  // The play core is under test, not the play screen: there is no frame to draw into.
  playLinks.DrawPlayScreen = [] {};
  ResetPlayerRecords();
  ResetPlayModeFlags();
  ResetSessionGlobals();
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
  StartPlay();
  for (int frame = 0; frame < 8; ++frame) UpdatePlay();
  return 0;
}
