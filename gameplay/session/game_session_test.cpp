/*
 * Drives the game session one frame at a time and checks which state it lands in, what it leaves
 * in the shared records and which sounds, voices and load jobs it asks for. Sound, music, loading,
 * the chart play and the round machine are replaced by small lambdas in the link tables, which
 * answer from and write to one Doubles record. A test calls Enter, usually adds a playing player,
 * jumps into a state with Into and counts frames with Step. The frame counts are exact, so checks
 * often come in pairs: the last frame that still stays, then the one that moves on.
 */
#include "gameplay/session/game_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/session/results_screen.h"
#include "gameplay/session/session_links.h"
#include "gameplay/session/stage_slots.h"
#include "platform/dinput8/dik_codes.h"
#include "runtime/game_ids.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/testdata/screens_fixture.h"
#include "runtime/songs/data_archive.h"

namespace {

using S = SessionState;

// What the doubles answer and what they saw.
struct Doubles {
  // Sound ids in the order they were asked for; a test that cares about one moment clears the list
  // just before it.
  std::vector<int> sounds;
  std::vector<int> voices;
  std::vector<int> jobs;
  // One brightness per drawn frame. The first step after Enter is frame 1, so frame n sits at
  // index n - 1.
  std::vector<int> caution;
  // The answers used here are -2 for all players failed, -1 for a chart still in its lead-in, 0
  // for playing, 1 for cut and 2 for the chart's end.
  int updatePlay = -1;  // UpdatePlay's answer
  int updatePlayCalls = 0;
  // The session takes 4 as running music; with 2 or 3 it keeps waiting.
  int music = 0;  // StepBgmRestart's answer
  int roundDone = 0;
  int roundInits = 0;
  int roundExits = 0;
  int startPlays = 0;
  int endPlays = 0;
  int records = 0;
  int voiceClipsPlayed = 0;
  int jobsRunToEnd = 0;
  int headerBars = 0;
};
// At namespace scope because the lambdas below capture nothing and can reach only variables of
// static storage.
Doubles d;

// The context belongs to the fixture, but the session also works on global records, so SetUp puts
// those back before each test and Restart does the same between the cases of one test.
class GameSessionTest : public testsupport::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    SetSystemDataDefaults();
    // The reset has to come before the doubles below are laid over the links, or it would take
    // them out again.
    ResetSessionLinks();
    ResetGameSession();
    ResetStageSlots();
    ResetResultsScreen();
    d = Doubles{};
    SessionLinks& l = sessionLinks;
    l.StartPlay = [] { ++d.startPlays; };
    l.UpdatePlay = [] {
      ++d.updatePlayCalls;
      return d.updatePlay;
    };
    l.EndPlay = [] {
      ++d.endPlays;
      return 0;
    };
    l.InitChartPlayState = [] { return 0; };
    l.PlaySound = [](int id) { d.sounds.push_back(id); };
    l.RequestVoice = [](int clip) {
      d.voices.push_back(clip);
      return 0;
    };
    l.PlayVoiceClip = [] {
      ++d.voiceClipsPlayed;
      return 0;
    };
    l.ResetBgmRestart = [] { return 0; };
    l.StepBgmRestart = [](int) { return d.music; };
    l.SeekSongMusic = [](const SongRecord*) {};
    l.StartLoadJob = [](int id, int) {
      d.jobs.push_back(id);
      return 1;
    };
    l.RunLoadJobStep = [] { return 1; };
    l.RunLoadJobToEnd = [](int) {
      ++d.jobsRunToEnd;
      return true;
    };
    l.RoundMachineInit = [](RoundContext*) { ++d.roundInits; };
    l.RoundMachineStep = [](RoundContext*) { return d.roundDone; };
    l.RoundMachineExit = [](RoundContext*) { ++d.roundExits; };
    l.RecordSongResult = [] { ++d.records; };
    l.DrawResultsHeaderBar = [] { ++d.headerBars; };
    screenLinks.DrawCautionScreen = [](int b) { d.caution.push_back(b); };
    screenLinks.UploadCautionImages = [] { return 0; };
    // Value-initialised, so the state number is 0 before Enter is called.
    context_ = std::make_unique<GameSessionContext>();
  }
  void TearDown() override {
    ResetSessionLinks();
    ResetVramUploadQueue();
    ScreensTest::TearDown();
  }

  // A fresh start within one test.
  void Restart() {
    // The whole teardown and set-up run again, which gives a new context, empty records of the
    // doubles and new links. The caller has to Enter again.
    TearDown();
    SetUp();
  }
  SessionState State() const { return static_cast<SessionState>(context_->state); }
  void Enter() { EnterGameSession(context_.get()); }
  // One frame as the main game mode runs it: the counters rise, then the session steps.
  int Step(std::initializer_list<int> keys = {}) {
    // Keys that are not listed count as released, so a Step without arguments lets go of
    // everything. The counters rise before the session steps, which makes the first step after
    // Enter frame 1.
    Keys(keys);
    NewFrame();
    ++sessionGlobals.screenFrame;
    ++sessionGlobals.flowFrame;
    return StepGameSession(context_.get());
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // Puts the session into `s` as if it had just been entered from the state before it.
  void Into(S s) {
    // Only the enter handler of the new state runs. The leave handler of the state before it does
    // not, so whatever that state would have set up has to be put in place by the test.
    context_->state = static_cast<int32_t>(s);
    GameSessionStateTable.enter[context_->state](context_.get(), 0);
  }
  // Join state 2 is a player alone. 100 frames since joining is beyond both age limits, 16 frames
  // for the Select quit and 20 for a Start press.
  void Player1Plays() {
    playerRecords[0].joinState = 2;
    playerRecords[0].framesSinceJoin = 100;
    playerRecords[0].settings.style = kStyleSingle;
  }
  bool Heard(int id) const {
    return std::find(d.sounds.begin(), d.sounds.end(), id) != d.sounds.end();
  }

  std::unique_ptr<GameSessionContext> context_;
};

