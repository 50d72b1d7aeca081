// The arcade game end to end: the real program on the headless host in a fresh copy of the demo
// folder, played by the scenario driver with keys pressed as the screens come. Each stage's
// judgement counts, combo, score and grade are worked out by the oracle from the chart's rows,
// the presses and the music clock; "records.rec" and "system.opt" are checked byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "gameplay/play/player_records.h"
#include "runtime/screens/screen_machine.h"
#include "tests/e2e/game_oracle.h"
#include "tests/e2e/scenario_checks.h"
#include "tests/support/demo_data.h"
#include "tests/support/scenario_run.h"
#include "tests/support/x_screen.h"

namespace {

using e2e::CheckStage;
using e2e::ResultOf;
using testsupport::ScenarioOptions;
using testsupport::ScenarioRun;

// The screen states the run went through, in order, without repeats.
std::vector<ScreenState> ScreenStates(const ScenarioRun& run) {
  std::vector<ScreenState> states;
  for (const auto& l : run.Lines("screen")) {
    const auto s = static_cast<ScreenState>(l.Int("state"));
    if (states.empty() || states.back() != s) states.push_back(s);
  }
  return states;
}
std::vector<int> Scenes(const ScenarioRun& run) {
  std::vector<int> scenes;
  for (const auto& l : run.Lines("screen")) scenes.push_back(static_cast<int>(l.Int("scene")));
  return scenes;
}
bool Contains(const std::vector<int>& v, int x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// The files a run left different from the demo folder.
std::set<std::string> Changed(const ScenarioRun& run) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : run.ChangedFiles()) names.insert(name);
  return names;
}

TEST(ArcadeE2e, SinglePlayOfThreeStagesThroughTheEnding) {
  ScenarioRun run;
  if (!run.HasDemo()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  auto r = run.Run("single");
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  std::printf("single play of three stages: %lld frames in %.1f s\n", run.DoneFrame(),
              run.Seconds());

  const auto stages = run.Lines("stage");
  ASSERT_EQ(stages.size(), 3u);
  int levelsSeen[5] = {};
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(stages[n].Str("players"), "0");
    const oracle::StageResult want = CheckStage(run, n, 0);
    const auto got = ResultOf(run, n, 0);
    EXPECT_EQ(got.Int("failed"), 0) << "stage " << n;
    EXPECT_GT(got.Int("life"), 0) << "stage " << n;
    EXPECT_EQ(got.Int("style"), 1);
    for (int level = 0; level < 5; ++level) levelsSeen[level] += want.counts[level];
    // The total score runs on from stage to stage.
    if (n > 0) {
      EXPECT_EQ(got.Int("start"), ResultOf(run, n - 1, 0).Int("score"));
    }
  }
  for (int level = 0; level < 5; ++level) EXPECT_GT(levelsSeen[level], 0) << level;

  // Three results screens, the closing roll, the shutter, the auto-save and the main menu.
  const std::vector<int> scenes = Scenes(run);
  EXPECT_EQ(std::count(scenes.begin(), scenes.end(), kSceneResults), 3);
  EXPECT_TRUE(Contains(scenes, kSceneClosingRoll)) << "the closing roll";
  const auto states = ScreenStates(run);
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(std::vector<ScreenState>(states.end() - 3, states.end()),
            (std::vector<ScreenState>{ScreenState::ShutterClose, ScreenState::AutoSave,
                                      ScreenState::MainMenu}));

  // The song's records and the system data, byte for byte.
  const auto records = e2e::ExpectedRecords(run);
  for (const auto& [file, bytes] : records) {
    ASSERT_TRUE(run.HasGameFile(file)) << file;
    EXPECT_EQ(run.GameFile(file), bytes)
        << file << ":" << e2e::Differences(run.GameFile(file), bytes);
  }
  const auto songs = e2e::SongTableOf(run);
  ASSERT_FALSE(songs.empty());
  std::string system = oracle::DefaultSystemData(songs, e2e::Today());
  oracle::Put32(system, 64, 3);  // songs played
  oracle::Put32(system, 16, oracle::MaskAfterPlays(songs, 3));
  system[80 + 23] = 1;  // the ending flag, set when the main game mode starts
  ASSERT_TRUE(run.HasGameFile("system.opt"));
  EXPECT_EQ(run.GameFile("system.opt"), system)
      << e2e::Differences(run.GameFile("system.opt"), system);

  // Nothing else was written.
  std::set<std::string> expected = {"system.opt"};
  for (const auto& [file, bytes] : records) expected.insert(file);
  EXPECT_EQ(Changed(run), expected);
}

