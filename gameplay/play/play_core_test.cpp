/*
 * Drives the play core with simulated presses, clock and sounds, and checks ticks, life, score and
 * grade against worked values. Table tests write the global inputs of one function and call it
 * case by case. Song tests load step bytes, call StartPlay, advance with sim.Frame and then
 * compare the player records or chart rows. A step byte at index j falls at tick 10 * j, so index
 * 8 is due at tick 80. With sim.Frame(1) the loop counter equals the music tick, so a press queued
 * before the call lands on that tick.
 */
#include "gameplay/play/play_core.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/testdata/chart_fixture.h"
#include "gameplay/play/testdata/play_harness.h"
#include "runtime/game_ids.h"
#include "runtime/screens/game_rand.h"

using play_harness::Sim;

namespace {

// These sit at file level so that the link stubs need no captures, while a test can still change
// what they return between two calls.
int gameLevel = 1;
int endlessSongs = 0;
int overDuringSong = 1;

// Setup order matters: the harness is reset, the simulation installed, and the three links set
// last so that nothing installed earlier replaces them. A test that needs other values writes the
// file-level variables instead of the links.
class PlayCore : public ::testing::Test {
 protected:
  void SetUp() override {
    play_harness::ResetForPlay(false);
    sim.Install();
    gameLevel = 1;
    endlessSongs = 0;
    overDuringSong = 1;
    playLinks.GetGameLevel = [] { return gameLevel; };
    playLinks.EndlessSongCounter = [] { return endlessSongs; };
    playLinks.IsOverDuringSongOn = [] { return overDuringSong; };
  }
  // playLinks is global, so the stubs would otherwise outlive this fixture and its sim.
  void TearDown() override { ResetPlayLinks(); }

  Sim sim;
  chart_fixture::FakeSong song;
  std::vector<uint8_t> work;
};

}  // namespace

TEST_F(PlayCore, JudgementWindowsAtEveryOffset) {
  // Offset of the press from the row's time -> level (4: outside every window).
  for (int off = -16; off <= 16; ++off) {
    // The windows nest, so the tightest one is tried first. They are not symmetric: -6 is GREAT
    // but +6 is GOOD, and -13 is outside every window while +14 is still ALMOST.
    int want = 4;
    if (off >= -2 && off <= 2)
      want = 0;
    else if (off >= -6 && off <= 5)
      want = 1;
    else if (off >= -9 && off <= 9)
      want = 2;
    else if (off >= -12 && off <= 14)
      want = 3;
    EXPECT_EQ(JudgeLevel(500, 500 + off), want) << off;
  }
}

// counts holds PERFECT, GREAT, GOOD, ALMOST and MISS in that order. No judged rows give grade 0,
// and a preset grade of 8 wins even over five PERFECTs out of five.
TEST_F(PlayCore, GradeTable) {
  struct Case {
    int32_t counts[6];
    int32_t rows;
    int16_t preset;
    int16_t grade;
  };
  // The percentage is cut to a whole number before it meets a threshold, so 82.5 counts as 82. A
  // GOOD also matters by itself: 18 PERFECT, 1 GREAT and 1 GOOD get grade 4, behind 15 PERFECT and
  // 5 GREAT with grade 3.
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, 0, 0, 0},      {{5, 0, 0, 0, 0, 0}, 5, 8, 8},
      {{10, 0, 0, 0, 0, 0}, 10, 0, 1},    {{16, 4, 0, 0, 0, 0}, 20, 0, 2},  // exactly 95 percent
      {{15, 5, 0, 0, 0, 0}, 20, 0, 3},                                      // 93 percent
      {{0, 3, 0, 0, 0, 0}, 3, 0, 3},                                        // 75 percent
      {{18, 1, 1, 0, 0, 0}, 20, 0, 4},     // 95 percent with a GOOD
      {{14, 4, 2, 0, 0, 0}, 20, 0, 4},     // 90
      {{13, 5, 1, 1, 0, 0}, 20, 0, 5},     // 86
      {{67, 10, 20, 1, 2, 0}, 100, 0, 5},  // 82.5 -> 82
      {{66, 10, 20, 2, 2, 0}, 100, 0, 6},  // 81
      {{63, 10, 20, 2, 5, 0}, 100, 0, 6},  // 75
      {{62, 10, 20, 3, 5, 0}, 100, 0, 7},  // 74
      {{12, 2, 2, 2, 2, 0}, 20, 0, 7},     // 71
      {{0, 0, 0, 0, 5, 0}, 5, 0, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputeGrade(c.counts, c.rows, c.preset), c.grade) << c.counts[0];
}