TEST_F(GameSessionTest, EnteringResetsTheSessionAndOpensTheCaution) {
  // Used values go in first, so that a field which entering fails to reset shows up.
  sessionGlobals.joinedMask = 3;
  sessionGlobals.stageIndex = 4;
  sessionGlobals.course = 2;
  playerRecords[1].displayedScore = 5000;
  // These two do not go back to zero: the song's 4 has to become 2, and the slot's difficulty 3
  // has to become 1.
  songSessionStatus[7] = 4;
  StageSettings s{};
  s.difficulty = 3;
  SetStageSlot(2, 0, &s, nullptr);
  Enter();
  EXPECT_EQ(State(), SessionState::Intro);
  EXPECT_EQ(sessionGlobals.scene, kSceneSessionIntro);
  EXPECT_EQ(sessionGlobals.joinedMask, 0);
  EXPECT_EQ(sessionGlobals.stageIndex, 0);
  EXPECT_EQ(sessionGlobals.course, 0);
  EXPECT_EQ(sessionGlobals.style, kStyleSingle);
  EXPECT_EQ(sessionGlobals.numStages, GetStageOption(0));
  EXPECT_EQ(playerRecords[1].displayedScore, 0u);
  EXPECT_EQ(songSessionStatus[7], 2);
  StageSettings out{};
  GetStageSlot(2, 0, &out);
  EXPECT_EQ(out.difficulty, 1);
  EXPECT_TRUE(Heard(kSoundSessionStart));
  EXPECT_EQ(d.jobs, std::vector<int>{7});  // the session's pictures, early
  EXPECT_EQ(RequestedDisplayMode(), 2);
}

TEST_F(GameSessionTest, CautionFadesInHoldsAndFadesOut) {
  Enter();
  // One step past frame 180, because the session draws the caution once more in frame 181 before
  // it moves on.
  Steps(181);
  ASSERT_EQ(d.caution.size(), 181u);
  // The rise is 10 a frame, cut at 128: frame 12 gives 120 and frame 13 would give 130. The fall
  // is 8 a frame: frame 170 gives (178 - 170) * 8 = 64, and from frame 178 on it stays at 0.
  const struct {
    int frame, brightness;
  } table[] = {{1, 10},    {12, 120}, {13, 128}, {162, 128},
               {163, 120}, {170, 64}, {178, 0},  {181, 0}};
  for (auto c : table) EXPECT_EQ(d.caution[c.frame - 1], c.brightness) << c.frame;
  EXPECT_EQ(State(), SessionState::RoundSelect);  // after frame 180 the load runs to its end
  EXPECT_EQ(d.jobsRunToEnd, 1);
  EXPECT_EQ(loadJobState.goAhead, 1);
  EXPECT_EQ(d.roundInits, 1);
}

