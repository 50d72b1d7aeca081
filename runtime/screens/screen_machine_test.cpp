/*
 * Tests the screen machine from outside, by stepping the main game mode one frame at a time with
 * chosen keys held down. Doubles in screenLinks stand in for the screens; they answer from the
 * shared record d and count their calls there, so a test sets an answer, runs some frames and
 * looks at the state reached. SetUp puts the record and the doubles back and enters the main game
 * mode again, which lets table-driven tests call it once per case. Tests that load overlays are
 * skipped when the demo data cannot be opened.
 */
#include "runtime/screens/screen_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dinput8/dik_codes.h"
#include "runtime/screens/game_rand.h"
#include "runtime/screens/testdata/screens_fixture.h"
#include "tests/support/demo_data.h"

namespace {

// What the doubles answer and what they saw.
struct Doubles {
  int menuDecision = 0;
  int menuRuns = 0;
  int attractStart = 0;
  int sessionEnds = 0;
  int pcDecision = 0;
  int pcReleases = 0;
  int shutterDone = 0;
  int autoSaveDone = 0;
  int endlessSetup = 0;
  int cautionDraws = 0;
  std::vector<int> cautionBrightness;
  int overlayRuns = 0;
  // Calls are counted over all overlays together, starting from 1.
  int overlayResultAt = 1;  // the main's call that reports done
  int overlayResult = 1;
};
Doubles d;

// Stands in for every overlay main. It returns 0 until call number overlayResultAt and the result
// from then on: with 3 and a result of 1 the calls give 0, 0, 1.
int OverlayMainDouble() {
  ++d.overlayRuns;
  return d.overlayRuns >= d.overlayResultAt ? d.overlayResult : 0;
}

class ScreenMachineTest : public testsupport::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // The doubles are lambdas without captures, as plain function pointers require, so their
    // answers have to live in this global and be cleared for each test.
    d = Doubles{};
    ScreenLinks& l = screenLinks;
    l.RunMainMenu = [] {
      ++d.menuRuns;
      return d.menuDecision;
    };
    l.IsAttractStartEnabled = [] { return d.attractStart; };
    l.StepGameSession = [](void*) { return d.sessionEnds; };
    l.PcMenuInput = [] { return d.pcDecision; };
    l.ReleasePcMenuArea = [] { ++d.pcReleases; };
    l.StepShutterWipe = [] { return d.shutterDone != 0; };
    l.RunAutoSave = [] { return d.autoSaveDone; };
    l.RunEndlessSetup = [] { return d.endlessSetup; };
    l.DrawCautionScreen = [](int b) {
      ++d.cautionDraws;
      d.cautionBrightness.push_back(b);
    };
    for (auto& main : l.OverlayMains) main = OverlayMainDouble;
    // Comes last because it enters the attract, and the doubles must be in place by then.
    MainGameModeEnter();
  }

  ScreenContext* Screen() { return &mainGameModeContext.screen; }
  int State() const { return mainGameModeContext.screen.state; }
  // Frames of the main game mode with no key held.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame({});
  }
  // The keys are set before NewFrame, so the step that follows works with this frame's presses.
  void Frame(std::initializer_list<int> keys) {
    Keys(keys);
    NewFrame();
    MainGameModeStep();
  }
  // Into state `s` by a main-menu decision, from the attract.
  void EnterFromMenu(int decision) {
    d.attractStart = 1;
    Frame({DIK_SPACE});
    ASSERT_EQ(State(), 1);
    d.menuDecision = decision;
    Frames(6);
  }
};

TEST_F(ScreenMachineTest, StartLeavesTheAttractOnlyOnceItIsAllowed) {
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(sessionGlobals.scene, kSceneLogos);  // the attract's logos
  Frame({DIK_SPACE});
  Frames(1);
  EXPECT_EQ(State(), 0);
  d.attractStart = 1;
  Frames(2);
  EXPECT_EQ(State(), 0);  // held, not newly pressed
  // This is the second player's start key, so the test also shows that either player can leave the
  // attract.
  Frame({DIK_NUMPADENTER});
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(sessionGlobals.scene, kSceneMainMenu);
}