// The life level grows with the game level and the stage: level 4 gives 0, 21 and 35 at stages 0,
// 2 and 4. In endless play the song counter takes part, giving 15 after 5 songs and 30 after 25,
// and scene 56 gives 0 where scene 4 would not.
TEST_F(PlayCore, LifeLevelTable) {
  struct Case {
    int level, stage, playMode, endless, songs;
    int16_t scene;
    int want;
  };
  const Case cases[] = {
      {1, 0, 1, 0, 0, 4, 0},  {4, 0, 1, 0, 0, 4, 0},  {4, 2, 1, 0, 0, 4, 21},
      {4, 4, 1, 0, 0, 4, 35}, {6, 4, 1, 0, 0, 4, 58}, {7, 4, 1, 0, 0, 4, 67},
      {8, 0, 1, 0, 0, 4, 67}, {8, 4, 1, 0, 0, 4, 90}, {3, 0, 4, 0, 0, 4, 11},
      {8, 0, 4, 0, 0, 4, 51}, {4, 0, 1, 1, 5, 4, 15}, {4, 0, 1, 1, 25, 4, 30},
      {4, 3, 1, 0, 0, 56, 0}, {2, 4, 1, 0, 0, 4, 12},
  };
  for (const Case& c : cases) {
    // Each input is a global that keeps its value, so a case writes them all and inherits nothing
    // from the one before.
    gameLevel = c.level;
    sessionGlobals.stageIndex = static_cast<int16_t>(c.stage);
    sessionGlobals.playMode = static_cast<uint8_t>(c.playMode);
    playModeFlags.endless = static_cast<uint8_t>(c.endless);
    endlessSongs = c.songs;
    sessionGlobals.scene = c.scene;
    EXPECT_EQ(ComputeLifeLevel(0), c.want) << c.level << "/" << c.stage;
  }
}