// The caution's own load: a job that can never finish (here the stage load, waiting on a CD
// read that never ends) is left after its step limit and reported, and the session still goes
// on to the round selection in that frame instead of holding it for ever.
TEST_F(GameSessionTest, CautionLeavesALoadThatCannotFinish) {
  CdReadState.pending = 1;
  // The real loader runs here, on job 2 whatever job the session asks for, so that a load truly
  // gets stuck.
  sessionLinks.StartLoadJob = [](int, int flags) { return ::StartLoadJob(2, flags); };
  sessionLinks.RunLoadJobToEnd = [](int limit) {
    ++d.jobsRunToEnd;
    // The leading colons pick the real function instead of the link of the same name; the limit is
    // the session's own.
    return ::RunLoadJobToEnd(limit);
  };
  Enter();
  Steps(180);
  EXPECT_EQ(State(), SessionState::Intro);
  CaptureLog();
  Step();
  const std::string log = TakeLog();
  EXPECT_EQ(State(), SessionState::RoundSelect);
  EXPECT_EQ(d.jobsRunToEnd, 1);
  EXPECT_EQ(d.roundInits, 1);
  EXPECT_NE(log.find("Load job 2 did not finish."), std::string::npos) << log;
  // This is global state, so it is cleared for the tests that follow.
  CdReadState.pending = 0;
}

TEST_F(GameSessionTest, StartSkipsTheCautionToItsFadeOut) {
  Enter();
  Player1Plays();
  // Frame 100 lies in the stretch of full brightness, 13 to 162. The jump to its last frame
  // shortens the wait, and the fade-out still starts from 128.
  Steps(99);
  Step({DIK_RETURN});  // frame 100
  EXPECT_EQ(sessionGlobals.screenFrame, 162u);
  // The key is still down. If it counted again, the frame would go back to 162 and draw 128
  // instead of 120.
  Step({DIK_RETURN});
  EXPECT_EQ(d.caution.back(), 120);  // frame 163, held Start changes nothing more
  // Frames 164 to 180; the change then comes in frame 181, just as without the skip.
  Steps(17);
  EXPECT_EQ(State(), SessionState::Intro);
  Step();
  EXPECT_EQ(State(), SessionState::RoundSelect);
}

TEST_F(GameSessionTest, JoiningAloneOrAgainstAPlayingPartner) {
  Enter();
  // Join state 1 is a request. The next step turns it into 2 for a player alone or 3 for one who
  // joins a playing partner, and sets that player's bit in the mask: 2 for the second player, 3
  // for both.
  playerRecords[1].joinState = 1;
  Step();
  EXPECT_EQ(playerRecords[1].joinState, 2);
  EXPECT_EQ(playerRecords[1].settings.style, kStyleSingle);
  EXPECT_EQ(playModeFlags.mainPlayer, 1);
  EXPECT_EQ(sessionGlobals.joinedMask, 2);
  // A second player pressing Start while the first plays joins as versus.
  playerRecords[0].joinState = 1;
  Step();
  EXPECT_EQ(playerRecords[0].joinState, 3);
  EXPECT_EQ(playerRecords[0].settings.style, kStyleVersus);
  EXPECT_EQ(playerRecords[1].settings.style, kStyleVersus);
  // The first to join stays the main player, even though the newcomer has the lower index.
  EXPECT_EQ(playModeFlags.mainPlayer, 1);
  EXPECT_EQ(sessionGlobals.joinedMask, 3);
}

TEST_F(GameSessionTest, SelectHeldAfterANewPressQuitsTheSession) {
  Enter();
  // Select held from before the player joined never arms the quit.
  for (int i = 0; i < 3; ++i) Step({DIK_ESCAPE});
  Player1Plays();
  // The hold is longer than the limit of 15 frames, but it holds no new press made as a joined
  // player.
  for (int i = 0; i < 20; ++i) Step({DIK_ESCAPE});
  EXPECT_EQ(GetMainState()->frozen, 0) << "a press that began before the player joined";
  // One frame without keys, so that the next Select is a new press.
  Step();
  // A new press arms; the display freezes once it has been held for more than 15 frames.
  for (int i = 0; i < 15; ++i) Step({DIK_ESCAPE});
  EXPECT_EQ(GetMainState()->frozen, 0);
  EXPECT_FALSE(Heard(kSoundLeave));
  // The 16th frame of the hold is the first above 15.
  Step({DIK_ESCAPE});
  EXPECT_EQ(GetMainState()->frozen, 1);
  EXPECT_TRUE(Heard(kSoundLeave));
  // The next frame ends the session without any state's leave.
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(State(), SessionState::End);
  // No round machine was started, so the session went from the caution straight to its end.
  EXPECT_EQ(d.roundInits, 0);
}

