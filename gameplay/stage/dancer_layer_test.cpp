/*
 * Checks the dancer layer by driving shared state directly and reading back what its calls leave
 * there. A test writes character slots into dancerState, loads the dancers, moves the frame clock
 * by hand, and then inspects the model objects, lights and pool textures. The clock turns tempo
 * into a frame step, and that step moves the motions, so tests that play motions must advance the
 * frame clock between updates. Lights are cleared between frames, and dancers are released before
 * the graphics object that owns their textures.
 */
#include "gameplay/stage/dancer_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "gameplay/play/player_records.h"
#include "gameplay/stage/dancer_catalog.h"
#include "gameplay/stage/dancer_motions.h"
#include "gameplay/stage/dancers.h"
#include "gameplay/stage/scene_calls.h"
#include "runtime/entry/game_state.h"
#include "runtime/entry/graphics_startup.h"
#include "runtime/songs/data_archive.h"
#include "tests/support/temp_dir.h"
#include "vrgl/testdata/graphic_fixture.h"

namespace {

namespace fs = std::filesystem;

// The graphics object on the headless host, the built-in dancers registered, the demo data
// archive open (for the textures), and a main state whose frame clock the test moves.
class DancerLayerTest : public graphictest::GraphicTest {
 protected:
  // Order matters: the pool sizes go into settings before the graphics object is created, the
  // archive link exists before the archive is opened, and the state is reset before the built-in
  // dancers are registered in it.
  void SetUp() override {
    GraphicTest::SetUp();
    settings.textureCount = 64;
    settings.object3DCount = 4;
    InitOrFail();
    fs::create_symlink(fs::path(PENDARO_BINARY_DIR) / "demo" / "data.bin", dir.Join("data.bin"));
    ASSERT_TRUE(OpenDataArchive());
    ResetDancerState();
    ResetDancerLayer();
    ResetPlayerRecords();
    ResetGameStateRecords();
    LoadCharacterDlls();
  }
  // The dancers go first, while the graphics object still holds the textures and objects they
  // point to; the base class takes that down last.
  void TearDown() override {
    ReleaseDancerPair();
    ResetDancerState();
    ResetDataArchives();
    ResetGameStateRecords();
    GraphicTest::TearDown();
  }
  // One frame of the stage dancers, as the frame tick frees the lights after it.
  void StageFrame() {
    UpdateStageDancers();
    AllClearLight();
    // The clock moves after the update, so the first StageFrame runs at the starting clock value
    // and each later one sees a difference of one frame.
    ++mainState.frameClock;
  }
  // Counts the pool entries that hold an image. Tests compare it with zero, or with one
  // character's texture count, to show that a release or reload left nothing loaded.
  int LiveTextures() const {
    int n = 0;
    for (int i = 0; i < vrgl_graphic.settings.textureCount; ++i) {
      if (vrgl_graphic.pTexture[i].image != nullptr) ++n;
    }
    return n;
  }