// Starts from a known life and applies one row. The music runs at 75 ticks a second, so 6000 ticks
// are 80 s, where a PERFECT gains 9; at 0 s and 160 s it gains 4. Life level 100 shrinks that gain
// to 3 and raises the loss for a miss from 40 to 160.
TEST_F(PlayCore, LifeGainsAndLosses) {
  struct Case {
    const char* what;
    int16_t life;
    int32_t combo, stageMax, missStreak, streakStart, chartPos, musicTime;
    int16_t judgedOffset;  // kNoTime: missed
    int level;
    uint8_t failed;
    int over;
    int16_t want;
    uint8_t wantFailed;
  };
  // The pair near the end shows the floor: at level 100 a life of 130 stops at 62, but a life of
  // 100 falls to 0 and sets failed. A long miss streak costs less (12 instead of 40) unless the
  // stage already had a combo, when it costs 61.
  const Case cases[] = {
      {"perfect", 500, 1, 1, 0, 0, 0, 6000, 0, 0, 0, 1, 509, 0},
      {"perfect at 0 s", 500, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 504, 0},
      {"perfect at 160 s", 500, 1, 1, 0, 0, 0, 12000, 0, 0, 0, 1, 504, 0},
      {"hard gauge", 500, 1, 1, 0, 0, 0, 6000, 0, 100, 0, 1, 503, 0},
      {"long combo", 500, 100, 100, 0, 0, 0, 6000, 0, 0, 0, 1, 528, 0},
      {"almost late", 500, 0, 0, 0, 0, 0, 6000, 13, 0, 0, 1, 506, 0},
      {"failed, over on", 500, 1, 1, 0, 0, 0, 6000, 0, 0, 1, 1, 504, 1},
      {"failed, over off", 500, 1, 1, 0, 0, 0, 6000, 0, 0, 1, 0, 500, 1},
      {"empty gauge, short combo", 0, 2, 2, 0, 0, 0, 6000, 0, 0, 0, 1, 0, 0},
      {"miss", 500, 0, 0, 1, 0, 0, 6000, kNoTime, 0, 0, 1, 460, 0},
      {"miss at 40 s", 500, 0, 0, 1, 0, 0, 3000, kNoTime, 0, 0, 1, 465, 0},
      {"miss, hard gauge", 500, 0, 0, 1, 0, 0, 6000, kNoTime, 100, 0, 1, 340, 0},
      {"miss after a combo", 500, 0, 30, 3, 0, 0, 6000, kNoTime, 0, 0, 1, 446, 0},
      {"long streak", 500, 0, 0, 9, 0, 0, 6000, kNoTime, 0, 0, 1, 488, 0},
      {"long streak after a combo", 500, 0, 5, 9, 0, 0, 6000, kNoTime, 0, 0, 1, 439, 0},
      {"old streak", 500, 0, 0, 1, 0, 4000, 6000, kNoTime, 0, 0, 1, 440, 0},
      {"loss kept above 62", 130, 0, 0, 0, 0, 0, 6000, kNoTime, 100, 0, 1, 62, 0},
      {"loss to failure", 100, 0, 0, 0, 0, 0, 6000, kNoTime, 100, 0, 1, 0, 1},
      {"hit far off", 500, 0, 0, 0, 0, 0, 6000, 20, 0, 0, 1, 464, 0},
  };
  for (const Case& c : cases) {
    // The record is reused between cases, so life, combo, streak, positions and the failed flag
    // are all written again before the call.
    PlayerRecord& r = playerRecords[0];
    r.life = c.life;
    r.combo = c.combo;
    r.stageMaxCombo = c.stageMax;
    r.missStreak = c.missStreak;
    r.streakStartPosition = c.streakStart;
    r.chartPosition = c.chartPos;
    r.musicTime = c.musicTime;
    r.failed = c.failed;
    overDuringSong = c.over;
    ChartEntry row{0, 0, -1, 1000, kUnjudged, kUnjudged, -1};
    // The row is due at tick 1000 and a hit is stored as an absolute tick. A miss must hold
    // kNoTime itself, because 1000 added to it would no longer be recognised.
    row.judged = c.judgedOffset == kNoTime ? kNoTime : static_cast<int16_t>(1000 + c.judgedOffset);
    UpdateLife(row, 0, c.level);
    EXPECT_EQ(r.life, c.want) << c.what;
    EXPECT_EQ(r.failed, c.wantFailed) << c.what;
  }
}

// A tick lasts 13.33 ms. The first call after a reset has no earlier time to measure from and
// returns 3, whatever the clock shows.
TEST_F(PlayCore, MusicClockTicksAndThrottle) {
  sim.ms = 5000;
  EXPECT_EQ(MusicClockTicks(), 3);
  sim.ms += 40;  // 3 ticks
  EXPECT_EQ(MusicClockTicks(), 3);
  sim.ms += 10;  // remainder 0.000001 + 10 ms
  EXPECT_EQ(MusicClockTicks(), 0);
  // The 10 ms left over from the previous call are carried, so 10 + 4 = 14 ms make one tick.
  // Without the carry, short frames would never advance the music.
  sim.ms += 4;
  EXPECT_EQ(MusicClockTicks(), 1);
  ResetMusicClock();
  EXPECT_EQ(MusicClockTicks(), 3);

  // A sound passes once 60 frames have gone by since the last one played. Frame 159 is 59 after
  // frame 100 and is dropped, and frame 160 plays because a dropped request does not restart the
  // wait.
  sessionGlobals.frameCounter = 100;
  PlaySoundThrottled(5);
  sessionGlobals.frameCounter = 159;
  PlaySoundThrottled(6);
  sessionGlobals.frameCounter = 160;
  PlaySoundThrottled(7);
  // Frame 400 is well past the wait, so the silence here comes from the training scene.
  sessionGlobals.scene = kSceneTraining;
  sessionGlobals.frameCounter = 400;
  PlaySoundThrottled(8);
  EXPECT_EQ(sim.sounds, std::vector<int>({5, 7}));
}

