/*
 * Drives the round state machine with replaced select screens and checks the states it passes and
 * the session data it leaves. AnswerWith makes every screen return one shared code, while
 * DecideAtOnce gives the screens small bodies that choose a style, a song or a play mode as
 * players would. Path runs a whole round and lists its states; the other tests step by hand,
 * adding to screenFrame themselves where the select timer matters. States are written as plain
 * numbers, in the order of RoundState.
 */
#include "runtime/screens/round_machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/saves/system_data.h"
#include "runtime/screens/select_routines.h"
#include "runtime/screens/testdata/screens_fixture.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"

namespace {

struct Doubles {
  int result = 4;  // what every select screen answers
};
// Kept at namespace scope because the replaced links are lambdas without captures, which can reach
// only objects of static storage.
Doubles d;

// The select-timer option: 0 switches the timer off.
void SetTimerOption(uint8_t value) {
  SetOptionByte(kOptSelectTimer, value);
}

class RoundMachineTest : public testsupport::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    d = Doubles{};
    SetTimerOption(0);
    // Clears the state and the work space, so nothing from an earlier round shows through.
    round_ = RoundContext{};
    sessionGlobals.stageIndex = 0;
  }

  // Every select screen answers d.result; the states entered are noted.
  void AnswerWith(int result) {
    // The lambdas read d.result when they are called, so a test can change the answer later
    // without installing them again.
    d.result = result;
    ScreenLinks& l = screenLinks;
    l.RunStyleSelect = [](void*) { return d.result; };
    l.RunDancerSelect = [] { return d.result; };
    l.RunMusicSelect = [](void*) { return d.result; };
    l.RunDifficultySelect = [] { return d.result; };
    l.RunListSelect = [](void*) { return d.result; };
    l.RunCourseSelect = [](void*) { return d.result; };
    l.StepStageSongGrid = [](void*) { return d.result; };
  }

  // The states passed from Init until done (at most `limit` steps).
  std::vector<int> Path(int limit = 20) {
    std::vector<int> path;
    RoundMachineInit(&round_);
    path.push_back(round_.state);
    for (int i = 0; i < limit && round_.state != 10; ++i) {
      // Stands in for the count that the main game mode adds before each step.
      sessionGlobals.screenFrame += 1;
      RoundMachineStep(&round_);
      if (round_.state != path.back()) path.push_back(round_.state);
    }
    return path;
  }

  RoundContext round_;
};

TEST_F(RoundMachineTest, NextRoundStateByCodePlayModeAndPcMenuEntry) {
  struct Case {
    int code;
    uint8_t playMode;
    uint8_t fromPcMenu;
    int next;
  };
  // Each row reads code, play mode, PC menu entry, expected state. {2, 1, 1, 6} is the dancer
  // select left after a PC menu entry, which goes to the course select instead of 3. The last
  // rows, 6, 9 and -1, have no case and end the round.
  const Case cases[] = {{0, 1, 0, 2},  {0, 0, 0, 9},  {0, 3, 0, 9},  {1, 1, 0, 2},  {1, 5, 0, 9},
                        {2, 1, 0, 3},  {2, 1, 1, 6},  {3, 1, 0, 4},  {4, 1, 0, 10}, {5, 3, 0, 6},
                        {5, 4, 0, 7},  {5, 5, 0, 8},  {5, 1, 0, 10}, {5, 0, 0, 10}, {6, 3, 0, 10},
                        {9, 1, 0, 10}, {-1, 1, 0, 10}};
  for (const Case& c : cases) {
    sessionGlobals.playMode = c.playMode;
    enteredFromPcMenu = c.fromPcMenu;
    EXPECT_EQ(NextRoundState(c.code), c.next) << c.code << " " << int(c.playMode);
  }
}

TEST_F(RoundMachineTest, StartStateByStageEventModeAndPlayMode) {
  struct Case {
    int16_t stage;
    uint8_t eventMode;
    uint8_t playMode;
    int start;
  };
  // Event mode 1 still begins at the style select, while 2 skips it even on stage 0. The rows {1,
  // 0, 3, 0} and {2, 0, 0, 0} show that a later stage alone is not enough: the play mode must be
  // 1, 4 or 5.
  const Case cases[] = {{0, 0, 1, 0}, {0, 1, 4, 0}, {0, 1, 5, 0}, {1, 0, 1, 3},
                        {1, 0, 4, 7}, {1, 0, 5, 8}, {1, 0, 3, 0}, {2, 0, 0, 0},
                        {0, 2, 1, 3}, {0, 2, 4, 7}, {0, 2, 5, 8}, {-1, 2, 2, 0}};
  // No step is made in this test, so the answer is never read; only the enter and exit handlers
  // run.
  AnswerWith(0);
  for (const Case& c : cases) {
    sessionGlobals.stageIndex = c.stage;
    sessionGlobals.eventMode = c.eventMode;
    sessionGlobals.playMode = c.playMode;
    RoundMachineInit(&round_);
    EXPECT_EQ(round_.state, c.start)
        << c.stage << " " << int(c.eventMode) << " " << int(c.playMode);
    RoundMachineExit(&round_);
  }
}

