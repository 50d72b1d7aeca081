/*
 * Runs the attract dancer scene one frame at a time on the graphics fixture and checks its charts,
 * camera mover, timeline and arrow flashes. SetUp resets the shared records, installs two
 * recording callbacks and only then initialises the scene, because initialising already asks for
 * load jobs. Tests advance through RunTo, which calls Frame; Frame updates the scene first and
 * moves the global clocks afterwards. What the callbacks record lands in file-level vectors, so
 * SetUp has to empty them between tests.
 */
#include "gameplay/stage/attract_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/stage/dancer_layer.h"
#include "gameplay/stage/dancer_motions.h"
#include "gameplay/stage/dancers.h"
#include "gameplay/stage/stage_links.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"
#include "vrgl/testdata/graphic_fixture.h"

namespace {

std::vector<int> flashes;
// Keeps kind 1 only and packs player and row into one number: player 1, row 1 becomes 101. The
// packing is unambiguous while rows stay below 100.
void RecordFlash(int player, int row, int kind) {
  if (kind == 1) flashes.push_back(player * 100 + row);
}
std::vector<int> loadJobs;
void RecordLoadJob(int job) {
  loadJobs.push_back(job);
}

class AttractSceneTest : public graphictest::GraphicTest {
 protected:
  void SetUp() override {
    GraphicTest::SetUp();
    settings.object3DCount = 4;
    settings.textureCount = 32;
    InitOrFail();
    ResetPlayerRecords();
    ResetSessionGlobals();
    ResetChartLists();
    ResetStepRowTable();
    ResetDancerState();
    ResetDancerLayer();
    ResetPlayLinks();
    ResetStageLinks();
    flashes.clear();
    loadJobs.clear();
    // The recorders go in after the link resets, so a reset cannot replace them, and before the
    // scene is initialised, so its load jobs are caught.
    playLinks.PushStepFlagsHistory = RecordFlash;
    stageLinks.RunLoadJob = RecordLoadJob;
    ResetGameStateRecords();
    // A frame's packet buffer and ordering table for the scene's screen-clear packet.
    packets.assign(1 << 18, 0);
    std::memset(table, 0, sizeof table);
    SetPacketBuffer(packets.data(), packets.size());
    CurrentOrderingTable = table;
    LoadCharacterDlls();
    // Both values differ from the 5 passed to the scene, so a test can tell a dancer that was
    // given back from one the scene put there.
    playerRecords[0].dancer = 4;
    playerRecords[1].dancer = 9;
    InitAttractDancerScene(&scene, 5);
  }
  // The scene exits first, while the links and dancer state it may use are still in place. In the
  // first test this is a second exit, so exiting twice has to be harmless.
  void TearDown() override {
    ExitAttractDancerScene(&scene);
    ResetPlayLinks();
    ResetStageLinks();
    ResetDancerState();
    // The buffer and table belong to the fixture object, so the global pointers into them are
    // dropped before it is destroyed.
    PacketCursor = nullptr;
    CurrentOrderingTable = nullptr;
    ResetGameStateRecords();
    GraphicTest::TearDown();
  }
  // One frame as the attract machine runs it; the scene's result.
  int Frame() {
    // Each frame starts on an empty packet buffer, as the frame tick gives it.
    SetPacketBuffer(packets.data(), packets.size());
    // With the table zeroed, a link found in it after the update can only come from this frame.
    std::memset(table, 0, sizeof table);
    const int done = UpdateAttractDancerScene(&scene);
    AllClearLight();
    ++mainState.frameClock;
    ++sessionGlobals.screenFrame;
    return done;
  }
  // `frame` is a total, not an amount: RunTo(51) after RunTo(50) runs one update, and a total
  // already reached runs none. Calling Frame directly does not count towards it.
  void RunTo(int frame) {
    while (frames < frame) {
      ASSERT_EQ(Frame(), 0) << "frame " << frames;
      ++frames;
    }
  }

