// The scenarios the driver can play, by name.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gameplay/play/player_records.h"
#include "platform/win_file.h"
#include "runtime/entry/game_state.h"
#include "tests/e2e/driver/driver.h"
#include "tests/e2e/driver/game_probe.h"
#include "tests/e2e/driver/play_driver.h"
#include "tests/e2e/driver/vram_check.h"

namespace scenario {
namespace {

constexpr uint32_t kStartUpFrames = 600;
constexpr int kSceneClosingRoll = 25;

uint32_t ArgOr(const std::vector<std::string>& args, size_t i, uint32_t fallback) {
  return i < args.size() ? static_cast<uint32_t>(std::strtoul(args[i].c_str(), nullptr, 10))
                         : fallback;
}

// From start-up to the title, then Start to the main menu.
Task ToMainMenu(Driver& d) {
  co_await d.Until("the title", TitleTakesStart, kStartUpFrames);
  d.Tap(kPlayer1Keys.start);
  co_await d.Until(
      "the main menu", [] { return ScreenState() == 1; }, 120);
}

// The title and the main menu once it has faded in, each kept as a picture.
Task TitleToMenu(Driver& d, const std::vector<std::string>&) {
  co_await d.Until("the title", TitleTakesStart, kStartUpFrames);
  co_await d.Frames(30);
  d.SaveFrame("title");
  d.Tap(kPlayer1Keys.start);
  co_await d.Until(
      "the main menu", [] { return ScreenState() == 1; }, 120);
  co_await d.Until(
      "the menu faded in", [] { return ScreenState() == 1 && ScreenFrame() > 40; }, 120);
  d.SaveFrame("menu");
}

// The attract loop left alone for the given number of frames.
Task Attract(Driver& d, const std::vector<std::string>& args) {
  co_await d.Until("the title", TitleTakesStart, kStartUpFrames);
  co_await d.Frames(ArgOr(args, 0, 1800));
}

// The main menu's first item, the game.
Task StartGame(Driver& d) {
  co_await d.Until(
      "the menu takes Start", [] { return ScreenState() != 1 || ScreenFrame() > 30; }, 120);
  if (ScreenState() == 1) d.Tap(kPlayer1Keys.start);
  co_await d.Until(
      "the game session", [] { return ScreenState() == 2; }, 120);
}

// Waits for the end of the session: the auto-save, then the main menu.
Task SessionEnd(Driver& d, uint32_t timeout) {
  co_await d.Until(
      "the auto-save after the session", [] { return ScreenState() == 15; }, timeout);
  co_await d.Until(
      "the main menu after the auto-save", [] { return ScreenState() == 1; }, 600);
}

// Waits for the results of a stage, keeps their picture once the numbers have rolled in and
// presses Start until the session goes on.
Task ThroughResults(Driver& d, const std::string& picture) {
  co_await d.Until(
      "the results", [] { return Scene() == 6; }, 20000);
  // The numbers roll in for about 250 frames.
  co_await d.Frames(270);
  if (!picture.empty()) d.SaveFrame(picture);
  while (Scene() == 6) {
    d.Tap(kPlayer1Keys.start);
    co_await d.Frames(20);
  }
}

bool RoundScene(int scene) {
  return (scene >= 9 && scene <= 17) || scene == 23 || scene == 26;
}

// Each screen that draws words, reached by keys, checked against the VRAM plan and kept as a
// picture under the name given.
Task CheckScreen(Driver& d, const std::string& screen, const std::string& picture,
                 uint32_t settle = 0) {
  if (settle > 0) co_await d.Frames(settle);
  CheckScreenFonts(d, screen);
  d.SaveFrame(picture);
}

// The round scenes and the plan's name of each.
const char* RoundScreen(int scene) {
  switch (scene) {
    case 9:
      return "style select";
    case 11:
      return "dancer select";
    case 12:
    case 16:
      return "music select";
    case 13:
      return "difficulty select";
    case 14:
      return "list-type select";
    case 15:
      return "course select";
    case 17:
      return "stage song grid";
    default:
      return nullptr;
  }
}

// The round's selection: each screen decided with Start as it comes, so each takes what it
// offers first, after `styleMoves` presses of right on the style select (SINGLE, 6PANELS,
// DOUBLE, VERSUS) and `musicMoves` on the music select for another song. With `checked`, each
// select not in it is checked against the VRAM plan once it takes keys, kept as a picture and
// added. Ends with the stage intro.
Task ChooseRound(Driver& d, int musicMoves, int styleMoves = 0,
                 std::vector<std::string>* checked = nullptr) {
  const uint32_t start = d.Frame();
  int moved = 0, styled = 0;
  while (Scene() != 1 && Scene() != 2) {
    if (d.Frame() - start > 6000) {
      d.Fail("the round selection did not end (scene " + std::to_string(Scene()) + ")");
      co_return;
    }
    const int scene = Scene();
    if (scene == 9 && styled < styleMoves) {
      if (StyleSelectTakesKeys()) {
        d.Tap(kPlayer1Keys.right);
        ++styled;
      }
      co_await d.Frames(StyleSelectTakesKeys() ? 12 : 1);
      continue;
    }
    if (scene == 12 && moved < musicMoves) {
      d.Tap(kPlayer1Keys.right);
      ++moved;
      co_await d.Frames(12);
      continue;
    }
    const char* screen = RoundScreen(scene);
    if (checked != nullptr && screen != nullptr &&
        std::find(checked->begin(), checked->end(), screen) == checked->end()) {
      if (scene == 9) {
        co_await d.Until("the style select takes keys", StyleSelectTakesKeys, 600);
      } else {
        co_await d.Frames(60);
      }
      if (Scene() != scene) continue;
      checked->push_back(screen);
      co_await CheckScreen(d, screen, screen);
    }
    if (RoundScene(Scene())) d.Tap(kPlayer1Keys.start);
    co_await d.Frames(20);
  }
}

// Single play of a whole game of three stages, each on another song, stepping with the cycle
// of judgements, through the ending back to the main menu.
Task Single(Driver& d, const std::vector<std::string>&) {
  co_await ToMainMenu(d);
  PlayStages(d, PlayPlan{{Steps::kCycle, Steps::kNone}, -1});
  co_await StartGame(d);
  for (int stage = 0; stage < 3; ++stage) {
    co_await ChooseRound(d, stage);
    co_await ThroughResults(d, "results" + std::to_string(stage));
  }
  co_await SessionEnd(d, 20000);
}

// Player 2 joins the session by holding Start on the caution screen.
Task JoinPlayer2(Driver& d) {
  co_await d.Until(
      "the caution screen", [] { return Scene() == 26; }, 600);
  co_await d.Frames(40);
  d.Down(kPlayer2Keys.start);
  co_await d.Frames(20);
  d.Up(kPlayer2Keys.start);
}

// Versus: player 2 joins, VERSUS on the style select; one stage with both stepping, to its
// results.
Task Versus(Driver& d, const std::vector<std::string>&) {
  co_await ToMainMenu(d);
  PlayStages(d, PlayPlan{{Steps::kCycle, Steps::kPerfect}, -1});
  co_await StartGame(d);
  co_await JoinPlayer2(d);
  co_await ChooseRound(d, 0, 3);
  co_await ThroughResults(d, "results0");
}

// Double play: player 1 alone on both pads, DOUBLE on the style select; one stage to its
// results.
Task Double(Driver& d, const std::vector<std::string>&) {
  co_await ToMainMenu(d);
  PlayStages(d, PlayPlan{{Steps::kCycle, Steps::kNone}, -1});
  co_await StartGame(d);
  co_await ChooseRound(d, 0, 2);
  co_await ThroughResults(d, "results0");
}

// A stage failed on purpose: no step at all, so the life runs out; the game-over screens, the
// closing screen and back to the main menu.
Task Fail(Driver& d, const std::vector<std::string>&) {
  co_await ToMainMenu(d);
  PlayStages(d, PlayPlan{{Steps::kNone, Steps::kNone}, -1});
  co_await StartGame(d);
  co_await ChooseRound(d, 0);
  co_await d.Until(
      "the game over", [] { return Scene() == 20; }, 20000);
  co_await SessionEnd(d, 3000);
}

// From the main menu down to its endless item, and through the caution screen to the endless
// set-up once it reads the pad.
Task ToEndlessSetUp(Driver& d) {
  constexpr int kEndlessChoice = 7;
  co_await d.Until(
      "the menu takes keys", [] { return ScreenFrame() > 30; }, 120);
  for (int moves = 0; MenuChoice() != kEndlessChoice; ++moves) {
    if (moves > 14) {
      d.Fail("the main menu offers no endless item");
      co_return;
    }
    d.Tap(kPlayer1Keys.down);
    co_await d.Frames(12);
  }
  d.Tap(kPlayer1Keys.start);
  co_await d.Until("the endless set-up", EndlessSetupTakesKeys, 900);
}

// Endless mode to its end: the main menu's endless item, the caution and set-up screens, two
// stages stepped on every arrow's time and a third with no step until the life runs out; the
// endless results (an "endless" line with the stage and total they show), the auto-save and
// the main menu.
Task Endless(Driver& d, const std::vector<std::string>&) {
  co_await ToMainMenu(d);
  PlayStages(d, PlayPlan{{Steps::kPerfect, Steps::kNone}, -1, 1});
  co_await ToEndlessSetUp(d);
  d.SaveFrame("setup");
  d.Tap(kPlayer1Keys.start);
  co_await d.Until(
      "the endless results", [] { return Scene() == kSceneClosingRoll; }, 60000);
  co_await d.Frames(300);
  d.Out().Line("endless", {{"frame", std::to_string(d.Frame())},
                           {"stage", std::to_string(EndlessStage())},
                           {"total", EndlessTotal()}});
  d.SaveFrame("results");
  while (ScreenState() == 2 && Scene() == kSceneClosingRoll) {
    d.Tap(kPlayer1Keys.start);
    co_await d.Frames(20);
  }
  co_await SessionEnd(d, 3000);
}

// The soak: the attract loop for a while, then from the title a session of one stage, quit by
// holding Select in the next round's selection (or its play, where the selection takes no
// input), back to the attract by the main menu's idle
// time-out; again and again until `total` frames have passed. A "cycle" line with the memory
// in use starts every round.
Task Soak(Driver& d, const std::vector<std::string>& args) {
  const uint32_t total = ArgOr(args, 0, 108000);
  const uint32_t attractFrames = ArgOr(args, 1, 2700);
  co_await d.Until("the title", TitleTakesStart, kStartUpFrames);
  PlayStages(d, PlayPlan{{Steps::kCycle, Steps::kNone}, -1});
  for (int cycle = 0; d.Frame() < total; ++cycle) {
    const Memory m = MemoryNow();
    d.Out().Line("cycle", {{"n", std::to_string(cycle)},
                           {"frame", std::to_string(d.Frame())},
                           {"heap", std::to_string(m.heapBytes)},
                           {"resident", std::to_string(m.residentBytes)}});
    co_await d.Frames(attractFrames);
    co_await d.Until("the title", TitleTakesStart, 20000);
    co_await ToMainMenu(d);
    co_await StartGame(d);
    co_await ChooseRound(d, 0);
    co_await ThroughResults(d, "");
    co_await d.Until(
        "the next round", [] { return (Scene() >= 9 && Scene() <= 17) || Scene() == kScenePlay; },
        600);
    d.Down(kPlayer1Keys.back);
    const int round = Scene();
    co_await d.Until(
        "the quit", [round] { return ScreenState() != 2 || Scene() != round; }, 120);
    d.Up(kPlayer1Keys.back);
    co_await d.Until(
        "the main menu after the session", [] { return ScreenState() == 1; }, 3000);
    co_await d.Until(
        "the attract after the menu's idle time-out", [] { return ScreenState() == 0; }, 2000);
  }
}

// One round by Start presses (after `styleMoves` presses of right on the style select), each
// select checked once, then the stage checked while it plays and the results once their numbers
// are in, their pictures named with `suffix`.
Task CheckedRound(Driver& d, std::vector<std::string>& checked, int styleMoves,
                  const std::string& suffix) {
  co_await ChooseRound(d, 0, styleMoves, &checked);
  co_await d.Until(
      "the stage", [] { return Scene() == kScenePlay; }, 600);
  co_await d.Frames(400);
  if (Scene() == kScenePlay) co_await CheckScreen(d, "stage", "stage" + suffix);
  co_await d.Until(
      "the results", [] { return Scene() == 6; }, 20000);
  co_await d.Frames(270);
  co_await CheckScreen(d, "results", "results" + suffix);
  while (Scene() == 6) {
    d.Tap(kPlayer1Keys.start);
    co_await d.Frames(20);
  }
}

// Quits the session in the next round's selection by holding back, then waits for the
// auto-save's first message box.
Task QuitToAutoSave(Driver& d) {
  co_await d.Until(
      "the next round", [] { return (Scene() >= 9 && Scene() <= 17) || Scene() == kScenePlay; },
      600);
  d.Down(kPlayer1Keys.back);
  co_await d.Until(
      "the quit", [] { return ScreenState() != 2; }, 300);
  d.Up(kPlayer1Keys.back);
  co_await d.Until(
      "the auto-save", [] { return ScreenState() == 15; }, 3000);
}

// Every screen that draws words, by keys: start-up, the attract's demo play, the main menu and
// its quit box, a round's selects, the stage and its results, the auto-save's boxes after a
// save and after a failed one, and the endless set-up, stage and results. Each is checked against
// the VRAM plan (a "vramcheck" line, a "vram" line per fault) and kept as a picture.
Task TextScreens(Driver& d, const std::vector<std::string>&) {
  co_await d.Until(
      "the start-up", [] { return TopMode() == static_cast<int>(GameMode::Startup); }, 300);
  co_await CheckScreen(d, "start-up", "start-up", 2);
  co_await d.Until("the title", TitleTakesStart, kStartUpFrames);
  co_await CheckScreen(d, "title", "title", 30);
  co_await d.Until(
      "the attract's demo play", [] { return Scene() == kSceneAttractPlay; }, 4000);
  co_await CheckScreen(d, "attract demo play", "attract demo play", 300);
  co_await d.Until("the title again", TitleTakesStart, 4000);
  d.Tap(kPlayer1Keys.start);
  co_await d.Until(
      "the main menu faded in", [] { return ScreenState() == 1 && ScreenFrame() > 40; }, 300);
  co_await CheckScreen(d, "main menu", "main menu");
  // Up from the first item wraps to the quit question.
  d.Tap(kPlayer1Keys.up);
  co_await d.Frames(12);
  d.Tap(kPlayer1Keys.start);
  co_await d.Until(
      "the quit box", [] { return MenuQuitState() == 3; }, 60);
  co_await CheckScreen(d, "main menu: quit box", "quit box", 4);
  d.Tap(kPlayer1Keys.start);  // NO
  co_await d.Until(
      "the quit box closed", [] { return MenuQuitState() == 0; }, 60);
  d.Tap(kPlayer1Keys.down);
  co_await d.Frames(12);

  // A game of one stage, quit in the next round: the auto-save saves.
  std::vector<std::string> seen;
  PlayStages(d, PlayPlan{{Steps::kPerfect, Steps::kNone}, -1});
  co_await StartGame(d);
  co_await CheckedRound(d, seen, 0, "");
  co_await QuitToAutoSave(d);
  co_await d.Until(
      "\"Saved system data.\"", [] { return CardMessage() == 21; }, 600);
  co_await CheckScreen(d, "auto-save", "saved", 10);
  co_await d.Until(
      "the main menu after the save", [] { return ScreenState() == 1; }, 600);

  // Again in the six-panel system (its own play pictures), with the disk refusing writes: the
  // save fails and asks.
  co_await StartGame(d);
  co_await CheckedRound(d, seen, 1, " six panels");
  win::SetWriteFault(win::WriteFault::ReadOnly);
  co_await QuitToAutoSave(d);
  co_await d.Until(
      "\"Failed saving system data. Continue save?\"",
      [] { return CardMessage() == 33 && CardQuestionOpen(); }, 600);
  d.Tap(kPlayer1Keys.right);  // NO
  co_await d.Until(
      "NO chosen", [] { return CardAnswer() == 0; }, 30);
  co_await CheckScreen(d, "auto-save", "save failed", 4);
  d.Tap(kPlayer1Keys.start);
  co_await d.Until(
      "\"File will not be saved. OK?\"", [] { return CardMessage() == 29 && CardQuestionOpen(); },
      120);
  co_await CheckScreen(d, "auto-save", "not saved", 4);
  d.Tap(kPlayer1Keys.start);  // YES: no save
  co_await d.Until(
      "the main menu after the failed save", [] { return ScreenState() == 1; }, 600);
  win::SetWriteFault(win::WriteFault::None);

  // Endless mode's set-up and its first stage.
  co_await ToEndlessSetUp(d);
  co_await CheckScreen(d, "endless set-up", "endless set-up");
  d.Tap(kPlayer1Keys.start);
  co_await d.Until(
      "the endless stage", [] { return Scene() == kScenePlay; }, 3000);
  co_await CheckScreen(d, "endless stage", "endless stage", 400);
  // No more steps from the next stage on: the life runs out, the endless results show.
  SetPlayPlan(PlayPlan{{Steps::kNone, Steps::kNone}, -1});
  co_await d.Until(
      "the endless results", [] { return Scene() == kSceneClosingRoll; }, 60000);
  co_await CheckScreen(d, "endless results", "endless results", 300);
}

}  // namespace

ScenarioFn FindScenario(const std::string& name) {
  struct Entry {
    const char* name;
    ScenarioFn fn;
  };
  static const Entry kScenarios[] = {
      {"title-to-menu", TitleToMenu},
      {"attract", Attract},
      {"soak", Soak},
      {"single", Single},
      {"versus", Versus},
      {"double", Double},
      {"fail", Fail},
      {"endless", Endless},
      {"text-screens", TextScreens},
  };
  for (const Entry& e : kScenarios) {
    if (name == e.name) return e.fn;
  }
  return nullptr;
}

}  // namespace scenario
