#include "runtime/screens/overlay_executive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/screens/overlay_tasks.h"
#include "runtime/screens/testdata/screens_fixture.h"
#include "tests/support/demo_data.h"

namespace {

struct Doubles {
  int runs = 0;
  int doneAt = 2;
  int result = 1;
};
// Shared at file scope because MainDouble is a plain function and has no access to the fixture.
Doubles d;

int MainDouble() {
  ++d.runs;
  return d.runs >= d.doneAt ? d.result : 0;
}

class OverlayExecutiveTest : public testsupport::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    d = Doubles{};
    // Fills each slot of the links table. Mode 0 still runs AloadOverlayMain, as the executive
    // does not look that mode up here.
    for (auto& main : screenLinks.OverlayMains) main = MainDouble;
  }
  uint8_t State() { return GetControlState()->overlayBytes[kOverlayStateByte]; }
  // Frames until the executive reports a result; the result, or 0 after `limit` frames.
  int RunToResult(int* frames = nullptr, int limit = 300) {
    // Frames are counted from 1, and the limit ends the loop should an overlay never finish.
    for (int f = 1; f <= limit; ++f) {
      const int r = RunSubMode();
      if (r != 0) {
        if (frames != nullptr) *frames = f;
        return r;
      }
    }
    return 0;
  }
};

TEST_F(OverlayExecutiveTest, LoadingTextShowsAfter240FramesOrAtOnce) {
  ResetLoadingScreen(0);
  for (int call = 1; call <= 241; ++call) {
    // The 9 is a marker: drawing sets the depth to 0, so a 9 left standing shows that nothing was
    // drawn on this tick.
    GetControlState()->textDepth = 9;
    TickLoadingScreen();
    EXPECT_EQ(GetControlState()->textDepth, call == 241 ? 0 : 9) << call;
  }
  GetMainState()->pulseBrightness = 99;
  ResetLoadingScreen(1);
  GetControlState()->textDepth = 9;
  TickLoadingScreen();
  EXPECT_EQ(GetControlState()->textDepth, 0);
  EXPECT_EQ(GetMainState()->textBrightness, 99);
}

TEST_F(OverlayExecutiveTest, LoadingTextSitsAtTheLowerLeftOfTheScreen) {
  for (int width : {640, 512, 320}) {
    NewFrame();
    GetMainState()->screenWidth = static_cast<int16_t>(width);
    GetMainState()->pulseBrightness = 100;
    ResetLoadingScreen(1);
    TickLoadingScreen();
    // The sprites of the text at entry 0, in from the left edge, grey from the pulse.
    int leftmost = 10000, sprites = 0;
    GsOT_TAG* ot = GetMainState()->orderingTable;
    // Follows the chain of primitives from entry 0 until it ends.
    for (void* p = getaddr(&ot[0]); p != nullptr; p = getaddr(p)) {
      // Masking the two low bits of the code accepts a sprite whatever its blending and shading
      // flags are.
      if ((getcode(p) & 0xFC) != 0x64) continue;
      const SPRT* s = static_cast<const SPRT*>(p);
      EXPECT_EQ(s->y0, 190);
      EXPECT_EQ(s->r0, 100);
      leftmost = std::min<int>(leftmost, s->x0);
      ++sprites;
    }
    EXPECT_EQ(sprites, 10) << width;  // "NOW LOADING" without its blank
    // The expected left edges are -296, -232 and -136 for the widths 640, 512 and 320.
    EXPECT_EQ(leftmost, 24 - width / 2) << width;
  }
}