TEST_F(GameSessionTest, SelectIsIgnoredForAFreshlyJoinedPlayerAndReleaseResetsTheCount) {
  Enter();
  Player1Plays();
  // The age at the moment of the press decides. It climbs to 30 during the loop, yet the hold that
  // began too early stays without effect.
  playerRecords[0].framesSinceJoin = 0;
  Step();
  for (int i = 0; i < 30; ++i) {
    Step({DIK_ESCAPE});
    ++playerRecords[0].framesSinceJoin;
  }
  EXPECT_EQ(GetMainState()->frozen, 0) << "joined for fewer than 16 frames when it was pressed";
  playerRecords[0].framesSinceJoin = 100;
  Step();
  // 10 frames, a release and 11 more frames make 21 in all, above the limit of 15, but neither
  // hold gets there alone.
  for (int i = 0; i < 10; ++i) Step({DIK_ESCAPE});
  Step();  // released: the count starts again
  Step({DIK_ESCAPE});
  for (int i = 0; i < 10; ++i) Step({DIK_ESCAPE});
  EXPECT_EQ(GetMainState()->frozen, 0);
}

TEST_F(GameSessionTest, LeadInEndsAfter900FramesWhenPlayNeverStarts) {
  Enter();
  Player1Plays();
  // Entering the lead-in starts the play and counts the stage for the player before any frame has
  // run.
  Into(S::LeadIn);
  EXPECT_EQ(d.startPlays, 1);
  EXPECT_EQ(playerRecords[0].stagesPlayed, 1u);
  d.music = 2;  // the music never starts
  d.updatePlay = 0;
  // Frames 1 to 900 still wait; frame 901 gives up and goes to the stage end without passing
  // through Play.
  Steps(900);
  EXPECT_EQ(State(), SessionState::LeadIn);
  Step();
  EXPECT_EQ(State(), SessionState::StageEnd);
  EXPECT_TRUE(Heard(kSoundGo));  // the "go" at frame 80
}

TEST_F(GameSessionTest, LeadInGoesToPlayOnceTheMusicRunsAndTheChartStarts) {
  Enter();
  Player1Plays();
  Into(S::LeadIn);
  // Running music is not enough: as long as the chart play answers -1, the lead-in stays.
  d.music = 4;
  d.updatePlay = -1;  // still in its lead-in
  Steps(5);
  EXPECT_EQ(State(), SessionState::LeadIn);
  d.updatePlay = 0;
  Step();
  EXPECT_EQ(State(), SessionState::Play);
  EXPECT_EQ(sessionGlobals.scene, kScenePlay);
}

TEST_F(GameSessionTest, HoldingStartForMoreThan30FramesEndsTheStageAsAGameOver) {
  Enter();
  Player1Plays();
  Into(S::Play);
  d.updatePlay = 0;
  // The limit is more than 30 frames, so the 31st frame of the hold is the one that ends the
  // stage.
  for (int i = 0; i < 30; ++i) Step({DIK_RETURN});
  EXPECT_EQ(State(), SessionState::Play);
  Step({DIK_RETURN});
  EXPECT_EQ(State(), SessionState::StageEnd);
  EXPECT_EQ(sessionGlobals.gameOver, 1);
  EXPECT_EQ(d.records, 0) << "no result is kept after a game over";

  // In workout mode the quit is no game over.
  Restart();
  Enter();
  Player1Plays();
  playModeFlags.workout = 1;
  Into(S::Play);
  d.updatePlay = 0;
  // Select counts here as Start does. The hold ends the stage and not the session: the state is
  // StageEnd, not End.
  for (int i = 0; i < 31; ++i) Step({DIK_ESCAPE});
  EXPECT_EQ(State(), SessionState::StageEnd);
  EXPECT_EQ(sessionGlobals.gameOver, 0);
}

TEST_F(GameSessionTest, StageVoices) {
  Enter();
  Player1Plays();
  // The flow counter modulo 3 picks the voice: 30 gives 1032, 31 gives 1037 and 32 gives 1038.
  for (uint32_t flow : {30u, 31u, 32u}) {
    d.sounds.clear();
    sessionGlobals.flowFrame = flow;
    PlayStageVoice();
    const int expected[3] = {1032, 1037, 1038};
    EXPECT_EQ(d.sounds, std::vector<int>{expected[flow % 3]});
  }
  // Battle asks for a clip through RequestVoice, so it shows up in the voices and not by a sound
  // id.
  playerRecords[0].settings.difficulty = kDifficultyBattle;
  PlayStageVoice();
  EXPECT_EQ(d.voices, std::vector<int>{19});

  // The play voices its stage at frame 2; in a course only on the first stage.
  playerRecords[0].settings.difficulty = kDifficultyBasic;
  d.updatePlay = 0;
  struct Case {
    uint8_t course;
    int16_t stage;
    bool voiced;
  };
  for (Case c : {Case{0, 2, true}, Case{3, 0, true}, Case{3, 1, false}}) {
    sessionGlobals.course = c.course;
    sessionGlobals.stageIndex = c.stage;
    Into(S::Play);
    // Drops what entering the play may have sounded; the three steps after it cover frame 2.
    d.sounds.clear();
    Steps(3);
    // Any of the three will do, since the flow counter decides which one comes.
    const bool voiced = Heard(1032) || Heard(1037) || Heard(1038);
    EXPECT_EQ(voiced, c.voiced) << int(c.course) << " " << c.stage;
  }
}

