// Checks shared by the whole-game scenarios: a played stage against the oracle, a song's
// records file and the system data against what the stages played must have left.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/game_oracle.h"
#include "tests/support/scenario_run.h"

namespace e2e {

using testsupport::ReportLine;
using testsupport::ScenarioRun;

// The lines of `kind` for one stage (and player, when `p` is 0 or more).
inline std::vector<ReportLine> Of(const ScenarioRun& run, const std::string& kind, int stage,
                                  int p = -1) {
  std::vector<ReportLine> out;
  for (const ReportLine& l : run.Lines(kind)) {
    if (l.Int("stage", l.Int("n")) == stage && (p < 0 || l.Int("p") == p)) out.push_back(l);
  }
  return out;
}

// The result line a stage ended with, for one player.
inline ReportLine ResultOf(const ScenarioRun& run, int stage, int p) {
  const auto lines = Of(run, "result", stage, p);
  return lines.empty() ? ReportLine{} : lines.back();
}

// The oracle's account of one player's stage, from its rows, presses and clock.
inline oracle::StageResult OracleStage(const ScenarioRun& run, int stage, int p) {
  std::vector<oracle::Row> rows;
  for (const ReportLine& l : Of(run, "row", stage, p)) {
    rows.push_back({static_cast<int>(l.Int("i")), static_cast<int>(l.Int("time")),
                    static_cast<int>(l.Int("panels"))});
  }
  std::vector<oracle::Press> presses;
  for (const ReportLine& l : Of(run, "press", stage, p)) {
    presses.push_back({static_cast<int>(l.Int("frame")), static_cast<int>(l.Int("panels"))});
  }
  const auto clocks = Of(run, "clock", stage, p);
  EXPECT_EQ(clocks.size(), 1u) << "stage " << stage << " player " << p;
  std::vector<int> clock;
  int from = 0;
  if (!clocks.empty()) {
    from = static_cast<int>(clocks[0].Int("from"));
    for (long long t : clocks[0].Ints("times")) clock.push_back(static_cast<int>(t));
  }
  return oracle::PlayStage(rows, presses, from, clock);
}

// The oracle's account of one player's stage, checked against what the game counted; the
// test fails on every difference.
inline oracle::StageResult CheckStage(const ScenarioRun& run, int stage, int p) {
  const oracle::StageResult want = OracleStage(run, stage, p);
  const ReportLine got = ResultOf(run, stage, p);
  const std::string where = "stage " + std::to_string(stage) + " player " + std::to_string(p);
  EXPECT_FALSE(want.levelOfRow.empty()) << where;
  const std::vector<long long> counts = got.Ints("counts");
  EXPECT_EQ(counts, std::vector<long long>(want.counts, want.counts + 5)) << where;
  EXPECT_EQ(got.Int("judged"), want.judged) << where;
  EXPECT_EQ(got.Int("maxcombo"), want.maxCombo) << where;
  EXPECT_EQ(got.Int("combo"), want.combo) << where;
  if (got.Int("failed") == 0) {
    EXPECT_EQ(got.Int("score") - got.Int("start"), want.score) << where;
    EXPECT_EQ(got.Int("grade"), want.grade) << where;
  }
  return want;
}

// The song table the run's start-up built.
inline std::vector<oracle::TableSong> SongTableOf(const ScenarioRun& run) {
  std::vector<oracle::TableSong> songs;
  for (const ReportLine& l : run.Lines("song")) {
    songs.push_back({static_cast<int>(l.Int("slot")), static_cast<uint16_t>(l.Int("id")),
                     static_cast<int>(l.Int("unlockbit")), static_cast<int>(l.Int("threshold"))});
  }
  return songs;
}

// "records.rec" of every song the run played: what the demo folder held, updated by the stages'
// results in the order played.
inline std::map<std::string, std::string> ExpectedRecords(const ScenarioRun& run) {
  std::map<std::string, oracle::SongRecords> bySong;
  for (const ReportLine& stage : run.Lines("stage")) {
    const int n = static_cast<int>(stage.Int("n"));
    std::vector<oracle::PlayerStage> players;
    for (int p = 0; p < 2; ++p) {
      const ReportLine r = ResultOf(run, n, p);
      if (r.kind.empty()) continue;
      players.push_back({static_cast<int>(r.Int("style")), static_cast<int>(r.Int("difficulty")),
                         static_cast<int>(r.Int("choice")),
                         static_cast<uint32_t>(r.Int("score") - r.Int("start")),
                         static_cast<int>(r.Int("maxcombo")), static_cast<int>(r.Int("judged")),
                         static_cast<int>(r.Int("grade"))});
    }
    const std::string file = "data/music/" + stage.Str("short") + "/records.rec";
    if (bySong.count(stage.Str("short")) == 0) {
      // The update starts from what the song's file holds (the demo folder ships some).
      bySong[stage.Str("short")] = oracle::ParseRecords(run.DemoFile(file));
    }
    oracle::AddStage(bySong[stage.Str("short")], static_cast<uint16_t>(stage.Int("song")),
                     static_cast<int32_t>(stage.Int("key")), players);
  }
  std::map<std::string, std::string> files;
  for (const auto& [shortName, rec] : bySong) {
    files["data/music/" + shortName + "/records.rec"] = oracle::RecordsBytes(rec);
  }
  return files;
}

// Today's date as the workout diary packs it.
inline uint16_t Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return oracle::PackedToday(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Byte offsets where two system data images differ, for a readable failure.
inline std::string Differences(const std::string& got, const std::string& want) {
  if (got.size() != want.size()) {
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
  }
  std::string out;
  int shown = 0;
  for (size_t i = 0; i < got.size() && shown < 24; ++i) {
    if (got[i] != want[i]) {
      out += " @" + std::to_string(i) + ":" + std::to_string(static_cast<uint8_t>(got[i])) + "/" +
             std::to_string(static_cast<uint8_t>(want[i]));
      ++shown;
    }
  }
  return out.empty() ? "none" : out;
}

}  // namespace e2e
