/*
 * Checks the endless flow against a small made-up song table, with the dancer and sound calls
 * replaced by recorders. The fixture resets the shared globals before each test and again
 * afterwards, because the flow keeps its state in them and not in an object. Most tests write
 * options straight into endlessFlow, call ApplyEndlessSettings for the first stage and
 * AdvanceEndlessStage for later ones, then read the player records and session globals. The break
 * test steps RunEndlessBreak frame by frame and inspects the captured draw packets, and the last
 * two cover the saved best total.
 */
#include "gameplay/session/endless_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_links.h"
#include "gameplay/session/endless_score.h"
#include "platform/c_runtime.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_record.h"
#include "runtime/songs/song_table.h"

namespace {

// Doubles as an event log: the break test pushes -1 here when the background load is called.
std::vector<int> soundsPlayed;
// Pairs of position and character slot in call order, so a test can check the sequence as well as
// the values.
std::vector<std::pair<int, int>> dancersSet;

// A song table of `n` songs keyed 101, 102, ...; the six-panel switches of the odd ones set.
class EndlessFlowTest : public testsupport::PacketCaptureTest {
 protected:
  // The links are reset before the recorders go in, since a later reset would drop them. The songs
  // come last because the song table is cleared further up.
  void SetUp() override {
    PacketCaptureTest::SetUp();
    ResetPlayerRecords();
    ResetPlayModeFlags();
    ResetSessionGlobals();
    ResetSongTable();
    ResetSongQueries();
    ResetSystemData();
    ResetFlowUtilState();
    ResetImageDirectory();
    ResetVramUploadQueue();
    ClearEndlessFlow();
    ClearEndlessScore();
    ResetEndlessLinks();
    soundsPlayed.clear();
    dancersSet.clear();
    endlessLinks.PlaySound = [](int id) { soundsPlayed.push_back(id); };
    endlessLinks.SetDancerCharacter = [](int position, int slot) {
      dancersSet.push_back({position, slot});
    };
    Songs(6);
  }
  void TearDown() override {
    ResetEndlessLinks();
    ClearEndlessFlow();
    ClearEndlessScore();
    // The table points into records_, a member of this fixture, so it must be emptied before the
    // fixture is destroyed.
    ResetSongTable();
    ResetSystemData();
    ResetPlayerRecords();
    ResetPlayModeFlags();
    ResetSessionGlobals();
    PacketCaptureTest::TearDown();
  }
  // Takes at most 40 songs, the size of records_. Calling it again replaces the table and restores
  // every switch of the songs it writes.
  void Songs(int n) {
    ResetSongTable();
    for (int i = 0; i < n; ++i) {
      records_[i] = SongRecord{};
      records_[i].id = records_[i].key = static_cast<uint16_t>(101 + i);
      // Index 1 has key 102, so the songs fit for six panels are those with even keys. Bytes 12 to
      // 14 are the three that the style filter reads.
      if (i % 2 == 1) std::fill(records_[i].availability + 12, records_[i].availability + 15, 1);
      SongTable.songs[i] = &records_[i];
    }
    SongTable.count = n;
  }
  // Empties the packet buffer and the ordering table, so that a following Only() finds just the
  // packets of one frame.
  void NewFrame() {
    SetPacketBuffer(buffer_.data(), buffer_.size());
    std::memset(table_, 0, sizeof table_);
  }
  // A copy, so the expected order survives later changes to endlessFlow. It relies on songCount,
  // which ReshuffleEndlessSongs stores and BuildEndlessSongOrder alone does not.
  std::vector<int> Order() const {
    return {endlessFlow.songOrder, endlessFlow.songOrder + endlessFlow.songCount};
  }