// The widest run of columns without the labels' orange ink in a band of the results picture,
// counted between the first and the last inked column.
int WidestInkGap(const testsupport::ScreenImage& im, int x0, int x1, int y0, int h) {
  int first = -1, last = -1, widest = 0;
  for (int x = x0; x < x1; ++x) {
    bool ink = false;
    for (int y = y0; y < y0 + h && !ink; ++y) {
      const uint32_t p = im.At(x, y);
      ink = (p >> 16 & 255) > 150 && (p & 255) < 100;
    }
    if (!ink) continue;
    if (last >= 0) widest = std::max(widest, x - last - 1);
    if (first < 0) first = x;
    last = x;
  }
  return first < 0 ? -1 : widest;
}

// One stage each of versus (two players on one keyboard) and double play (one player on both
// pads' keys) to its results: every player's counts, score and grade against the oracle, the
// song's records byte for byte.
TEST(ArcadeE2e, VersusAndDoubleEachPlayAStageToItsResults) {
  struct Case {
    const char* scenario;
    const char* players;
    int style;
  };
  for (const Case& c : {Case{"versus", "0,1", 5}, Case{"double", "0", 2}}) {
    SCOPED_TRACE(c.scenario);
    ScenarioRun run;
    if (!run.HasDemo()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
    auto r = run.Run(c.scenario);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const auto stages = run.Lines("stage");
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0].Str("players"), c.players);
    const int players = std::string(c.players) == "0,1" ? 2 : 1;
    for (int p = 0; p < players; ++p) {
      CheckStage(run, 0, p);
      const auto got = ResultOf(run, 0, p);
      EXPECT_EQ(got.Int("style"), c.style) << "player " << p;
      EXPECT_EQ(got.Int("failed"), 0) << "player " << p;
      EXPECT_GT(got.Int("judged"), 0) << "player " << p;
    }
    if (players == 2) {
      // The stage camera of a fresh program changes its shot every eight beats: a lead-in
      // shot, then real moves drawn from its pattern tables, never the empty entry.
      const auto shots = run.Lines("camera");
      ASSERT_GE(shots.size(), 8u);
      std::set<int> moves;
      for (size_t k = 0; k < shots.size(); ++k) {
        EXPECT_EQ(shots[k].Int("block"), static_cast<int>(k));
        if (k == 0) continue;
        moves.insert(shots[k].Int("move"));
        EXPECT_TRUE(shots[k].Int("move") != 0 || shots[k].Int("moving") != 0) << "block " << k;
      }
      EXPECT_GE(moves.size(), 3u);
      // Both columns of the results read "STAGE SCORE" and "TOTAL SCORE": the two words of
      // each label keep a space between them, player 2's wider marker notwithstanding.
      const testsupport::ScreenImage results = testsupport::ReadPng(run.OutFile("results0.png"));
      ASSERT_EQ(results.width, 640);
      for (int p = 0; p < 2; ++p) {
        for (int row : {258, 280}) {
          const int label = 42 + 310 * p;  // after the player's marker, on the display
          EXPECT_GE(WidestInkGap(results, label, label + 140, row, 16), 7)
              << "player " << p << ", label row at y " << row;
        }
      }
    }
    if (players == 1) {
      // Double play steps on both pads: the chart has arrows on the second pad's panels.
      bool secondPad = false;
      for (const auto& row : e2e::Of(run, "row", 0, 0))
        secondPad |= (row.Int("panels") & 0xF0) != 0;
      EXPECT_TRUE(secondPad);
    }
    const auto records = e2e::ExpectedRecords(run);
    ASSERT_EQ(records.size(), 1u);
    for (const auto& [file, bytes] : records) {
      ASSERT_TRUE(run.HasGameFile(file)) << file;
      EXPECT_EQ(run.GameFile(file), bytes)
          << file << ":" << e2e::Differences(run.GameFile(file), bytes);
    }
  }
}