// The screens that wait for the players decide at once here: the style select on single play
// (the workout entry leaves the play mode as it was, as the workout screens do), the dancer
// select, the music select on the table's first song, the difficulty select, the list-type
// select handing out its three kinds in turn (course, music with automatic difficulty, the
// stage song grid), the course select.
int listKindTurn = 0;
void DecideAtOnce() {
  ScreenLinks& l = screenLinks;
  listKindTurn = 0;
  // Workout leaves the play mode alone, so the caller's value decides between the dancer select
  // and the frame layer.
  l.RunStyleSelect = [](void*) {
    if (playModeFlags.workout == 0) {
      sessionGlobals.style = kStyleSingle;
      sessionGlobals.playMode = 1;
      GetMainState()->playVariant = 0;
    }
    return kSelectDone;
  };
  l.EnterDancerSelect = [] {};
  l.RunDancerSelect = [] { return kSelectDone; };
  l.EnterMusicSelect = [](void*) {};
  l.RunMusicSelect = [](void*) {
    const SongRecord* song = GetFirstSong();
    // An empty song table gives the key -1.
    sessionGlobals.songIndex = static_cast<int16_t>(song != nullptr ? GetSongKey(song) : -1);
    return kSelectDone;
  };
  l.EnterDifficultySelect = [] {};
  l.RunDifficultySelect = [] { return kSelectDone; };
  l.LeaveDifficultySelect = [] {};
  l.EnterListSelect = [](void*) {};
  l.RunListSelect = [](void*) {
    static constexpr int kKinds[3] = {3, 4, 5};
    // The turn counter goes on over several rounds: the first three list selects give play modes
    // 3, 4 and 5, and the fourth starts again at 3.
    sessionGlobals.playMode = static_cast<uint8_t>(kKinds[listKindTurn++ % 3]);
    return kSelectDone;
  };
  l.LeaveListSelect = [] {};
  l.EnterCourseSelect = [](void*) {};
  l.RunCourseSelect = [](void*) { return kSelectDone; };
  l.LeaveCourseSelect = [] {};
}

TEST_F(RoundMachineTest, ThePathsThroughTheSelectScreens) {
  DecideAtOnce();
  // So does the stage song grid.
  screenLinks.StepStageSongGrid = [](void*) { return kSelectDone; };
  // Single play sets mode 1, so the style select leads to 2, then 3 and 4, and the difficulty
  // select ends the round.
  EXPECT_EQ(Path(), (std::vector<int>{0, 2, 3, 4, 10}));
  EXPECT_EQ(sessionGlobals.playMode, 1);
  ASSERT_NE(GetFirstSong(), nullptr);
  EXPECT_EQ(sessionGlobals.songRecord, GetFirstSong());
  sessionGlobals.stageIndex = 1;
  // Play mode 1 is still set from the first round, so stage 1 starts at the music select.
  EXPECT_EQ(Path(), (std::vector<int>{3, 4, 10}));

  // The workout entry leaves the play mode to the list select, whose kinds follow in turn.
  sessionGlobals.stageIndex = 0;
  // The mode has to leave 1 here, or the style select would lead to the dancer select and not to
  // the frame layer.
  sessionGlobals.playMode = 0;
  playModeFlags.workout = 1;
  EXPECT_EQ(Path(), (std::vector<int>{0, 9, 5, 6, 10}));
  sessionGlobals.playMode = 0;
  EXPECT_EQ(Path(), (std::vector<int>{0, 9, 5, 7, 10}));
  sessionGlobals.playMode = 0;
  EXPECT_EQ(Path(), (std::vector<int>{0, 9, 5, 8, 10}));
  // Later stages of those kinds go straight to their screen.
  sessionGlobals.stageIndex = 1;
  // The third list turn left play mode 5, which starts the round at the stage song grid.
  EXPECT_EQ(Path(), (std::vector<int>{8, 10}));
  sessionGlobals.playMode = 4;
  EXPECT_EQ(Path(), (std::vector<int>{7, 10}));
}

