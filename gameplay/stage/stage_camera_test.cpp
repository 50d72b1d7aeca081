#include "gameplay/stage/stage_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "gameplay/play/player_records.h"
#include "pc_psx/geometry.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/game_rand.h"

namespace {

class StageCameraTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetPlayerRecords();
    ResetPlayModeFlags();
    ResetFlowUtilState();
    ResetCameraPatterns();
    StageView = {};
    stageCamera = {};
    for (PlayerRecord& p : playerRecords) {
      p.settings.style = kStyleSingle;
      p.takesPart = 1;
      p.life = 500;
      for (StageElement& e : p.danceStage.elements) {
        e.world = {};
        for (int i = 0; i < 3; ++i) e.world.m[i][i] = 4096;
      }
    }
  }
  void TearDown() override { ResetCameraPatterns(); }
  // The game's generator's next value, without taking it.
  static int PeekRand() {
    const uint32_t seed = flowUtilState.randSeed;
    const int r = Rand();
    flowUtilState.randSeed = seed;
    return r;
  }
};

TEST_F(StageCameraTest, TheClassFollowsStylesPlayersAndLives) {
  struct Case {
    const char* what;
    int mainPlayer;
    uint8_t style1, style2;
    uint8_t part1, part2;
    int16_t life1, life2;
    int cls;
  };
  const Case cases[] = {
      {"double: the main player alone", 1, kStyleDouble, kStyleDouble, 1, 1, 500, 500, 1},
      {"six panels", 0, kStyleSixPanels, kStyleNone, 1, 0, 500, 500, 0},
      {"player 1 not playing", 0, kStyleSingle, kStyleSingle, 0, 1, 900, 100, 1},
      {"player 2 not playing", 0, kStyleSingle, kStyleSingle, 1, 0, 100, 900, 0},
      {"player 1 far ahead", 0, kStyleSingle, kStyleSingle, 1, 1, 1000, 500, 0},
      {"player 2 far ahead", 0, kStyleSingle, kStyleSingle, 1, 1, 500, 1000, 1},
      {"player 1 a little ahead", 0, kStyleSingle, kStyleSingle, 1, 1, 600, 450, 2},
      {"player 2 a little ahead", 0, kStyleSingle, kStyleSingle, 1, 1, 450, 600, 3},
      {"versus: 400 ahead is close", 0, kStyleVersus, kStyleVersus, 1, 1, 900, 500, 2},
      {"versus: 700 ahead is not", 0, kStyleVersus, kStyleVersus, 1, 1, 1000, 300, 0},
  };
  for (const Case& c : cases) {
    playModeFlags.mainPlayer = static_cast<uint8_t>(c.mainPlayer);
    playerRecords[0].settings.style = c.style1;
    playerRecords[1].settings.style = c.style2;
    playerRecords[0].takesPart = c.part1;
    playerRecords[1].takesPart = c.part2;
    playerRecords[0].life = c.life1;
    playerRecords[1].life = c.life2;
    EXPECT_EQ(ChooseCameraClass(), c.cls) << c.what;
  }
}

TEST_F(StageCameraTest, CloseLivesDrawTheLeaderAtRandomAndFilmBoth) {
  playerRecords[0].life = 800;
  playerRecords[1].life = 750;
  std::set<int> seen;
  for (int i = 0; i < 64; ++i) seen.insert(ChooseCameraClass());
  EXPECT_EQ(seen, (std::set<int>{2, 3}));
}

TEST_F(StageCameraTest, TheLeadInKeepsItsShotAndDrawsNoPattern) {
  playerRecords[1].takesPart = 0;
  InitStageCamera();
  EXPECT_EQ(stageCamera.newMove, 1);
  const uint32_t seed = flowUtilState.randSeed;
  for (int pos : {-4096, -100, 0, 8191}) {
    playerRecords[0].displayPosition = pos;
    UpdateStageCamera();
    EXPECT_EQ(stageCamera.move, 17) << pos;
    EXPECT_EQ(stageCamera.block, 0);
  }
  EXPECT_EQ(flowUtilState.randSeed, seed);  // nothing drawn
  EXPECT_EQ(playerRecords[0].dancerVisible, 1);
  EXPECT_EQ(playerRecords[1].dancerVisible, 0);

  // Both dancers filmed: the pair lead-in shot of table A.
  playerRecords[1].takesPart = 1;
  playerRecords[1].life = 550;  // close: the leader at random, a shot of both
  InitStageCamera();
  playerRecords[0].displayPosition = -50;
  UpdateStageCamera();
  EXPECT_EQ(stageCamera.move, 14);
  EXPECT_EQ(stageCamera.cls, 2);
  EXPECT_EQ(playerRecords[0].dancerVisible + playerRecords[1].dancerVisible, 2);
}