TEST_F(OverlayExecutiveTest, TheNonstopEditorsResultReachesTheCallerAndOthersGiveOne) {
  if (!OpenDemoData()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  // Starts at 1 because auto-load runs its own main, so the run count and result below would not
  // hold for it.
  for (int mode = 1; mode < kOverlayModeCount; ++mode) {
    SetUp();
    ASSERT_TRUE(OpenDemoData());
    // Set after SetUp, which puts d back to its defaults. The 5 differs from the plain 1, so it
    // shows which modes pass their result on.
    d.result = 5;
    RequestOverlayMode(mode);
    EXPECT_EQ(sessionGlobals.frameInterval, 1);
    EXPECT_EQ(RunToResult(), mode == 7 ? 5 : 1) << mode;
    // The first run returned 0 and the second a positive result, after which the main must not be
    // called again.
    EXPECT_EQ(d.runs, 2) << mode;
    EXPECT_EQ(State(), 0) << mode;
    // The request set 1 and the restore state sets 2, so this shows that the restore was run.
    EXPECT_EQ(sessionGlobals.frameInterval, 2) << mode;
    EXPECT_FALSE(OverlayFailed());
  }
}

TEST_F(OverlayExecutiveTest, AMissingMainOrAnUnreadableImageLeavesTheOverlayAsFailed) {
  CaptureLog();
  // data.bin is not open here: every read of the data image fails.
  RequestModeOptions();
  int frames = 0;
  // A failed options overlay still returns 1; the failure shows in OverlayFailed and the log.
  EXPECT_EQ(RunToResult(&frames), 1);
  EXPECT_TRUE(OverlayFailed());
  EXPECT_EQ(d.runs, 0);
  // Eight tries, one per frame, plus the other states have to fit in here, so the read cannot be
  // retried without end.
  EXPECT_LT(frames, 60);
  std::string log = TakeLog();
  EXPECT_NE(log.find("Overlay a1_opt.bin could not be read."), std::string::npos) << log;
  // The nonstop-order editor then leaves to the menu.
  RequestModeNonstop();
  EXPECT_EQ(RunToResult(), 3);

  if (!OpenDemoData()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  CaptureLog();
  // The image has to load for this case, since the null main is found only when the main state is
  // reached.
  screenLinks.OverlayMains[static_cast<int>(OverlayMode::Records)] = nullptr;
  RequestModeRecords();
  EXPECT_EQ(RunToResult(), 1);
  EXPECT_TRUE(OverlayFailed());
  log = TakeLog();
  EXPECT_NE(log.find("Overlay a2_rec.bin is not in this build."), std::string::npos) << log;
  // The next request starts clean.
  RequestModeOptions();
  EXPECT_EQ(RunToResult(), 1);
  EXPECT_FALSE(OverlayFailed());
}

TEST_F(OverlayExecutiveTest, ANoBankNoHookOverlayPassesBothStatesInOneFrame) {
  if (!OpenDemoData()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  RequestModeOptions();
  int frames = 0;
  // Stops as soon as the bank state is entered, before any of its work is done.
  while (State() != 3 && frames < 50) {
    RunSubMode();
    ++frames;
  }
  ASSERT_EQ(State(), 3);
  RunSubMode();
  // One call goes through bank and hook and does the first step of the image state, hence 5 rather
  // than 4.
  EXPECT_EQ(State(), 5);
  // With a bank to load, the bank state takes frames of its own.
  RequestModeEdit();
  while (State() != 3 && frames < 100) {
    RunSubMode();
    ++frames;
  }
  // The edit row has bank kind 3, so this call only starts the load and the state stays at 3.
  RunSubMode();
  EXPECT_EQ(State(), 3);
}

TEST_F(OverlayExecutiveTest, AnOverlayNumberPastTheTableIndexesNothing) {
  GetControlState()->currentOverlay = 12;
  // State 3 would use the table row if the number check did not come first; it must also still be
  // 3 afterwards.
  GetControlState()->overlayBytes[kOverlayStateByte] = 3;
  GetControlState()->runFlag = 0;
  EXPECT_EQ(RunSubMode(), 0);
  EXPECT_EQ(GetControlState()->runFlag, 1);
  EXPECT_EQ(State(), 3);
  // An executive state past the last one only sets the run flag.
  GetControlState()->currentOverlay = 1;
  // One past the last state, 11. The overlay number is valid here, so the state check alone is at
  // work.
  GetControlState()->overlayBytes[kOverlayStateByte] = 12;
  GetControlState()->runFlag = 0;
  EXPECT_EQ(RunSubMode(), 0);
  EXPECT_EQ(GetControlState()->runFlag, 1);
  EXPECT_EQ(State(), 12);
}

TEST_F(OverlayExecutiveTest, RequestsClearTheOverlaysOwnSubState) {
  struct Case {
    void (*request)();
    int mode;
    int subState;  // -1: none
  };
  const Case cases[] = {{RequestModeAload, 0, kAloadSubState},
                        {RequestModeOptions, 1, kOptionsSubState},
                        {RequestModeRecords, 2, kRecordsSubState},
                        {RequestModeEdit, 3, kEditSubState},
                        {RequestModeInfo, 4, kInfoSubState},
                        {RequestModeLesson, 5, -1},
                        {RequestModeTraining, 6, -1},
                        {RequestModeNonstop, 7, kNonstopSubState},
                        {RequestModeChallenge, 8, -1},
                        {RequestModeEnding, 9, -1},
                        {RequestModeLink, 10, kLinkSubState},
                        {RequestModePda, 11, kPdaSubState}};
  for (const Case& c : cases) {
    ControlState* cs = GetControlState();
    // Filling the bytes with 7 makes a wrongly cleared neighbour visible as well as a missing
    // clear.
    for (int b = 1; b < 16; ++b) cs->overlayBytes[b] = 7;
    cs->overlayBytes[kOverlayStateByte] = 9;
    c.request();
    EXPECT_EQ(cs->currentOverlay, c.mode);
    EXPECT_EQ(cs->overlayBytes[kOverlayStateByte], 0);
    for (int b = 1; b < 16; ++b) {
      EXPECT_EQ(cs->overlayBytes[b], b == c.subState ? 0 : 7) << c.mode << " byte " << b;
    }
  }
}

TEST_F(OverlayExecutiveTest, MarkersOfTheExtraLoadBits) {
  // Any value other than 255 would do as a start, as long as untouched markers can be told apart.
  for (PlayerRecord& p : playerRecords) p.markers[0] = p.markers[1] = p.markers[2] = 16;
  RequestModeOptions();
  SetOverlayMarkers();
  for (const PlayerRecord& p : playerRecords) {
    EXPECT_EQ(p.markers[0], 16);
    EXPECT_EQ(p.markers[1], 16);
    EXPECT_EQ(p.markers[2], 255);
  }
  // The third marker is already 255 from the options pass, so only the first two tell anything
  // new.
  RequestModeLink();
  SetOverlayMarkers();
  for (const PlayerRecord& p : playerRecords) {
    EXPECT_EQ(p.markers[0], 255);
    EXPECT_EQ(p.markers[1], 255);
  }
}

TEST_F(OverlayExecutiveTest, TheAutoLoadOverlayPlacesItsPicturesAndEndsAfterItsFirstFrame) {
  if (!OpenDemoData()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  RequestModeAload();
  EXPECT_EQ(RunToResult(), 1);
  EXPECT_EQ(GetAutoLoadState(), 1);
  EXPECT_EQ(aloadScreen.requestedTask, 2);
  // Its main ran once: a second run would find the sub-state set.
  SetAutoLoadState(5, 0);
  EXPECT_EQ(GetAutoLoadState(), 5);
  EXPECT_EQ(aloadScreen.requestedTask, 2);
}

}  // namespace
