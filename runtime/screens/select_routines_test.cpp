/*
 * Checks the shared select routines by setting the global session, mode and player records,
 * calling one routine and reading back its result, the quads of a sprite layer or the captured
 * packets. The fixture resets the select world before and after each test, because the routines
 * keep their state in globals. Sound effects and, in one test, the stage slots are replaced by
 * doubles through playLinks. Several tests make their calls in a fixed order, since the countdown
 * and the goal marks depend on what the call before left behind.
 */
#include "runtime/screens/select_routines.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/option_entry.h"
#include "runtime/screens/testdata/select_world.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"

namespace {

using testsupport::Packet;

// Sound ids that RecordSound received since the last clear; the countdown test compares only how
// many there are.
std::vector<int> sounds;
int RecordSound(int id) {
  sounds.push_back(id);
  return 0;
}

class SelectRoutineTest : public testsupport::PacketCaptureTest {
 protected:
  // The option panel test also calls this in mid-test to return to a fresh world, so it must be
  // able to run more than once.
  void SetUp() override {
    PacketCaptureTest::SetUp();
    testsupport::ResetSelectWorld();
    SetUpWhitePatch();
    sounds.clear();
    playLinks.PlaySoundEffect = RecordSound;
    SpriteLayerSetType(kLayer, kLayoutOwnerFilled);
  }
  void TearDown() override {
    testsupport::ResetSelectWorld();
    PacketCaptureTest::TearDown();
  }
  static const SpriteQuad& Q(int i) { return SpriteLayers[kLayer].quads[i]; }
  // Corners 0 and 3 lie diagonally opposite, so their x difference is the drawn width.
  static int W(const SpriteQuad& q) { return q.x3 - q.x0; }
  static void BuiltInTable() { testsupport::UseBuiltInSongTable(); }
  static constexpr int kLayer = 3;
};

// Each row gives stages, bonus, used, lost, course and the expected answer. {3, 1, 2, 0, 0} leaves
// 3 + 1 - 2 = 2 stages and is not final, while {3, 0, 1, 1, 0} leaves 1 but has a lost stage. In a
// course, 5 of 5 used leaves 0 and is not final.
TEST_F(SelectRoutineTest, FinalStageInAndOutOfCourses) {
  struct Case {
    int stages, bonus, used, lost, course;
    int final;
  } cases[] = {
      {3, 0, 0, 0, 0, 0}, {3, 0, 2, 0, 0, 1}, {3, 0, 1, 1, 0, 0}, {3, 1, 2, 0, 0, 0},
      {3, 0, 3, 0, 0, 1},  // nothing left outside a course: still the final stage
      {5, 0, 0, 0, 6, 1}, {5, 0, 4, 0, 6, 1}, {5, 0, 5, 0, 6, 0}, {5, 0, 1, 1, 6, 0},
  };
  // All five inputs are written on every pass, so no case depends on the one before.
  for (const Case& c : cases) {
    sessionGlobals.numStages = static_cast<uint8_t>(c.stages);
    sessionGlobals.bonusStages = static_cast<uint8_t>(c.bonus);
    sessionGlobals.usedStages = static_cast<uint8_t>(c.used);
    sessionGlobals.lostStages = static_cast<uint8_t>(c.lost);
    sessionGlobals.course = static_cast<uint8_t>(c.course);
    EXPECT_EQ(IsFinalStage(), c.final)
        << c.stages << " " << c.used << " " << c.lost << " " << c.course;
  }
}

TEST_F(SelectRoutineTest, WhoMaySteer) {
  playerRecords[0].joinState = 2;
  playerRecords[1].joinState = 0;
  EXPECT_EQ(IsPlayerActive(0), 1);
  EXPECT_EQ(IsPlayerActive(1), 0);
  // Both players have now joined, so from here on only the play variant can shut player 0 out.
  playerRecords[1].joinState = 2;
  GetMainState()->playVariant = 1;
  playModeFlags.mainPlayer = 1;
  EXPECT_EQ(IsPlayerActive(0), 0) << "the play variant lets only the main player steer";
  EXPECT_EQ(IsPlayerActive(1), 1);
  // Player 1 is active, so this 0 comes from the mask: 128 is none of the button masks.
  EXPECT_EQ(PlayerButtonPressed(1, 128), 0);
  EXPECT_EQ(PlayerButtonDown(0, kButtonStart), 0);
  EXPECT_EQ(PlayerConfirmPressed(0), 0);
}

TEST_F(SelectRoutineTest, WideSpritesInPageColumns) {
  // 150 is 2 x 64 + 22, so three quads are set from quad 2 and 5 is the next free one.
  EXPECT_EQ(DrawWideSprite(kLayer, 2, 100, 20, -10, 5, 150, 24, 1, 320, 486, 90, 91, 92, -1), 5);
  EXPECT_EQ(Q(2).x0, -10 + 128);
  EXPECT_EQ(W(Q(2)), 22);
  // The texture is cut to the same 22 as the rectangle, so the picture is not stretched.
  EXPECT_EQ(Q(2).u1 - Q(2).u0, 22);
  EXPECT_EQ(Q(3).x0, -10 + 64);
  EXPECT_EQ(Q(4).x0, -10);
  EXPECT_EQ(W(Q(4)), 64);
  EXPECT_EQ(Q(4).b, 92);
  // The palette position is packed as y times 64 plus x / 16: 486 and 320 give 31104 + 20.
  EXPECT_EQ(Q(4).clut, (486 << 6) | (320 >> 4));
  // An exact multiple of 64 takes two quads with no empty remainder, and a width of 0 takes none.
  EXPECT_EQ(DrawWideSprite(kLayer, 0, 0, 0, 0, 0, 128, 8, 1, 0, 480, 1, 1, 1, -1), 2);
  EXPECT_EQ(DrawWideSprite(kLayer, 0, 0, 0, 0, 0, 0, 8, 1, 0, 480, 1, 1, 1, -1), 0);
}

TEST_F(SelectRoutineTest, ButtonPlatesAndItemBars) {
  const ImageDescriptor* plate = GetImageDescriptor(FindImageIndex("hbota_25"));
  ASSERT_NE(plate, nullptr);
  // Side 2: 300 wide from u + 304, at x + 28: 44, 64, 64, 64, 64.
  EXPECT_EQ(DrawButtonPlate(kLayer, 0, 2, 70, 0, 100), 5);
  // The 44 wide remainder is set first and lies furthest right, at 28 + 4 x 64 = 284.
  EXPECT_EQ(Q(0).x0, 28 + 256);
  EXPECT_EQ(W(Q(0)), 44);
  EXPECT_EQ(Q(4).x0, 28);
  EXPECT_EQ(Q(4).y3 - Q(4).y0, 24);
  EXPECT_EQ(Q(4).r, 70);
  // Side 4 is just past the table, so the quad passed in comes back and nothing is set.
  EXPECT_EQ(DrawButtonPlate(kLayer, 0, 4, 70, 0, 100), 0);
  const ImageDescriptor* bar = GetImageDescriptor(FindImageIndex("sssit_25"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(DrawItemBar(kLayer, 7, -100, 30, 200, 128), 10);
  EXPECT_EQ(W(Q(7)), 5);
  // The bar spans -100 to 100: a cap of 5, a middle of 189 from -95 and a cap of 6 from 94.
  EXPECT_EQ(Q(8).x0, -95);
  EXPECT_EQ(W(Q(8)), 189);
  // A single texel column fills the 189 pixels of the middle.
  EXPECT_EQ(Q(8).u1 - Q(8).u0, 1);
  EXPECT_EQ(Q(9).x0, 94);
  EXPECT_EQ(W(Q(9)), 6);
  EXPECT_NE(Q(9).code & 2, 0) << "semi-transparent";
}

TEST_F(SelectRoutineTest, OptionPanelRowsLabelsAndBoxes) {
  PlayerRecord& r = playerRecords[1];
  r.settings.style = kStyleSingle;
  // Colour bits are set, so FLAT does not show, and remap 1 counts as none; with the panel closed,
  // all three texts are empty.
  r.settings.modifiers = 0x30;
  r.settings.arrowRemap = 1;
  // No text in any row: only the black box.
  EXPECT_EQ(DrawOptionLine(kLayer, 0, 1, 100, 50), 1);
  EXPECT_TRUE(Chain(0).empty());
  EXPECT_EQ(Q(0).x0, 95);
  EXPECT_EQ(W(Q(0)), 80);
  EXPECT_EQ(Q(0).r, 0);
  // LITTLE, MIRROR, SUDDEN; the request lights row 1.
  r.settings.modifiers = kModLittle | 2;
  // Remap 3 is MIRROR in this style; the low bits 2 in the modifiers select SUDDEN.
  r.settings.arrowRemap = 3;
  *OptionRequestByte(1) = 1;
  // Both the request byte and the row number are needed to light a row; rows 0 and 2 keep the
  // dimmer 100.
  playModeFlags.optionRow[1] = 1;
  playModeFlags.optionEntryState[1] = 4;  // opening: the zoom boxes
  // Two zoom boxes and the black box. The row plates and labels go to the ordering table and take
  // no layer quads.
  EXPECT_EQ(DrawOptionLine(kLayer, 0, 1, 100, 50), 3);
  std::vector<Packet> quads = Only(0, &Packet::IsQuad);
  ASSERT_EQ(quads.size(), 7u);  // plates 2 + 1 + 1, a label each
  // Drawing order: row 2's label and plate first; labels linked after their plates.
  const POLY_FT4& label2 = quads[0].Quad();
  // The panel's x of 100 has no part in this: player 1's rows start at 259.
  EXPECT_EQ(label2.x0, 579 - 320);
  // Row 2's label sits at 32 x 2 - 66 = -2.
  EXPECT_EQ(label2.y0, 64 - 66);
  EXPECT_EQ(label2.v0, 160) << "SUDDEN";
  EXPECT_EQ(label2.r0, 100);
  const POLY_FT4& label1 = quads[2].Quad();
  EXPECT_EQ(label1.v0, 96) << "MIRROR";
  EXPECT_EQ(label1.r0, 185);
  EXPECT_EQ(quads[4].Quad().v0, 72) << "LITTLE";
  // The last packet is the 8 wide left piece of row 0's split plate, the first one added.
  EXPECT_EQ(quads[6].Quad().x1 - quads[6].Quad().x0, 8);
  // Boxes: 9s x 6s dark, one larger grey, the black panel.
  EXPECT_EQ(W(Q(0)), 36);
  // Step 4 makes the box 36 wide, and half of that is taken from the centre at 100 + 35, giving
  // 117.
  EXPECT_EQ(Q(0).x0, 100 - 18 + 35);
  EXPECT_EQ(Q(0).b, 16);
  EXPECT_EQ(W(Q(1)), 38);
  EXPECT_EQ(Q(1).r, 128);
  // Open with nothing set: every row shows OFF; six panels name their remaps.
  SetUp();
  // The reference still holds after the reset, since it names an element of the global player
  // records.
  r.settings.style = kStyleSixPanels;
  // One colour bit is enough to keep FLAT away, so row 0 falls back to OFF.
  r.settings.modifiers = 0x10;
  r.settings.arrowRemap = 4;
  playModeFlags.optionEntryState[1] = kOptionOpen;
  DrawOptionLine(kLayer, 0, 1, 0, 0);
  quads = Only(0, &Packet::IsQuad);
  ASSERT_EQ(quads.size(), 7u);
  EXPECT_EQ(quads[0].Quad().v0, 64) << "OFF";
  EXPECT_EQ(quads[2].Quad().v0, 136) << "R-SHIFT";
  EXPECT_EQ(quads[4].Quad().v0, 64) << "OFF";
  // The second player of a double play has no panel.
  SetUp();
  r.settings.style = kStyleDoubleSecond;
  // The quad number comes back unchanged: not even the black box is set.
  EXPECT_EQ(DrawOptionLine(kLayer, 4, 1, 0, 0), 4);
}

TEST_F(SelectRoutineTest, CountdownDigitsSoundsAndBlink) {
  // Without this, every count above 0 would show as 99 and the one-digit cases would not hold.
  SetOptionByte(kOptSelectTimer, 1);  // the timer runs
  // The countdown's font (NMXX32, width table 2): digits 14 wide, the space 9.
  for (char c = '0'; c <= '9'; ++c) ProportionalWidthTables[2][c - 32] = {0, 0, 14, 32};
  ProportionalWidthTables[2][0] = {0, 0, 9, 32};
  // The frames run in order and share the last number drawn. Elapsed 901 still rounds up to 5 and
  // is silent, 961 gives 4 and ticks, 1021 gives 3 and ticks, and 1022 is 3 again and silent. At 0
  // nothing ticks.
  struct Frame {
    int elapsed;
    uint32_t counter;
    int x, row;
    bool sound;
  } frames[] = {
      {1200 - 5 * 60, 0, 33, 0, true},       // 5 left: x - 7, tick once
      {1200 - 5 * 60 + 1, 2, 33, 7, false},  // still 5, blinking
      {1200 - 4 * 60 + 1, 0, 33, 0, true},
      {1200 - 3 * 60 + 1, 0, 33, 0, true},
      {1200 - 3 * 60 + 2, 0, 33, 0, false},
      {1200, 0, 33, 7, false},  // 0: red, no tick
      {0, 2, 40, 0, false},     // 20 left: no blink
  };
  for (const Frame& f : frames) {
    ResetSpriteLayers();
    SpriteLayerSetType(kLayer, kLayoutOwnerFilled);
    sounds.clear();
    // Bit 1 of the counter drives the blink, so 2 selects row 7 at 5 left but changes nothing at
    // 20 left.
    sessionGlobals.frameCounter = f.counter;
    const int next = DrawCountdown(kLayer, 0, f.elapsed, 1200, 99, 60, 40, 10);
    EXPECT_EQ(sounds.size(), f.sound ? 1u : 0u) << f.elapsed;
    ASSERT_GE(next, 2) << f.elapsed;
    // The number's last quad, then its shadow 4 right and 7 down in row 6.
    const int half = next / 2;
    // When each half is a single quad, the leading space took none, and the digit starts the
    // space's width of 9 further right.
    EXPECT_EQ(Q(0).x0, f.x + (half == 1 ? 9 : 0)) << f.elapsed;
    // The palette's y is in the bits above the lowest six, so the difference between number and
    // shadow is the row less 6.
    EXPECT_EQ((Q(half - 1).clut >> 6) - (Q(next - 1).clut >> 6), f.row - 6) << f.elapsed;
    EXPECT_EQ(Q(next - 1).x0 - Q(half - 1).x0, 4);
    EXPECT_EQ(Q(next - 1).y0 - Q(half - 1).y0, 7);
    EXPECT_NE(Q(next - 1).code & 2, 0) << "the shadow is semi-transparent";
  }
  // With the timer off every count above 0 shows 99.
  SetOptionByte(kOptSelectTimer, 0);
  ResetSpriteLayers();
  SpriteLayerSetType(kLayer, kLayoutOwnerFilled);
  // 180 frames left would be 3; the switched-off timer replaces it with 99, which needs two
  // digits.
  const int n = DrawCountdown(kLayer, 0, 1200 - 3 * 60, 1200, 99, 60, 40, 10);
  EXPECT_EQ(n, 4) << "two digits and their shadow";
}

TEST_F(SelectRoutineTest, StyleKindAndSessionReset) {
  playModeFlags.mainPlayer = 1;
  playerRecords[1].settings.style = kStyleDouble;
  EXPECT_EQ(GetStyleKind(), 2);
  playerRecords[1].settings.style = kStyleSixPanels;
  EXPECT_EQ(GetStyleKind(), 3);
  // Any style besides double and six panels gives 0.
  playerRecords[1].settings.style = kStyleVersus;
  EXPECT_EQ(GetStyleKind(), 0);

  // Each field starts at a non-zero value, so a clear that was left out would show below.
  playModeFlags.optionEntryState[0] = 8;
  playModeFlags.optionRow[1] = 2;
  playerRecords[0].joinState = 2;
  playModeFlags.goalsPending = 3;
  playModeFlags.stagesPlayedTotal = 9;
  playModeFlags.playTimeTotal = 500;
  playModeFlags.workout = 1;
  playModeFlags.editListLoadState = 2;
  sessionGlobals.eventMode = 1;
  flowUtilState.currentMusic = 7;
  SetOptionByte(kOptEndingFlag, 1);
  EXPECT_EQ(ResetSessionPlayers(), 1);
  EXPECT_EQ(playModeFlags.endingFlag, 1);
  EXPECT_EQ(playModeFlags.optionEntryState[0], 0);
  EXPECT_EQ(playModeFlags.optionRow[1], 0);
  EXPECT_EQ(playerRecords[0].joinState, 0);
  EXPECT_EQ(playModeFlags.goalsPending, 0);
  EXPECT_EQ(playModeFlags.stagesPlayedTotal, 0);
  EXPECT_EQ(playModeFlags.playTimeTotal, 0u);
  EXPECT_EQ(playModeFlags.editListLoadState, 0);
  EXPECT_EQ(sessionGlobals.eventMode, 0);
  EXPECT_EQ(flowUtilState.currentMusic, 0);
  EXPECT_EQ(playModeFlags.workout, 1) << "workout is kept";
  SetOptionByte(kOptEndingFlag, 0);
  // The second call must read the option again instead of keeping the flag of 1 from the first.
  EXPECT_EQ(ResetSessionPlayers(), 0);
}

TEST_F(SelectRoutineTest, NextStageSongInWorkoutGoals) {
  BuiltInTable();
  sessionGlobals.songRecord = SongTable.songs[0];
  playModeFlags.goalsPending = 1;
  // A life of 0 and a score of 1234 are there to be overwritten by the restart checked below.
  playerRecords[0].life = 0;
  playerRecords[1].score = 1234;
  // The music select's order: the key after the current one, then round to the first.
  const int16_t keys[4] = {static_cast<int16_t>(SongTable.songs[5]->key),
                           static_cast<int16_t>(SongTable.songs[2]->key),
                           static_cast<int16_t>(SongTable.songs[9]->key), -1};
  // The keys follow the order 5, 2, 9, so a walk in table order would fail the first case, which
  // expects song 2 after song 5.
  for (int i = 0; i < 4; ++i) SortedSongKeys[i] = keys[i];
  struct Case {
    int current;
    const SongRecord* expected;
  } cases[] = {
      {keys[0], SongTable.songs[2]},
      {keys[2], SongTable.songs[5]},  // the last key: the first again
      {9999, SongTable.songs[5]},     // not in the list: the first key
  };
  for (const Case& c : cases) {
    // Set on every pass because the routine changes the song record but not this key.
    sessionGlobals.songIndex = static_cast<int16_t>(c.current);
    EXPECT_EQ(ChooseNextStageSong(), c.expected) << c.current;
    EXPECT_EQ(sessionGlobals.songRecord, c.expected);
  }
  EXPECT_EQ(sessionGlobals.numStages, 3);
  EXPECT_EQ(sessionGlobals.stageIndex, 1);
  EXPECT_EQ(sessionGlobals.nextStage, 1);
  EXPECT_EQ(playerRecords[0].life, 500);
  EXPECT_EQ(playerRecords[1].score, 0u);
  // A full list of 29 keys ending on the current one goes back to the first.
  for (int i = 0; i < kSortedSongKeyCount; ++i)
    SortedSongKeys[i] = static_cast<int16_t>(SongTable.songs[i]->key);
  // All 29 entries are in use with no negative end mark, so only the bound on the count stops the
  // step past the last key.
  sessionGlobals.songIndex = SongTable.songs[28]->key;
  EXPECT_EQ(ChooseNextStageSong(), SongTable.songs[0]);
}

TEST_F(SelectRoutineTest, NextStageSongInTableOrderWithTheEndingFlag) {
  BuiltInTable();
  playModeFlags.goalsPending = 1;
  playModeFlags.endingFlag = 1;
  // From slot 39 the search comes round to slot 0 after 89 steps: 39 + 89 = 128.
  sessionGlobals.songIndex = static_cast<int16_t>(SongTable.songs[39]->key);
  // Past slot 39 the empty slots count as locked; the table wraps after slot 127.
  EXPECT_EQ(ChooseNextStageSong(), SongTable.songs[0]);
  sessionGlobals.songIndex = static_cast<int16_t>(SongTable.songs[4]->key);
  EXPECT_EQ(ChooseNextStageSong(), SongTable.songs[5]);
  // Slot 5 is now passed over, so the same start at slot 4 yields slot 6.
  MusicDatabase.songs[5].unlockBit = 40;  // a bit no mask holds: always locked
  EXPECT_EQ(ChooseNextStageSong(), SongTable.songs[6]);
  // With every song locked one round finds nothing, and the current song stays.
  for (int i = 0; i < kBuiltInSongCount; ++i) MusicDatabase.songs[i].unlockBit = 40;
  // A known current song, so that the check for null can also show that it was not replaced.
  sessionGlobals.songRecord = SongTable.songs[3];
  EXPECT_EQ(ChooseNextStageSong(), nullptr);
  EXPECT_EQ(sessionGlobals.songRecord, SongTable.songs[3]);
}

const SongRecord* slotSong = nullptr;
int slotCalls = 0;
// Checks that the stage asked for is the next one and that each player's own settings are passed.
// Player 0 gets null, so the test can tell which answer was kept.
const SongRecord* StageSlotDouble(int stage, int player, StageSettings* out) {
  ++slotCalls;
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(out, &playerRecords[player].settings);
  return player == 1 ? slotSong : nullptr;
}

TEST_F(SelectRoutineTest, NextStageSongFromTheStageSlotsWithoutGoals) {
  BuiltInTable();
  slotSong = SongTable.songs[11];
  slotCalls = 0;
  playLinks.GetStageSlot = StageSlotDouble;
  sessionGlobals.stageIndex = 1;
  // A value other than 3, because the workout branch would set it to 3.
  sessionGlobals.numStages = 5;
  EXPECT_EQ(ChooseNextStageSong(), slotSong);
  EXPECT_EQ(slotCalls, 2);
  EXPECT_EQ(sessionGlobals.songRecord, slotSong) << "the last player's slot decides";
  EXPECT_EQ(sessionGlobals.numStages, 5) << "nothing else changes";
}

TEST_F(SelectRoutineTest, PlayersOutOfGoals) {
  playModeFlags.workout = 1;
  // Player 0's calorie goal is already used up, so only the zero here holds the mark back.
  playModeFlags.goalsPending = 0;
  playerRecords[0].settings.style = kStyleSingle;
  playerRecords[0].calorieGoalLeft = 0;
  EXPECT_EQ(MarkPlayersOut(), 0) << "only while goals are pending";
  // Belongs to neither player's bit: it makes the value non-zero without marking anyone.
  playModeFlags.goalsPending = 0x80;
  // The time goal is still running, so the mark rests on the calorie goal alone.
  playerRecords[0].timeGoalLeft = 100;
  playerRecords[1].settings.style = kStyleDoubleSecond;
  playerRecords[1].timeGoalLeft = 0;
  EXPECT_EQ(MarkPlayersOut(), 1);
  // Player 1's time goal is also 0, but the second half of a double play is skipped, so bit 1
  // stays clear and the value is not 0x83.
  EXPECT_EQ(playModeFlags.goalsPending, 0x81);
  EXPECT_EQ(MarkPlayersOut(), 0) << "a player is marked once";
}

}  // namespace