TEST_F(RoundMachineTest, ConfirmKeepsTheStateAndOtherCodesRunOn) {
  AnswerWith(kSelectConfirm);
  sessionGlobals.playMode = 1;
  RoundMachineInit(&round_);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(RoundMachineStep(&round_), 0);
  EXPECT_EQ(round_.state, 0);
  // 0, 3 and 7 have no case in Decided, and -1 is the busy code; none of them may count as a
  // decision.
  for (int code : {0, 3, 7, -1}) {
    d.result = code;
    RoundMachineStep(&round_);
    EXPECT_EQ(round_.state, 0) << code;
  }
  d.result = kSelectDone;
  RoundMachineStep(&round_);
  // Play mode 1 was set before Init, so the first real decision leads to the dancer select.
  EXPECT_EQ(round_.state, 2);
}

TEST_F(RoundMachineTest, SelectTimerStandsStillPastThirtyOnlyWhileItsOptionIsOff) {
  AnswerWith(kSelectRunning);
  sessionGlobals.playMode = 1;
  RoundMachineInit(&round_);
  for (int i = 0; i < 60; ++i) {
    sessionGlobals.screenFrame += 1;  // the main game mode's count
    RoundMachineStep(&round_);
  }
  // The counter rises freely to 30; from then on each step takes 31 back to 30.
  EXPECT_EQ(sessionGlobals.screenFrame, 30u);

  SetTimerOption(1);
  // Entering the style select sets the counter to 0 again, so the 60 expected below counts this
  // loop alone.
  RoundMachineInit(&round_);
  for (int i = 0; i < 60; ++i) {
    sessionGlobals.screenFrame += 1;
    RoundMachineStep(&round_);
  }
  EXPECT_EQ(sessionGlobals.screenFrame, 60u);

  // The style select keeps counting in workout mode; the other screens still hold.
  SetTimerOption(0);
  playModeFlags.workout = 1;
  RoundMachineInit(&round_);
  for (int i = 0; i < 60; ++i) {
    sessionGlobals.screenFrame += 1;
    RoundMachineStep(&round_);
  }
  EXPECT_EQ(sessionGlobals.screenFrame, 60u);
}

TEST_F(RoundMachineTest, BusyReadingHoldsTheCounterOnlyOnTheScreensThatRead) {
  AnswerWith(kSelectBusy);
  SetTimerOption(1);
  sessionGlobals.stageIndex = 1;
  sessionGlobals.playMode = 5;  // the stage song grid
  RoundMachineInit(&round_);
  ASSERT_EQ(round_.state, 8);
  // Set after Init, since entering the scene clears the counter. Each step should take back the
  // one added before it.
  sessionGlobals.screenFrame = 100;
  for (int i = 0; i < 10; ++i) {
    sessionGlobals.screenFrame += 1;
    RoundMachineStep(&round_);
  }
  EXPECT_EQ(sessionGlobals.screenFrame, 100u);
  sessionGlobals.playMode = 1;
  RoundMachineInit(&round_);
  ASSERT_EQ(round_.state, 3);
  sessionGlobals.screenFrame = 100;
  for (int i = 0; i < 10; ++i) {
    sessionGlobals.screenFrame += 1;
    RoundMachineStep(&round_);
  }
  // The music select decides with the plain timer hold, so being busy costs it nothing and all ten
  // counts remain.
  EXPECT_EQ(sessionGlobals.screenFrame, 110u);
}