TEST_F(GameSessionTest, PlayEndings) {
  // Each case runs a single frame of play: rc is what the chart play answers, overDuringSong
  // whether a failed game may stop in mid-song, and next the state after that frame.
  struct Case {
    const char* what;
    int rc;
    uint8_t workout, goals, endless, course;
    int16_t stage;
    int overDuringSong;
    S next;
    int16_t gameOver;
  };
  // A -2 marks the game as over at once, even where the song plays on: the state then still reads
  // Play while gameOver is 1. Workout players keep both unchanged.
  const Case cases[] = {
      {"still playing", 0, 0, 0, 0, 0, 0, 1, S::Play, 0},
      {"all failed, over during the song", -2, 0, 0, 0, 0, 0, 1, S::StageEnd, 1},
      {"all failed, the song plays on", -2, 0, 0, 0, 0, 0, 0, S::Play, 1},
      {"workout players do not fail", -2, 1, 0, 0, 0, 0, 1, S::Play, 0},
      {"chart end", 2, 0, 0, 0, 0, 0, 1, S::StageEnd, 0},
      {"cut", 1, 0, 0, 0, 0, 0, 1, S::StageEnd, 0},
      {"workout goals pending", 2, 1, 0x80, 0, 0, 0, 1, S::NextSong, 0},
      {"endless", 2, 0, 0, 1, 0, 0, 1, S::NextSong, 0},
      {"course with stages left", 2, 0, 0, 0, 4, 0, 1, S::NextSong, 0},
      {"course at its last stage", 2, 0, 0, 0, 4, 2, 1, S::StageEnd, 0},
  };
  for (const Case& c : cases) {
    Restart();
    // Option 2 gives a course of three stages, so stage 0 still has a next one and stage 2 is the
    // last.
    SetNonstopStageOption(2);
    Enter();
    Player1Plays();
    // Both goals are far from reached, since a goal at 0 would end the stage, as the case after
    // the loop shows.
    playerRecords[0].calorieGoalLeft = playerRecords[0].timeGoalLeft = 1000;
    playModeFlags.workout = c.workout;
    playModeFlags.goalsPending = c.goals;
    playModeFlags.endless = c.endless;
    sessionGlobals.course = c.course;
    sessionGlobals.stageIndex = c.stage;
    // Static, so that the lambda can read it without a capture; each case sets it again.
    static int over;
    over = c.overDuringSong;
    playLinks.IsOverDuringSongOn = [] { return over; };
    Into(S::Play);
    d.updatePlay = c.rc;
    Step();
    EXPECT_EQ(State(), c.next) << c.what;
    EXPECT_EQ(sessionGlobals.gameOver, c.gameOver) << c.what;
  }
  // A workout player who reached a goal ends the course.
  Restart();
  Enter();
  Player1Plays();
  playModeFlags.workout = 1;
  playModeFlags.goalsPending = 0x80;
  // With nothing left the goal counts as reached. The pending-goals flag then no longer leads to
  // the next song, and the course number is cleared.
  playerRecords[0].calorieGoalLeft = 0;
  sessionGlobals.course = 1;
  Into(S::Play);
  d.updatePlay = 2;
  Step();
  EXPECT_EQ(State(), SessionState::StageEnd);
  EXPECT_EQ(sessionGlobals.course, 0);
}

