/*
 * Checks the flow utilities and the generator against fixed numbers, without real audio. The
 * fixture puts the global records back to their start values and then swaps two audio links for
 * fakes: one reports playingMusic, the other counts and remembers started tracks. Tests steer the
 * code by writing straight into flowUtilState and sessionGlobals, so each depends on the resets in
 * SetUp.
 */
#include "runtime/screens/flow_utils.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "runtime/entry/game_state.h"
#include "runtime/screens/game_rand.h"

namespace {

int playingMusic = 0;
int tracksStarted = 0;
int lastTrack = -1;
int PlayingNow() {
  return playingMusic;
}
int StartTrack(int track, uint32_t) {
  ++tracksStarted;
  lastTrack = track;
  return 0;
}

class FlowUtils : public ::testing::Test {
 protected:
  // The fakes are installed after ResetPlayLinks, which would otherwise put the links back. With
  // playingMusic at 1 the recorded music is kept until a test sets it to 0.
  void SetUp() override {
    ResetGameStateRecords();  // the style names read the play variant
    ResetPlayLinks();
    ResetFlowUtilState();
    ResetSessionGlobals();
    ResetPlayModeFlags();
    playingMusic = 1;
    tracksStarted = 0;
    lastTrack = -1;
    playLinks.CdAudioIsPlaying = PlayingNow;
    playLinks.CdAudioPlayTrack = StartTrack;
  }
  void TearDown() override { ResetPlayLinks(); }
};

}  // namespace

TEST_F(FlowUtils, RandFirstValuesAndPickConsumption) {
  // From seed 0xA59C the first step leaves 0xCC20 in the upper half; without its top bit that is
  // 0x4C20, or 19488.
  EXPECT_EQ(Rand(), 19488);
  EXPECT_EQ(Rand(), 31711);
  EXPECT_EQ(Rand(), 23421);
  ResetFlowUtilState();
  const uint32_t seed = flowUtilState.randSeed;
  // Slot 3 is in range, but variant 2 is neither 0 nor 1, so exactly one number is drawn.
  PickCharacter(3, 2);
  EXPECT_NE(flowUtilState.randSeed, seed);
  EXPECT_EQ(Rand(), 31711);  // the pick took the first value
}

TEST_F(FlowUtils, PickCharacterAndScale) {
  EXPECT_EQ(PickCharacter(3, 0), 7);
  EXPECT_EQ(PickCharacter(3, 1), 6);
  EXPECT_EQ(PickCharacter(0, 0), 1);
  EXPECT_EQ(PickCharacter(7, 1), 14);
  sessionGlobals.flowFrame = 13;  // slot 5
  // Slot 9 is out of range, so 13 & 7 picks the pair {11, 10}, and variant 0 takes 11.
  EXPECT_EQ(PickCharacter(9, 0), 11);
  EXPECT_EQ(GetCharacterScale(0), 3686);
  EXPECT_EQ(GetCharacterScale(1), 4096);
  // 970 * 4096 / 1000 is 3973.12, cut to 3973.
  EXPECT_EQ(GetCharacterScale(2), 3973);
  EXPECT_EQ(GetCharacterScale(16), 4096);
  EXPECT_EQ(GetCharacterScale(-1), 4096);
}

TEST_F(FlowUtils, SongPreviewStartsAfterTwelveFramesOfDelay) {
  PlayMusicTrack(5);
  tracksStarted = 0;
  RequestSongPreview(5);  // holds the delay at 12
  for (int call = 1; call <= 12; ++call) {
    RequestSongPreview(7);
    EXPECT_EQ(tracksStarted, 0) << call;
  }
  // The delay has reached 0, so this thirteenth call starts the track.
  RequestSongPreview(7);
  EXPECT_EQ(tracksStarted, 1);
  EXPECT_EQ(lastTrack, 7);
  // Track 7 is now the current one, so the call only refills the delay.
  RequestSongPreview(7);
  EXPECT_EQ(flowUtilState.previewDelay, 12);
  EXPECT_EQ(tracksStarted, 1);
}

TEST_F(FlowUtils, PreviewOfNothing) {
  // Current music 0 (nothing since the reset): a request for none does nothing.
  RequestSongPreview(-1);
  EXPECT_EQ(GetCurrentMusic(), 0);
  EXPECT_EQ(tracksStarted, 0);
  // Music stopped: it is forgotten, and asking for none resets the delay.
  PlayMusicTrack(4);
  playingMusic = 0;
  // A value other than 12, so the refill can be seen.
  flowUtilState.previewDelay = 3;
  RequestSongPreview(-1);
  EXPECT_EQ(GetCurrentMusic(), -1);
  EXPECT_EQ(flowUtilState.previewDelay, 12);
}