TEST_F(StageCameraTest, EachEightBeatBlockDrawsOnePattern) {
  playerRecords[1].takesPart = 0;  // no random leader: only the patterns take numbers
  InitStageCamera();
  playerRecords[0].displayPosition = -10;
  UpdateStageCamera();
  int draws = 0;
  uint32_t seed = flowUtilState.randSeed;
  for (int pos = 0; pos < 5 * 8192; pos += 512) {
    playerRecords[0].displayPosition = pos;
    UpdateStageCamera();
    if (flowUtilState.randSeed != seed) ++draws, seed = flowUtilState.randSeed;
    EXPECT_EQ(stageCamera.block, pos >> 13);
  }
  EXPECT_EQ(draws, 4);  // at 8192, 16384, 24576 and 32768
}

TEST_F(StageCameraTest, PatternsSkipEmptyEntriesAndMoveToTheFront) {
  const int i = PeekRand() % kSinglePatternCount;
  singleCameraPatterns.fill(0);
  const int found = (i + 3) % kSinglePatternCount;
  singleCameraPatterns[found] = 0x25;
  singleCameraPatterns[0] = 0x07;
  EXPECT_EQ(PickCameraPattern(0), 5);
  EXPECT_EQ(stageCamera.moving, 1);
  EXPECT_EQ(singleCameraPatterns[0], 0x25);
  EXPECT_EQ(singleCameraPatterns[found], found == 0 ? 0x25 : 0x07);

  // Nothing within ten entries: the empty entry, move 0.
  singleCameraPatterns.fill(0);
  singleCameraPatterns[(PeekRand() % kSinglePatternCount + 20) % kSinglePatternCount] = 0x03;
  EXPECT_EQ(PickCameraPattern(1), 0);
  EXPECT_EQ(stageCamera.moving, 0);
}

TEST_F(StageCameraTest, PairShotsOfDancersFarApartTakeTheWiderMove) {
  for (int move : {0, 3, 10}) {
    for (int far : {0, 1}) {
      // Move 0 only comes with a moving eye: a plain 0 is an empty entry.
      pairCameraPatterns.fill(static_cast<uint8_t>(move == 0 ? 0x20 : move));
      // Centres 3000 apart are past the 2000 limit, 1800 apart within it.
      playerRecords[0].danceStage.elements[2].world.t[0] = far != 0 ? 1500 : 900;
      playerRecords[1].danceStage.elements[2].world.t[0] = far != 0 ? -1500 : -900;
      EXPECT_EQ(PickCameraPattern(2), move + far) << move << " far " << far;
    }
  }
}

TEST_F(StageCameraTest, StepLengths) {
  struct Case {
    const char* what;
    int32_t delta[3];
    int speed;
    bool arrived, linear;
    int32_t step;
    bool arrivesNow;
  };
  const Case cases[] = {
      {"speed 4 closes a sixteenth", {1600, 0, 0}, 4, false, false, 100, false},
      {"within the speed: arrived", {3, 0, 0}, 4, false, false, 0, true},
      {"linear glides at its speed", {10000, 0, 0}, 255, false, true, 255, false},
      {"linear, once arrived, closes a sixteenth", {0, 1600, 0}, 255, true, true, 100, false},
      {"arrived and still: within 4", {2, 2, 1}, 16, true, false, 0, true},
      {"speed 16 shifts by 16", {0, 0, 70000}, 16, false, false, 1, false},
  };
  for (const Case& c : cases) {
    stageCamera.flags = c.arrived ? kCameraEyeArrived : 0;
    EXPECT_EQ(CameraStepLength(c.delta, c.speed, kCameraEyeArrived, c.linear), c.step) << c.what;
    EXPECT_EQ((stageCamera.flags & kCameraEyeArrived) != 0, c.arrived || c.arrivesNow) << c.what;
  }
}

