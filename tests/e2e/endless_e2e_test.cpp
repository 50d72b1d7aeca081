// An endless run on the headless host with the demo data: Start on the title, the endless entry
// from the main menu, its caution and set-up screen, where the pad turns the rest break on, then
// two stages with every arrow pressed on its beat and a third with none, until the life gauge
// runs out; the rest break before the second stage, the endless results, the auto-save, and the
// best record in "system.opt". A second run in the same folder reads the record back at its
// start, fails at once and keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_flow.h"
#include "gameplay/session/endless_score.h"
#include "gameplay/session/session_links.h"
#include "platform/host/entry.h"
#include "platform/host/headless_host.h"
#include "platform/win_window.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/program_entry.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/screen_links.h"
#include "tests/support/fresh_program_fixture.h"

namespace {

namespace fs = std::filesystem;

// Player 1's arrow keys by panel: left, down, up, right.
constexpr const char* kPanelKeys[4] = {"S", "D", "E", "F"};
constexpr int kMenuEndlessEntry = 7;
constexpr int kScenePlayLeadIn = 2;
constexpr int kSceneClosing = 25;
constexpr size_t kBestRecordOffset = 13706;

// What the run does and sees.
struct EndlessRun {
  host::HeadlessHost* host = nullptr;
  std::vector<std::pair<uint32_t, std::string>> script;
  std::vector<std::string> held;              // keys pressed for the game frame about to run
  std::set<std::pair<int, int>> pressedRows;  // (stage, row)
  int stagesPressed = 0;                      // the first stages, each row pressed
  std::vector<int> stagesSeen;                // in the order they came
  // Set-up screen keys, one every few frames once it takes input; the last is Start.
  std::vector<std::string> setupKeys;
  size_t setupKeyNext = 0;
  uint32_t setupKeyFrame = 0;
  int cursorAtStart = -1;
  int breakOptionAtStart = -1;
  bool breakOn = false;
  bool setupStarted = false;
  bool resultsSeen = false;
  bool closeScheduled = false;
  int menuVisits = 0;
  std::set<int> stagesPlayed;
  int playFramesOfStage0 = 0;
  // The total worked out from the combo of every PERFECT and GREAT, apart from the game.
  unsigned __int128 oracle = 0;
  int lastPerfect = 0, lastGreat = 0, lastCombo = 0;
  int greats = 0;
  std::vector<uint32_t> setupPicture;  // the set-up screen as last shown before Start
  int setupPictureWidth = 0;
  // The rest break: frames it ran, the stage it came before, its picture once shown.
  int breakFrames = 0;
  int breakBeforeStage = -1;
  bool breakOver = false;
  uint32_t breakShownFrame = 0;
  std::vector<uint32_t> breakPicture;
  EndlessBestRecord recordAtStart{};
  BigNumber totalAtResults{};
  int stageAtResults = -1;
  // Hooks wrapped.
  int (*runMainMenu)() = nullptr;
  void (*startEndless)() = nullptr;
  int (*runSetup)() = nullptr;
  void (*drawPlayScreen)() = nullptr;
  int (*getEndlessStage)() = nullptr;
  void (*advanceStage)() = nullptr;
  int (*runBreak)() = nullptr;
};
EndlessRun run;

void Schedule(uint32_t frame, const std::string& action) {
  run.script.push_back({frame, action});
  std::string text;
  const uint32_t now = run.host->FrameNumber();
  for (const auto& [f, a] : run.script) {
    if (f >= now) text += std::to_string(f) + " " + a + "\n";
  }
  std::string error;
  EXPECT_TRUE(run.host->LoadScript(text, &error)) << error;
}

// A key goes down for the next game frame and comes up once that frame has begun.
void ReleaseHeldKeys() {
  for (const std::string& key : run.held) Schedule(run.host->FrameNumber(), "up " + key);
  run.held.clear();
}
void Press(const std::string& key) {
  Schedule(run.host->FrameNumber(), "down " + key);
  run.held.push_back(key);
}

std::string Decimal(unsigned __int128 v) {
  if (v == 0) return "0";
  std::string s;
  for (; v > 0; v /= 10) s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  return s;
}
std::string Decimal(const int16_t* groups) {
  unsigned __int128 v = 0;
  for (int i = 9; i >= 0; --i) v = v * 10000 + static_cast<uint16_t>(groups[i]);
  return Decimal(v);
}

// The menu decides for the endless entry once, with player 1 joined, and leaves the 640 x 480
// display of its pictures on, as the main menu does for every choice but the attract; when the
// run comes back to it, the run ends.
int MenuDecision() {
  ++run.menuVisits;
  // The menu is reached: no more of the Starts the attract needed.
  const uint32_t now = run.host->FrameNumber();
  if (std::erase_if(run.script, [&](const auto& line) {
        return line.first > now && line.second == "tap SPACE";
      }) > 0) {
    Schedule(now, "up SPACE");  // the host takes the script without them
  }
  if (run.setupStarted) {
    if (!run.closeScheduled) Schedule(run.host->FrameNumber() + 1, "close");
    run.closeScheduled = true;
    return 0;
  }
  playerRecords[0].joinState = 1;
  // Applied at the next frame whatever the byte says now.
  RequestDisplayMode(2);
  SetAppliedDisplayModeNibble(0);
  return kMenuEndlessEntry;
}

void StartEndless() {
  run.recordAtStart = *GetSaveRecordsArea();
  run.startEndless();
}

// Once the screen takes input: its keys, one every fourth frame, then Start, with a picture of
// the screen as it was.
int SetupFrame() {
  const int rc = run.runSetup();

  ReleaseHeldKeys();
  const uint32_t now = run.host->FrameNumber();
  if (sessionGlobals.screenFrame < 63 || run.setupStarted || now < run.setupKeyFrame) return rc;
  run.setupKeyFrame = now + 4;
  if (run.setupKeyNext < run.setupKeys.size()) {
    Press(run.setupKeys[run.setupKeyNext++]);
    return rc;
  }
  run.setupStarted = true;
  run.cursorAtStart = endlessFlow.cursor;
  run.breakOptionAtStart = endlessFlow.options[kEndlessRowBreak];
  run.setupPicture = run.host->LastFrame();
  run.setupPictureWidth = run.host->LastFrameWidth();
  Schedule(now, "dump");
  Press("SPACE");
  return rc;
}

// With the rest break on, the run goes on from its first stage as one in its fourth would, so
// the next stage is the fifth, which a rest break comes before.
void AdvanceStage() {
  if (run.breakOn && endlessScore.stage == 0) endlessScore.stage = 3;
  run.advanceStage();
}

// The rest break: a picture once it is shown, then Start to go on.
int BreakFrame() {
  const int rc = run.runBreak();
  ReleaseHeldKeys();
  ++run.breakFrames;
  run.breakBeforeStage = endlessScore.stage;
  const uint32_t now = run.host->FrameNumber();
  if (endlessFlow.breakState == EndlessBreakState::Shown && run.breakShownFrame == 0) {
    run.breakShownFrame = now;
  } else if (endlessFlow.breakState == EndlessBreakState::Shown &&
             now == run.breakShownFrame + 10) {
    run.breakPicture = run.host->LastFrame();
    Schedule(now, "dump");
  } else if (endlessFlow.breakState == EndlessBreakState::Shown &&
             now == run.breakShownFrame + 20) {
    Press("SPACE");
  }
  if (rc != 0) run.breakOver = true;
  return rc;
}

// Every PERFECT or GREAT since the last frame, at the combo it made.
void TallyNewSteps() {
  const PlayerRecord& r = playerRecords[0];
  const int perfect = r.counts[0], great = r.counts[1];
  // The counts go on from stage to stage; a reset starts them again from 0.
  if (perfect < run.lastPerfect || great < run.lastGreat) run.lastPerfect = run.lastGreat = 0;
  int steps = (perfect - run.lastPerfect) + (great - run.lastGreat);
  if (r.combo < run.lastCombo) run.lastCombo = 0;  // broken, then rebuilt this frame
  for (int c = r.combo - steps + 1; steps > 0 && c <= r.combo; ++c) {
    const unsigned __int128 v = static_cast<unsigned>(c) / 4;
    run.oracle += v * v + 301;
  }
  run.greats += great - run.lastGreat;
  run.lastPerfect = perfect;
  run.lastGreat = great;
  run.lastCombo = r.combo;
}

// After each play frame: the rows the next frame's clock reaches are pressed on the stages to be
// passed; the next is left to run out.
void PlayFrame() {
  run.drawPlayScreen();
  ReleaseHeldKeys();
  const int16_t scene = sessionGlobals.scene;
  if (scene != kScenePlayLeadIn && scene != kScenePlay) return;
  const int stage = GetEndlessStage();
  if (scene == kScenePlay && run.stagesPlayed.insert(stage).second)
    Schedule(run.host->FrameNumber() + 240, "dump");
  TallyNewSteps();
  if (std::find(run.stagesSeen.begin(), run.stagesSeen.end(), stage) == run.stagesSeen.end())
    run.stagesSeen.push_back(stage);
  const auto seen = std::find(run.stagesSeen.begin(), run.stagesSeen.end(), stage);
  if (seen - run.stagesSeen.begin() >= run.stagesPressed) return;
  const PlayerRecord& r = playerRecords[0];
  for (int i = r.firstUnjudgedRow; i < kChartListSize; ++i) {
    const ChartEntry& e = chartEntries[0][i];
    if (e.stepRow == kRowEnd) break;
    const int ahead4 = 4 * (e.time - r.musicTime);  // quarter ticks
    if (ahead4 > 15) break;
    if (e.stepRow < 0 || e.judged != kUnjudged || run.pressedRows.count({stage, i}) != 0) continue;
    if (ahead4 < -8) continue;
    run.pressedRows.insert({stage, i});
    for (int panel = 0; panel < 4; ++panel) {
      if (stepRowTable.rows[e.stepRow][panel] == 1) Press(kPanelKeys[panel]);
    }
  }
}

// The endless results ask the stage every frame: a picture, then a key and Start to leave.
int ResultsStage() {
  const int stage = run.getEndlessStage();
  if (sessionGlobals.scene != kSceneClosing) return stage;
  ReleaseHeldKeys();
  const uint32_t now = run.host->FrameNumber();
  if (!run.resultsSeen) {
    run.resultsSeen = true;
    run.totalAtResults = endlessScore.total;
    run.stageAtResults = stage;
    Schedule(now + 110, "dump");
  } else if (now % 20 == 0 && sessionGlobals.screenFrame > 150) {
    Press("RETURN");
  }
  return stage;
}

class EndlessE2eTest : public testsupport::FreshProgramTest {
 protected:
  void TearDown() override {
    ClearEndlessFlow();
    ClearEndlessScore();
    FreshProgramTest::TearDown();
  }
  void Release() {
    ClearEndlessFlow();
    ClearEndlessScore();
    ReleaseProgram();
  }
  // One whole program run of at most `frames` frames, with the hooks above; `setupKeys` are
  // pressed on the set-up screen before Start.
  void Play(uint32_t frames, int stagesPressed, const std::string& frameFolder,
            std::vector<std::string> setupKeys = {}, bool breakOn = false) {
    ResetProgramRecords();
    run = EndlessRun{};
    run.stagesPressed = stagesPressed;
    run.setupKeys = std::move(setupKeys);
    run.breakOn = breakOn;
    run.runMainMenu = screenLinks.RunMainMenu;
    screenLinks.RunMainMenu = MenuDecision;
    run.startEndless = screenLinks.StartEndlessMode;
    screenLinks.StartEndlessMode = StartEndless;
    run.runSetup = screenLinks.RunEndlessSetup;
    screenLinks.RunEndlessSetup = SetupFrame;
    run.drawPlayScreen = playLinks.DrawPlayScreen;
    playLinks.DrawPlayScreen = PlayFrame;
    run.getEndlessStage = sessionLinks.GetEndlessStage;
    sessionLinks.GetEndlessStage = ResultsStage;
    run.advanceStage = sessionLinks.AdvanceEndlessStage;
    sessionLinks.AdvanceEndlessStage = AdvanceStage;
    run.runBreak = sessionLinks.RunEndlessBreak;
    sessionLinks.RunEndlessBreak = BreakFrame;

    host::HeadlessConfig config;
    config.frameLimit = frames;
    config.dumpFolder = frameFolder;
    fs::create_directories(config.dumpFolder);
    run.host = InstallHost(config);
    // Start every few frames until the menu runs: the logos refuse it, the title takes it.
    for (uint32_t f = 90; f < 2000; f += 10) Schedule(f, "tap SPACE");
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static int16_t Group(const std::string& b, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
  }
};

TEST_F(EndlessE2eTest, TwoStagesAndAFailureKeepTheBestRecordInTheSystemData) {
  ASSERT_FALSE(fs::exists(game_ + "/system.opt"));
  // Player 1's pad: down to the rest-break row (the fifth below the first), right turns it on.
  Play(12000, 2, dir_ + "/frames1", {"D", "D", "D", "D", "D", "F"}, true);
  ASSERT_TRUE(run.setupStarted) << "the set-up screen was never reached";
  EXPECT_EQ(run.cursorAtStart, kEndlessRowBreak);
  EXPECT_EQ(run.breakOptionAtStart, 1);
  ASSERT_TRUE(run.resultsSeen) << "the run never failed";
  // The set-up screen on the 640 x 480 display: the gold title, the first row's label in blue,
  // the chosen dancer's picture at the right.
  ASSERT_EQ(run.setupPictureWidth, 640);
  auto count = [&](int x0, int y0, int w, int h, auto test) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        const uint32_t c = run.setupPicture[static_cast<size_t>(y) * 640 + x];
        n += test(c >> 16 & 255, c >> 8 & 255, c & 255) ? 1 : 0;
      }
    }
    return n;
  };
  EXPECT_GT(count(190, 18, 290, 20,
                  [](uint32_t r, uint32_t g, uint32_t b) { return r > 150 && g > 100 && b < 90; }),
            2000)
      << "title";
  EXPECT_GT(count(62, 150, 140, 18, [](uint32_t r, uint32_t, uint32_t b) { return b > r + 40; }),
            1000)
      << "first row label";
  EXPECT_GT(
      count(494, 147, 100, 160, [](uint32_t r, uint32_t g, uint32_t b) { return r + g + b > 200; }),
      4000)
      << "dancer picture";
  EXPECT_TRUE(run.closeScheduled) << "the run did not come back to the menu";
  // The rest break came before the fifth stage only, showed the dancer's background picture
  // over the whole 640 x 480 screen and went on at Start.
  EXPECT_EQ(run.breakBeforeStage, 4);
  EXPECT_TRUE(run.breakOver) << "the rest break never ended";
  ASSERT_EQ(run.breakPicture.size(), static_cast<size_t>(640 * 480));
  int lit = 0, white = 0;
  for (uint32_t c : run.breakPicture) {
    const uint32_t sum = (c >> 16 & 255) + (c >> 8 & 255) + (c & 255);
    lit += sum > 60 ? 1 : 0;
    white += sum > 735 ? 1 : 0;
  }
  EXPECT_GT(lit, 640 * 480 * 9 / 10) << "the picture covers the screen";
  EXPECT_LT(white, 640 * 480 / 10) << "and has come out of white";
  // Three stages played (shown as the 1st, 5th and 6th), the first two with every row PERFECT.
  EXPECT_EQ(run.stagesPlayed, (std::set<int>{0, 4, 5}));
  EXPECT_EQ(run.stageAtResults, 5);
  EXPECT_EQ(run.greats, 0);
  int stage0 = 0, stage1 = 0;
  for (const auto& [stage, row] : run.pressedRows) (stage == 0 ? stage0 : stage1) += 1;
  EXPECT_GT(stage0, 50);
  EXPECT_GT(stage1, 50);
  // The total is the sum of (combo / 4)^2 + 301 over the PERFECTs: the multiplier is 1 and the
  // stage factor counts only from the sixth stage.
  EXPECT_EQ(Decimal(run.totalAtResults.group), Decimal(run.oracle));
  EXPECT_GT(run.oracle, 0u);

  // The auto-save wrote the record: the stage the run ended in and its total.
  const std::string saved = Bytes(game_ + "/system.opt");
  ASSERT_EQ(saved.size(), static_cast<size_t>(kSystemDataSize));
  EXPECT_EQ(Group(saved, kBestRecordOffset), 6);
  for (int i = 0; i < kBigGroups; ++i)
    EXPECT_EQ(Group(saved, kBestRecordOffset + 2 + 2 * i), run.totalAtResults.group[i]) << i;

  // A second run: the record is read back at start-up; a run that fails at once keeps it.
  Release();
  Play(4000, 0, dir_ + "/frames2");
  ASSERT_TRUE(run.setupStarted);
  EXPECT_EQ(run.recordAtStart.bestStage, 6);
  EXPECT_EQ(run.breakFrames, 0);
  for (int i = 0; i < kBigGroups; ++i)
    EXPECT_EQ(run.recordAtStart.bestTotal[i], Group(saved, kBestRecordOffset + 2 + 2 * i)) << i;
  ASSERT_TRUE(run.resultsSeen);
  EXPECT_EQ(run.stageAtResults, 0);
  BigNumber record;
  std::memcpy(record.group, run.recordAtStart.bestTotal, sizeof record.group);
  EXPECT_LT(BigDigitCount(&run.totalAtResults), BigDigitCount(&record));
  const std::string after = Bytes(game_ + "/system.opt");
  EXPECT_EQ(after.substr(kBestRecordOffset, 34), saved.substr(kBestRecordOffset, 34));

  if (const char* keep = std::getenv("PENDARO_ENDLESS_FRAMES")) {
    fs::copy(dir_ + "/frames1", keep,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

}  // namespace