  testsupport::TempDir dir;
  // Refers to the program's own main state, so a change to frameClock here is what the dancer
  // clock and the expressions read.
  MainState& mainState = *GetMainState();
};

TEST_F(DancerLayerTest, TempoFactorAndItsLimits) {
  struct Case {
    int bpm;
    float factor;  // after the next clock step
  };
  // A tempo outside the limits falls back to factor 1 and is not clamped: 300 would give 2.5 but
  // yields 1.0, while 240 still gives 2.0. At the low end 24 is accepted as 0.2 and 23 is not.
  const Case cases[] = {{120, 1.0f}, {60, 0.5f},  {240, 2.0f}, {24, 0.2f},
                        {23, 1.0f},  {300, 1.0f}, {0, 1.0f}};
  for (const Case& c : cases) {
    SetDancerTempo(c.bpm);
    AdvanceDancerClock();
    EXPECT_NEAR(dancerLayer.tempoFactor, c.factor, 1e-6) << c.bpm;
  }
  // NaN compares false with both limits, so a plain "too low or too high" check would let it
  // through. The next clock step must replace it with the factor for 120.
  dancerLayer.tempoFactor = std::numeric_limits<float>::quiet_NaN();
  AdvanceDancerClock();
  EXPECT_EQ(dancerLayer.tempoFactor, 120 * 0.008333334f);
}

// Fractions have to carry over from step to step. The 40 calls span 39 game frames after the
// first, and 39 x 1.25 = 48.75 gives 48 whole motion frames, plus the initial 1. Rounding each
// step by itself would drift away from the song.
TEST_F(DancerLayerTest, TheClockStepsMotionFramesAtTheTempo) {
  mainState.frameClock = 1000;
  SetDancerTempo(150);
  int total = 0;
  for (int f = 0; f < 40; ++f) {
    AdvanceDancerClock();
    EXPECT_GE(dancerLayer.frameStep, 1);
    EXPECT_LE(dancerLayer.frameStep, 2);
    total += dancerLayer.frameStep;
    ++mainState.frameClock;
  }
  // 1.25 motion frames a game frame; the first step after a tempo change is 1.
  EXPECT_EQ(total, 1 + 48);
}

TEST_F(DancerLayerTest, TheClockGoesOnAcrossTheWrapOfTheFrameClock) {
  for (int bpm : {120, 180}) {
    // Six increments from 65530 take the 16-bit clock to 0, halfway through the loop. A difference
    // taken without the wrap would be hugely negative there, and the step would leave the range 1
    // to 2.
    mainState.frameClock = 65530;
    SetDancerTempo(bpm);
    AdvanceDancerClock();
    for (int f = 0; f < 12; ++f) {
      ++mainState.frameClock;
      AdvanceDancerClock();
      EXPECT_GE(dancerLayer.frameStep, 1) << bpm << " at " << mainState.frameClock;
      EXPECT_LE(dancerLayer.frameStep, 2) << bpm << " at " << mainState.frameClock;
    }
  }
}

TEST_F(DancerLayerTest, LoadDancerTakesScaleTexturesAndItsFirstSet) {
  struct Case {
    int slot;
    int set;  // motionSet after loading
  };
  // 0..7 and 12..19 start at 0; the rest at (slot x 3) mod (11 or 7) + 1.
  const Case cases[] = {{0, 0},  {7, 0},  {8, 3},  {9, 6},  {10, 3}, {11, 1},
                        {12, 0}, {19, 0}, {20, 6}, {21, 9}, {22, 1}, {23, 4}};
  // Slot 8 takes the modulus 11: 24 mod 11 is 2, so set 3. Slot 10 takes 7: 30 mod 7 is 2, so also
  // set 3. Each pass releases its dancer, so the final texture count covers all the slots.
  for (const Case& c : cases) {
    dancerState.available[c.slot] = 1;
    SetDancerCharacter(0, c.slot);
    LoadDancer(0);
    Object3D* o = dancerState.object[0];
    ASSERT_NE(o, nullptr) << c.slot;
    EXPECT_EQ(dancerState.motionSet[0], c.set) << c.slot;
    EXPECT_EQ(dancerState.motionMode[0], 0);
    EXPECT_EQ(o->scale.x, dancerState.header[c.slot]->scale);
    EXPECT_EQ(o->scale.z, dancerState.header[c.slot]->scale);
    for (int t = 0; t < o->model->textureCount; ++t) {
      EXPECT_NE(o->textureTable[t], nullptr) << c.slot << " texture " << t;
    }
    ReleaseDancer(0);
    EXPECT_EQ(dancerState.object[0], nullptr);
  }
  EXPECT_EQ(LiveTextures(), 0);
}

// The first set is a place in the slot's set order, not a set list number: 90 mod 11 + 1 = 3, and
// the entry at place 3 is set list 8.
TEST_F(DancerLayerTest, ATwelveSetPluginInSlot30DancesSetList8First) {
  EXPECT_EQ(DanceSetForSlot(30, true, (30 * 3) % 11 + 1), 8);
}

TEST_F(DancerLayerTest, DancersGoThroughTheIntroThenTheirSets) {
  dancerState.current[0] = 0;  // 8-set family, set order row 0: 3, 1, 0, ...
  dancerState.current[1] = 6;  // 12-set family, row (6 - 4) & 7 = 2: 14, 10, ...
  LoadStageDancers();
  SetDancerTempo(120);
  StageFrame();  // start: the first intro motion
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(dancerState.motionMode[p], 1);
    EXPECT_EQ(dancerState.object[p]->motion, IntroMotion(p, 0));
    EXPECT_NE(dancerState.object[p]->visible, 0);
  }
  // At tempo 120 one game frame is one motion frame, so this many frames play the intro list
  // exactly once and land on the first frame of the first set.
  for (int f = 0; f < kIntroListLength * kDanceMotionFrames; ++f) StageFrame();
  EXPECT_EQ(dancerState.motionMode[0], 3);
  EXPECT_EQ(dancerState.object[0]->motion, SetMotion(3, 0));
  EXPECT_EQ(dancerState.object[1]->motion, SetMotion(14, 0));
  // Through set list 3 to the next set of the order.
  for (int f = 0; f < SetListLength(3) * kDanceMotionFrames; ++f) StageFrame();
  // motionSet counts places in the order, so 1 means the second entry of row 0, which happens to
  // be set list 1 too.
  EXPECT_EQ(dancerState.motionSet[0], 1);
  EXPECT_EQ(dancerState.object[0]->motion, SetMotion(1, 0));
  EXPECT_EQ(dancerState.object[0]->frame, 0);
}