TEST_F(RoundMachineTest, StyleSelectExitSetsTheMainPlayerAndThePartnerByStyle) {
  struct Case {
    uint8_t style;
    uint8_t partnerJoin;
    uint8_t partnerStyle;
    uint8_t partnerJoinAfter;
  };
  // Each row reads style, partner's join state before, partner's style after, partner's join state
  // after. {2, 0, 7, 5} pulls an idle partner in as 5, while {2, 3, 7, 3} keeps a partner at 3.
  // The rows for 3, 4, 6 and 9 expect no change to the partner.
  const Case cases[] = {{1, 1, 0, 0},  {2, 0, 7, 5}, {2, 3, 7, 3}, {5, 0, 5, 5}, {5, 3, 5, 3},
                        {10, 2, 7, 0}, {3, 1, 9, 1}, {4, 1, 9, 1}, {6, 1, 9, 1}, {9, 1, 9, 1}};
  for (const Case& c : cases) {
    // Every case needs a fresh fixture, because the exit handler rewrites join states, styles and
    // the main player.
    SetUp();
    AnswerWith(kSelectDone);
    playerRecords[1].joinState = 2;
    playerRecords[0].joinState = c.partnerJoin;
    // A marker style: finding 9 afterwards means that the exit left the partner's style alone.
    playerRecords[0].settings.style = 9;
    screenLinks.RunStyleSelect = [](void*) {
      sessionGlobals.playMode = 1;
      return kSelectDone;
    };
    sessionGlobals.style = c.style;
    RoundMachineInit(&round_);
    RoundMachineStep(&round_);
    ASSERT_EQ(round_.state, 2);
    EXPECT_EQ(playModeFlags.mainPlayer, 1);
    EXPECT_EQ(playerRecords[1].joinState, 4);
    EXPECT_EQ(playerRecords[1].settings.style, c.style);
    EXPECT_EQ(playerRecords[0].settings.style, c.partnerStyle) << int(c.style);
    if (c.partnerJoin != 2) {
      EXPECT_EQ(playerRecords[0].joinState, c.partnerJoinAfter) << int(c.style);
    }
  }
  // Both playing: the last one leads.
  SetUp();
  AnswerWith(kSelectDone);
  playerRecords[0].joinState = 2;
  playerRecords[1].joinState = 2;
  sessionGlobals.style = 5;
  RoundMachineInit(&round_);
  RoundMachineStep(&round_);
  EXPECT_EQ(playModeFlags.mainPlayer, 1);
  // Player 0 was marked 4 as well, then became the versus partner.
  EXPECT_EQ(playerRecords[0].joinState, 5);
  EXPECT_EQ(playerRecords[0].settings.style, 5);
}

TEST_F(RoundMachineTest, MusicSelectExitTakesTheSongOfTheChosenKey) {
  ASSERT_NE(GetFirstSong(), nullptr);
  AnswerWith(kSelectDone);
  screenLinks.RunMusicSelect = [](void*) {
    // A key that no song is expected to have, so the lookup on exit finds nothing.
    sessionGlobals.songIndex = 9999;
    return kSelectDone;
  };
  sessionGlobals.stageIndex = 1;
  sessionGlobals.playMode = 1;
  // Starts from a real record, so the null checked below must have been written by the exit
  // handler.
  sessionGlobals.songRecord = GetFirstSong();
  RoundMachineInit(&round_);
  RoundMachineStep(&round_);
  EXPECT_EQ(round_.state, 4);
  EXPECT_EQ(sessionGlobals.songRecord, nullptr);
}

TEST_F(RoundMachineTest, AutomaticDifficultyComesFromTheSongsTierOrStaysForAnUnknownKey) {
  const SongRecord* song = GetFirstSong();
  ASSERT_NE(song, nullptr);
  static int key;
  // Assigned apart from the declaration, because the initialiser of a static local runs only once.
  key = GetSongKey(song);
  AnswerWith(kSelectDone);
  screenLinks.RunMusicSelect = [](void*) {
    sessionGlobals.songIndex = static_cast<int16_t>(key);
    return kSelectDone;
  };
  sessionGlobals.stageIndex = 1;
  sessionGlobals.playMode = 4;
  for (PlayerRecord& p : playerRecords) {
    // Both values differ from what the exit should leave: chartChoice must return to -1, and
    // difficulty must follow the tier.
    p.settings.difficulty = 5;
    p.settings.chartChoice = 3;
  }
  // Worked out with the same shift and mask as the exit handler; the stored difficulty is one
  // higher.
  const int tier = (GetSongRatingForStyle(song, GetStyleKind()) >> 8) & 0xFF;
  EXPECT_EQ(Path(), (std::vector<int>{7, 10}));
  for (const PlayerRecord& p : playerRecords) {
    EXPECT_EQ(p.settings.difficulty, tier + 1);
    EXPECT_EQ(p.settings.chartChoice, -1);
  }

  key = 9999;
  // The first round overwrote the difficulties, so 5 is set again to show that an unknown key
  // leaves them alone.
  for (PlayerRecord& p : playerRecords) p.settings.difficulty = 5;
  EXPECT_EQ(Path(), (std::vector<int>{7, 10}));
  for (const PlayerRecord& p : playerRecords) EXPECT_EQ(p.settings.difficulty, 5);
}

}  // namespace