TEST_F(StageCameraTest, AMovingEyeTravelsInAStraightLineOverItsBlock) {
  stageCamera.moving = 1;
  StartCameraMove(0, 1);  // single move 1: a moving eye from its start to its end
  const int32_t* s = stageCamera.eyeStart;
  const int32_t* e = stageCamera.eyeEnd;
  EXPECT_EQ(StageView.vpx, s[0]);
  EXPECT_EQ(StageView.vpz, s[2]);
  EXPECT_NE(s[1], e[1]);
  for (int progress : {0, 1024, 2048, 4095}) {
    ContinueCameraMove(0, 1, progress);
    for (int i = 0; i < 3; ++i) {
      const int32_t expected =
          s[i] + static_cast<int32_t>((static_cast<int64_t>(e[i] - s[i]) * progress) >> 12);
      const int32_t got = i == 0 ? StageView.vpx : (i == 1 ? StageView.vpy : StageView.vpz);
      EXPECT_EQ(got, expected) << "progress " << progress << " axis " << i;
    }
  }
}

TEST_F(StageCameraTest, MovesStartAtTheirPointAndDistance) {
  // Single move 17: look-at at offset (0, -900, 0); eye 5200 along the turned view.
  StartCameraMove(0, 17);
  EXPECT_EQ(StageView.vrx, 0);
  EXPECT_EQ(StageView.vry, -900);
  EXPECT_EQ(StageView.vrz, 0);
  SVECTOR angles{-104, 0, 0, 0};
  MATRIX m{};
  RotMatrix(&angles, &m);
  EXPECT_EQ(StageView.vpy, -900 + ((5200 * m.m[1][2]) >> 12));
  EXPECT_EQ(StageView.vpz, (5200 * m.m[2][2]) >> 12);
  // Pair move 0 of table A: the eye behind the pair point, away from the look-at.
  StartCameraMove(2, 0);
  EXPECT_EQ(StageView.vry, -1000);
  EXPECT_EQ(StageView.vpz, 4000);
  // A move with a continuation leaves its next move in place.
  stageCamera.move = 13;
  StartCameraMove(0, 13);
  EXPECT_EQ(stageCamera.move, 14);
}

// Close lives draw the leader anew every frame: a pair shot follows the side drawn, table A
// gliding towards player 1, table B towards player 2.
TEST_F(StageCameraTest, PairShotsSwitchSidesFrameByFrame) {
  playerRecords[0].danceStage.elements[2].world.t[0] = 700;
  playerRecords[1].danceStage.elements[2].world.t[0] = -700;
  playerRecords[0].life = playerRecords[1].life = 600;
  pairCameraPatterns.fill(0x05);  // weight 3840 in table A, 256 in table B
  InitStageCamera();
  playerRecords[0].displayPosition = 8192;  // the first pattern is drawn
  UpdateStageCamera();
  ASSERT_EQ(stageCamera.move, 5);
  std::set<int> sides;
  for (int f = 1; f < 40; ++f) {
    const int cls = 2 + (PeekRand() & 1);
    sides.insert(cls);
    const int16_t before = StageView.vrx;
    playerRecords[0].displayPosition = 8192 + 64 * f;
    UpdateStageCamera();
    if (cls == 2)
      EXPECT_GT(StageView.vrx, before) << "frame " << f;
    else
      EXPECT_LT(StageView.vrx, before) << "frame " << f;
  }
  EXPECT_EQ(sides, (std::set<int>{2, 3}));
}