TEST(ArcadeE2e, AStageFailedOnPurposeEndsTheGameAndWritesNothing) {
  ScenarioRun run;
  if (!run.HasDemo()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  auto r = run.Run("fail");
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  ASSERT_EQ(run.Lines("stage").size(), 1u);
  const auto got = ResultOf(run, 0, 0);
  EXPECT_EQ(got.Int("failed"), 1);
  EXPECT_EQ(got.Int("life"), 0);
  EXPECT_EQ(got.Int("grade"), 8);
  EXPECT_EQ(got.Int("score"), 0);
  // Every row that came before the life ran out is a miss, and nothing else was judged.
  const oracle::StageResult want = CheckStage(run, 0, 0);
  EXPECT_EQ(want.counts[4], want.judged);
  EXPECT_GT(want.judged, 0);
  EXPECT_LT(static_cast<size_t>(want.judged), e2e::Of(run, "row", 0, 0).size())
      << "the stage ends when the life is gone, before the chart does";
  // No results: the game-over screens, the closing screen, then the main menu.
  const std::vector<int> scenes = Scenes(run);
  EXPECT_FALSE(Contains(scenes, kSceneResults));
  EXPECT_TRUE(Contains(scenes, kSceneGameOver));
  EXPECT_TRUE(Contains(scenes, kSceneGameOver2));
  EXPECT_TRUE(Contains(scenes, kSceneClosingScreen));
  const auto states = ScreenStates(run);
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(std::vector<ScreenState>(states.end() - 3, states.end()),
            (std::vector<ScreenState>{ScreenState::ShutterClose, ScreenState::AutoSave,
                                      ScreenState::MainMenu}));
  // A lost game records nothing: no song record, no system data.
  EXPECT_EQ(Changed(run), std::set<std::string>{});
}

// Endless mode to its end: two stages stepped on every arrow's time, a third left alone until
// the life runs out. The counts run on from stage to stage; the total follows the endless
// scoring from the oracle's judgements; the best record (stage and total) lands in "system.opt"
// and nothing else is written.
TEST(ArcadeE2e, EndlessModeToItsEndKeepsItsBestRecord) {
  ScenarioRun run;
  if (!run.HasDemo()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  auto r = run.Run("endless");
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  const auto stages = run.Lines("stage");
  ASSERT_EQ(stages.size(), 3u);

  int counts[5] = {};
  std::vector<int> levels;
  for (int n = 0; n < 3; ++n) {
    const oracle::StageResult want = e2e::OracleStage(run, n, 0);
    for (int k = 0; k < 5; ++k) counts[k] += want.counts[k];
    for (int level : want.levelOfRow) {
      if (level >= 0) levels.push_back(level);
    }
    const auto got = ResultOf(run, n, 0);
    EXPECT_EQ(got.Ints("counts"), std::vector<long long>(counts, counts + 5)) << "stage " << n;
    EXPECT_EQ(got.Int("failed"), n == 2 ? 1 : 0) << "stage " << n;
    if (n < 2) {
      EXPECT_EQ(want.counts[0], want.judged) << "every row PERFECT in stage " << n;
      EXPECT_GT(want.judged, 0);
    } else {
      EXPECT_EQ(want.counts[4], want.judged) << "every row missed in the last stage";
      EXPECT_EQ(got.Int("life"), 0);
    }
  }

  const auto endless = run.Lines("endless");
  ASSERT_EQ(endless.size(), 1u);
  EXPECT_EQ(endless[0].Int("stage"), 2);
  const std::array<int, 16> total = oracle::EndlessTotal(levels);
  EXPECT_EQ(endless[0].Ints("total"), std::vector<long long>(total.begin(), total.end()));

  // The best record: the stage the run ended in (from 1) and the total, in base-10000 groups.
  ASSERT_TRUE(run.HasGameFile("system.opt"));
  const std::string system = run.GameFile("system.opt");
  ASSERT_EQ(system.size(), oracle::kSystemSize);
  constexpr size_t kBestRecord = 13706;
  EXPECT_EQ(oracle::Get16(system, kBestRecord), 3u);
  for (int g = 0; g < 16; ++g) {
    EXPECT_EQ(static_cast<int>(oracle::Get16(system, kBestRecord + 2 + 2 * g)), total[g]) << g;
  }
  EXPECT_EQ(Changed(run), std::set<std::string>{"system.opt"});
}

// The game is deterministic on the headless host: the keys one run pressed, replayed by the
// plain executable, give the same frames and the same files.
TEST(ArcadeE2e, TheSameScenarioTwiceGivesTheSameFilesAndFrames) {
  ScenarioRun first;
  if (!first.HasDemo()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  ScenarioOptions o;
  o.checksums = true;
  auto r = first.Run("versus", o);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  ASSERT_GT(first.DoneFrame(), 0);
  ScenarioRun second;
  auto rr = second.Replay(first);
  ASSERT_EQ(rr.exitCode, 0) << rr.stderrText;
  std::printf("one stage to its results: %lld frames, %.1f s scripted, %.1f s replayed\n",
              first.DoneFrame(), first.Seconds(), second.Seconds());
  const std::string sums = first.ReadOut("checksums.txt");
  EXPECT_GT(std::count(sums.begin(), sums.end(), '\n'), first.DoneFrame() - 10);
  EXPECT_EQ(second.ReadOut("checksums.txt"), sums);
  const auto files = first.ChangedFiles();
  EXPECT_FALSE(files.empty());
  EXPECT_TRUE(second.ChangedFiles() == files);
}

}  // namespace