TEST_F(ScreenMachineTest, AttractAdvancesTheGameRandomSequenceByTwoEachFrame) {
  const uint32_t before = flowUtilState.randSeed;
  Frames(3);
  const uint32_t after = flowUtilState.randSeed;
  // Rewinds the seed and replays six draws, two for each of the three frames. Comparing seeds
  // checks the position in the sequence itself.
  flowUtilState.randSeed = before;
  for (int i = 0; i < 6; ++i) Rand();
  EXPECT_EQ(after, flowUtilState.randSeed);
}

TEST_F(ScreenMachineTest, MainMenuTakesNoDecisionForItsFirstFiveFrames) {
  d.attractStart = 1;
  Frame({DIK_SPACE});
  // Set before the wait, so the machine would leave at once if the menu were run too early.
  d.menuDecision = 4;
  vramUploadQueue.displayMode = 0;
  Frames(5);
  EXPECT_EQ(d.menuRuns, 0);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(RequestedDisplayMode(), 0);
  Frames(1);
  EXPECT_EQ(sessionGlobals.screenFrame, 6u);
  EXPECT_EQ(d.menuRuns, 1);
  // The 640x480 screen is asked for at the sixth frame; the other nibble is kept until the
  // upload service applies the change.
  EXPECT_EQ(RequestedDisplayMode(), 2);
  EXPECT_EQ(AppliedDisplayMode(), 0);
  EXPECT_EQ(State(), 4);
}

TEST_F(ScreenMachineTest, MenuDecisionsLeadToTheirScreens) {
  struct Case {
    int decision;
    int state;
    int playVariant;
    int workout;
  };
  // A playVariant of -1 means that the decision starts no session and the value is not checked.
  // Decisions 0 and 15 match no case and stay in the menu.
  const Case cases[] = {{1, 2, 0, 0},    {2, 2, 1, 0},    {3, 2, 0, 1},    {4, 4, -1, 0},
                        {5, 5, -1, 0},   {6, 6, -1, 0},   {7, 7, -1, 0},   {8, 8, -1, 0},
                        {9, 9, -1, 0},   {10, 16, -1, 0}, {11, 11, -1, 0}, {12, 12, -1, 0},
                        {13, 13, -1, 0}, {14, 0, -1, 0},  {0, 1, -1, 0},   {15, 1, -1, 0}};
  for (const Case& c : cases) {
    SetUp();
    // No decision writes 7, so finding 0 or 1 afterwards shows that StartSession stored it.
    GetMainState()->playVariant = 7;
    EnterFromMenu(c.decision);
    EXPECT_EQ(State(), c.state) << c.decision;
    if (c.playVariant >= 0) {
      EXPECT_EQ(GetMainState()->playVariant, c.playVariant) << c.decision;
    }
    EXPECT_EQ(playModeFlags.workout, c.workout) << c.decision;
  }
}

TEST_F(ScreenMachineTest, SessionEndLeadsToTheShutterWhenFrozenElseToTheAttract) {
  EnterFromMenu(1);
  ASSERT_EQ(State(), 2);
  d.sessionEnds = 1;
  Frames(1);
  EXPECT_EQ(State(), 0);

  SetUp();
  EnterFromMenu(1);
  GetMainState()->frozen = 1;
  d.sessionEnds = 1;
  Frames(1);
  EXPECT_EQ(State(), 14);
  // The shutter's entry has zeroed the counter and no update has run since.
  EXPECT_EQ(sessionGlobals.screenFrame, 0u);
  Frames(3);
  EXPECT_EQ(State(), 14);
  d.shutterDone = 1;
  Frames(1);
  EXPECT_EQ(State(), 15);
  Frames(2);
  EXPECT_EQ(State(), 15);
  d.autoSaveDone = 1;
  Frames(1);
  EXPECT_EQ(State(), 1);
}