  AttractScene scene;
  MainState& mainState = *GetMainState();
  std::vector<uint8_t> packets;
  GsOT_TAG table[kOrderingTableEntries];
  int frames = 0;
};

TEST_F(AttractSceneTest, SetUpBorrowsBothPlayersAndExitGivesPlayerOneBack) {
  EXPECT_EQ(playerRecords[0].dancer, kNoDancer);
  EXPECT_EQ(playerRecords[0].fieldVisible, 0);
  EXPECT_EQ(playerRecords[1].dancer, 5);
  EXPECT_EQ(playerRecords[1].fieldVisible, 1);
  EXPECT_EQ(playerRecords[1].life, 100);
  // The order matters as well as the numbers: job 15 is asked for before job 13.
  EXPECT_EQ(loadJobs, (std::vector<int>{15, 13}));
  EXPECT_EQ(playerRecords[1].danceStage.elements[0].local.t[1], -10000);
  EXPECT_TRUE(IsCharacterAvailable(dancerState.current[0]));
  EXPECT_NEAR(dancerLayer.tempoFactor, 1.0f, 1e-6);
  ExitAttractDancerScene(&scene);
  EXPECT_EQ(playerRecords[0].dancer, 4);
}

TEST_F(AttractSceneTest, TheChartsAreTheBuiltInPattern) {
  // A phrase of five steps, 1 4 8 3 1, played three times. The value 3 sets bits 0 and 1, so its
  // row has left and right together.
  const uint8_t pattern[15] = {1, 4, 8, 3, 1, 1, 4, 8, 3, 1, 1, 4, 8, 3, 1};
  for (int p = 0; p < kPlayerCount; ++p) {
    const ChartEntry* list = chartEntries[p];
    // Entry 0 and entry 16 are the markers around the pattern, which leaves rows 1 to 15 for the
    // steps.
    EXPECT_EQ(list[0].stepRow, kRowFirst);
    EXPECT_EQ(list[0].nextTempo, 16);
    EXPECT_EQ(list[16].stepRow, kRowEnd);
    for (int j = 0; j < kAttractChartEntries; ++j) {
      EXPECT_EQ(list[j].position, j * 4096);
      EXPECT_EQ(list[j].time, j * 90);
      EXPECT_EQ(list[j].judged, kUnjudged);
    }
    EXPECT_EQ(playerRecords[p].endRow, 16);
    EXPECT_EQ(playerRecords[p].displayedLife, 100);
  }
  for (int j = 1; j <= 15; ++j) {
    const uint8_t* row = stepRowTable.rows[j];
    // Panels left, down, up, right from bits 0, 3, 2, 1.
    EXPECT_EQ(row[0], pattern[j - 1] & 1);
    EXPECT_EQ(row[1], (pattern[j - 1] >> 3) & 1);
    EXPECT_EQ(row[2], (pattern[j - 1] >> 2) & 1);
    EXPECT_EQ(row[3], (pattern[j - 1] >> 1) & 1);
  }
}

TEST_F(AttractSceneTest, TheCameraMoverGoesFromWhereItIsToItsTarget) {
  AttractCameraMover& c = scene.camera;
  const int32_t eye[3] = {4400, -5700, 0};
  // The move takes four steps. After the first, three are left: x is 4400 - 4000 * 3 / 4 = 1400
  // and z is 10000 * 3 / 4 = 7500. With none left both equal the target.
  CameraMoveTo(&c, eye, nullptr, 0, 4);
  for (int left = 3; left >= 0; --left) {
    EXPECT_EQ(StepCameraMover(&c), left > 0);
    EXPECT_EQ(scene.view.vpx, 4400 + (400 - 4400) * left / 4);
    EXPECT_EQ(scene.view.vpz, 0 + (10000 - 0) * left / 4);
    EXPECT_EQ(scene.view.vry, -1000);  // the reference point stays
  }
  // A step after the move has ended must leave the view on the target.
  StepCameraMover(&c);
  EXPECT_EQ(scene.view.vpx, 4400);
}

TEST_F(AttractSceneTest, TheTimelineRunsItsStepsOnTimeAndEnds) {
  RunTo(1);
  EXPECT_NE(getaddr(&table[31]), nullptr);  // the screen-clear packet, at the back
  EXPECT_EQ(scene.sprites[0].enabled, 1);   // the tiled background and the label at once
  EXPECT_EQ(scene.sprites[2].enabled, 1);
  RunTo(50);
  EXPECT_EQ(scene.sprites[3].enabled, 0);
  EXPECT_EQ(scene.camera.framesLeft, 0);
  // The camera move ends on frame 50 and the step after the wait runs in that frame.
  RunTo(51);
  EXPECT_EQ(scene.sprites[3].enabled, 1);
  EXPECT_EQ(scene.lamps.on, 1);
  RunTo(251);
  EXPECT_EQ(scene.chartClock.running, 1);
  // RunTo(251) finishes with the update of frame 250, which starts the clock at 30 and already
  // advances it once.
  EXPECT_EQ(scene.chartClock.clock, 30 + 1);
  EXPECT_EQ(scene.second.mode, 1);
  // Round one: the step to the left, then the pause while it shows.
  RunTo(281);
  EXPECT_EQ(scene.second.motionValue, 2);
  EXPECT_EQ(dancerState.object[0]->motion, AttractMotion(2));
  RunTo(311);
  EXPECT_EQ(scene.chartClock.paused, 1);
  EXPECT_EQ(scene.sprites[4].enabled, 1);
  EXPECT_EQ(scene.lampFlags, 0xC2);
  EXPECT_EQ(playerRecords[1].life, 115);
  // Sampled just after the pause begins and compared 39 frames later, still inside it, to show
  // that the dancer's motion stands still too.
  const int32_t held = dancerState.object[0]->frame;
  RunTo(350);
  EXPECT_EQ(dancerState.object[0]->frame, held);
  RunTo(391);
  EXPECT_EQ(scene.chartClock.paused, 0);
  EXPECT_EQ(scene.sprites[4].enabled, 0);
  EXPECT_EQ(scene.lampFlags, 0);
  RunTo(1100);
  // RunTo demands 0 from the updates before this one, so the scene must end on exactly this frame,
  // neither earlier nor later.
  EXPECT_EQ(Frame(), 1);  // the end pair, whatever else is going on
  EXPECT_EQ(scene.timeline.current, nullptr);
}

TEST_F(AttractSceneTest, ArrowsFlashAsTheChartClockPassesThem) {
  // The last update run is frame 309, the sixtieth advance of the clock: 30 + 60 = 90, the first
  // moment entry 1 is due. Entry 2, at 180, must still be unjudged.
  RunTo(250 + 60);  // the clock starts at 30 on frame 250; entry 1 is at 90
  EXPECT_EQ(flashes, (std::vector<int>{1, 101}));
  EXPECT_EQ(chartEntries[0][1].judged, 90);
  EXPECT_EQ(chartEntries[1][2].judged, kUnjudged);
  EXPECT_EQ(playerRecords[0].musicTime, 90);
  EXPECT_EQ(playerRecords[0].displayPosition, 90 * 4096 / 90);
}

}  // namespace