TEST_F(GameSessionTest, StageEndCountsTheStageAndFindsTheNextOne) {
  Enter();
  Player1Plays();
  sessionGlobals.numStages = 3;
  // One stage of three is used, so stage 1 is there to follow.
  sessionGlobals.usedStages = 1;
  sessionGlobals.stageIndex = 0;
  playerRecords[0].life = 600;
  playerRecords[0].counts[0] = 10;
  playerRecords[0].counts[4] = 2;
  playerRecords[0].judgedRows = 12;
  playerRecords[0].maxCombo = 7;
  playerRecords[0].grade = 3;
  Into(S::StageEnd);
  EXPECT_TRUE(Heard(kSoundLeadIn));
  EXPECT_TRUE(Heard(kSoundGo));  // someone has at least half a life
  EXPECT_EQ(d.records, 1);
  EXPECT_EQ(sessionGlobals.nextStage, 1);
  // The stage end stays for 179 frames and is left in the 180th.
  Steps(179);
  EXPECT_EQ(State(), SessionState::StageEnd);
  Step();
  EXPECT_EQ(State(), SessionState::Results);
  EXPECT_EQ(d.endPlays, 1);
  EXPECT_EQ(playerRecords[0].sessionCounts[0], 10);
  EXPECT_EQ(playerRecords[0].sessionCounts[4], 2);
  // Entry 6 of the session counts takes the judged rows, 12 here.
  EXPECT_EQ(playerRecords[0].sessionCounts[6], 12);
  EXPECT_EQ(playerRecords[0].sessionGradeSum, 3);
  EXPECT_EQ(playerRecords[0].sessionMaxCombo, 7);
  EXPECT_EQ(sessionGlobals.lostStages, 0);

  // After a game over the game's stages are lost and a voice line plays.
  Restart();
  Enter();
  Player1Plays();
  sessionGlobals.numStages = 3;
  sessionGlobals.usedStages = 1;
  // Set before entering, because the enter handler looks at it to decide whether the result is
  // recorded.
  sessionGlobals.gameOver = 1;
  sessionGlobals.flowFrame = 100;
  Into(S::StageEnd);
  EXPECT_FALSE(Heard(kSoundLeadIn));
  EXPECT_EQ(d.records, 0);
  EXPECT_EQ(sessionGlobals.nextStage, -1);  // 2 stages left are no more than the game's 3
  Steps(180);
  EXPECT_EQ(State(), SessionState::GameOver);  // outside event mode: the game-over screens
  EXPECT_EQ(sessionGlobals.lostStages, 3);
  ASSERT_FALSE(d.jobs.empty());
  // The voice is one of six load jobs, 18 to 23, and the test accepts any of them.
  EXPECT_GE(d.jobs.back(), 18);
  EXPECT_LE(d.jobs.back(), 23);
  EXPECT_EQ(d.voiceClipsPlayed, 1);
}

TEST_F(GameSessionTest, GameOverInEventModeRestartsTheGame) {
  Enter();
  Player1Plays();
  sessionGlobals.eventMode = 1;
  sessionGlobals.stageIndex = 2;
  sessionGlobals.lostStages = 3;
  sessionGlobals.usedStages = 2;
  playerRecords[0].score = playerRecords[0].displayedScore = 4000;
  playerRecords[0].sessionCounts[0] = 9;
  playerRecords[0].stagesPlayed = 3;
  // Called directly, without the state machine. The answer is the number of the next state: 1 is
  // the round selection and 12 the game over.
  EXPECT_EQ(ContinueAfterGameOver(), 1);
  EXPECT_EQ(sessionGlobals.stageIndex, 0);
  EXPECT_EQ(sessionGlobals.lostStages, 0);
  EXPECT_EQ(sessionGlobals.usedStages, 0);
  // The mode goes from 1 to 2 and so stays nonzero for code that asks whether event mode is on.
  EXPECT_EQ(sessionGlobals.eventMode, 2);
  EXPECT_EQ(playerRecords[0].score, 0u);
  EXPECT_EQ(playerRecords[0].sessionCounts[0], 0);
  EXPECT_EQ(playerRecords[0].stagesPlayed, 0u);
  // A course without workout goals ends instead; outside event mode the game ends.
  sessionGlobals.course = 2;
  EXPECT_EQ(ContinueAfterGameOver(), 12);
  sessionGlobals.eventMode = 0;
  sessionGlobals.course = 0;
  EXPECT_EQ(ContinueAfterGameOver(), 12);
}

TEST_F(GameSessionTest, GameOverScreensLeadToTheClosingScreenOrTheRoll) {
  Enter();
  Player1Plays();
  // Lost stages decide the way out of GameOver2: 3 of them lead to the closing screen here, none
  // after the restart lead to the roll.
  sessionGlobals.lostStages = 3;
  Into(S::GameOver);
  Step();
  EXPECT_EQ(State(), SessionState::GameOver2);
  Step();
  EXPECT_EQ(State(), SessionState::ClosingScreen);  // stages were lost
  // The closing screen ends on Start after frame 3, or by itself after frame 120.
  Steps(120);
  EXPECT_EQ(State(), SessionState::ClosingScreen);
  EXPECT_GT(d.headerBars, 100);
  Step();
  EXPECT_EQ(State(), SessionState::End);
  EXPECT_EQ(GetMainState()->frozen, 1);

  Restart();
  Enter();
  Player1Plays();
  Into(S::GameOver2);
  Step();
  EXPECT_EQ(State(), SessionState::ClosingRoll);  // a cleared game rolls the song titles
}