  std::array<SongRecord, 40> records_{};
};

// A join state of 1 makes player 0 the main player; 0 and 2 both hand the run to player 1. The
// expected dancers 9 and 8 are table entries 2 and 3.
TEST_F(EndlessFlowTest, StartPreparesTheRunForWhicheverPlayerJoined) {
  struct Case {
    uint8_t join0;
    int main;
    uint8_t dancer;
  } cases[] = {{1, 0, 9}, {0, 1, 8}, {2, 1, 8}};
  for (const Case& c : cases) {
    ResetPlayerRecords();
    // The list is compared whole at the end of the case, so calls from the case before must go.
    dancersSet.clear();
    playerRecords[0].joinState = c.join0;
    // These values and the ones below are deliberately stale, so that a field StartEndlessMode
    // forgot to reset would show up.
    playerRecords[0].framesSinceJoin = playerRecords[1].framesSinceJoin = 77;
    endlessFlow.dancerSlot = 5;  // kept from the last run
    endlessFlow.options[kEndlessRowArrange] = 3;
    endlessScore.stage = 12;
    endlessScore.frozen = 1;
    StartEndlessMode();
    EXPECT_EQ(playModeFlags.endless, 1);
    EXPECT_EQ(playModeFlags.mainPlayer, c.main);
    EXPECT_EQ(playerRecords[c.main].joinState, 4);
    EXPECT_EQ(playerRecords[c.main].settings.style, kStyleSingle);
    EXPECT_EQ(playerRecords[c.main ^ 1].joinState, 0);
    EXPECT_EQ(playerRecords[c.main ^ 1].settings.style, kStyleNone);
    EXPECT_EQ(playerRecords[0].framesSinceJoin, 0u);
    EXPECT_EQ(playerRecords[0].dancer, c.dancer);
    EXPECT_EQ(playerRecords[1].dancer, c.dancer);
    const int counts[kEndlessOptionRows] = {3, 4, 6, 5, 2, 2, 16};
    for (int r = 0; r < kEndlessOptionRows; ++r) {
      EXPECT_EQ(endlessFlow.optionCounts[r], counts[r]);
      // Covers the arrangement set to 3 above, which must be back at 0; the dancer row alone
      // starts elsewhere, at 2 or 3.
      EXPECT_EQ(endlessFlow.options[r], r == kEndlessRowDancer ? c.main + 2 : 0);
    }
    EXPECT_EQ(endlessScore.stage, 0);
    EXPECT_EQ(endlessScore.frozen, 0);
    EXPECT_EQ(endlessScore.stageMultiplier, 1);
    EXPECT_EQ(endlessFlow.songCount, 6);
    // Both positions emptied, then the kept slot for the main player.
    const std::vector<std::pair<int, int>> expected = {{0, -1}, {1, -1}, {c.main, 5}};
    EXPECT_EQ(dancersSet, expected);
  }
}

// The expected values are written out again instead of being read from the table, so an accidental
// edit there fails. Going through ApplyEndlessSettings also shows that both players get the same
// dancer.
TEST_F(EndlessFlowTest, TheDancerTableFromIndexToDancer) {
  const uint8_t expected[kEndlessDancerCount] = {15, 14, 9,  8,  5, 4, 11, 10,
                                                 3,  2,  13, 12, 7, 6, 1,  0};
  for (int i = 0; i < kEndlessDancerCount; ++i) {
    endlessFlow.options[kEndlessRowDancer] = i;
    ApplyEndlessSettings();
    EXPECT_EQ(playerRecords[0].dancer, expected[i]) << i;
    EXPECT_EQ(playerRecords[1].dancer, expected[i]) << i;
  }
}

TEST_F(EndlessFlowTest, SongOrderShufflesEveryQualifyingSongOnce) {
  Songs(40);
  // A fixed seed makes the shuffle repeatable, which the check on the first song needs: with some
  // other seed song 101 could rightly stay in front.
  flowUtilState.randSeed = 0xA59C;
  EXPECT_EQ(BuildEndlessSongOrder(), 40);
  std::vector<int> order(endlessFlow.songOrder, endlessFlow.songOrder + 40);
  EXPECT_NE(order.front(), 101);  // shuffled
  // Sorted, the keys must be exactly 101 to 140, which proves that the exchanges neither lost nor
  // doubled a song.
  std::sort(order.begin(), order.end());
  for (int i = 0; i < 40; ++i) EXPECT_EQ(order[i], 101 + i);
  // The same seed, the same order.
  std::vector<int> first(endlessFlow.songOrder, endlessFlow.songOrder + 40);
  // The order already holds shuffled keys at this point, so equality also shows that it is
  // refilled from the table before mixing.
  flowUtilState.randSeed = 0xA59C;
  BuildEndlessSongOrder();
  EXPECT_EQ(std::vector<int>(endlessFlow.songOrder, endlessFlow.songOrder + 40), first);

  // Six panels: only the songs with all three switches.
  endlessFlow.options[kEndlessRowStyle] = 2;
  // Half of the 40 songs have their switches set.
  EXPECT_EQ(BuildEndlessSongOrder(), 20);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(endlessFlow.songOrder[i] % 2, 0) << endlessFlow.songOrder[i];
  // Clears the middle switch of song 102 alone. One missing switch is enough to drop a song, so 20
  // becomes 19, and the count must agree with the order built.
  records_[1].availability[13] = 0;
  EXPECT_EQ(CountEndlessSongs(), 19);
  EXPECT_EQ(BuildEndlessSongOrder(), 19);
}

TEST_F(EndlessFlowTest, FewerThanTwoSongsAreNotShuffled) {
  for (int n : {0, 1}) {
    Songs(n);
    // A key no song has, so finding 101 there proves the single song was written.
    endlessFlow.songOrder[0] = -7;
    flowUtilState.randSeed = 1234;
    EXPECT_EQ(BuildEndlessSongOrder(), n);
    // An unchanged seed shows that no exchange was drawn.
    EXPECT_EQ(flowUtilState.randSeed, 1234u) << n;
    if (n == 1) {
      EXPECT_EQ(endlessFlow.songOrder[0], 101);
    }
  }
  // With no song at all the stages have none to play, and nothing divides by zero.
  Songs(0);
  // Stores a songCount of 0, which makes the lookups below give a null record for the current
  // stage, the next one and the stage after advancing.
  ReshuffleEndlessSongs();
  ApplyEndlessSettings();
  EXPECT_EQ(sessionGlobals.songRecord, nullptr);
  EXPECT_EQ(GetNextEndlessSong(), nullptr);
  AdvanceEndlessStage();
  EXPECT_EQ(sessionGlobals.songRecord, nullptr);
}

// Seven stages over three songs run through the order more than twice: stage 7 plays entry 1 and
// announces entry 2.
TEST_F(EndlessFlowTest, StagesPlayTheOrderAndRepeatIt) {
  Songs(3);
  ReshuffleEndlessSongs();
  const std::vector<int> order = Order();
  ApplyEndlessSettings();
  EXPECT_EQ(sessionGlobals.course, 1);
  EXPECT_EQ(sessionGlobals.playMode, 3);
  EXPECT_EQ(sessionGlobals.songIndex, order[0]);
  ASSERT_NE(sessionGlobals.songRecord, nullptr);
  EXPECT_EQ(sessionGlobals.songRecord->key, order[0]);
  EXPECT_EQ(GetNextEndlessSong()->key, order[1]);
  for (int stage = 1; stage <= 7; ++stage) {
    AdvanceEndlessStage();
    EXPECT_EQ(endlessScore.stage, stage);
    // The stage counter starts at 0 and the multiplier's argument at 1, hence the extra one.
    EXPECT_EQ(endlessScore.stageMultiplier, EndlessStageMultiplier(stage + 1));
    EXPECT_EQ(sessionGlobals.songIndex, order[stage % 3]);
    // Stays at 1 however far the run goes; endlessScore.stage is what counts the stages.
    EXPECT_EQ(sessionGlobals.stageIndex, 1);
    EXPECT_EQ(GetNextEndlessSong()->key, order[(stage + 1) % 3]);
  }
}

// Runs each style with either player as the main one, so that a setting written to a fixed player
// instead of the main player would fail.
TEST_F(EndlessFlowTest, SettingsOfTheFirstStageByOption) {
  struct Case {
    int style;
    uint8_t main, other, variant;
  } styles[] = {{0, kStyleSingle, kStyleNone, 0},
                {1, kStyleDouble, kStyleDoubleSecond, 0},
                {2, kStyleSixPanels, kStyleDoubleSecond, 1}};
  for (int mainPlayer : {0, 1}) {
    for (const Case& c : styles) {
      playModeFlags.mainPlayer = static_cast<uint8_t>(mainPlayer);
      // Planted as 1 so that the six-panel case can show it being cleared. The other two styles do
      // not write it, so it is not checked for them.
      GetMainState()->padMapVariant = 1;
      endlessFlow.options[kEndlessRowStyle] = c.style;
      endlessFlow.options[kEndlessRowDifficulty] = 2;
      endlessFlow.options[kEndlessRowArrange] = 2;
      endlessFlow.options[kEndlessRowAppear] = 3;
      endlessFlow.options[kEndlessRowLittle] = 1;
      // Bit 0x40 must be cleared for both players while 0x100, which the options do not touch,
      // must survive.
      playerRecords[0].settings.modifiers = playerRecords[1].settings.modifiers = 0x40 | 0x100;
      ApplyEndlessSettings();
      const StageSettings& m = playerRecords[mainPlayer].settings;
      const StageSettings& o = playerRecords[mainPlayer ^ 1].settings;
      EXPECT_EQ(m.style, c.main);
      EXPECT_EQ(o.style, c.other);
      EXPECT_EQ(GetMainState()->playVariant, c.variant);
      if (c.style == 2) {
        EXPECT_EQ(GetMainState()->padMapVariant, 0);
      }
      EXPECT_EQ(m.difficulty, kDifficultyManiac);
      EXPECT_EQ(o.difficulty, kDifficultyManiac);
      // Option 2 counts from 0 and remaps from 1.
      EXPECT_EQ(m.arrowRemap, 3);
      EXPECT_EQ(m.modifiers, 0x100u | 3u | kModLittle);
      // The other player shares the difficulty but gets neither the appearance nor LITTLE.
      EXPECT_EQ(o.modifiers, 0x100u);
    }
  }
}

// Repeats the draws over 4000 seeds. Even seeds use the shuffle option and odd ones the random
// option, so each gets 2000 runs.
TEST_F(EndlessFlowTest, DrawnSettingsStayInTheirRanges) {
  endlessFlow.options[kEndlessRowDifficulty] = 3;
  int appearances[4] = {};
  int laterNone = 0;
  // Indexed by remap value, with 13 the highest; the range checks come before the increment so
  // that a bad value ends the test instead of writing outside the array.
  int remaps[14] = {};
  constexpr int kRuns = 4000;
  for (int seed = 0; seed < kRuns; ++seed) {
    win::srand(static_cast<unsigned>(seed));
    endlessFlow.options[kEndlessRowArrange] = seed % 2 == 0 ? 4 : 5;
    endlessFlow.options[kEndlessRowAppear] = 4;
    ApplyEndlessSettings();
    const StageSettings& s = playerRecords[0].settings;
    ASSERT_GE(s.difficulty, 1);
    ASSERT_LE(s.difficulty, 3);
    if (seed % 2 == 0) {
      ASSERT_GE(s.arrowRemap, 6) << seed;
    } else {
      // In the random draw 5 only marks that a shuffle is to be chosen, so it must not reach the
      // settings.
      ASSERT_NE(s.arrowRemap, 5) << seed;
    }
    ASSERT_GE(s.arrowRemap, 1);
    ASSERT_LE(s.arrowRemap, 13);
    ++remaps[s.arrowRemap];
    ++appearances[s.modifiers & 3];
    // AdvanceEndlessStage seeds the generator from this clock, so the seed set above has no say in
    // its draws. The multiplication spreads the clock values over the 16-bit range.
    GetMainState()->frameClock = static_cast<uint16_t>(seed * 7919);
    AdvanceEndlessStage();
    if ((playerRecords[0].settings.modifiers & 3) == 0) ++laterNone;
  }
  // The first stage draws each appearance about equally often, later ones none two in three.
  for (int a = 0; a < 4; ++a) EXPECT_NEAR(appearances[a], kRuns / 4, kRuns / 20) << a;
  // About 2667 of the 4000, give or take 200.
  EXPECT_NEAR(laterNone, 2 * kRuns / 3, kRuns / 20);
  // Every arrangement must turn up, and both ends of the shuffle range, 6 and 13, which an
  // off-by-one in the draw would miss.
  for (int r : {1, 2, 3, 4, 6, 13}) EXPECT_GT(remaps[r], 0) << r;
}

// Advancing reseeds the generator and calls the same draw helpers, but options with a fixed value
// must come through unchanged: arrangement 1 stays remap 2, appearance 2 stays 2 and difficulty 1
// stays trick.
TEST_F(EndlessFlowTest, FixedSettingsKeepTheirValuesOnLaterStages) {
  endlessFlow.options[kEndlessRowArrange] = 1;
  endlessFlow.options[kEndlessRowAppear] = 2;
  endlessFlow.options[kEndlessRowDifficulty] = 1;
  ApplyEndlessSettings();
  for (int k = 0; k < 5; ++k) {
    AdvanceEndlessStage();
    EXPECT_EQ(playerRecords[0].settings.arrowRemap, 2);
    EXPECT_EQ(playerRecords[0].settings.modifiers & 3u, 2u);
    EXPECT_EQ(playerRecords[0].settings.difficulty, kDifficultyTrick);
    EXPECT_EQ(playerRecords[1].settings.difficulty, kDifficultyTrick);
  }
}

TEST_F(EndlessFlowTest, RestBreaksComeBeforeEveryFourthFollowingStage) {
  for (int on : {0, 1}) {
    // Takes the stage counter back to 0; otherwise the second pass would begin at stage 13 and
    // list other stages.
    ClearEndlessScore();
    endlessFlow.options[kEndlessRowBreak] = on;
    EXPECT_EQ(IsEndlessBreakOn(), on);
    ApplyEndlessSettings();
    std::vector<int> breaks;  // the stage shown (1-based) a break comes before
    // Thirteen steps bring the counter to 13, so the breaks fall at counters 4, 8 and 12. Stage 0
    // is not asked about, as no break comes before the first stage.
    for (int k = 0; k < 13; ++k) {
      AdvanceEndlessStage();
      if (IsEndlessBreakStage() != 0) breaks.push_back(endlessScore.stage + 1);
    }
    const std::vector<int> expected = on != 0 ? std::vector<int>{5, 9, 13} : std::vector<int>{};
    EXPECT_EQ(breaks, expected);
  }
}

TEST_F(EndlessFlowTest, RestBreakWaitsForTheMusicThenFadesThePictureInAndOut) {
  // Logs the load, so the test can tell that it happened once and by which step.
  endlessLinks.LoadCharacterBackground = [] { soundsPlayed.push_back(-1); };
  EXPECT_EQ(RunEndlessBreak(), 0);
  EXPECT_EQ(endlessFlow.breakState, EndlessBreakState::FadeMusic);
  EXPECT_EQ(GetMainState()->screenWidth, 640);
  // The requested and the applied mode are both 2 here.
  EXPECT_EQ(vramUploadQueue.displayMode, 0x22);
  // The music is not playing, so the fade and the wait pass in one frame.
  EXPECT_EQ(RunEndlessBreak(), 0);
  EXPECT_EQ(endlessFlow.breakState, EndlessBreakState::Pause);
  // Pause and Pause2 take one call apiece and do nothing else.
  RunEndlessBreak();
  RunEndlessBreak();
  EXPECT_EQ(endlessFlow.breakState, EndlessBreakState::Load);
  RunEndlessBreak();
  EXPECT_EQ(endlessFlow.breakState, EndlessBreakState::FadeIn);
  EXPECT_EQ(soundsPlayed, std::vector<int>{-1});  // the dancer's background loaded
  // Out of white (brightness 255 - b) in steps of 4, the last frame at the picture's own.
  std::vector<int> brightness;
  // The bound of 100 ends the loop if the fade should stick.
  while (endlessFlow.breakState == EndlessBreakState::FadeIn && brightness.size() < 100) {
    // Without a fresh frame the first quad found could belong to an earlier brightness.
    NewFrame();
    RunEndlessBreak();
    const std::vector<testsupport::Packet> quads = Only(31, &testsupport::Packet::IsQuad);
    ASSERT_FALSE(quads.empty());
    brightness.push_back(quads[0].Quad().r0);
  }
  // The counter runs from 1 to 32 for levels 4 to 128, and one more frame at 128 switches to
  // Shown.
  ASSERT_EQ(brightness.size(), 33u);
  // The first level is 4, not 0, because the loading frame already advanced the counter: 255 - 4 =
  // 251.
  EXPECT_EQ(brightness.front(), 251);
  EXPECT_EQ(brightness[31], 255 - 128);
  EXPECT_EQ(brightness.back(), 127);
  // Without a press it waits, showing the picture.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(RunEndlessBreak(), 0);
  EXPECT_EQ(endlessFlow.breakState, EndlessBreakState::Shown);
  // The state is set by hand in place of a confirm press. The counter then starts at 0, where a
  // press would leave it at 1, so the fade also draws level 128 first.
  endlessFlow.breakState = EndlessBreakState::FadeOut;
  endlessFlow.breakFrame = 0;
  int frames = 0;
  while (RunEndlessBreak() == 0 && frames < 100) ++frames;
  // Counters 0 to 33 make 34 calls returning 0; the call after them reaches Done and returns 1.
  EXPECT_EQ(frames, 34);
  EXPECT_EQ(GetMainState()->screenWidth, 320);
  EXPECT_EQ(vramUploadQueue.displayMode, 0);
  // Behind everything at the end, a white screen.
  const std::vector<testsupport::Packet> tiles = Only(0, &testsupport::Packet::IsTile);
  ASSERT_FALSE(tiles.empty());
  EXPECT_EQ(tiles[0].Tile().r0, 255);
  EXPECT_EQ(tiles[0].Tile().w, 320);
  // The finished break keeps reporting that it is over.
  EXPECT_EQ(RunEndlessBreak(), 1);
}

// Groups left out of a case are zero, and group 0 is the lowest. Digits are compared first, then
// the leading group; the groups below it have no say, as the case with a larger rest shows.
TEST_F(EndlessFlowTest, ANewBestNeedsMoreDigitsOrALargerLeadingGroup) {
  struct Case {
    const char* name;
    std::vector<int16_t> best;  // groups from 0
    std::vector<int16_t> run;
    bool replaced;
  } cases[] = {
      {"no record yet", {}, {926}, true},
      {"more digits", {9999, 9999}, {0, 0, 1}, true},
      {"fewer digits", {0, 0, 1}, {9999, 9999}, false},
      {"same digits, larger leading group", {0, 0, 1234}, {0, 0, 1235}, true},
      {"same digits, smaller leading group", {9999, 9999, 1235}, {0, 0, 1234}, false},
      {"same digits and leading group, larger rest", {0, 0, 1234}, {9999, 9999, 1234}, false},
      {"same total", {5, 6, 7}, {5, 6, 7}, false},
      // Stored groups outside 0..9999 count as clamped into it.
      {"negative stored groups", {-1, -1, -30000}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"oversized stored group", {30000}, {0, 1}, true},
      {"oversized leading group", {0, 30000}, {0, 9999}, false},
  };
  for (const Case& c : cases) {
    // A case writes just the groups it lists, so those of the case before must be cleared, here
    // for the record and below for the run.
    ResetSystemData();
    GetControlState()->savePending = 0;
    EndlessBestRecord* best = GetSaveRecordsArea();
    // A marker: it must still be 3 if the record is kept, and becomes 15 if it is replaced, since
    // counter 14 is stored counting from 1.
    best->bestStage = 3;
    for (size_t i = 0; i < c.best.size(); ++i) best->bestTotal[i] = c.best[i];
    ClearEndlessScore();
    for (size_t i = 0; i < c.run.size(); ++i) endlessScore.total.group[i] = c.run[i];
    endlessScore.stage = 14;
    UpdateEndlessBestRecord();
    EXPECT_EQ(GetControlState()->savePending, c.replaced ? 1 : 0) << c.name;
    EXPECT_EQ(best->bestStage, c.replaced ? 15 : 3) << c.name;
    if (c.replaced) {
      // Compares all groups, including the upper zeros, so digits of a replaced record cannot
      // linger.
      for (int i = 0; i < kBigGroups; ++i)
        EXPECT_EQ(best->bestTotal[i], endlessScore.total.group[i]) << c.name << " " << i;
    }
  }
}

// Two full groups make eight digits, 99,999,999, which is not yet shown; a 1 in group 2 makes the
// ninth.
TEST_F(EndlessFlowTest, TheBestRecordIsShownFromNineDigits) {
  EndlessBestRecord* best = GetSaveRecordsArea();
  best->bestTotal[1] = 9999;
  best->bestTotal[0] = 9999;
  EXPECT_EQ(HasEndlessBestRecord(), 0);
  best->bestTotal[2] = 1;
  EXPECT_EQ(HasEndlessBestRecord(), 1);
  // Garbage below the threshold stays hidden.
  best->bestTotal[2] = -1;
  EXPECT_EQ(HasEndlessBestRecord(), 0);
}

}  // namespace