TEST_F(ScreenMachineTest, ASecondPlayerJoinsByHoldingStartOnlyInTheFirstPlayVariant) {
  struct Case {
    int playVariant;
    uint8_t partnerJoin;
    bool holdsStart;
    uint8_t joined;
  };
  // The first case meets every condition for joining; each of the others breaks one: the variant,
  // the partner's state or the held key.
  const Case cases[] = {{0, 2, true, 1}, {1, 2, true, 0}, {0, 1, true, 0}, {0, 2, false, 0}};
  for (const Case& c : cases) {
    SetUp();
    EnterFromMenu(c.playVariant == 0 ? 1 : 2);
    ASSERT_EQ(State(), 2);
    playerRecords[0].joinState = c.partnerJoin;
    playerRecords[0].framesSinceJoin = 0;
    Frame(c.holdsStart ? std::initializer_list<int>{DIK_NUMPADENTER}
                       : std::initializer_list<int>{});
    EXPECT_EQ(playerRecords[1].joinState, c.joined) << c.playVariant << " " << int(c.partnerJoin);
    // The partner's joinState is nonzero in every case, so its count goes up by one whether or not
    // the second player joins.
    EXPECT_EQ(playerRecords[0].framesSinceJoin, 1u);
  }
}

TEST_F(ScreenMachineTest, PcMenuDecisions) {
  EnterFromMenu(10);
  ASSERT_EQ(State(), 16);
  d.pcDecision = 2;
  Frames(1);
  EXPECT_EQ(State(), 10);
  // The nonstop-order editor keeps the PC menu's pictures.
  EXPECT_EQ(d.pcReleases, 0);

  SetUp();
  EnterFromMenu(10);
  d.pcDecision = 3;
  Frames(1);
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(enteredFromPcMenu, 1);
  EXPECT_EQ(d.pcReleases, 1);

  SetUp();
  EnterFromMenu(10);
  d.pcDecision = 1;
  Frames(1);
  EXPECT_EQ(State(), 1);
  // The menu is already open here, so the helper's Space frame is the first of the five waiting
  // frames. The session is entered one frame earlier than usual and simply keeps running for the
  // last one.
  EnterFromMenu(1);
  EXPECT_EQ(enteredFromPcMenu, 0);
}