TEST_F(GameSessionTest, ResultsWaitForTheScreenAndAStart) {
  Enter();
  Player1Plays();
  sessionGlobals.numStages = 3;
  sessionGlobals.usedStages = 1;
  sessionGlobals.nextStage = 1;
  // Dropped, so that the three jobs checked below are those of the results alone.
  d.jobs.clear();
  Into(S::Results);
  EXPECT_EQ(gameSession.resultsFlag, 1);
  // A voice of the next stage, the results' pictures, the music select's pictures early.
  ASSERT_EQ(d.jobs.size(), 3u);
  EXPECT_GE(d.jobs[0], 29);
  EXPECT_EQ(d.jobs[1], 10);
  EXPECT_EQ(d.jobs[2], 9);
  Steps(100);
  Step({DIK_RETURN});
  EXPECT_EQ(State(), SessionState::Results) << "the screen has not settled";
  // Set by hand instead of waiting for the digits to roll out.
  ResultsSettled = 1;
  ResultsSparkleTimer = 13;
  // Lets go of Start, so that the following one is a new press.
  Step();
  Step({DIK_RETURN});
  EXPECT_EQ(sessionGlobals.screenFrame, 601u);
  // Start has moved the counter to 601. 14 frames bring it to 615 and the next one leaves, the
  // same end as when the results time out.
  Steps(14);
  EXPECT_EQ(State(), SessionState::Results);
  Step();
  EXPECT_EQ(State(), SessionState::RoundSelect);
  EXPECT_EQ(sessionGlobals.stageIndex, 1);
  EXPECT_EQ(gameSession.resultsFlag, 0);
}

TEST_F(GameSessionTest, ResultsTimeOutOrHoldWithTheTimerOff) {
  Enter();
  Player1Plays();
  SetOptionByte(kOptSelectTimer, 1);
  sessionGlobals.nextStage = -1;
  Into(S::Results);
  // Nothing is pressed: the results run to frame 615 and are left in frame 616.
  Steps(615);
  EXPECT_EQ(State(), SessionState::Results);
  Step();
  EXPECT_EQ(State(), SessionState::GameOver);  // no next stage: game over

  Restart();
  Enter();
  Player1Plays();
  SetOptionByte(kOptSelectTimer, 1);
  sessionGlobals.eventMode = 1;  // holds the results, whatever the timer
  sessionGlobals.nextStage = -1;
  Into(S::Results);
  Steps(700);
  EXPECT_EQ(State(), SessionState::Results);
  // The counter is held at 599, short of the closing stretch from 601 to 616, so the results
  // cannot run out by themselves.
  EXPECT_EQ(sessionGlobals.screenFrame, 599u);
  // The event mode's quit key leaves from the held results.
  Step({DIK_F2});
  EXPECT_EQ(GetMainState()->frozen, 1);
}

TEST_F(GameSessionTest, RoundSelectionCostsAStageAndLaysACourseOut) {
  Enter();
  Player1Plays();
  sessionGlobals.numStages = 3;
  Into(S::RoundSelect);
  Step();
  EXPECT_EQ(State(), SessionState::RoundSelect);
  d.roundDone = 1;
  Step();
  EXPECT_EQ(State(), SessionState::StageIntro);
  EXPECT_EQ(d.roundExits, 1);
  // An ordinary round uses one stage; the course below takes all three at once.
  EXPECT_EQ(sessionGlobals.usedStages, 1);

  // A course takes every stage left, its first slot's song and settings.
  Restart();
  Enter();
  Player1Plays();
  // Static, because the link hands out its address and the lambda captures nothing.
  static SongRecord courseSong;
  courseSong = MusicDatabase.songs[3];
  sessionLinks.GetOrderEntrySong = [](int entry, int) -> const SongRecord* {
    return entry == 0 ? &courseSong : nullptr;
  };
  sessionLinks.ApplyCourseStage = [](int, int, int, int, StageSettings* w) {
    w->difficulty = 3;
    return 0;
  };
  sessionGlobals.numStages = 3;
  sessionGlobals.course = 1;
  Into(S::RoundSelect);
  d.roundDone = 1;
  Step();
  EXPECT_EQ(sessionGlobals.usedStages, 3);
  EXPECT_EQ(sessionGlobals.songRecord, &courseSong);
  // The song index is taken from the record's key.
  EXPECT_EQ(sessionGlobals.songIndex, courseSong.key);
  EXPECT_EQ(playerRecords[0].settings.difficulty, 3);
}

