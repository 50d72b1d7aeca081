/*
 * Checks the stage slots through their public functions: emptying, storing with and without
 * settings, looking up the next song and laying out a course. The fixture resets the slots, links,
 * player records and session data before each test, so each starts from the same state. The course
 * test swaps two sessionLinks entries for lambdas that log their calls, which lets it check the
 * stored results and the order of the calls alike.
 */
#include "gameplay/session/stage_slots.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/session/session_links.h"
#include "runtime/saves/system_data.h"
#include "runtime/songs/song_record.h"

namespace {

// Only the addresses matter: the tests compare pointers and do not read the records.
SongRecord songs[5];

struct Applied {
  int order, entry, player;
};
// At namespace scope because the double that fills it must convert to a plain function pointer,
// which a capturing lambda cannot do.
std::vector<Applied> applied;

class StageSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStageSlots();
    ResetSessionLinks();
    ResetPlayerRecords();
    ResetSessionGlobals();
    ResetSystemData();
    SetSystemDataDefaults();
    applied.clear();
  }
  // Removes a test's doubles even when an assertion ended the test early.
  void TearDown() override { ResetSessionLinks(); }

  // The fixed fields differ from the emptied-slot defaults, for example arrowRemap 3 against 1, so
  // a field that clearing skipped would show up.
  static StageSettings Settings(uint8_t difficulty, int16_t choice, uint32_t modifiers) {
    StageSettings s{};
    s.difficulty = difficulty;
    s.arrowRemap = 3;
    s.style = kStyleSingle;
    s.showChartName = 1;
    s.showUserChartName = 1;
    s.spare = 9;
    s.chartChoice = choice;
    s.modifiers = modifiers;
    return s;
  }
};

TEST_F(StageSlotsTest, ClearingWritesTheDefaultsAndKeepsUnrelatedBits) {
  StageSettings held = Settings(3, 4, 0xFFFFFFFFu);
  SetStageSlot(2, 1, &held, &songs[0]);
  ClearStageSlots();
  StageSettings out{};
  EXPECT_EQ(GetStageSlot(2, 1, &out), nullptr);
  EXPECT_EQ(out.difficulty, 1);
  EXPECT_EQ(out.arrowRemap, 1);
  EXPECT_EQ(out.style, 0);
  EXPECT_EQ(out.showChartName, 0);
  EXPECT_EQ(out.showUserChartName, 0);
  EXPECT_EQ(out.chartChoice, -1);
  EXPECT_EQ(out.spare, 9);                         // kept
  // The result is 0xFFFFFFD0. Bit 4 was already set here, so the 0x40 case below is the one that
  // shows clearing sets it.
  EXPECT_EQ(out.modifiers, 0xFFFFFFFFu & ~0x2Fu);  // bits 0..3 and 5 cleared, 4 and 6.. kept
  held.modifiers = 0x40;
  SetStageSlot(0, 0, &held, nullptr);
  ClearStageSlots();
  GetStageSlot(0, 0, &out);
  EXPECT_EQ(out.modifiers, 0x50u);  // bit 6 survives, bit 4 set
}

TEST_F(StageSlotsTest, SettingsWithoutASongKeepTheSlotsSong) {
  const StageSettings a = Settings(2, -1, 0x10);
  SetStageSlot(1, 0, &a, &songs[1]);
  const StageSettings b = Settings(3, 2, 0x14);
  SetStageSlot(1, 0, &b, nullptr);
  StageSettings out{};
  EXPECT_EQ(GetStageSlot(1, 0, &out), &songs[1]);
  EXPECT_EQ(out.difficulty, 3);
  EXPECT_EQ(out.chartChoice, 2);
  // Without settings the song argument is stored, none included.
  SetStageSlot(1, 1, nullptr, &songs[2]);
  EXPECT_EQ(GetStageSlot(1, 1, nullptr), &songs[2]);
  SetStageSlot(1, 1, nullptr, nullptr);
  // Read through player 0 although player 1's call stored the null: the song belongs to the slot,
  // not to a player.
  EXPECT_EQ(GetStageSlot(1, 0, nullptr), nullptr);
  // Outside the slots nothing is written or read.
  SetStageSlot(5, 0, &a, &songs[3]);
  SetStageSlot(0, 2, &a, &songs[3]);
  EXPECT_EQ(GetStageSlot(5, 0, &out), nullptr);
  EXPECT_EQ(GetStageSlot(-1, 0, &out), nullptr);
}