// A single shot is not continued as a pair shot when the lives come close within its block: its
// move is a record of the single table.
TEST_F(StageCameraTest, AMoveKeepsItsKindWithinItsBlock) {
  playerRecords[0].settings.style = playerRecords[1].settings.style = kStyleVersus;
  playerRecords[0].life = 1000;
  playerRecords[1].life = 300;  // player 1 leads by 700: single shots of player 1
  singleCameraPatterns.fill(0x11);
  InitStageCamera();
  playerRecords[0].displayPosition = 8192;
  UpdateStageCamera();
  ASSERT_EQ(stageCamera.move, 17);
  playerRecords[1].life = 1000;  // now a pair class every frame
  for (int f = 1; f < 10; ++f) {
    playerRecords[0].displayPosition = 8192 + 64 * f;
    UpdateStageCamera();
    EXPECT_EQ(stageCamera.move, 17);
    EXPECT_EQ(playerRecords[0].dancerVisible, 1);
    EXPECT_EQ(playerRecords[1].dancerVisible, 0);
  }
  // The next block draws a pair shot.
  pairCameraPatterns.fill(0x03);
  playerRecords[0].displayPosition = 16384;
  UpdateStageCamera();
  EXPECT_TRUE(stageCamera.cls == 2 || stageCamera.cls == 3);
  EXPECT_EQ(playerRecords[1].dancerVisible, 1);
}

// The pattern tables are filled before any stage is set up, in the order the program starts
// with: every shot is a real move, never the empty entry.
TEST_F(StageCameraTest, TablesHoldTheirFirstOrder) {
  auto count = [](const auto& table, uint8_t v) {
    return static_cast<int>(std::count(table.begin(), table.end(), v));
  };
  EXPECT_EQ(count(singleCameraPatterns, 0), 9);
  EXPECT_EQ(count(singleCameraPatterns, 5), 5);
  EXPECT_EQ(count(singleCameraPatterns, 0x2B), 2);
  EXPECT_EQ(singleCameraPatterns[9], 1);
  EXPECT_EQ(singleCameraPatterns[66], 0x2B);
  EXPECT_EQ(count(pairCameraPatterns, 0), 9);
  EXPECT_EQ(count(pairCameraPatterns, 9), 5);
  EXPECT_EQ(pairCameraPatterns[9], 2);
  EXPECT_EQ(pairCameraPatterns[60], 0x2A);
  // However the picks reorder them, each pick finds a move within its ten tries.
  for (int k = 0; k < 400; ++k) {
    const int cls = k % 4;
    const int move = PickCameraPattern(cls);
    EXPECT_TRUE(move != 0 || stageCamera.moving != 0) << "pick " << k;
    EXPECT_LT(move, cls < 2 ? kSingleMoveCount : kPairMoveCount);
  }
}

TEST_F(StageCameraTest, ADancerTooFarAlongTheViewIsHidden) {
  StartCameraMove(0, 14);  // eye 30000 away
  EXPECT_EQ(playerRecords[0].dancerVisible, 1);
  ContinueCameraMove(0, 14, 0);
  EXPECT_EQ(playerRecords[0].dancerVisible, 0);
}

// The class can change inside a block (a second player joins, the lives draw close): the move
// chosen at the block's start goes on in the class it was chosen for, so it keeps reading its
// own table and filming its own dancer; the next block takes the new class.
TEST_F(StageCameraTest, AMoveKeepsTheClassItWasChosenFor) {
  playerRecords[1].takesPart = 0;  // one dancer filmed: class 0
  InitStageCamera();
  playerRecords[0].displayPosition = 8192;
  UpdateStageCamera();
  ASSERT_EQ(stageCamera.cls, 0);
  const int16_t move = stageCamera.move;
  playerRecords[1].takesPart = 1;
  playerRecords[1].life = 520;  // close: a pair class from now on
  ASSERT_TRUE(ChooseCameraClass() >= 2);
  for (int pos = 8192 + 1024; pos < 16384; pos += 1024) {
    playerRecords[0].displayPosition = pos;
    UpdateStageCamera();
    EXPECT_EQ(stageCamera.cls, 0) << pos;
    EXPECT_EQ(stageCamera.move, move) << pos;
    EXPECT_EQ(playerRecords[0].dancerVisible, 1) << pos;
    EXPECT_EQ(playerRecords[1].dancerVisible, 0) << pos;
  }
  playerRecords[0].displayPosition = 16384;
  UpdateStageCamera();
  EXPECT_GE(stageCamera.cls, 2);
  EXPECT_EQ(playerRecords[0].dancerVisible + playerRecords[1].dancerVisible, 2);
}

}  // namespace