// Long enough for the computer side to miss now and then. It relies on the combo to break before
// 64 and on hits being PERFECT or nothing.
TEST_F(PlayCore, ComputerSideHitsOnlyPerfectsAndNeverHoldsACombo63) {
  // 150 rows, one every 40 ticks, on alternating panels.
  std::vector<uint8_t> steps(8 + 150 * 4, 0);
  // Four bytes apart means 40 ticks apart, and k % 4 moves the single step bit across the four
  // panels.
  for (int k = 0; k < 150; ++k) steps[8 + 4 * k] = static_cast<uint8_t>(1u << (k % 4));
  play_harness::LoadSlots(song, steps, work);
  playerRecords[0].joinState = 0;
  StartPlay();
  int rc = 0, frames = 0;
  int maxSeenCombo = 0;
  // The combo is sampled after each frame because a miss sets it back to 0. The last row is due at
  // tick 80 + 149 * 40 = 6040, about 3020 frames of 2 ticks, so 5000 is just a guard against an
  // endless loop.
  while ((rc = sim.Frame(2)) != kPlayEnded && frames < 5000) {
    ++frames;
    maxSeenCombo = std::max(maxSeenCombo, playerRecords[0].combo);
  }
  ASSERT_EQ(rc, kPlayEnded);
  const PlayerRecord& r = playerRecords[0];
  EXPECT_EQ(r.counts[1] + r.counts[2] + r.counts[3], 0);
  EXPECT_EQ(r.counts[0] + r.counts[4], 150);
  EXPECT_EQ(r.judgedRows, 150);
  EXPECT_GT(r.counts[0], 100);
  EXPECT_LT(maxSeenCombo, 64);
  // The score the formula gives for that sequence of hits and misses.
  uint64_t score = 0;
  int combo = 0;
  for (int i = 0; i < kChartListSize && chartEntries[0][i].stepRow != kRowEnd; ++i) {
    const ChartEntry& e = chartEntries[0][i];
    // Negative step rows are markers, not notes, and are never judged.
    if (e.stepRow < 0) continue;
    if (e.judged == kNoTime) {
      combo = 0;
    } else {
      // Frames are 2 ticks long, so a row due between two frames is hit one tick off at most.
      EXPECT_LE(std::abs(e.judged - e.time), 1);
      ++combo;
      // The combo is raised before it is used, so the first PERFECT is worth 777 + 333 = 1110 and
      // the second 1443.
      score += 777 + 333u * combo;
    }
  }
  EXPECT_EQ(r.score, score);
  EXPECT_EQ(r.grade, ComputeGrade(r.counts, r.judgedRows, r.presetGrade));
}

TEST_F(PlayCore, ComputerSideOnAShortChartIsAllPerfect) {
  // Short enough that the combo stays below every draw of the generator.
  std::vector<uint8_t> steps(8 + 3 * 4, 0);
  for (int k = 0; k < 3; ++k) steps[8 + 4 * k] = 0x01;
  play_harness::LoadSlots(song, steps, work);
  playerRecords[0].joinState = 0;
  StartPlay();
  int rc = 0;
  for (int f = 0; f < 500 && (rc = sim.Frame(2)) != kPlayEnded; ++f) {
  }
  ASSERT_EQ(rc, kPlayEnded);
  const PlayerRecord& r = playerRecords[0];
  EXPECT_EQ(r.counts[0], 3);
  EXPECT_EQ(r.maxCombo, 3);
  // Three PERFECTs at 777 each, plus 333 times the combos 1 + 2 + 3 = 6, make 4329.
  EXPECT_EQ(r.score, 3u * 777 + 333u * 6);
  EXPECT_EQ(r.grade, 1);
}