TEST_F(DancerLayerTest, TheSetOrderWrapsAfterTheLastSet) {
  dancerState.current[0] = 3;
  LoadDancer(0);
  dancerState.motionMode[0] = 3;
  dancerState.motionSet[0] = kEightSetCount - 1;
  const int set = DanceSetForSlot(3, false, kEightSetCount - 1);
  dancerState.motionStep[0] = SetListLength(set) - 1;
  // Places the dancer on the last frame of the last motion of the last set. The frame step is
  // still 1 from ResetDancerLayer, so a single call crosses all three ends at once.
  dancerState.object[0]->frame = kDanceMotionFrames - 1;
  AnimateStageDancer(0);
  EXPECT_EQ(dancerState.motionSet[0], 0);
  EXPECT_EQ(dancerState.motionStep[0], 0);
}

TEST_F(DancerLayerTest, ExpressionFollowsTheClockSlotAndPosition) {
  struct Case {
    int slot, position;
    uint16_t clock;
    int variant;  // 0 eyes open, 1 closed, 2 happy, 3 open mouth
  };
  // v = slot x 25 + clock; while (v & 63) <= 31 the eyes are open with a blink when v & 15 is
  // 0; otherwise k = ((v >> 6) + family + position) mod 5 picks the face.
  const Case cases[] = {
      {0, 0, 0, 1},   {0, 0, 5, 0},    // k 0: a blink, then open
      {0, 0, 32, 1},  {0, 0, 40, 0},   // k 0 past 31 as well
      {0, 0, 96, 1},                   // k 1 of the 8-set family becomes 2
      {0, 1, 33, 2},                   // ... or 3 at position 1
      {0, 0, 224, 2},                  // k 3
      {0, 0, 288, 3}, {0, 0, 303, 0},  // k 4: open mouth, then open eyes
      {6, 0, 0, 0},   {6, 0, 10, 2},   // 12-set: v 160, k (2 + 1) = 3
      {6, 0, 202, 0}, {6, 0, 204, 1},  // k 1 of the 12-set family stays 1
  };
  // The family term is 0 for the 8-set dancers and 1 for the 12-set ones. For slot 6 at clock 202,
  // v = 150 + 202 = 352, v >> 6 is 5, and (5 + 1 + 0) mod 5 gives k 1. Two clocks later v is 354,
  // still k 1, but the eyes have closed.
  for (const Case& c : cases) {
    dancerState.available[c.slot] = 1;
    dancerState.current[c.position] = static_cast<uint8_t>(c.slot);
    LoadDancer(c.position);
    mainState.frameClock = c.clock;
    AnimateStageDancer(c.position);
    const Object3D* o = dancerState.object[c.position];
    // The face is chosen once for the whole figure, so each part must carry the same variant.
    for (int p = 0; p < o->model->partCount; ++p) {
      ASSERT_EQ(o->variantTable[p], c.variant)
          << "slot " << c.slot << " position " << c.position << " clock " << c.clock;
    }
    ReleaseDancer(c.position);
  }
}

TEST_F(DancerLayerTest, ASharedTextureStaysUntilItsLastDancerGoes) {
  // Slots 14 and 16 share the texture of entry 1630.
  dancerState.available[14] = dancerState.available[16] = 1;
  dancerState.current[0] = 14;
  dancerState.current[1] = 16;
  LoadStageDancers();
  Texture* shared = dancerState.object[0]->textureTable[0];
  ASSERT_NE(shared, nullptr);
  // The two characters list the shared texture at different indices, 0 and 6, yet both must point
  // to the same pool entry.
  EXPECT_EQ(shared, dancerState.object[1]->textureTable[6]);
  ReleaseDancer(0);
  EXPECT_NE(shared->image, nullptr);
  EXPECT_NE(shared->pTexture, nullptr);
  ReleaseDancer(1);
  // The pool entry outlives its contents, so the pointer can still be read here; an empty image
  // shows that the last user freed it.
  EXPECT_EQ(shared->image, nullptr);
  EXPECT_EQ(LiveTextures(), 0);
}