TEST_F(GameSessionTest, CourseStagesFollowEachOtherWithoutResults) {
  Enter();
  Player1Plays();
  SetNonstopStageOption(1);  // two stages
  static SongRecord second;
  second = MusicDatabase.songs[5];
  // Both entries of stage 1 get the song; the null settings pointer means that none are passed.
  SetStageSlot(1, 0, nullptr, &second);
  SetStageSlot(1, 1, nullptr, &second);
  sessionGlobals.course = 3;
  sessionGlobals.numStages = 3;
  sessionGlobals.usedStages = 3;
  Into(S::Play);
  d.updatePlay = 2;  // the first stage's chart has ended
  Step();
  EXPECT_EQ(State(), SessionState::NextSong);
  // On entering NextSong the session's record already is the song of the coming stage.
  EXPECT_EQ(sessionGlobals.songRecord, &second);
  EXPECT_EQ(sessionGlobals.songIndex, second.key);
  d.updatePlay = 0;
  // 45 frames are enough to pass from NextSong into NextSongStart. There the music has to answer
  // 4; the 3 below is not enough.
  Steps(45);
  EXPECT_EQ(State(), SessionState::NextSongStart);
  d.music = 3;
  Steps(20);
  EXPECT_EQ(State(), SessionState::NextSongStart) << "waits for the music";
  EXPECT_EQ(d.jobsRunToEnd, 1) << "the next stage's load";
  d.music = 4;
  Step();
  EXPECT_EQ(State(), SessionState::NextStage);
  EXPECT_EQ(sessionGlobals.stageIndex, 1);
  // NextStage waits for the chart like the first lead-in does: -1 keeps it, 0 turns it into Play.
  d.updatePlay = -1;
  Steps(3);
  EXPECT_EQ(State(), SessionState::NextStage);
  d.updatePlay = 0;
  Step();
  EXPECT_EQ(State(), SessionState::Play);
  // The last stage of the course ends it: stage end, then the results once.
  d.updatePlay = 2;
  Step();
  EXPECT_EQ(State(), SessionState::StageEnd);
  Steps(180);
  EXPECT_EQ(State(), SessionState::Results);
}

TEST_F(GameSessionTest, EndlessClosingShowsItsResultsThenTheClosingScreen) {
  Enter();
  Player1Plays();
  // With endless on, the closing screen first shows the endless results and afterwards starts over
  // as the plain closing screen.
  playModeFlags.endless = 1;
  Into(S::ClosingScreen);
  EXPECT_EQ(d.jobs.back(), 10);  // the endless results' pictures
  Steps(100);
  // 2 means that the endless results are done; the session answers by moving the counter to 1801.
  EndlessResultsState = 2;
  Step();
  EXPECT_EQ(sessionGlobals.screenFrame, 1801u);
  // These bring the counter to 1815. The next frame clears endless and starts the counter again at
  // 0, while the state stays the same.
  Steps(14);
  EXPECT_EQ(playModeFlags.endless, 1);
  Step();
  EXPECT_EQ(playModeFlags.endless, 0);
  EXPECT_EQ(EndlessResultsState, 0);
  EXPECT_EQ(sessionGlobals.screenFrame, 0u);
  EXPECT_EQ(State(), SessionState::ClosingScreen);
  // The plain closing screen: its 120 frames and the one that ends it.
  Steps(121);
  EXPECT_EQ(State(), SessionState::End);
}

TEST_F(GameSessionTest, LeavingClearsThePlayersAndTheGame) {
  Enter();
  Player1Plays();
  sessionGlobals.course = 2;
  sessionGlobals.gameOver = 1;
  playModeFlags.endless = 1;
  // Called while the session is still in its first state, so leaving has to clear everything
  // without the end state having run.
  LeaveGameSession(context_.get());
  EXPECT_EQ(playerRecords[0].joinState, 0);
  EXPECT_EQ(playerRecords[0].framesSinceJoin, 0u);
  EXPECT_EQ(playerRecords[0].settings.style, kStyleNone);
  // The indices go to -1, but the song record ends up on the first song instead of on the last one
  // played.
  EXPECT_EQ(sessionGlobals.stageIndex, -1);
  EXPECT_EQ(sessionGlobals.songIndex, -1);
  EXPECT_EQ(sessionGlobals.course, 0);
  EXPECT_EQ(sessionGlobals.gameOver, 0);
  EXPECT_EQ(playModeFlags.endless, 0);
  EXPECT_EQ(sessionGlobals.songRecord, GetFirstSong());
}

}  // namespace