// Rows 0 to 10 build a combo of 11, the GOOD at row 11 breaks it, row 12 starts again at 1, rows
// 13 and 14 fail, and rows 15 to 19 end on 5.
TEST_F(PlayCore, ScriptedPressesGiveCountsScoreComboBreaksAndGrade) {
  // 20 rows on panel 0, one every 40 ticks from tick 80.
  std::vector<uint8_t> steps(8 + 20 * 4 + 8, 0);
  for (int k = 0; k < 20; ++k) steps[8 + 4 * k] = 0x01;
  play_harness::LoadSlots(song, steps, work);
  // Offset of the press per row; 99 = no press.
  std::vector<int> offsets(20, 0);
  offsets[10] = 4;   // GREAT
  offsets[11] = -8;  // GOOD
  offsets[13] = 13;  // ALMOST
  offsets[14] = 99;  // MISS
  StartPlay();
  std::vector<int16_t> lifeAt;
  int rc = 0;
  for (int t = 1; t < 2000 && rc != kPlayEnded; ++t) {
    for (int k = 0; k < 20; ++k)
      if (offsets[k] != 99 && t == 80 + 40 * k + offsets[k]) sim.presses.insert({0, kDirLeft});
    const int16_t before = playerRecords[0].life;
    rc = sim.Frame(1);
    // ALMOST reaches to +14, so tick 15 after the row is the first at which it counts as missed.
    // judgementShown is the level plus one: 5 for MISS, 3 for GOOD.
    if (t == 80 + 40 * 14 + 15) {
      EXPECT_LT(playerRecords[0].life, before);  // the miss costs life
      EXPECT_EQ(playerRecords[0].judgementShown, 5);
    }
    if (t == 80 + 40 * 11 - 8) {
      EXPECT_EQ(playerRecords[0].life, before);  // GOOD: no life change
      EXPECT_EQ(playerRecords[0].combo, 0);
      EXPECT_EQ(playerRecords[0].judgementShown, 3);
    }
    if (t == 80 + 40 * 13 + 13) {
      EXPECT_GT(playerRecords[0].life, before);  // ALMOST still gains
    }
    if (t == 80) {
      EXPECT_GT(playerRecords[0].life, before);
    }
  }
  ASSERT_EQ(rc, kPlayEnded);
  const PlayerRecord& r = playerRecords[0];
  EXPECT_EQ(r.counts[0], 16);
  EXPECT_EQ(r.counts[1], 1);
  EXPECT_EQ(r.counts[2], 1);
  EXPECT_EQ(r.counts[3], 1);
  EXPECT_EQ(r.counts[4], 1);
  EXPECT_EQ(r.judgedRows, 20);
  EXPECT_EQ(r.maxCombo, 11);
  EXPECT_EQ(r.combo, 5);
  // The ALMOST at row 13 and the MISS at row 14 form the streak, so an ALMOST gains life and still
  // counts as a miss in a row.
  EXPECT_EQ(r.maxMissStreak, 2);
  // 16 * 777 + 555 for the GREAT, plus 333 * (66 + 1 + 15) for the three combo runs, makes 40293.
  // GOOD, ALMOST and MISS add nothing.
  EXPECT_EQ(r.score, 40293u);
  EXPECT_EQ(r.grade, 6);
  EXPECT_EQ(r.failed, 0);
}