TEST_F(DancerLayerTest, ReloadingADancerLeavesNoTexturesBehind) {
  dancerState.current[0] = 1;
  LoadDancer(0);
  const int one = LiveTextures();
  dancerState.current[0] = 2;
  LoadDancer(0);
  // Loading over an occupied position must release the old character first, otherwise the count
  // would be the sum of both. Loading kNoDancer only releases.
  EXPECT_EQ(LiveTextures(), BuiltInCharacters[2].textureCount);
  EXPECT_NE(one, 0);
  dancerState.current[0] = kNoDancer;
  LoadDancer(0);
  EXPECT_EQ(dancerState.object[0], nullptr);
  EXPECT_EQ(LiveTextures(), 0);
}

TEST_F(DancerLayerTest, StageDancersStandAtTheirStagePositions) {
  // Stage coordinates are hundredths of a model unit: 700 becomes 7.0 and 250 becomes 2.5.
  playerRecords[0].danceStage.elements[0].local.t[0] = 700;
  playerRecords[1].danceStage.elements[0].local.t[0] = -700;
  playerRecords[1].danceStage.elements[0].local.t[2] = 250;
  dancerState.current[0] = 0;
  dancerState.current[1] = 1;
  SetStageAmbient(0.5f, 0.5f, 0.5f);
  LoadStageDancers();
  EXPECT_FLOAT_EQ(dancerState.object[0]->position.x, 7.0f);
  EXPECT_FLOAT_EQ(dancerState.object[1]->position.x, -7.0f);
  EXPECT_FLOAT_EQ(dancerState.object[1]->position.z, 2.5f);
  // Loading also puts the ambient colour back to black, so the 0.5 set above does not survive into
  // the new stage.
  EXPECT_EQ(GetStageAmbient()[0], 0.0f);
}

TEST_F(DancerLayerTest, TheAmbientLightFollowsTheStoredColourAlongTheView) {
  // A component of 4096 is full brightness, so 2048 gives 0.5 and 1024 gives 0.25. The light's
  // ambient part is doubled and may pass 1, as blue does at 2.0. The direction is at minus eye: (1
  // - 0, 9 - 5, 0 - 30).
  GsSetAmbient(2048, 1024, 4096);
  scene0().eye = {0, 5, 30};
  scene0().at = {1, 9, 0};
  // With both positions empty, the only light left in the scene is the ambient one.
  dancerState.current[0] = dancerState.current[1] = kNoDancer;
  UpdateStageDancers();
  ASSERT_EQ(scene0().lightCount, 1);
  const Light& l = *scene0().lightList[0];
  EXPECT_FLOAT_EQ(l.diffuse.r, 0.5f);
  EXPECT_FLOAT_EQ(l.diffuse.g, 0.25f);
  EXPECT_FLOAT_EQ(l.diffuse.b, 1.0f);
  EXPECT_FLOAT_EQ(l.specular.r, 0.13f * 0.5f);
  EXPECT_FLOAT_EQ(l.ambient.b, 2.0f);
  EXPECT_EQ(l.point, 0);
  EXPECT_FLOAT_EQ(l.vector.x, 1.0f);
  EXPECT_FLOAT_EQ(l.vector.y, 4.0f);
  EXPECT_FLOAT_EQ(l.vector.z, -30.0f);
  AllClearLight();
}

TEST_F(DancerLayerTest, TheAttractDancerDropsOntoItsPanelAndHoldsWhenPaused) {
  PickAttractDancer();
  ASSERT_TRUE(IsCharacterAvailable(dancerState.current[0]));
  for (int f = 1; f <= 21; ++f) {
    UpdateAttractDancer(0, false);
    AllClearLight();
    ++mainState.frameClock;
    ASSERT_NE(dancerState.object[0], nullptr);
    const float y = dancerState.object[0]->position.y;
    // The fall is 2 units a frame from 40, so height 0 is already reached on frame 20. The phase
    // changes one frame later, on frame 21.
    if (f < 21) {
      EXPECT_FLOAT_EQ(y, 40.0f - 2.0f * f) << f;
      EXPECT_EQ(dancerLayer.attractPhase, 1);
    } else {
      EXPECT_EQ(y, 0.0f);
      EXPECT_EQ(dancerLayer.attractPhase, 2);
    }
  }
  Object3D* dancer = dancerState.object[0];
  Object3D* panel = dancerState.object[1];
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->position.x, 6.0f);
  EXPECT_FLOAT_EQ(panel->position.z, 1.0f);
  EXPECT_EQ(panel->lighting, 0);
  EXPECT_EQ(dancer->motion, AttractMotion(0));
  EXPECT_NEAR(dancerLayer.tempoFactor, 1.0f, 1e-6);
  // A new motion starts from its first frame at 100 beats a minute, and a pause holds it.
  UpdateAttractDancer(2, false);
  EXPECT_EQ(dancer->motion, AttractMotion(2));
  EXPECT_NEAR(dancerLayer.tempoFactor, 100 * 0.008333334f, 1e-6);
  const int32_t frame = dancer->frame;
  // The frame clock keeps running during the pause; at 100 beats a minute these five frames would
  // otherwise move the motion on by about four.
  for (int f = 0; f < 5; ++f) {
    AllClearLight();
    ++mainState.frameClock;
    UpdateAttractDancer(2, true);
  }
  EXPECT_EQ(dancer->frame, frame);
  EXPECT_FLOAT_EQ(scene0().eye.y, 18.0f);
  EXPECT_FLOAT_EQ(scene0().eye.z, 27.0f);
  EXPECT_FLOAT_EQ(scene0().at.y, 9.0f);
  AllClearLight();
  ReleaseAttractDancers();
  EXPECT_EQ(LiveTextures(), 0);
}

