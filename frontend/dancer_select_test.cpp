/*
 * Checks the grid walk by calling it directly, and the whole screen by running it frame by frame
 * with simulated keys. Available decides which slots hold a dancer by pointing them at one shared
 * empty header, and Open runs the screen up to browsing with that set in place. The dancer state
 * is global, so it is reset around each test.
 */
#include "frontend/dancer_select.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/testdata/frontend_fixture.h"
#include "gameplay/stage/dancers.h"

namespace {

class DancerSelectTest : public testsupport::FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    ResetDancerState();
  }
  void TearDown() override {
    // The slots may still point at header_, a member of this fixture, so they are reset before it
    // is destroyed.
    ResetDancerState();
    FrontendTest::TearDown();
  }
  // Only these slots hold an available dancer.
  void Available(std::initializer_list<int> slots) {
    for (int s = 0; s < kDancerSlots; ++s) {
      dancerState.header[s] = nullptr;
      dancerState.available[s] = 0;
    }
    for (int s : slots) {
      dancerState.header[s] = &header_;
      dancerState.available[s] = 1;
    }
  }
  void BothPlay() {
    playerRecords[1].joinState = 2;
    playerRecords[1].framesSinceJoin = 100;
    playerRecords[1].settings.style = kStyleVersus;
    playerRecords[0].settings.style = kStyleVersus;
  }
  int Run(std::initializer_list<int> keys = {}) {
    return Frame(keys, [] { return RunDancerSelect(); });
  }
  // Past the opening curtain, with the availability set again after the entry worked it out.
  void Open(std::initializer_list<int> slots) {
    EnterDancerSelect();
    Available(slots);
    // Start takes one frame and the curtain 15, so 16 of the 20 are used. The loop stops as soon
    // as browsing begins, before any browsing frame has run.
    for (int i = 0; i < 20 && dancerSelect.phase != DancerPhase::Browse; ++i) Run();
    ASSERT_EQ(dancerSelect.phase, DancerPhase::Browse);
  }

  CharacterDllHeader header_ = {};
};

TEST_F(DancerSelectTest, SlotStepsWrapRowsAndSlots) {
  const struct {
    int slot;
    uint32_t direction;
    int next;
  } kSteps[] = {{0, kDancerUp, 42},   {42, kDancerDown, 0},  {7, kDancerUp, 1},
                {7, kDancerDown, 13}, {47, kDancerRight, 0}, {0, kDancerLeft, 47},
                {5, kDancerRight, 6}, {6, kDancerLeft, 5},   {9, 0x0001, 9}};
  for (const auto& c : kSteps) EXPECT_EQ(StepDancerSlot(c.slot, c.direction), c.next) << c.slot;
}

TEST_F(DancerSelectTest, TheWalkSkipsTakenAndMissingDancers) {
  BothPlay();
  Available({0, 6, 20});
  dancerSelect.choice[0] = 0;
  dancerSelect.choice[1] = 6;
  // Passes the empty slots 1..5, the taken 6 and the empty 7..19.
  EXPECT_EQ(NextDancerSlot(0, kDancerRight), 20);
  EXPECT_EQ(NextDancerSlot(0, kDancerDown), 0);   // 6 is the other player's; no other in the column
  // Goes down from 6 to 0, wraps to 47 and on down to 20.
  EXPECT_EQ(NextDancerSlot(1, kDancerLeft), 20);  // 0 is the other player's
  Available({0});
  EXPECT_EQ(NextDancerSlot(0, kDancerRight), 0);  // nowhere to go

  // A player who does not play blocks nothing.
  Available({0, 6});
  playerRecords[1].settings.style = kStyleNone;
  EXPECT_EQ(NextDancerSlot(0, kDancerDown), 6);
}

TEST_F(DancerSelectTest, WithCharacterDisplayOffTheScreenEndsAtOnce) {
  SetOptionByte(kOptCharacterDisplay, 0);
  // A mark that must survive: with the display off, neither Enter nor Run may set dancers.
  dancerState.current[0] = 9;
  WheelVariantFlag() = 0;
  EnterDancerSelect();
  EXPECT_EQ(Run(), 4);
  EXPECT_EQ(WheelVariantFlag(), 1);
  EXPECT_EQ(dancerState.current[0], 9);
}

TEST_F(DancerSelectTest, AHeldDirectionRepeatsAfterFifteenFramesThenEveryFive) {
  // An unbroken run of slots, so that each repeat finds a free dancer one step on and shows up as
  // a change of choice.
  Open({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
  std::vector<int> moves;
  int last = dancerSelect.choice[0];
  // Frames 0..30, just enough to take in the fourth repeat on the last one.
  for (int f = 0; f < 31; ++f) {
    Run({DIK_RIGHT});
    if (dancerSelect.choice[0] != last) moves.push_back(f);
    last = dancerSelect.choice[0];
  }
  EXPECT_EQ(moves, (std::vector<int>{0, 15, 20, 25, 30}));
}

TEST_F(DancerSelectTest, EitherStartEndsTheScreenForBothWithTheirDancers) {
  BothPlay();
  Open({0, 3, 6, 9});
  Run({DIK_RIGHT});  // player 1: 0 -> 3
  Run({DIK_L});      // player 2 (L is its right): 6 -> 9
  Run();
  EXPECT_EQ(dancerSelect.choice[0], 3);
  EXPECT_EQ(dancerSelect.choice[1], 9);
  EXPECT_EQ(Run({DIK_NUMPADENTER}), 2);
  int frames = 0, result = 1;
  // The frame that returned 2 has already passed, so this counts only what follows the decision.
  while (result == 1 && frames < 30) {
    result = Run();
    ++frames;
  }
  EXPECT_EQ(result, 4);
  // 15 frames of closing curtain return 1, then the Done frame returns 4.
  EXPECT_EQ(frames, 16);
  // The stage gets the new dancers only in that last frame; until then it keeps those set on
  // entry.
  EXPECT_EQ(dancerState.current[0], 3);
  EXPECT_EQ(dancerState.current[1], 9);
}

}  // namespace