// One press judges one row. At tick 86 row 80 is 6 late (GOOD) and row 90 is 4 early (GREAT), so
// row 90 takes the press and row 80 runs out as a miss.
TEST_F(PlayCore, BetterLevelWinsAndJumpPanelsMayComeTwoFramesApart) {
  std::vector<uint8_t> steps(40, 0);
  steps[8] = 0x01;   // t 80
  steps[9] = 0x01;   // t 90
  steps[20] = 0x03;  // t 200: left + right jump
  steps[28] = 0x03;  // t 280: the same jump
  play_harness::LoadSlots(song, steps, work);
  StartPlay();
  for (int t = 1; t <= 400; ++t) {
    if (t == 86) sim.presses.insert({0, kDirLeft});  // row 80 GOOD, row 90 GREAT: 90 wins
    if (t == 199) sim.presses.insert({0, kDirLeft});
    if (t == 201) sim.presses.insert({0, kDirRight});  // two frames later: judged now
    if (t == 278) sim.presses.insert({0, kDirLeft});
    if (t == 281) sim.presses.insert({0, kDirRight});  // three frames later: too late
    sim.Frame(1);
    if (t == 86) {
      EXPECT_EQ(playerRecords[0].counts[1], 1);
      EXPECT_EQ(playerRecords[0].counts[2], 0);
    }
    if (t == 201) {
      EXPECT_EQ(playerRecords[0].counts[0], 1);
    }
  }
  const PlayerRecord& r = playerRecords[0];
  EXPECT_EQ(r.counts[0], 1);
  EXPECT_EQ(r.counts[1], 1);
  EXPECT_EQ(r.counts[4], 2);  // row 80 and the late jump
}

// Tick 85 lies 5 from both rows and both ends are GREAT, so level alone cannot decide. The loop
// stops at that tick, before the later row could be judged any other way.
TEST_F(PlayCore, EqualLevelsTakeTheEarlierRow) {
  std::vector<uint8_t> steps(40, 0);
  steps[8] = 0x01;
  steps[9] = 0x01;
  play_harness::LoadSlots(song, steps, work);
  StartPlay();
  for (int t = 1; t <= 85; ++t) {
    if (t == 85) sim.presses.insert({0, kDirLeft});  // +5 and -5: both GREAT
    sim.Frame(1);
  }
  // Marker entries can come before the first note, so its index is searched for.
  int firstStep = -1;
  for (int i = 0; i < 10; ++i)
    if (chartEntries[0][i].stepRow >= 0 && firstStep < 0) firstStep = i;
  ASSERT_GE(firstStep, 0);
  EXPECT_EQ(chartEntries[0][firstStep].judged, 85);
  EXPECT_EQ(chartEntries[0][firstStep + 1].judged, kUnjudged);
}

// A frame that jumps 60 ticks finds row 80 already 30 ticks late. It is counted as a MISS but the
// life stays, so a stall does not punish the player.
TEST_F(PlayCore, StallMissCostsNoLifeAndFailureSticks) {
  std::vector<uint8_t> steps(80, 0);
  for (int j = 8; j < 80; j += 4) steps[j] = 0x01;
  play_harness::LoadSlots(song, steps, work);
  StartPlay();
  EXPECT_EQ(sim.Frame(0), kPlayLeadIn);
  sim.Frame(50);  // t 50
  const int16_t before = playerRecords[0].life;
  sim.Frame(60);  // t 110: row 80 missed 30 ticks late
  EXPECT_EQ(playerRecords[0].counts[4], 1);
  EXPECT_EQ(playerRecords[0].life, before);
  // Life gone: failed, preset grade 8, every active player failed.
  playerRecords[0].life = 0;
  // Life at 0 takes effect in the next frame. The preset grade of 8 then stands as the grade,
  // whatever the counts say.
  EXPECT_EQ(sim.Frame(1), kPlayAllFailed);
  EXPECT_EQ(playerRecords[0].failed, 1);
  EXPECT_EQ(playerRecords[0].presetGrade, 8);
  EXPECT_EQ(playerRecords[0].grade, 8);
}