TEST_F(DancerLayerTest, TheViewerShowsOneDancerTwiceAndRestoresThePair) {
  dancerState.current[0] = kNoDancer;
  // Only the second position is filled, so the viewer must find that dancer and copy it to both
  // positions, one for the figure and one for its upside-down reflection.
  dancerState.current[1] = 7;
  EXPECT_EQ(RunDancerViewer(0), 0);
  EXPECT_EQ(dancerState.current[0], 7);
  EXPECT_EQ(dancerState.current[1], 7);
  EXPECT_EQ(RunDancerViewer(0), 0);
  Object3D* figure = dancerState.object[0];
  Object3D* reflection = dancerState.object[1];
  ASSERT_NE(figure, nullptr);
  ASSERT_NE(reflection, nullptr);
  EXPECT_FLOAT_EQ(figure->position.x, 15.0f);
  EXPECT_FLOAT_EQ(reflection->rotation.z, 3.1415927f);
  const float turned = figure->rotation.y;
  AllClearLight();
  EXPECT_EQ(RunDancerViewer(0), 0);
  EXPECT_FLOAT_EQ(figure->rotation.y, turned + 0.02f);  // turning by itself
  EXPECT_FLOAT_EQ(reflection->rotation.y, figure->rotation.y);
  EXPECT_FLOAT_EQ(scene0().eye.y, 10.0f);
  EXPECT_NEAR(scene0().eye.z, 40.0f, 1e-4);
  AllClearLight();
  EXPECT_EQ(RunDancerViewer(1), 3);
  // The viewer overwrote both slots, so ending it must bring back the pair from before, including
  // the empty first position.
  EXPECT_EQ(dancerState.current[0], kNoDancer);
  EXPECT_EQ(dancerState.current[1], 7);
  EXPECT_EQ(dancerState.object[0], nullptr);
  EXPECT_EQ(LiveTextures(), 0);
  EXPECT_EQ(RunDancerViewer(0), 1);  // the state after the end starts it over
  EXPECT_EQ(dancerLayer.viewerState, 0);
}

TEST_F(DancerLayerTest, TheViewerWithNoDancerHasNothingToShow) {
  dancerState.current[0] = dancerState.current[1] = kNoDancer;
  EXPECT_EQ(RunDancerViewer(0), 1);
  // The second call shows that the failed start did not advance the viewer's state.
  EXPECT_EQ(RunDancerViewer(0), 1);
  EXPECT_EQ(dancerLayer.viewerState, 0);
}

TEST_F(DancerLayerTest, TheProgramsGraphicsShutdownLetsTheDancersGoFirst) {
  dancerState.current[0] = 1;
  dancerState.current[1] = 2;
  LoadStageDancers();
  ASSERT_NE(dancerState.object[0], nullptr);
  ReleaseGameGraphics();
  // The object pointers must be cleared along with the pools. The next load releases what a
  // position still holds, and a leftover pointer would lead it into freed memory. The chosen slots
  // stay, so the second load needs no new choice.
  EXPECT_EQ(dancerState.object[0], nullptr);
  EXPECT_EQ(dancerState.object[1], nullptr);
  // A second start in the same process loads them again without touching the old pools.
  InitOrFail();
  LoadStageDancers();
  EXPECT_NE(dancerState.object[0], nullptr);
  EXPECT_NE(dancerState.object[1], nullptr);
}

}  // namespace
