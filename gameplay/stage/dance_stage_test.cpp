/*
 * Runs the stage's set-up and frame updates on a real graphics fixture and checks the records they
 * leave, together with the resulting dancer positions, scene lights and ambient. The fixture gives
 * both players a single style and a life of 500, which is enough for steady lights, and each test
 * changes just what it is about. The expected values repeat the integer arithmetic of
 * UpdateStageLights, shifts included, so they have to change along with it.
 */
#include "gameplay/stage/dance_stage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/stage/dancer_layer.h"
#include "gameplay/stage/dancers.h"
#include "gameplay/stage/stage_camera.h"
#include "pc_psx/geometry.h"
#include "runtime/entry/game_state.h"
#include "vrgl/testdata/graphic_fixture.h"

namespace {

uint8_t optionByte = 0;
// Answers only for the background effects option at offset 116; other offsets read as 0.
uint8_t OptionByte(int offset) {
  return offset == 116 ? optionByte : 0;
}

class DanceStageTest : public graphictest::GraphicTest {
 protected:
  void SetUp() override {
    GraphicTest::SetUp();
    settings.lightCount = 8;
    InitOrFail();
    ResetPlayerRecords();
    ResetSessionGlobals();
    ResetPlayModeFlags();
    ResetDancerState();
    ResetDancerLayer();
    ResetCameraPatterns();
    ResetPlayLinks();
    // Has to follow ResetPlayLinks, which would otherwise undo the assignment.
    playLinks.SystemDataByte = OptionByte;
    optionByte = 1;  // background effects off unless a case turns them on
    ResetGameStateRecords();
    for (PlayerRecord& p : playerRecords) {
      p.settings.style = kStyleSingle;
      // A mean of 500 / 3 = 166 is clamped to 127, so the low-life pulse is absent unless a test
      // lowers the life.
      p.life = 500;
    }
  }
  void TearDown() override {
    // The dancers are released while the graphics of the base fixture are still up.
    ReleaseDancerPair();
    ResetPlayLinks();
    ResetDancerState();
    ResetGameStateRecords();
    GraphicTest::TearDown();
  }
  MainState& mainState = *GetMainState();
};

TEST_F(DanceStageTest, TwoPlayersStandApartAndOneStandsInTheMiddle) {
  LoadCharacterDlls();
  dancerState.current[0] = 0;
  dancerState.current[1] = 1;
  InitStageView();
  InitStageLights();
  InitStageDancers();
  EXPECT_EQ(playerRecords[0].danceStage.elements[0].local.t[0], 700);
  EXPECT_EQ(playerRecords[1].danceStage.elements[0].local.t[0], -700);
  // 700 stage units are 7.0 in the dancer object's own position, a scale of 1/100.
  EXPECT_FLOAT_EQ(dancerState.object[0]->position.x, 7.0f);
  EXPECT_FLOAT_EQ(dancerState.object[1]->position.x, -7.0f);
  for (int e = 0; e < 18; ++e) {
    const MATRIX& w = playerRecords[1].danceStage.elements[e].world;
    // With 4096 as 1.0, an identity matrix has a diagonal sum of 3 * 4096.
    EXPECT_EQ(w.m[0][0] + w.m[1][1] + w.m[2][2], 3 * 4096);
    // The OR is zero only if all three offsets are zero.
    EXPECT_EQ(w.t[0] | w.t[1] | w.t[2], 0);
  }
  EXPECT_EQ(StageView.vpz, 28000);  // the camera's set-up follows the view's
  AllClearLight();
  CloseStage();
  EXPECT_EQ(dancerState.object[0], nullptr);

  // With one active style left, the remaining dancer moves from 700 to the middle.
  playerRecords[1].settings.style = kStyleNone;
  dancerState.current[1] = kNoDancer;
  InitStageDancers();
  EXPECT_EQ(playerRecords[0].danceStage.elements[0].local.t[0], 0);
  EXPECT_FLOAT_EQ(dancerState.object[0]->position.x, 0.0f);
  EXPECT_EQ(dancerState.object[1], nullptr);
}

TEST_F(DanceStageTest, SetUpLightsAreOneWhiteLightAndAmbient1600) {
  InitStageLights();
  ASSERT_EQ(scene0().lightCount, 3);
  EXPECT_GT(scene0().lightList[0]->diffuse.r, 1.0f);
  EXPECT_FLOAT_EQ(scene0().lightList[1]->diffuse.g, 0.0f);
  EXPECT_FLOAT_EQ(GetStageAmbient()[2], 1600.0f / 4096.0f);
}

TEST_F(DanceStageTest, LightsComeUpOverTheFirstBeat) {
  struct Case {
    int32_t position;
    int bright;
  };
  // Brightness is the position over 8, held to 0..127: 512 gives 64, 1016 gives exactly 127 and
  // 5000 is cut from 625.
  const Case cases[] = {{-500, 0}, {0, 0}, {512, 64}, {1016, 127}, {5000, 127}};
  for (const Case& c : cases) {
    playerRecords[0].displayPosition = c.position;
    UpdateStageLights();
    // Mean life 500 / 3 = 166: L = 127, R = 128: each light's own channel is 2B.
    EXPECT_EQ(StageLights.light[0].r, 2 * c.bright) << c.position;
    // At brightness 64 these side channels are 16 and 32; the factor 128 >> 7 leaves them
    // unchanged.
    EXPECT_EQ(StageLights.light[0].g, (c.bright >> 2) * 128 >> 7);
    EXPECT_EQ(StageLights.light[0].b, (c.bright >> 1) * 128 >> 7);
    EXPECT_EQ(StageLights.light[1].g, 2 * c.bright);
    EXPECT_EQ(StageLights.light[2].b, 2 * c.bright);
    EXPECT_EQ(StageLights.light[1].vy, 1200);
    EXPECT_EQ(StageLights.light[2].vz, 1200);
    AllClearLight();
  }
  // A course stage after the first is lit from its start.
  sessionGlobals.course = 1;
  sessionGlobals.stageIndex = 1;
  // In a first stage this position would give darkness, so the 254 below shows that the position
  // is ignored here.
  playerRecords[0].displayPosition = -500;
  UpdateStageLights();
  EXPECT_EQ(StageLights.light[0].r, 254);
  AllClearLight();
}

TEST_F(DanceStageTest, LowLifeTurnsTheLightsRedAndPulses) {
  playerRecords[0].displayPosition = 4000;
  // Life 0 for both players gives level 0 and calm 127, hence the sine rate of 3 * 127 = 381 per
  // frame.
  for (PlayerRecord& p : playerRecords) p.life = 0;
  int lowest = 255, highest = 0;
  // 64 frames at 381/4096 of a turn make nearly six turns, enough to sample close to both ends of
  // the swing.
  for (uint32_t f = 0; f < 64; ++f) {
    sessionGlobals.flowFrame = f;
    UpdateStageLights();
    AllClearLight();
    // R = 1 + 127 (rsin(381 F) + 4096) / 2 / 4096; green and blue scaled by 1/128.
    const int r = 1 + ((127 * ((rsin(static_cast<int>((381u * f) & 4095)) + 4096) >> 1)) >> 12);
    EXPECT_EQ(StageLights.light[0].r, 254 * r >> 7);
    // Green keeps only 1/128 of its strength: 254 >> 7 is 1.
    EXPECT_EQ(StageLights.light[1].g, 254 * 1 >> 7);
    lowest = std::min<int>(lowest, StageLights.light[0].r);
    highest = std::max<int>(highest, StageLights.light[0].r);
  }
  EXPECT_LT(lowest, 20);
  EXPECT_GT(highest, 240);
  // Event mode ignores life.
  sessionGlobals.eventMode = 1;
  // Life is still 0 here, yet green returns to 254 because the level stays at 127.
  UpdateStageLights();
  EXPECT_EQ(StageLights.light[1].g, 254);
  AllClearLight();
}

TEST_F(DanceStageTest, AmbientRisesWithTheMusicAndFlashesAtFullLife) {
  playerRecords[0].displayPosition = 2000;  // B = 127
  playerRecords[0].musicTime = 0;
  UpdateStageLights();
  // 1800 * 127 >> 7 is 1785; once the music runs, the base of 300 makes it 2085.
  EXPECT_EQ(StageLights.ambient[0], (1800 * 127 >> 7) * 128 >> 7);  // no base in the lead-in
  AllClearLight();
  playerRecords[0].musicTime = 10;
  UpdateStageLights();
  EXPECT_EQ(StageLights.ambient[1], (300 + (1800 * 127 >> 7)) * 128 >> 7);
  AllClearLight();

  // Only the second player is full, which shows that one full gauge is enough for the flash.
  playerRecords[1].life = 1000;
  optionByte = 0;  // background effects on
  // One odd and one even frame, giving 6048 and 3071.
  for (uint32_t f : {7u, 8u}) {
    sessionGlobals.flowFrame = f;
    UpdateStageLights();
    const int flash = ((f & 1) != 0 ? 6096 : 3096) * 127 >> 7;
    for (uint16_t a : StageLights.ambient) EXPECT_EQ(a, flash) << f;
    EXPECT_FLOAT_EQ(GetStageAmbient()[0], flash / 4096.0f);
    AllClearLight();
  }
  playModeFlags.workout = 1;  // not in workout mode
  UpdateStageLights();
  EXPECT_EQ(StageLights.ambient[0], (300 + (1800 * 127 >> 7)) * 128 >> 7);
  AllClearLight();
}

TEST_F(DanceStageTest, TheCameraStandsStillAfterAGameOver) {
  InitStageView();
  InitStageCamera();
  playerRecords[1].takesPart = 0;
  playerRecords[0].takesPart = 1;
  playerRecords[0].displayPosition = -1000;
  UpdateStage();
  AllClearLight();
  // Kept as a copy, since StageView itself is what a camera update would change.
  const GsRVIEW2 view = StageView;
  sessionGlobals.scene = kSceneStageEnd;
  sessionGlobals.gameOver = 1;
  playerRecords[0].displayPosition = 9000;  // a new block would draw a new shot
  UpdateStage();
  AllClearLight();
  EXPECT_EQ(StageView.vpx, view.vpx);
  EXPECT_EQ(StageView.vpy, view.vpy);
  EXPECT_EQ(StageView.vpz, view.vpz);
  // The scene is still the stage end; clearing gameOver alone lets the camera move again, and it
  // then reaches block 1.
  sessionGlobals.gameOver = 0;
  UpdateStage();
  AllClearLight();
  EXPECT_EQ(stageCamera.block, 1);
}

}  // namespace