TEST_F(PlayCore, FailedPlayerScoresWithoutComboBonus) {
  std::vector<uint8_t> steps(40, 0);
  steps[8] = 0x01;
  steps[12] = 0x01;
  play_harness::LoadSlots(song, steps, work);
  StartPlay();
  playerRecords[0].failed = 1;
  for (int t = 1; t <= 130; ++t) {
    if (t == 80 || t == 124) sim.presses.insert({0, kDirLeft});
    sim.Frame(1);
  }
  // A PERFECT at tick 80 and a GREAT at 124 for the row at 120. Without the failed flag, combos 1
  // and 2 would add 333 * 3.
  EXPECT_EQ(playerRecords[0].score, 777u + 555u);
}

// Rows 0 to 100 give a combo of 101, row 101 is left out, and rows 102 to 204 give 103.
TEST_F(PlayCore, HundredComboSoundOnlyOnANewStageMaximum) {
  std::vector<uint8_t> steps(8 + 205 * 2, 0);
  for (int k = 0; k < 205; ++k) steps[8 + 2 * k] = 0x01;  // every 20 ticks
  play_harness::LoadSlots(song, steps, work);
  StartPlay();
  const int missRow = 101;
  for (int t = 1; t <= 80 + 20 * 205 + 40; ++t) {
    // Dividing rounds towards zero, so tick 79 also yields k = 0; the t >= 80 test below keeps
    // that from becoming a press.
    const int k = (t - 80) / 20;
    if (t >= 80 && (t - 80) % 20 == 0 && k < 205 && k != missRow) sim.presses.insert({0, kDirLeft});
    sim.Frame(1);
  }
  int hundred = 0;
  for (int id : sim.sounds) hundred += id == kVoiceHundredCombo ? 1 : 0;
  // Combo 100 once; after the break the combo reaches 100 again (rows 102..201) but the
  // stage maximum stays 101 until the combo passes it, so no second sound.
  EXPECT_EQ(hundred, 1);
  EXPECT_EQ(playerRecords[0].maxCombo, 103);
}

TEST_F(PlayCore, CutPositionAndNoActivePlayer) {
  std::vector<uint8_t> steps(40, 0);
  steps[8] = 0x01;
  play_harness::LoadSlots(song, steps, work);
  StartPlay();
  // The position grows by about 25.6 a tick, so 1024 is reached near tick 40 and the cut is still
  // reported at tick 50.
  playerRecords[0].cutPosition = 1024;
  int rc = 0;
  for (int t = 1; t <= 50; ++t) rc = sim.Frame(1);
  EXPECT_EQ(rc, kPlayCut);
  // With nobody taking part the play counts as ended, even though the cut position is already
  // passed.
  playerRecords[0].takesPart = 0;
  EXPECT_EQ(sim.Frame(1), kPlayEnded);
}

// The list is written by hand so that each marker has a known position. An absent marker reads 0,
// and the end entry supplies both its index, 3, and its position.
TEST_F(PlayCore, InitChartPlayStateFindsMarkersAndEnd) {
  ChartEntry* list = chartEntries[0];
  list[0] = ChartEntry{0, kRowFirst, 3, 0, kUnjudged, kUnjudged, -1};
  list[1] = ChartEntry{512, kRowMarker5, -1, -1, kUnjudged, kUnjudged, -1};
  list[2] = ChartEntry{1024, kRowStartMarker, -1, -1, kUnjudged, kUnjudged, -1};
  list[3] = ChartEntry{4096, kRowEnd, 0, 100, kUnjudged, kUnjudged, -1};
  InitChartPlayState();
  const PlayerRecord& r = playerRecords[0];
  EXPECT_EQ(r.markerPosition5, 512);
  EXPECT_EQ(r.startMarkerPosition, 1024);
  EXPECT_EQ(r.markerPosition7, 0);
  EXPECT_EQ(r.endRow, 3);
  EXPECT_EQ(r.endPosition, 4096);
  EXPECT_EQ(r.pressRing[5].time, kNoTime);
  EXPECT_EQ(r.pressRing[5].panel[7], 1);
  EXPECT_EQ(playerRecords[1].startMarkerPosition, 0);  // no markers: display = chart position
  // The next chart has no markers: none stays from this one.
  list[1].stepRow = kRowNoNote;
  list[2].stepRow = kRowNoNote;
  InitChartPlayState();
  EXPECT_EQ(r.markerPosition5, 0);
  EXPECT_EQ(r.startMarkerPosition, 0);
}

