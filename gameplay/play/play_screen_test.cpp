/*
 * Puts the session, option and player globals into a known state, draws a whole frame or one part
 * of it, and reads back what reached the sprite layers. The fixture swaps the links to sound,
 * music, dance stage and readouts for fakes that record their calls in file-scope variables or
 * give a set answer. Many tests walk a table: the loop writes a case's inputs, draws, and compares
 * the result. The state is global, so a case inherits whatever the one before it left, unless it
 * writes that value itself.
 */
#include "gameplay/play/play_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/play/play_field.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/play_pictures.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/testdata/field_reset.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/system_data.h"

namespace {

using namespace play_pictures;

// The fakes capture nothing and write to these variables instead, so SetUp has to empty them
// before each test.
std::vector<int> sounds;
std::vector<std::string> readouts;
int fades = 0;
// The answer the faked IsOverDuringSongOn gives; a test changes it to switch the option off.
int overDuringSong = 1;

class PlayScreen : public testsupport::PacketCaptureTest {
 protected:
  // The base class and the field are reset first, then the links are replaced and player 1 joins.
  // A test therefore starts in the play scene, on the first of three stages, with player 1 alone
  // in single style.
  void SetUp() override {
    PacketCaptureTest::SetUp();
    field_test::ResetForField();
    SetUpWhitePatch();
    sounds.clear();
    readouts.clear();
    fades = 0;
    overDuringSong = 1;
    playLinks.PlaySound = [](int id) { sounds.push_back(id); };
    // Keeps the length of the latest fade, not the number of fades.
    playLinks.CdAudioFadeOut = [](int frames) { return fades = frames; };
    playLinks.IsOverDuringSongOn = [] { return overDuringSong; };
    playLinks.SetUpDanceStage = [] {};
    // Leaves a mark in the same list as the readouts, so tests of the other readouts have to
    // filter it out.
    playLinks.UpdateDanceStage = [] { readouts.push_back("stage"); };
    playLinks.CloseDanceStage = [] {};
    playLinks.DrawWorkoutCalories = [] { readouts.push_back("calories"); };
    playLinks.DrawWorkoutPlayTime = [] { readouts.push_back("time"); };
    playLinks.DrawStageOrdinal = [](int x, int y, int) {
      readouts.push_back("ordinal " + std::to_string(x) + " " + std::to_string(y));
    };
    playLinks.DrawEndlessStageLabel = [](int, int, int) { readouts.push_back("endless label"); };
    // Hands the quad index back unchanged, as a drawer that took no quads would, so the quads that
    // follow it are numbered without a gap.
    playLinks.DrawEndlessScore = [](int, int quad) {
      readouts.push_back("endless score");
      return quad;
    };
    sessionGlobals.scene = kScenePlay;
    sessionGlobals.stageIndex = 0;
    sessionGlobals.numStages = 3;
    sessionGlobals.usedStages = 1;
    Join(0);
  }
  void TearDown() override {
    ResetPlayLinks();
    PacketCaptureTest::TearDown();
  }
  static void Join(int p) {
    PlayerRecord& r = playerRecords[p];
    r.settings.style = kStyleSingle;
    r.takesPart = r.fieldVisible = 1;
  }
  // Starts the packet buffer over and clears the table first, so the packets a test finds
  // afterwards come from this frame and not from an earlier one.
  void Frame() {
    SetPacketBuffer(buffer_.data(), buffer_.size());
    std::memset(table_, 0, sizeof table_);
    DrawPlayScreen();
  }
  // A GAMEN_25 texel column inside its page (8-bit: 128 texels a page).
  static int PageU(int u) { return (GetImageDescriptor(FindImageIndex("GAMEN_25"))->x + u) & 127; }
  // Overlay-layer quads drawn from a piece of GAMEN_25.
  static int QuadsOf(const PicturePiece& piece) {
    // A quad counts when its left texel column, top texel row and texture height all match the
    // piece; its width and screen position are not compared. A stamp that is zoomed on screen
    // still matches, but one wiped to part of its height does not.
    const ImageDescriptor* g = GetImageDescriptor(FindImageIndex("GAMEN_25"));
    int n = 0;
    const SpriteLayerRecord& l = SpriteLayers[3];
    for (int i = 0; i < l.count; ++i) {
      const SpriteQuad& q = l.quads[i];
      if (q.v0 == ((g->y + piece.v) & 255) && q.u0 == PageU(piece.u) && q.v2 - q.v0 == piece.h) ++n;
    }
    return n;
  }
};

TEST_F(PlayScreen, LifeLevelOfTheActivePlayers) {
  struct Case {
    uint8_t style1, style2;
    int16_t life1, life2;
    int level;
  };
  // The level is half the average life of the active players, held within 50 to 128, and 128 when
  // nobody plays. Lives of 100 and 180 average 140 and give 70; 100 and 60 would give 40 and are
  // raised to 50. In the last case the second side's 1000 is left out, so the first side's 0 gives
  // 50.
  const Case cases[] = {{0, 0, 0, 0, 128},   {1, 0, 1000, 0, 128}, {1, 0, 200, 1000, 100},
                        {5, 5, 100, 60, 50}, {5, 5, 100, 180, 70}, {0, 1, 900, 138, 69},
                        {2, 7, 0, 1000, 50}};
  for (const Case& c : cases) {
    playerRecords[0].settings.style = c.style1;
    playerRecords[1].settings.style = c.style2;
    playerRecords[0].life = c.life1;
    playerRecords[1].life = c.life2;
    EXPECT_EQ(PlayScreenLifeLevel(), c.level) << c.life1 << " " << c.life2;
  }
}

TEST_F(PlayScreen, DangerBackgroundWhenTheGameCanEndOnLowLife) {
  struct Case {
    int option;
    int over;
    int16_t scene;
    int16_t gameOver;
    uint8_t event, endless;
    int level;
    int32_t position;
    bool shown;
  };
  // Option 1 shows the danger steadily below level 70. For the pulsing option, level 50 gives a
  // limit of (128 - 50) x 8 = 624: position 1118 yields 623 and shows, 1120 yields 624 and does
  // not. Level 60 lowers the limit to 544, so 600 is already past it.
  const Case cases[] = {
      {0, 1, kScenePlay, 0, 0, 0, 50, 0, false},
      {1, 1, kScenePlay, 0, 0, 0, 69, 0, true},
      {1, 1, kScenePlay, 0, 0, 0, 70, 0, false},
      {1, 0, kScenePlay, 0, 0, 0, 50, 0, false},  // OVER DURING SONG off
      {1, 1, kScenePlay, 0, 1, 0, 50, 0, false},  // event mode
      {1, 1, kSceneAttractPlay, 0, 0, 0, 50, 0, false},
      {1, 1, kSceneStageEnd, 1, 0, 0, 128, 0, true},  // after a game over, whatever the life
      {1, 1, kSceneStageEnd, 0, 0, 0, 50, 0, false},
      {1, 0, kScenePlay, 0, 1, 1, 50, 0, true},  // endless mode needs neither
      // Pulsing: shown while ((position + 128) / 2) mod 1024 < (128 - level) x 8.
      {2, 1, kScenePlay, 0, 0, 0, 50, 0, true},
      {2, 1, kScenePlay, 0, 0, 0, 50, 2 * 624 - 128 - 2, true},
      {2, 1, kScenePlay, 0, 0, 0, 50, 2 * 624 - 128, false},
      {2, 1, kScenePlay, 0, 0, 0, 60, 2 * 600 - 128, false},
  };
  // Each case writes all the inputs except the level, which goes in as an argument, so nothing
  // carries over from the case before.
  for (const Case& c : cases) {
    SetOptionByte(kOptDangerDisplay, static_cast<uint8_t>(c.option));
    overDuringSong = c.over;
    sessionGlobals.scene = c.scene;
    sessionGlobals.gameOver = c.gameOver;
    sessionGlobals.eventMode = c.event;
    playModeFlags.endless = c.endless;
    playerRecords[0].displayPosition = c.position;
    EXPECT_EQ(IsDangerShown(c.level), c.shown)
        << c.option << " " << c.scene << " " << c.level << " " << c.position;
  }
}

TEST_F(PlayScreen, InactivePlayersLeaveNoDanger) {
  SetOptionByte(kOptDangerDisplay, 1);
  playerRecords[0].settings.style = kStyleNone;
  playerRecords[0].life = 0;
  // Without an active player the level is 128, so a life of 0 on an empty side cannot raise the
  // danger.
  EXPECT_FALSE(IsDangerShown(PlayScreenLifeLevel()));
  // With the danger shown the background is the danger tiles on layer 1, not the animation.
  Join(0);
  // The life is still 0 from above; joining alone is what makes it count.
  Frame();
  EXPECT_EQ(SpriteLayers[1].count, 20);
  EXPECT_EQ(SpriteLayers[1].depth, 31);
  EXPECT_EQ(GetControlState()->backgroundDim, 1);
}

TEST_F(PlayScreen, LeadInStampsOnlyOnACoursesFirstStage) {
  struct Case {
    uint8_t course;
    int16_t stage;
    uint8_t goals;
    int32_t position;
    int ready, go;
  };
  // The second stamp runs while 0 < (position + 600) / 2 < 1536. At -300 that is 150, so both
  // stamps show at once; at 2500 it is 1550 and the stamp has ended. In a course the first stamp
  // stays away even on the first stage, and pending goals hide it outside a course.
  const Case cases[] = {
      {0, 0, 0, -2048, 1, 0}, {0, 0, 0, -300, 1, 1},  {0, 0, 0, 1000, 0, 1},
      {0, 2, 0, 1000, 0, 1},  {0, 0, 1, -2048, 0, 0}, {4, 0, 0, -2048, 0, 0},
      {4, 0, 0, 1000, 0, 1},  {4, 1, 0, 1000, 0, 0},  {0, 0, 0, 2500, 0, 0},
  };
  for (const Case& c : cases) {
    sessionGlobals.course = c.course;
    sessionGlobals.stageIndex = c.stage;
    playModeFlags.goalsPending = c.goals;
    playerRecords[0].displayPosition = c.position;
    Frame();
    EXPECT_EQ(QuadsOf(kStamps[kStampReady]), c.ready) << int{c.course} << " " << c.position;
    EXPECT_EQ(QuadsOf(kStamps[kStampGo]), c.go) << int{c.course} << " " << c.position;
  }
}

TEST_F(PlayScreen, StampsFadeInAndOutOverTheirSpan) {
  struct Case {
    int32_t position;
    int grey;
  };
  // The second stamp: shown while 0 < (position + 600) / 2 < 1536.
  const Case cases[] = {
      {-600 + 2, 0}, {-600 + 256, 32}, {-600 + 1024, 128}, {-600 + 2560, 64}, {-600 + 3070, 0}};
  // With t = (position + 600) / 2 the grey rises as t / 4 up to 128 and falls as (1536 - t) / 4 at
  // the end. Offset 256 gives t = 128 and grey 32; offset 2560 gives t = 1280 and grey 64.
  for (const Case& c : cases) {
    playerRecords[0].displayPosition = c.position;
    Frame();
    int grey = 0;
    const SpriteLayerRecord& l = SpriteLayers[3];
    for (int i = 0; i < l.count; ++i) {
      const SpriteQuad& q = l.quads[i];
      // Here the stamp is found by its full size on screen, and the red value stands for the grey.
      if (q.y2 - q.y0 == kStamps[kStampGo].h && q.x1 - q.x0 == kStamps[kStampGo].w) grey = q.r;
    }
    EXPECT_EQ(grey, c.grey) << c.position;
  }
}

// Frame 149 is the last one with the field; the four receptors belong to the single player who
// joined in SetUp.
TEST_F(PlayScreen, StageEndDropsTheFieldAfter150Frames) {
  sessionGlobals.scene = kSceneStageEnd;
  sessionGlobals.screenFrame = 149;
  Frame();
  EXPECT_EQ(Only(5, &testsupport::Packet::IsQuad).size(), 4u);  // the receptors
  sessionGlobals.screenFrame = 150;
  Frame();
  EXPECT_EQ(Only(5, &testsupport::Packet::IsQuad).size(), 0u);
}

TEST_F(PlayScreen, GameOverSoundsAndStamps) {
  sessionGlobals.scene = kSceneStageEnd;
  sessionGlobals.gameOver = 1;
  std::vector<int> stamps;
  // The frames run through without a gap, so the exact list of two sounds below also proves that
  // neither is played again on a later frame.
  for (uint32_t f = 0; f <= 50; ++f) {
    sessionGlobals.screenFrame = f;
    Frame();
    stamps.push_back(QuadsOf(kStamps[kStampGameOver]));
  }
  EXPECT_EQ(sounds, (std::vector<int>{kSoundGameOver, kSoundFailed}));
  EXPECT_EQ(fades, 15);
  // From frame 40 the stamps zoom in three frames apart; the white echoes fade away.
  EXPECT_EQ(stamps[39], 0);
  EXPECT_EQ(stamps[40], 1);
  EXPECT_EQ(stamps[43], 2);
  EXPECT_EQ(stamps[46], 3);
  EXPECT_EQ(stamps[50], 2);
  // Without a game over the clear stamp is wiped in from frame 30.
  sessionGlobals.gameOver = 0;
  sessionGlobals.screenFrame = 29;
  Frame();
  EXPECT_EQ(QuadsOf(kStamps[kStampClear]), 0);
  sessionGlobals.screenFrame = 34;
  // QuadsOf needs the full height and would miss a stamp that is still being wiped in, so this
  // looks for its left column with ten texture lines.
  Frame();
  bool found = false;
  for (int i = 0; i < SpriteLayers[3].count; ++i) {
    const SpriteQuad& q = SpriteLayers[3].quads[i];
    if (q.u0 == PageU(kStamps[kStampClear].u) && q.v2 - q.v0 == 10) found = true;  // 10 lines
  }
  EXPECT_TRUE(found);
}

TEST_F(PlayScreen, StageLabelFromTheSession) {
  struct Case {
    int16_t scene, stage;
    uint8_t num, used, lost, course, event;
    int label;  // -1: none
  };
  // The stage index counts from 0, so index 2 of 3 stages is the final one, and so is index 0 of
  // 1. In a course the fourth stage, index 3, is final although numStages says 5. Event mode drops
  // the label, but a course brings it back.
  const Case cases[] = {
      {kScenePlay, 0, 3, 1, 0, 0, 0, kLabelFirstStage},
      {kScenePlay, 1, 3, 2, 0, 0, 0, kLabelFirstStage + 1},
      {kScenePlay, 2, 3, 3, 0, 0, 0, kLabelFinalStage},
      {kScenePlay, 0, 1, 1, 0, 0, 0, kLabelFinalStage},
      {kScenePlay, 6, 9, 7, 0, 0, 0, kLabelExtraStage},
      {kScenePlay, 3, 5, 2, 0, 5, 0, kLabelFinalStage},  // the course's fourth and last
      {kScenePlay, 2, 5, 2, 0, 5, 0, kLabelFirstStage + 2},
      {kScenePlay, 0, 3, 1, 0, 0, 1, -1},  // event mode outside a course
      {kScenePlay, 0, 3, 1, 0, 3, 1, kLabelFirstStage},
      {kSceneAttractPlay, 0, 3, 1, 0, 0, 0, kLabelDemo},
      {kSceneTraining, 0, 3, 1, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    sessionGlobals.scene = c.scene;
    sessionGlobals.stageIndex = c.stage;
    sessionGlobals.numStages = c.num;
    sessionGlobals.usedStages = c.used;
    sessionGlobals.lostStages = c.lost;
    sessionGlobals.course = c.course;
    sessionGlobals.eventMode = c.event;
    // DrawStageLabel is called without a frame around it, so the layer is prepared by hand.
    // Setting the count to the returned index lets QuadsOf see the quads of this call and no
    // leftovers.
    SpriteLayerSetType(3, kLayoutOwnerFilled);
    SpriteLayerSetCount(3, DrawStageLabel(0));
    int found = -1;
    // Tries all the labels rather than the expected one, so a wrong label shows up by its number
    // and no label leaves -1.
    for (int l = 0; l < kLabelCount; ++l)
      if (QuadsOf(StageLabelPiece(l)) == 1) found = l;
    EXPECT_EQ(found, c.label) << c.scene << " stage " << c.stage;
  }
}

TEST_F(PlayScreen, WorkoutAndEndlessReadoutsReplaceScoreAndLabel) {
  struct Case {
    uint8_t workout, endless;
    int timeStage, calories;
    std::vector<std::string> drawn;
  };
  // In workout mode the time option picks nothing, the play time or the stage ordinal (0, 1, 2),
  // while the calories have a switch of their own. Endless mode replaces both the label and the
  // score.
  const Case cases[] = {
      {1, 0, 0, 0, {}},
      {1, 0, 1, 1, {"time", "calories"}},
      {1, 0, 2, 0, {"ordinal 0 -113"}},
      {0, 1, 0, 0, {"endless label", "endless score"}},
  };
  for (const Case& c : cases) {
    playModeFlags.workout = c.workout;
    playModeFlags.endless = c.endless;
    SetOptionByte(kOptTimeStageDisplay, static_cast<uint8_t>(c.timeStage));
    SetOptionByte(kOptCalorieDisplay, static_cast<uint8_t>(c.calories));
    readouts.clear();
    Frame();
    std::vector<std::string> drawn;
    // Whether the dance stage is drawn depends on another option, so its mark is dropped before
    // the comparison.
    for (const std::string& s : readouts)
      if (s != "stage") drawn.push_back(s);
    EXPECT_EQ(drawn, c.drawn) << int{c.workout} << " " << c.timeStage;
  }
}

// A digit is 32 units and a frame adds 8. The stage's 12 puts the tens column at 1 x 32, reached
// in four frames, and the units column at 2 x 32, reached in eight; both then stand still.
TEST_F(PlayScreen, ScoreColumnsRollForwardsAQuarterDigitAFrame) {
  playerRecords[0].score = 1012;
  playerRecords[0].stageStartScore = 1000;  // the stage's 12
  std::vector<int32_t> tens, units;
  for (int f = 0; f < 9; ++f) {
    SpriteLayerSetType(3, kLayoutOwnerFilled);
    DrawScoreLines(0);
    tens.push_back(PlayScoreRolls[0][7]);
    units.push_back(PlayScoreRolls[0][8]);
  }
  EXPECT_EQ(tens, (std::vector<int32_t>{8, 16, 24, 32, 32, 32, 32, 32, 32}));
  EXPECT_EQ(units, (std::vector<int32_t>{8, 16, 24, 32, 40, 48, 56, 64, 64}));
  // A smaller value rolls on through 9 to it.
  playerRecords[0].score = 1000;
  // Columns do not roll back. The tens go from 32 up to 320, which wraps to 0, in 36 frames, and
  // the units from 64 in 32 frames, so 40 frames are enough for both.
  for (int f = 0; f < 40; ++f) DrawScoreLines(0);
  EXPECT_EQ(PlayScoreRolls[0][7], 0);
  EXPECT_EQ(PlayScoreRolls[0][8], 0);
  SetUpPlayScreen();
  playerRecords[0].score = 1012;
  DrawScoreLines(0);
  EXPECT_EQ(PlayScoreRolls[0][8], 8);  // cleared when play starts
}

TEST_F(PlayScreen, SongTitleSplitsAtItsFirstParenthesis) {
  struct Case {
    const char* full;
    const char* title;
    const char* subtitle;
  };
  // In the third case the subtitle runs from the first parenthesis to the last closing one, and
  // the text after that is lost. Without a closing one the rest of the string is kept.
  const Case cases[] = {
      {"SONG (EXTENDED MIX)", "SONG", "(EXTENDED MIX)"},
      {"  SPACED   ", "SPACED", ""},
      {"A (x) tail (y) end", "A", "(x) tail (y)"},
      {"OPEN (never closed", "OPEN", "(never closed"},
      {"(ONLY)", "", "(ONLY)"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    char title[32], subtitle[32];
    SplitSongTitle(c.full, title, subtitle, sizeof title);
    EXPECT_STREQ(title, c.title) << c.full;
    EXPECT_STREQ(subtitle, c.subtitle) << c.full;
  }
  // Six bytes hold five characters and the terminator, for the title and the subtitle alike. The
  // subtitle keeps its last blank, because what the cut leaves behind is not trimmed again.
  char small[6], rest[6];
  SplitSongTitle("LONGER TITLE (AND MORE)", small, rest, sizeof small);
  EXPECT_STREQ(small, "LONGE");
  EXPECT_STREQ(rest, "(AND ");
}

TEST_F(PlayScreen, ScreenBrightnessSetsTheClearColour) {
  struct Case {
    int level, grey;
  };
  // The grey is (level - 128) x 2 with the level capped at 255, and 0 up to level 128: 200 gives
  // 144, and 999 gives 127 x 2 = 254.
  const Case cases[] = {{-5, 0}, {0, 0}, {128, 0}, {129, 2}, {200, 144}, {255, 254}, {999, 254}};
  for (const Case& c : cases) {
    GetMainState()->bufferByte = 1;
    SetScreenBrightness(c.level);
    EXPECT_EQ(DrawEnvironments[1].r0, c.grey) << c.level;
    EXPECT_EQ(DrawEnvironments[1].g0, c.grey);
    EXPECT_EQ(DrawEnvironments[1].b0, c.grey);
  }
}

TEST_F(PlayScreen, FrameLayerCoversTheScreenOfTheMode) {
  DrawScreenFrameLayer();
  const SpriteQuad& q = SpriteLayers[0].quads[0];
  EXPECT_EQ(SpriteLayers[0].count, 1);
  EXPECT_EQ(SpriteLayers[0].depth, 10);
  EXPECT_EQ(q.x0, -160);
  EXPECT_EQ(q.x1 - q.x0, 320);
  EXPECT_EQ(q.r, 0);
  RequestDisplayMode(2);
  DrawScreenFrameLayer();
  // The reference still points at the layer's first quad, so it now reads what the second call
  // wrote. The origin is the screen centre, hence -320 for a width of 640.
  EXPECT_EQ(q.x0, -320);
  EXPECT_EQ(q.y2 - q.y0, 480);
}

TEST_F(PlayScreen, TiledBackgroundFillsTheScreenScrolled) {
  GetMainState()->screenWidth = 320;
  GetMainState()->screenHeight = 240;
  DrawTiledBackground(2, 30, 100, 70, -10, "BTILE_25");
  const SpriteLayerRecord& l = SpriteLayers[2];
  // 64 x 64 tiles shifted left by 70 mod 64 and up by 54: 6 x 5 of them.
  EXPECT_EQ(l.count, 30);
  EXPECT_EQ(l.depth, 30);
  // The remainder of 70 is 6, so the first column starts at -160 - 6. The offset -10 wraps to 54
  // rather than staying negative, so the first row starts at -120 - 54 and no gap opens at the
  // top.
  EXPECT_EQ(l.quads[0].x0, -166);
  EXPECT_EQ(l.quads[0].y0, -174);
  EXPECT_EQ(l.quads[0].r, 100);
  // The last tile starts at 154, still left of the edge at 160, which is why a sixth column is
  // needed.
  EXPECT_EQ(l.quads[29].x0, -166 + 5 * 64);
  // A layer of few quads takes as many as it holds.
  DrawTiledBackground(5, 30, 100, 0, 0, "BTILE_25");
  EXPECT_EQ(SpriteLayers[5].count, 2);
  // An unknown name draws nothing.
  SpriteLayerSetCount(2, 0);
  DrawTiledBackground(2, 30, 100, 0, 0, "NOSUCH");
  EXPECT_EQ(SpriteLayers[2].count, 0);
}

TEST_F(PlayScreen, ShutterBarsCloseOverTheWholeScreen) {
  // Closing: at the start nothing covers the screen; 26 frames in, every row is shut.
  SpriteLayerSetType(3, kLayoutOwnerFilled);
  // The return value is the next free quad, so getting 0 back means nothing was drawn.
  EXPECT_EQ(DrawShutterBars(0, 1, 0), 0);
  SpriteLayerSetType(3, kLayoutOwnerFilled);
  const int n = DrawShutterBars(0, 1, 26);
  EXPECT_EQ(n, 15 * 4);
  for (int row = 0; row < 15; ++row) {
    // Each row: the left fill from the edge, the right fill to it, and the two bar cells.
    const SpriteQuad& left = SpriteLayers[3].quads[4 * row];
    EXPECT_EQ(left.x0, -160);
    EXPECT_EQ(left.y0, -120 + 16 * row);
    // The left fill plus 32 for the bar must reach the centre, 160 from the edge; with the right
    // half doing the same the row has no gap.
    EXPECT_GE(left.x1 - left.x0 + 32, 160) << row;
  }
  // The lead-in's bars open from the top row down.
  SpriteLayerSetType(3, kLayoutOwnerFilled);
  const int opening = DrawShutterBars(0, 2, 20);
  // Part way through the opening some rows have already given up quads while others are still
  // there.
  EXPECT_LT(opening, 15 * 4);
  EXPECT_GT(opening, 0);
}

TEST_F(PlayScreen, DanceStageShownByOptionOrInTheAttract) {
  struct Case {
    int16_t scene;
    int option;
    bool shown;
  };
  // The attract play shows the dancers with the option off, and training hides them with it on.
  // The list must equal one single mark, so a second update in the same frame would fail too.
  const Case cases[] = {{kScenePlay, 0, false},
                        {kScenePlay, 1, true},
                        {kSceneAttractPlay, 0, true},
                        {kSceneTraining, 1, false},
                        {kSceneStageEnd, 1, true}};
  for (const Case& c : cases) {
    sessionGlobals.scene = c.scene;
    sessionGlobals.screenFrame = 0;
    SetOptionByte(kOptCharacterDisplay, static_cast<uint8_t>(c.option));
    readouts.clear();
    Frame();
    EXPECT_EQ(readouts == std::vector<std::string>{"stage"}, c.shown) << c.scene;
  }
}

}  // namespace
