/*
 * Drives the option panel through its public step functions and checks the entry states, the value
 * changes and the resulting settings. The fixture replaces the pad, sound and key links with
 * lambdas that work on three variables of this file, so a test sets presses or keyDown, steps a
 * frame and reads the state back. Most cases use the Alt step, since its open request is a plain
 * byte that a test can write. Player index 0 starts in single style.
 */
#include "runtime/screens/option_entry.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/screens/select_routines.h"

namespace {

// The link lambdas capture nothing, so what they read and record has to live outside the fixture.
std::set<std::pair<int, int>> presses;
std::vector<int> sounds;
int keyDown = -1;

class OptionEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlayLinks();
    ResetPlayerRecords();
    ResetPlayModeFlags();
    ResetSessionGlobals();
    presses.clear();
    sounds.clear();
    keyDown = -1;
    GetMainState()->playVariant = 0;
    PadSnapshot = PadSnapshotRecord{};
    playLinks.PadTriggered = [](int p, int d) { return presses.count({p, d}) != 0; };
    playLinks.PlaySound = [](int id) { sounds.push_back(id); };
    playLinks.IsKeyTriggered = [](int key) { return key == keyDown ? 1 : 0; };
    for (int p = 0; p < 2; ++p) *OptionRequestByte(p) = 0;
    // StepEntry passes over a record whose style is none, so the panel under test needs a real
    // style.
    playerRecords[0].settings.style = kStyleSingle;
  }
  void TearDown() override {
    GetMainState()->playVariant = 0;
    ResetPlayLinks();
  }

  // Opens player p's panel through the difficulty select's request and runs it to state 8.
  void OpenAlt(int p) {
    *OptionRequestByte(p) = 1;
    // The first call opens the panel to state 1 and the other seven count it up to 8.
    for (int i = 0; i < 8; ++i) StepPlayerOptionEntryAlt();
    *OptionRequestByte(p) = 0;
    ASSERT_EQ(playModeFlags.optionEntryState[p], kOptionOpen);
  }
  // The press is present for exactly one step, so one call makes one change.
  void Press(int p, int dir) {
    presses = {{p, dir}};
    StepPlayerOptionEntryAlt();
    presses.clear();
  }
};

}  // namespace

TEST_F(OptionEntry, OpensAndClosesThroughTheAnimation) {
  *OptionRequestByte(0) = 1;
  StepPlayerOptionEntryAlt();
  EXPECT_EQ(playModeFlags.optionEntryState[0], 1);
  EXPECT_EQ(sounds, std::vector<int>({kSoundOpen}));
  for (int i = 0; i < 7; ++i) StepPlayerOptionEntryAlt();
  EXPECT_EQ(playModeFlags.optionEntryState[0], 8);
  keyDown = 0x3C;  // F2 closes player 1's panel
  // The close test is made in state 8 alone, so the key has to be down on this very step.
  StepPlayerOptionEntryAlt();
  keyDown = -1;
  EXPECT_EQ(playModeFlags.optionEntryState[0], 23);
  EXPECT_EQ(*OptionRequestByte(0), 0);
  // Six steps count 23 down to 17; the seventh, below, sets 0.
  for (int i = 0; i < 6; ++i) StepPlayerOptionEntryAlt();
  EXPECT_EQ(playModeFlags.optionEntryState[0], 17);
  *OptionRequestByte(0) = 1;
  StepPlayerOptionEntryAlt();  // the open request on state 17 is ignored
  EXPECT_EQ(playModeFlags.optionEntryState[0], 0);
  // The request byte is still set from before, so the closed panel opens on this step.
  StepPlayerOptionEntryAlt();
  EXPECT_EQ(playModeFlags.optionEntryState[0], 1);
  EXPECT_EQ(sounds, std::vector<int>({kSoundOpen, kSoundCancel, kSoundOpen}));
}

TEST_F(OptionEntry, GridPanelOpensOnlyFromTheConsolePadWord) {
  StepPlayerOptionEntry();
  EXPECT_EQ(playModeFlags.optionEntryState[0], 0);
  // The request byte plays no part in this step function; the pad bit alone opens the panel.
  PadSnapshot.rawPads[0].pressed = 0x100;
  StepPlayerOptionEntry();
  EXPECT_EQ(playModeFlags.optionEntryState[0], 1);
}

TEST_F(OptionEntry, RowsMoveAndWrap) {
  OpenAlt(0);
  // The cursor starts on row 0, so up gives (0 + 2) % 3 = 2, and down then gives (2 + 1) % 3 = 0.
  Press(0, kDirUp);
  EXPECT_EQ(playModeFlags.optionRow[0], 2);
  Press(0, kDirDown);
  EXPECT_EQ(playModeFlags.optionRow[0], 0);
}

TEST_F(OptionEntry, LittleAndFlatRow) {
  OpenAlt(0);
  playModeFlags.optionRow0Value[0] = 2;
  // Bit 0x100 lies outside the row's mask 0x34 and has to survive all three changes.
  playerRecords[0].settings.modifiers = 0x100;
  Press(0, kDirRight);
  EXPECT_EQ(playModeFlags.optionRow0Value[0], 0);
  EXPECT_EQ(playerRecords[0].settings.modifiers, 0x110u);
  Press(0, kDirRight);
  EXPECT_EQ(playerRecords[0].settings.modifiers, 0x104u);
  Press(0, kDirRight);
  EXPECT_EQ(playerRecords[0].settings.modifiers, 0x100u);  // FLAT
}

