#include "tests/e2e/driver/play_driver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gameplay/play/player_records.h"
#include "runtime/songs/song_record.h"
#include "tests/e2e/driver/driver.h"

namespace scenario {
namespace {

constexpr int kNoPress = 99;
// The cycle of offsets (ticks from the row's time) of Steps::kCycle: PERFECT, GREAT (late),
// GOOD (early), ALMOST (late) and a row left out, between on-time steps. Consecutive presses
// stay at least three frames apart at a row every 25 ticks.
constexpr int kCycle[10] = {0, 0, 4, 0, -8, 0, 12, 0, kNoPress, 0};
// The judgement windows reach 12 ticks early and 14 late: a press `o` ticks from its row must
// stay out of the neighbours' windows.
bool Fits(int offset, int gapBefore, int gapAfter) {
  return offset < gapAfter - 12 && offset > 14 - gapBefore;
}

struct Row {
  int index;   // entry of the chart list
  int time;    // music time, 1/75 s
  int panels;  // bit n = panel n
};

struct PlannedPress {
  int player;
  int row;     // entry of the chart list
  int target;  // music time to press at
  int panels;
  uint32_t frame = 0;  // when pressed (0: not yet)
};

struct PlayState {
  PlayPlan plan;
  PlayPlan next;
  int stage = -1;
  int lastScene = -9999;
  bool inPlay = false;  // the scene was 4 (or an endless stage's) since the stage began
  std::vector<Row> rows[2];
  std::vector<PlannedPress> presses;  // by target time
  size_t nextPress = 0;
  std::vector<size_t> awaiting;  // pressed, music time not read yet
  // Per player, the music time of every judging frame of the stage, from `clockFrom` on.
  std::vector<int> clock[2];
  uint32_t clockFrom = 0;
  int played = 0;
};
PlayState state;

bool StyleActive(const PlayerRecord& p) {
  return p.takesPart != 0 && p.settings.style != kStyleNone &&
         p.settings.style != kStyleDoubleSecond;
}

std::string Str(long long v) {
  return std::to_string(v);
}

// Appends `v` to a comma-separated list.
void Append(std::string& list, long long v) {
  if (!list.empty()) list += ',';
  list += std::to_string(v);
}

std::vector<Row> ChartRows(int p) {
  std::vector<Row> rows;
  for (int i = 0; i < kChartListSize; ++i) {
    const ChartEntry& e = chartEntries[p][i];
    if (e.stepRow == kRowEnd) break;
    if (e.stepRow < 0 || e.stepRow >= kStepRowCount) continue;
    int panels = 0;
    for (int n = 0; n < kPanelCount; ++n) {
      if (stepRowTable.rows[e.stepRow][n] == 1) panels |= 1 << n;
    }
    if (panels != 0) rows.push_back({i, e.time, panels});
  }
  return rows;
}

void BeginStage(Driver& d) {
  state.plan = state.next;
  ++state.stage;
  state.inPlay = false;
  state.presses.clear();
  state.nextPress = 0;
  state.awaiting.clear();
  state.clock[0].clear();
  state.clock[1].clear();
  state.clockFrom = 0;
  const SongRecord* song = sessionGlobals.songRecord;
  std::string players;
  for (int p = 0; p < kPlayerCount; ++p) {
    state.rows[p].clear();
    if (StyleActive(playerRecords[p])) {
      Append(players, p);
      state.rows[p] = ChartRows(p);
    }
  }
  d.Out().Line("stage", {{"n", Str(state.stage)},
                         {"frame", Str(d.Frame())},
                         {"song", Str(song != nullptr ? song->id : -1)},
                         {"key", Str(song != nullptr ? song->key : -1)},
                         {"short", song != nullptr ? std::string(song->shortName) : ""},
                         {"index", Str(sessionGlobals.songIndex)},
                         {"players", players}});
  for (int p = 0; p < kPlayerCount; ++p) {
    const std::vector<Row>& rows = state.rows[p];
    const bool resting =
        state.plan.lastSteppedStage >= 0 && state.stage > state.plan.lastSteppedStage;
    const Steps steps = resting ? Steps::kNone : state.plan.steps[p];
    int cycle = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
      d.Out().Line("row", {{"stage", Str(state.stage)},
                           {"p", Str(p)},
                           {"i", Str(rows[k].index)},
                           {"time", Str(rows[k].time)},
                           {"panels", Str(rows[k].panels)}});
      if (steps == Steps::kNone) continue;
      if (p == 0 && state.plan.stopAfterRow >= 0 &&
          static_cast<int>(k) >= state.plan.stopAfterRow) {
        continue;
      }
      const int gapBefore = k == 0 ? 1000 : rows[k].time - rows[k - 1].time;
      const int gapAfter = k + 1 == rows.size() ? 1000 : rows[k + 1].time - rows[k].time;
      int offset = steps == Steps::kPerfect ? 0 : kCycle[cycle++ % 10];
      if (offset == kNoPress) continue;
      if (!Fits(offset, gapBefore, gapAfter)) offset = 0;
      if (!Fits(offset, gapBefore, gapAfter) || rows[k].time + offset < 20) continue;
      state.presses.push_back({p, rows[k].index, rows[k].time + offset, rows[k].panels});
    }
  }
  std::stable_sort(
      state.presses.begin(), state.presses.end(),
      [](const PlannedPress& a, const PlannedPress& b) { return a.target < b.target; });
}

void WriteResults(Driver& d, int scene) {
  for (int p = 0; p < kPlayerCount; ++p) {
    const PlayerRecord& r = playerRecords[p];
    if (state.rows[p].empty() && !StyleActive(r)) continue;
    std::string times;
    for (int t : state.clock[p]) Append(times, t);
    d.Out().Line("clock", {{"stage", Str(state.stage)},
                           {"p", Str(p)},
                           {"from", Str(state.clockFrom)},
                           {"times", times}});
    std::string counts;
    for (int n = 0; n < 5; ++n) Append(counts, r.counts[n]);
    d.Out().Line("result", {{"stage", Str(state.stage)},
                            {"p", Str(p)},
                            {"frame", Str(d.Frame())},
                            {"scene", Str(scene)},
                            {"style", Str(r.settings.style)},
                            {"difficulty", Str(r.settings.difficulty)},
                            {"choice", Str(r.settings.chartChoice)},
                            {"counts", counts},
                            {"judged", Str(r.judgedRows)},
                            {"maxcombo", Str(r.maxCombo)},
                            {"combo", Str(r.combo)},
                            {"grade", Str(r.grade)},
                            {"score", Str(r.score)},
                            {"start", Str(r.stageStartScore)},
                            {"shown", Str(r.displayedScore)},
                            {"life", Str(r.life)},
                            {"failed", Str(r.failed)}});
  }
  ++state.played;
}

// Keys of panel n of player p's chart: double play puts panels 4..7 on the second pad.
int KeyOf(int player, int panel) {
  const bool secondPad =
      player == 1 || (panel >= 4 && playerRecords[player].settings.style == kStyleDouble);
  return ArrowKey(secondPad ? kPlayer2Keys : kPlayer1Keys, panel);
}

bool Judging(int scene) {
  return scene == kScenePlay || scene == kSceneNextEndless || scene == kSceneEndlessLoad;
}

// What a hook reads is the state after the frame before it, which ran in the scene the hook
// before saw.
void ReadLastFrame(Driver& d) {
  if (state.clock[0].empty() && state.clock[1].empty()) state.clockFrom = d.Frame() - 1;
  for (int p = 0; p < kPlayerCount; ++p) {
    if (!state.rows[p].empty()) state.clock[p].push_back(playerRecords[p].musicTime);
  }
}

void ReportPresses(Driver& d) {
  for (size_t i : state.awaiting) {
    const PlannedPress& pr = state.presses[i];
    d.Out().Line("press", {{"stage", Str(state.stage)},
                           {"p", Str(pr.player)},
                           {"i", Str(pr.row)},
                           {"target", Str(pr.target)},
                           {"music", Str(playerRecords[pr.player].musicTime)},
                           {"frame", Str(pr.frame)},
                           {"panels", Str(pr.panels)}});
  }
  state.awaiting.clear();
}

void Press(Driver& d) {
  while (state.nextPress < state.presses.size()) {
    PlannedPress& pr = state.presses[state.nextPress];
    // The clock moves 2.5 ticks a frame: press on the frame that lands nearest the target.
    if (playerRecords[pr.player].musicTime * 2 + 5 < pr.target * 2 - 2) break;
    for (int n = 0; n < kPanelCount; ++n) {
      if (pr.panels & (1 << n)) d.Tap(KeyOf(pr.player, n));
    }
    pr.frame = d.Frame();
    state.awaiting.push_back(state.nextPress);
    ++state.nextPress;
  }
}

}  // namespace

void SetPlayPlan(const PlayPlan& plan) {
  state.next = plan;
}

int StagesPlayed() {
  return state.played;
}

void PlayStages(Driver& d, const PlayPlan& plan) {
  static bool watching = false;
  state.next = plan;
  if (watching) return;
  watching = true;
  d.Watch([&d](uint32_t) {
    const int scene = Scene();  // the scene this frame runs in
    if (state.stage >= 0 && Judging(state.lastScene)) {
      ReadLastFrame(d);
      ReportPresses(d);
    }
    // A stage ends when its play does; it begins with its lead-in, or with the next-stage
    // scene of an endless run.
    if (state.stage >= 0 && state.inPlay && state.lastScene == kScenePlay && scene != kScenePlay) {
      WriteResults(d, scene);
      state.inPlay = false;
    }
    if (scene != state.lastScene && (scene == 2 || scene == kSceneNextEndless)) BeginStage(d);
    if (state.stage >= 0 && Judging(scene)) {
      state.inPlay = true;
      Press(d);
    }
    state.lastScene = scene;
    return true;
  });
}

}  // namespace scenario