// The chart is empty, so no hit, miss or combo can add a sound, and the whole sound list can be
// compared.
TEST_F(PlayCore, StageVoiceEveryFourMeasuresFromTheEighth) {
  // No steps: life stays 500, so the voice comes from the 251..500 list.
  play_harness::LoadSlots(song, std::vector<uint8_t>(400, 0), work);
  StartPlay();
  for (int t = 1; t <= 1800; ++t) sim.Frame(1);
  // Display position 45465 at tick 1776 enters measure group 11 (11 mod 4 = 3): the counter
  // rises by Rand() mod 3 + 1 = 1, giving the list's second voice.
  EXPECT_EQ(sim.sounds, std::vector<int>({1283}));
  EXPECT_EQ(playCoreState.voiceCounter, 1);
}

// Both styles spread a row over more panels than one four-way pad has. In double, pad 1's left
// must reach player 0's panel 4.
TEST_F(PlayCore, DoubleAndSixPanelPressesReachTheirPanels) {
  struct Case {
    uint8_t style;
    uint8_t bits;  // whole-byte step bits
    std::vector<std::pair<int, int>> presses;
  };
  const Case cases[] = {
      // Double: pad 0's right (bit 1, panel 3) and pad 1's left (bit 4, panel 4).
      {kStyleDouble, 0x12, {{0, kDirRight}, {1, kDirLeft}}},
      // Six panels: upper-left (bit 4, panel 4) and upper-right (bit 6, panel 6) of player 1.
      {kStyleSixPanels, 0x50, {{0, kDirUpperLeft}, {0, kDirUpperRight}}},
  };
  for (const Case& c : cases) {
    play_harness::ResetForPlay(false);
    // A fresh simulation drops the presses and sounds of the previous case; it has to be installed
    // again after the harness reset.
    sim = Sim{};
    sim.Install();
    playerRecords[0].settings.style = c.style;
    InternStepRow(nullptr);
    const StepRequest req{c.bits, 2, 1, static_cast<uint8_t>(c.style == kStyleDouble ? 8 : 6), 0};
    const int row = InternStepRow(&req);
    ChartEntry* list = chartEntries[0];
    list[0] = ChartEntry{0, kRowFirst, 2, 0, kUnjudged, kUnjudged, -1};
    list[1] = ChartEntry{2560, static_cast<int16_t>(row), -1, 100, kUnjudged, kUnjudged, -1};
    list[2] = ChartEntry{25600, kRowEnd, 0, 1000, kUnjudged, kUnjudged, -1};
    StartPlay();
    for (int t = 1; t <= 100; ++t) {
      // Both presses come at the row's own tick, 100, so the judgement can only be PERFECT if both
      // panels arrive.
      if (t == 100)
        for (const auto& p : c.presses) sim.presses.insert(p);
      sim.Frame(1);
    }
    EXPECT_EQ(playerRecords[0].counts[0], 1) << int(c.style);
    // One of the two panels alone is not enough (three frames later, past the jump window).
    for (int f = 0; f < 3; ++f) sim.Frame(0);
    // The row is opened again for a second try. Frame(0) lets frames pass while the music stays at
    // tick 100, so the earlier presses age out but the timing is still perfect.
    list[1].judged = kUnjudged;
    playerRecords[0].counts[0] = 0;
    sim.presses.insert(c.presses[0]);
    sim.Frame(0);
    EXPECT_EQ(playerRecords[0].counts[0], 0) << int(c.style);
  }
}