TEST_F(OptionEntry, RemapRowCycles) {
  struct Case {
    uint8_t from;
    int dir;
    uint8_t variant;
    uint8_t style;
    uint8_t want;
  };
  sessionGlobals.flowFrame = 13;  // shuffle value 5 + 6 = 11
  const Case cases[] = {
      {1, kDirRight, 0, kStyleSingle, 2},     {3, kDirRight, 0, kStyleSingle, 4},
      {4, kDirRight, 0, kStyleSingle, 11},    {4, kDirRight, 1, kStyleSixPanels, 5},
      {5, kDirRight, 1, kStyleSixPanels, 11}, {9, kDirRight, 0, kStyleSingle, 1},
      {1, kDirLeft, 0, kStyleSingle, 11},     {4, kDirLeft, 0, kStyleSingle, 3},
      {9, kDirLeft, 0, kStyleSingle, 4},      {9, kDirLeft, 1, kStyleSixPanels, 5},
  };
  // Each case writes the panel state and row directly, so no opening steps are needed and the
  // cases do not depend on each other.
  for (const Case& c : cases) {
    GetMainState()->playVariant = c.variant;
    playerRecords[0].settings.style = c.style;
    playerRecords[0].settings.arrowRemap = c.from;
    playModeFlags.optionEntryState[0] = kOptionOpen;
    playModeFlags.optionRow[0] = 1;
    Press(0, c.dir);
    EXPECT_EQ(playerRecords[0].settings.arrowRemap, c.want) << int(c.from) << " " << c.dir;
  }
}

TEST_F(OptionEntry, AppearanceRowWraps) {
  OpenAlt(0);
  playModeFlags.optionRow[0] = 2;
  // Bit 0x10 belongs to another row: going right, the two low bits wrap from 3 to 0, and going
  // left they borrow back to 3 without touching it.
  playerRecords[0].settings.modifiers = 0x13;
  Press(0, kDirRight);
  EXPECT_EQ(playerRecords[0].settings.modifiers, 0x10u);
  Press(0, kDirLeft);
  EXPECT_EQ(playerRecords[0].settings.modifiers, 0x13u);
}

TEST_F(OptionEntry, DoublePlayKeepsBothRecordsEqual) {
  playerRecords[0].settings.style = kStyleDouble;
  playerRecords[1].settings.style = kStyleDoubleSecond;
  playModeFlags.mainPlayer = 0;
  playerRecords[0].settings.arrowRemap = 2;
  // The panel is still closed here; the remap rule at the end of the step turns the 2 into 1 on
  // both records.
  StepPlayerOptionEntryAlt();
  EXPECT_EQ(playerRecords[0].settings.arrowRemap, 1);
  EXPECT_EQ(playerRecords[1].settings.arrowRemap, 1);
  // Player 2's input opens and edits the main player's panel.
  *OptionRequestByte(1) = 1;
  // Player 2's pass sets state 1 but does not advance it, because the panel belongs to index 0.
  StepPlayerOptionEntryAlt();
  *OptionRequestByte(1) = 0;
  for (int i = 0; i < 7; ++i) StepPlayerOptionEntryAlt();
  ASSERT_EQ(playModeFlags.optionEntryState[0], kOptionOpen);
  playModeFlags.optionRow[0] = 1;
  // In double play the remap row toggles between 1 and 3 whichever direction is pressed, so left
  // gives 3 here and right gives 1 again below.
  Press(1, kDirLeft);
  EXPECT_EQ(playerRecords[0].settings.arrowRemap, 3);
  EXPECT_EQ(playerRecords[1].settings.arrowRemap, 3);
  Press(0, kDirRight);
  EXPECT_EQ(playerRecords[0].settings.arrowRemap, 1);
  EXPECT_EQ(playerRecords[1].settings.arrowRemap, 1);
  playModeFlags.optionRow[0] = 2;
  // The high bits differ between the records on purpose: the copy may replace the low six bits
  // alone.
  playerRecords[1].settings.modifiers = 0xF00;
  Press(0, kDirRight);
  EXPECT_EQ(playerRecords[1].settings.modifiers & 0x3Fu,
            playerRecords[0].settings.modifiers & 0x3Fu);
  EXPECT_EQ(playerRecords[1].settings.modifiers & 0xF00u, 0xF00u);
}

TEST_F(OptionEntry, NormaliseBeforePlay) {
  // A single-style record may not keep 5, whereas the six-panel record below may.
  playerRecords[0].settings.arrowRemap = 5;
  NormalisePlayerOptions();
  EXPECT_EQ(playerRecords[0].settings.arrowRemap, 1);
  playerRecords[0].settings.style = kStyleSixPanels;
  playerRecords[0].settings.arrowRemap = 5;
  NormalisePlayerOptions();
  EXPECT_EQ(playerRecords[0].settings.arrowRemap, 5);
  // Index 0 still holds 5 from the step before; it is first reset to 1 and then takes the double
  // record's 3.
  playerRecords[0].settings.style = kStyleNone;
  playerRecords[1].settings.style = kStyleDouble;
  playerRecords[1].settings.arrowRemap = 3;
  playerRecords[1].settings.modifiers = 0x16;
  NormalisePlayerOptions();
  EXPECT_EQ(playerRecords[0].settings.arrowRemap, 3);
  EXPECT_EQ(playerRecords[0].settings.modifiers & 0x3Fu, 0x16u);
}