TEST_F(FlowUtils, MusicFadeCountsAndEnds) {
  flowUtilState.currentMusic = -1;
  EXPECT_EQ(StartMusicFadeOut(), 0);
  EXPECT_EQ(flowUtilState.fadeCounter, 0);
  PlayMusicTrack(3);
  EXPECT_EQ(StartMusicFadeOut(), 0);
  EXPECT_EQ(flowUtilState.fadeCounter, 1);
  // An odd frame lets the counter grow in either display mode.
  sessionGlobals.flowFrame = 1;  // the counter grows every frame
  int frames = 0;
  while (flowUtilState.fadeCounter != 0 && frames < 100) {
    StepMusicFade();
    ++frames;
  }
  // Twenty-four steps take the counter from 1 to 25, and the next one finds it above 24 and clears
  // it.
  EXPECT_EQ(frames, 25);
  EXPECT_EQ(flowUtilState.fadeVolume, 0);
  // A change of music ends a running fade.
  StartMusicFadeOut();
  // The fade belongs to track 3, so recording track 9 makes the next step drop it.
  PlayMusicTrack(9);
  StepMusicFade();
  EXPECT_EQ(flowUtilState.fadeCounter, 0);
  EXPECT_EQ(flowUtilState.fadeMusic, -1);
  EXPECT_EQ(TakeMusicFadeDone(), 0);
  EXPECT_EQ(GetMusicFadeState(), 0);
}

TEST_F(FlowUtils, NameTables) {
  struct Case {
    const char* got;
    const char* want;
  };
  // Run before the table is built, because the row for character 8 reads the choice made here.
  GetCharacterName(-1);
  const Case cases[] = {
      {GetModifierName(0, 1), "SHUFFLE"},
      {GetModifierName(13, 0), "SHUFFLE"},
      {GetModifierName(14, 0), "TRANSFER ERROR"},
      {GetModifierName(-1, 0), "TRANSFER ERROR"},
      {GetModifierName(3, 0), "MIRROR"},
      {GetModifierName(3, 1), "LR-FLIP"},
      {GetModifierName(1, 0), ""},
      {GetSongGroupName(11), "ERROR"},
      {GetSongGroupName(2), "VERIETY"},
      {GetStageName(10), "Max"},
      {GetStageName(-3), "Min"},
      {GetStageName(3), "3rd"},
      {GetDifficultyName(5), "BATTLE "},
      {GetDifficultyName(10), "????"},
      {GetStyleName(10), "6PANELS"},
      {GetStyleName(11), "no style"},
      {GetStyleName(1), "SINGLE"},
      {GetCharacterName(16), "####"},
      {GetCharacterName(8), "onna_d"},
      {GetCharacterName(15), "afro4"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.got, c.want);
  EXPECT_EQ(GetCharacterName(-1), nullptr);
  // 4 & 0xC is not 0, so the next call with -1 goes back to the normal name.
  sessionGlobals.frameCounter = 4;
  GetCharacterName(-1);
  EXPECT_STREQ(GetCharacterName(8), "onna_c");
}

TEST_F(FlowUtils, SubstringAndAppend) {
  EXPECT_EQ(ContainsSubstring("Hello World", "wORLD", 0), 1);
  EXPECT_EQ(ContainsSubstring("Hello World", "wORLD", 1), 0);
  EXPECT_EQ(ContainsSubstring("Hello World", "World", 1), 1);
  EXPECT_EQ(ContainsSubstring("", "a", 0), 0);
  EXPECT_EQ(ContainsSubstring(nullptr, "a", 0), 0);
  char buffer[8] = "abc";
  // Eight bytes hold seven characters and the terminator, so only "defg" fits behind "abc".
  StrAppend(buffer, sizeof buffer, "defghij");
  EXPECT_STREQ(buffer, "abcdefg");
  // No terminator inside the array: the last byte is given up for one and "q" is not added.
  char full[4] = {'x', 'y', 'z', 'w'};
  StrAppend(full, sizeof full, "q");
  EXPECT_STREQ(full, "xyz");
}

TEST_F(FlowUtils, ResetStageFlagsOnlyOnTheFirstStage) {
  playModeFlags.optionRow[1] = 2;
  playModeFlags.optionRow0Value[0] = 1;
  // Not among the fields the reset clears, so it has to survive both calls.
  playModeFlags.optionEntryState[0] = 8;
  sessionGlobals.stageIndex = 1;
  ResetStageFlags();
  EXPECT_EQ(playModeFlags.optionRow[1], 2);
  sessionGlobals.stageIndex = 0;
  ResetStageFlags();
  EXPECT_EQ(playModeFlags.optionRow[1], 0);
  EXPECT_EQ(playModeFlags.optionRow0Value[0], 0);
  EXPECT_EQ(playModeFlags.optionEntryState[0], 8);
}