TEST_F(ScreenMachineTest, OverlayScreensRequestTheirOverlayOnceAndLeaveOnItsResult) {
  struct Case {
    int state;
    int mode;
    int scene;
    int next;
  };
  const Case cases[] = {{4, 5, 46, 15},  {5, 6, 47, 1},   {6, 8, 56, 15},  {8, 3, 48, 1},
                        {9, 10, 57, 15}, {11, 2, 51, 15}, {12, 1, 52, 15}, {13, 4, 53, 15}};
  for (const Case& c : cases) {
    SetUp();
    if (!OpenDemoData()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
    // Two calls that return 0 come first, which shows that the screen stays until a result
    // arrives.
    d.overlayResultAt = 3;
    EnterFromMenu(c.state);
    ASSERT_EQ(State(), c.state);
    EXPECT_EQ(sessionGlobals.scene, c.scene);
    EXPECT_EQ(GetControlState()->currentOverlay, c.mode);
    int frames = 0;
    // The overlay has to load before its main runs, so the number of frames is left open and the
    // limit of 200 stops a hang.
    while (State() == c.state && frames < 200) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(State(), c.next) << c.state;
    // Exactly three calls: the main is not run again after it has reported its result.
    EXPECT_EQ(d.overlayRuns, 3) << c.state;
    EXPECT_FALSE(OverlayFailed());
  }
}

TEST_F(ScreenMachineTest, NonstopEditorLeavesOnItsOwnResults) {
  if (!OpenDemoData()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  // Result 3: back to the main menu.
  d.overlayResult = 3;
  EnterFromMenu(10);
  // The editor is reached through the PC menu, whose decision 2 opens it.
  d.pcDecision = 2;
  Frames(1);
  ASSERT_EQ(State(), 10);
  for (int i = 0; i < 200 && State() == 10; ++i) Frames(1);
  EXPECT_EQ(State(), 1);

  // Result 4 leads to the PC menu, whichever of the frame's two runs reports it.
  SetUp();
  ASSERT_TRUE(OpenDemoData());
  d.overlayResult = 4;
  EnterFromMenu(10);
  d.pcDecision = 2;
  Frames(1);
  for (int i = 0; i < 200 && State() == 10; ++i) Frames(1);
  EXPECT_EQ(State(), 16);
  const int runsToLeave = d.overlayRuns;
  // Two neighbouring call counts fall on different runs of a frame that runs the editor twice, so
  // both the first and the second run get to report the result.
  for (int resultAt : {4, 5}) {
    SetUp();
    ASSERT_TRUE(OpenDemoData());
    d.overlayResult = 4;
    d.overlayResultAt = resultAt;
    EnterFromMenu(10);
    d.pcDecision = 2;
    Frames(1);
    for (int i = 0; i < 200 && State() == 10; ++i) Frames(1);
    EXPECT_EQ(State(), 16) << resultAt;
    EXPECT_EQ(d.overlayRuns, resultAt) << "the editor never started again";
  }
  EXPECT_EQ(runsToLeave, 1);
}

TEST_F(ScreenMachineTest, AnOverlayThatIsNotBuiltReturnsToItsCaller) {
  if (!OpenDemoData()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  // The options screen leaves on any positive result, so this shows that the executive reports one
  // for a null main.
  screenLinks.OverlayMains[static_cast<int>(OverlayMode::Options)] = nullptr;
  EnterFromMenu(12);
  for (int i = 0; i < 200 && State() == 12; ++i) Frames(1);
  EXPECT_EQ(State(), 15);
  EXPECT_TRUE(OverlayFailed());

  SetUp();
  ASSERT_TRUE(OpenDemoData());
  screenLinks.OverlayMains[static_cast<int>(OverlayMode::Nonstop)] = nullptr;
  EnterFromMenu(10);
  d.pcDecision = 2;
  Frames(1);
  for (int i = 0; i < 200 && State() == 10; ++i) Frames(1);
  // The editor goes to the main menu on result 3 alone, so for a null editor main the executive
  // has to report 3 and not just any positive number.
  EXPECT_EQ(State(), 1);
}

TEST_F(ScreenMachineTest, CautionScreenFadesAndStartJumpsToTheFadeOut) {
  EnterFromMenu(7);
  ASSERT_EQ(State(), 7);
  EXPECT_EQ(sessionGlobals.scene, kSceneEndless);
  EXPECT_EQ(loadJobState.jobId, 11);
  Frames(10);
  // Frames 1..10 of the screen: brightness 10 per frame.
  ASSERT_EQ(d.cautionBrightness.size(), 10u);
  EXPECT_EQ(d.cautionBrightness[0], 10);
  EXPECT_EQ(d.cautionBrightness[9], 100);
  while (sessionGlobals.screenFrame < 99) Frames(1);
  // The loop stops at count 99 and this frame is count 100, well before the fade-out, so the press
  // moves the counter to 162.
  Frame({DIK_SPACE});
  EXPECT_EQ(sessionGlobals.screenFrame, 162u);
  d.cautionBrightness.clear();
  Frames(18);
  // 163 .. 180: (178 - c) x 8, never below 0.
  EXPECT_EQ(d.cautionBrightness.front(), 120);
  // Index 14 is count 163 + 14 = 177, which gives (178 - 177) x 8 = 8. The last entry is count
  // 180, where -16 is raised to 0.
  EXPECT_EQ(d.cautionBrightness[14], 8);
  EXPECT_EQ(d.cautionBrightness.back(), 0);
  EXPECT_EQ(playModeFlags.endlessSub, EndlessEntryStep::Caution);
  Frames(1);  // c = 181: the load runs to its end
  EXPECT_EQ(playModeFlags.endlessSub, EndlessEntryStep::Start);
  // The frame at count 181 has already run the job to its end, so one more step reports 1.
  EXPECT_EQ(RunLoadJobStep(), 1);
  Frames(1);
  EXPECT_EQ(playModeFlags.endlessSub, EndlessEntryStep::Setup);
  d.endlessSetup = 4;
  Frames(1);
  EXPECT_EQ(State(), 2);
}

TEST_F(ScreenMachineTest, EndlessSetupLeftWithTheFrozenFlagClosesTheShutter) {
  EnterFromMenu(7);
  while (playModeFlags.endlessSub < EndlessEntryStep::Setup) Frames(1);
  // Set by hand so that the check at the end can see it cleared. The setup double returns 0, which
  // lets the step go on to the frozen flag.
  playModeFlags.endless = 1;
  GetMainState()->frozen = 1;
  Frames(1);
  EXPECT_EQ(playModeFlags.endlessSub, EndlessEntryStep::Leave);
  Frames(2);
  EXPECT_EQ(State(), 7);
  d.shutterDone = 1;
  Frames(1);
  EXPECT_EQ(State(), 15);
  EXPECT_EQ(playModeFlags.endless, 0);
}

TEST_F(ScreenMachineTest, InitResetsTheSessionValuesAndBothPlayers) {
  // Every value differs from the one ScreenMachineInit stores, so a field it left alone would
  // show.
  for (PlayerRecord& p : playerRecords) {
    p.joinState = 3;
    p.settings.chartChoice = 4;
    p.settings.modifiers = 0xFFu;
    p.settings.difficulty = 5;
  }
  sessionGlobals.stageIndex = 3;
  songSessionStatus[10] = 9;
  ScreenMachineInit(Screen());
  for (const PlayerRecord& p : playerRecords) {
    EXPECT_EQ(p.joinState, 0);
    EXPECT_EQ(p.dancer, 17);
    EXPECT_EQ(p.settings.chartChoice, -1);
    EXPECT_EQ(p.settings.difficulty, 1);
    EXPECT_EQ(p.settings.modifiers, 0xF0u);  // the low four bits only
  }
  EXPECT_EQ(sessionGlobals.stageIndex, -1);
  EXPECT_EQ(songSessionStatus[10], 0);
  EXPECT_EQ(sessionGlobals.frameInterval, 2);
  ScreenMachineExit(Screen());
  EXPECT_EQ(sessionGlobals.frameInterval, 1);
}

TEST_F(ScreenMachineTest, FlowCountersReadOneInTheAttractsFirstUpdate) {
  uint32_t seenFlow = 0;
  uint32_t seenScreen = 0;
  // A lambda without captures cannot use ordinary locals but can use static ones, so these
  // pointers lead it to the two results above.
  static uint32_t* flow;
  static uint32_t* screen;
  flow = &seenFlow;
  screen = &seenScreen;
  screenLinks.RunAttract = [](void*) {
    // Keeps the first reading: later attract frames find a nonzero value and leave it.
    if (*flow == 0) {
      *flow = sessionGlobals.flowFrame;
      *screen = sessionGlobals.screenFrame;
    }
  };
  // Starting from 0, a reading of 1 shows that both counters advance before the first update and
  // not after it.
  sessionGlobals.flowFrame = 0;
  sessionGlobals.screenFrame = 0;
  MainGameModeEnter();
  Frames(1);
  EXPECT_EQ(seenFlow, 1u);
  EXPECT_EQ(seenScreen, 1u);
  // Screen changes never move the main game mode's own state.
  d.attractStart = 1;
  Frame({DIK_SPACE});
  d.menuDecision = 12;
  Frames(8);
  EXPECT_EQ(mainGameModeContext.state, 0);
}

}  // namespace