TEST_F(StageSlotsTest, NextStageSongFollowsTheStageIndex) {
  // Without settings the song is stored directly, so one player's call per slot is enough.
  for (int s = 0; s < kStageSlotCount; ++s) SetStageSlot(s, 0, nullptr, &songs[s]);
  for (int stage = 0; stage < 4; ++stage) {
    sessionGlobals.stageIndex = static_cast<int16_t>(stage);
    EXPECT_EQ(GetNextStageSong(), &songs[stage + 1]) << stage;
  }
  sessionGlobals.stageIndex = 4;
  EXPECT_EQ(GetNextStageSong(), nullptr);
  sessionGlobals.stageIndex = -1;  // outside a game: the first stage follows
  EXPECT_EQ(GetNextStageSong(), &songs[0]);
}

TEST_F(StageSlotsTest, CourseFillsItsStagesAndCarriesSettingsOver) {
  SetNonstopStageOption(1);  // two stages
  // An assertion that stops the test, as the call count and the empty slots checked below depend
  // on a two-stage course.
  ASSERT_EQ(GetCourseStageCount(), 2);
  playerRecords[0].settings = Settings(1, -1, 0x10);
  playerRecords[1].settings = Settings(2, -1, 0x10);
  sessionLinks.GetOrderEntrySong = [](int entry, int order) -> const SongRecord* {
    return order == 7 ? &songs[entry] : nullptr;
  };
  // Entry 0 raises the difficulty by one; entry 1 sets LITTLE: both show on stage 1.
  sessionLinks.ApplyCourseStage = [](int, int order, int entry, int player, StageSettings* w) {
    // Logged before the settings change, one record per call.
    applied.push_back({order, entry, player});
    if (entry == 0) ++w->difficulty;
    if (entry == 1) w->modifiers |= kModLittle;
    return 0;
  };
  ClearStageSlots();
  EXPECT_EQ(FillCourseStageSlots(7), 7);
  StageSettings out{};
  EXPECT_EQ(GetStageSlot(0, 0, &out), &songs[0]);
  EXPECT_EQ(out.difficulty, 2);
  EXPECT_EQ(out.modifiers, 0x10u);
  EXPECT_EQ(GetStageSlot(1, 1, &out), &songs[1]);
  // Player 1 starts at 2, entry 0 makes it 3, and entry 1 leaves the difficulty alone.
  EXPECT_EQ(out.difficulty, 3);  // carried over from stage 0
  // The starting 0x10 plus the bit 0x04 that entry 1 adds.
  EXPECT_EQ(out.modifiers, 0x14u);
  for (int s = 2; s < kStageSlotCount; ++s) {
    EXPECT_EQ(GetStageSlot(s, 0, &out), nullptr) << s;
    EXPECT_EQ(out.chartChoice, -1);
  }
  // Two players times two stages. The player loop is the outer one, so the calls run player 0
  // entry 0, player 0 entry 1, player 1 entry 0, player 1 entry 1.
  ASSERT_EQ(applied.size(), 4u);
  EXPECT_EQ(applied[1].entry, 1);
  EXPECT_EQ(applied[2].player, 1);
  // The player records themselves are not changed by the layout.
  EXPECT_EQ(playerRecords[0].settings.difficulty, 1);

  SetNonstopStageOption(4);  // five stages
  FillCourseStageSlots(7);
  // Slot 4 was empty after the two-stage layout, so its song shows that the longer course reached
  // the last slot.
  EXPECT_EQ(GetStageSlot(4, 0, nullptr), &songs[4]);
}

}  // namespace
