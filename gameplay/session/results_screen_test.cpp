#include "gameplay/session/results_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gameplay/session/result_codes.h"
#include "gameplay/session/session_links.h"
#include "gameplay/session/stage_slots.h"
#include "pc_psx/system_stubs.h"
#include "platform/dinput8/dik_codes.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/game_ids.h"
#include "runtime/screens/testdata/screens_fixture.h"

namespace {

std::vector<int> sounds;
const char* rankingCode = "";

class ResultsScreenTest : public testsupport::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    SetSystemDataDefaults();
    ResetSessionLinks();
    ResetResultsScreen();
    ResetStageSlots();
    SetUpWhitePatch();
    sounds.clear();
    rankingCode = "";
    sessionLinks.PlaySound = [](int id) { sounds.push_back(id); };
    sessionLinks.GetRankingCode = [](int) { return rankingCode; };
    sessionGlobals.songRecord = &MusicDatabase.songs[0];
    for (int p = 0; p < kPlayerCount; ++p) playerRecords[p].settings.style = kStyleNone;
    PlayerPlays(0, 1234567, 9);
  }
  void TearDown() override {
    ResetSessionLinks();
    ResetVramUploadQueue();
    ScreensTest::TearDown();
  }

  // A player's stage: the total, and the stage's part of it in the last stage.
  static void PlayerPlays(int p, uint32_t total, int32_t perfect) {
    PlayerRecord& r = playerRecords[p];
    r.settings.style = kStyleSingle;
    r.displayedScore = r.score = total;
    r.stageStartScore = total / 2;
    r.counts[0] = perfect;
    r.judgedRows = perfect;
    r.maxCombo = perfect;
    r.grade = 1;
  }
  // One results frame at screen frame f (the session raises the frame counters).
  void FrameAt(int f, std::initializer_list<int> keys = {}) {
    Keys(keys);
    NewFrame();
    sessionGlobals.screenFrame = static_cast<uint32_t>(f);
    ++sessionGlobals.flowFrame;
    DrawStageResults();
  }
  static int Count(int layer) { return SpriteLayers[layer].count; }
  static const SpriteQuad& QuadOf(int layer, int i) { return SpriteLayers[layer].quads[i]; }
  // Quads of a layer whose top-left corner is at row y.
  static std::vector<SpriteQuad> AtRow(int layer, int y) {
    std::vector<SpriteQuad> out;
    for (int i = 0; i < Count(layer); ++i) {
      if (QuadOf(layer, i).y0 == y) out.push_back(QuadOf(layer, i));
    }
    return out;
  }
  static std::vector<SpriteQuad> Sized(int layer, int w, int h) {
    std::vector<SpriteQuad> out;
    for (int i = 0; i < Count(layer); ++i) {
      const SpriteQuad& q = QuadOf(layer, i);
      if (q.x1 - q.x0 == w && q.y2 - q.y0 == h) out.push_back(q);
    }
    return out;
  }
  // The frames from 40 to `last` in which the tick sounded.
  std::set<int> TickFrames(int last) {
    ResetResultsScreen();
    std::set<int> ticks;
    for (int f = 40; f <= last; ++f) {
      sounds.clear();
      FrameAt(f);
      for (int id : sounds) {
        if (id == kSoundTick) ticks.insert(f);
      }
    }
    return ticks;
  }
};

TEST_F(ResultsScreenTest, DigitRollPositions) {
  int32_t out[9];
  // Nothing has rolled yet: every digit blank.
  EXPECT_EQ(ComputeDigitRollPositions(1234, out, 4, 0), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], -32) << i;
  // The units digit settles first (4t / 3 >= 256), the thousands last (t / 3 >= 256).
  EXPECT_EQ(ComputeDigitRollPositions(1234, out, 4, 200), 0);
  EXPECT_EQ(out[3], 4 * 32);
  EXPECT_NE(out[0], 1 * 32);
  EXPECT_EQ(ComputeDigitRollPositions(1234, out, 4, 768), 1);
  EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{32, 64, 96, 128}));
  // Digits above the number's length stay blank until they settle at 0.
  EXPECT_EQ(ComputeDigitRollPositions(7, out, 4, 20), 0);
  EXPECT_LT(out[0], 0);
  EXPECT_EQ(ComputeDigitRollPositions(7, out, 4, 26), 0);
  EXPECT_EQ(out[0], 0);
  // A zero digit inside a number rests bright (1, not 0).
  EXPECT_EQ(ComputeDigitRollPositions(10, out, 2, 600), 1);
  EXPECT_EQ(out[0], 32);
  EXPECT_EQ(out[1], 1);
  // Nine digits share the wider divisor: the leading digit settles at (t + t) / 6 >= 256.
  EXPECT_EQ(ComputeDigitRollPositions(123456789, out, 9, 767), 0);
  EXPECT_EQ(ComputeDigitRollPositions(123456789, out, 9, 768), 1);
  EXPECT_EQ(out[0], 32);
}

TEST_F(ResultsScreenTest, BlackFirstThenPanelsThenRows) {
  FrameAt(21);
  EXPECT_EQ(Count(0), 0);
  EXPECT_EQ(Count(1), 1);  // the black screen only
  EXPECT_EQ(Count(2), 0);
  FrameAt(22);
  EXPECT_GT(Count(2), 0);  // the song's title
  // The title banner slides in and stops at -150 from frame 56 on.
  FrameAt(38);
  ASSERT_GT(Count(0), 0);
  EXPECT_EQ(QuadOf(0, 0).y0, -216);
  const std::vector<SpriteQuad> banner38 = AtRow(0, -216);
  FrameAt(56);
  const std::vector<SpriteQuad> banner56 = AtRow(0, -216);
  ASSERT_FALSE(banner56.empty());
  int left38 = 1000, left56 = 1000;
  for (const SpriteQuad& q : banner38) left38 = std::min<int>(left38, q.x0);
  for (const SpriteQuad& q : banner56) left56 = std::min<int>(left56, q.x0);
  EXPECT_EQ(left38, -620);
  EXPECT_EQ(left56, -150);
  // The count labels brighten from frame 56 and stand at full brightness 32 frames later.
  FrameAt(57);
  const std::vector<SpriteQuad> label57 = AtRow(1, -121);
  ASSERT_FALSE(label57.empty());
  EXPECT_EQ(label57.front().r, 0);  // (t = 2)^2 >> 3
  FrameAt(60);
  EXPECT_EQ(AtRow(1, -121).front().r, 3);  // 5^2 >> 3
  FrameAt(87);
  EXPECT_EQ(AtRow(1, -121).front().r, 128);
  // The counts roll from frame 111.
  FrameAt(110);
  EXPECT_TRUE(AtRow(0, -121).empty());
  FrameAt(111);
  EXPECT_FALSE(AtRow(0, -121).empty());
}

TEST_F(ResultsScreenTest, AHeldKeyJumpsToTheEndAtFrame117) {
  for (int f = 0; f <= 116; ++f) FrameAt(f, {DIK_UP});
  EXPECT_EQ(ResultsSettled, 1);
  EXPECT_EQ(ResultsSparkleTimer, 0);
  FrameAt(117, {DIK_UP});  // t = 62: everything at its end, the total settled
  EXPECT_EQ(ResultsSparkleTimer, 1);
  // Without a key the total settles long after.
  ResetResultsScreen();
  for (int f = 0; f <= 117; ++f) FrameAt(f);
  EXPECT_EQ(ResultsSettled, 0);
  EXPECT_EQ(ResultsSparkleTimer, 0);
}

TEST_F(ResultsScreenTest, OnlyThePlayerAheadTicks) {
  constexpr int kLast = 500;
  const std::set<int> alone1 = TickFrames(kLast);
  ASSERT_FALSE(alone1.empty());
  // The same scores for player 2 alone.
  playerRecords[0].settings.style = kStyleNone;
  PlayerPlays(1, 7654321, 9);
  const std::set<int> alone2 = TickFrames(kLast);
  ASSERT_NE(alone1, alone2);
  // Both play: the one ahead ticks, player 1 on a tie.
  PlayerPlays(0, 1234567, 9);
  EXPECT_EQ(TickFrames(kLast), alone2);
  PlayerPlays(1, 1234567, 9);
  EXPECT_EQ(TickFrames(kLast), alone1);
}

TEST_F(ResultsScreenTest, FullComboBlinksOnlyOnceSettled) {
  const ImageDescriptor* digits = GetImageDescriptor(TextStyleTable[15].image);
  ASSERT_NE(digits, nullptr);
  const uint16_t plain = GetClut(digits->clutX, digits->clutY);
  const uint16_t lit = GetClut(digits->clutX, digits->clutY + 10);
  const uint16_t offPhase = GetClut(digits->clutX, digits->clutY + 2);  // the label's own row
  auto comboClut = [&] {
    const std::vector<SpriteQuad> row = AtRow(0, -11);
    return row.empty() ? uint16_t{0} : row.back().clut;
  };
  sessionGlobals.flowFrame = 3;  // the next frame's bit 1 is clear
  FrameAt(140);
  EXPECT_EQ(comboClut(), plain) << "still rolling";
  for (int f = 141; f < 520; ++f) FrameAt(f);
  sessionGlobals.flowFrame = 3;
  FrameAt(520);
  EXPECT_EQ(comboClut(), lit);
  // The blink's other phase shows the digits in the label's row, not their plain one.
  sessionGlobals.flowFrame = 1;
  FrameAt(521);
  EXPECT_EQ(comboClut(), offPhase);
  // A combo short of the judged rows never blinks.
  playerRecords[0].judgedRows = 10;
  sessionGlobals.flowFrame = 3;
  FrameAt(522);
  EXPECT_EQ(comboClut(), plain);
}

TEST_F(ResultsScreenTest, GradeOneSparklesAfterTheTotalHasSettled) {
  auto sparkles = [&] {
    int n = 0;
    for (int i = 0; i < Count(0); ++i) {
      const SpriteQuad& q = QuadOf(0, i);
      const int w = q.x1 - q.x0;
      if ((q.code & 2) != 0 && w >= 16 && w <= 32 && q.y2 - q.y0 == w) ++n;
    }
    return n;
  };
  int firstSparkle = -1, settledAt = -1;
  for (int f = 0; f < 700 && firstSparkle < 0; ++f) {
    FrameAt(f);
    if (settledAt < 0 && ResultsSparkleTimer > 0) settledAt = f;
    if (sparkles() > 0) firstSparkle = f;
  }
  ASSERT_GT(settledAt, 0);
  EXPECT_EQ(firstSparkle, settledAt + 10);  // ten frames after the total settled
  EXPECT_EQ(sparkles(), 5);
}

TEST_F(ResultsScreenTest, GradePictureByClass) {
  const struct {
    int16_t grade;
    int u, v;
  } table[] = {{1, 0, 25}, {2, 106, 25}, {3, 106, 25}, {4, 84, 25},  {5, 84, 25},
               {6, 0, 65}, {7, 0, 65},   {8, 106, 65}, {0, 106, 65}, {9, 106, 65}};
  for (auto c : table) {
    playerRecords[0].grade = c.grade;
    FrameAt(300);
    const std::vector<SpriteQuad> grade = Sized(0, 106, 40);
    ASSERT_EQ(grade.size(), 1u) << c.grade;
    EXPECT_EQ(grade[0].u0, c.u) << c.grade;
    EXPECT_EQ(grade[0].v0, c.v) << c.grade;
  }
  const struct {
    int stages, grade;
  } endless[] = {{0, 4},  {4, 4},  {5, 3},  {8, 3},  {9, 2},
                 {12, 2}, {13, 1}, {16, 1}, {17, 0}, {40, 0}};
  for (auto c : endless) EXPECT_EQ(EndlessGradeClass(c.stages), c.grade) << c.stages;
}

TEST_F(ResultsScreenTest, ACourseListsItsTitlesAndPushesTheBlockDown) {
  for (int s = 0; s < kStageSlotCount; ++s) {
    SetStageSlot(s, 0, nullptr, &MusicDatabase.songs[s]);
  }
  sessionGlobals.course = 6;
  sessionGlobals.stageIndex = 4;
  FrameAt(100);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(AtRow(2, 12 * (i + 1) - 196).empty()) << "title " << i;
  }
  EXPECT_FALSE(AtRow(1, 16 - 137).empty());  // EVALUATION, 16 lower
  EXPECT_TRUE(AtRow(1, -137).empty());
  EXPECT_TRUE(AtRow(1, -153).empty()) << "no modifier line in a course";
}

TEST_F(ResultsScreenTest, RankingCodeLines) {
  rankingCode = "AAAAAAAABBBBBBBBCCCCCCCCDDDDDDDDEEEEEEEE";
  // On the stage screen 16 characters, then the other 24.
  PlayerRecord& r = playerRecords[0];
  r.settings.difficulty = kDifficultyBasic;
  r.settings.chartChoice = -1;
  ASSERT_EQ(HasRankingResult(0), 1);
  FrameAt(200);
  EXPECT_EQ(AtRow(0, 150).size(), 16u);
  EXPECT_EQ(AtRow(0, 164).size(), 24u);
  EXPECT_FALSE(AtRow(1, 137).empty());  // PASSWORD
  // On the endless screen four groups of 8 on the first line and the rest on the second.
  char text[kRankingCodeTextSize];
  FormatRankingCodeLines(text);
  EXPECT_STREQ(text, "AAAAAAAA  BBBBBBBB  CCCCCCCC  DDDDDDDD");
  EXPECT_STREQ(text + kRankingCodeSecondLine, "EEEEEEEE");
  // A code of one line leaves the second empty; no playing player, both.
  rankingCode = "ABCDEFGHIJ";
  FormatRankingCodeLines(text);
  EXPECT_STREQ(text, "ABCDEFGH  IJ");
  EXPECT_STREQ(text + kRankingCodeSecondLine, "");
  r.settings.style = kStyleNone;
  FormatRankingCodeLines(text);
  EXPECT_STREQ(text, "");
}

TEST_F(ResultsScreenTest, RankingResultNeedsAScoreAGoodGradeAndAPlainGame) {
  struct Case {
    const char* what;
    uint8_t difficulty;
    int16_t grade, choice;
    uint8_t workout, course;
    int expected;
  };
  const Case cases[] = {
      {"a good stage", 1, 4, -1, 0, 0, 1}, {"grade 5", 1, 5, -1, 0, 0, 0},
      {"battle", 5, 1, -1, 0, 0, 0},       {"user chart 0", 1, 1, 0, 0, 0, 0},
      {"user chart 1", 1, 1, 1, 0, 0, 1},  {"workout", 1, 1, -1, 1, 0, 0},
      {"course", 1, 1, -1, 0, 2, 0},
  };
  for (const Case& c : cases) {
    PlayerRecord& r = playerRecords[0];
    r.settings.difficulty = c.difficulty;
    r.grade = c.grade;
    r.settings.chartChoice = c.choice;
    playModeFlags.workout = c.workout;
    sessionGlobals.course = c.course;
    EXPECT_EQ(HasRankingResult(0), c.expected) << c.what;
  }
  playModeFlags.workout = 0;
  sessionGlobals.course = 0;
  playerRecords[0].settings.chartChoice = -1;
  playerRecords[0].grade = 1;
  playerRecords[0].stageStartScore = playerRecords[0].score;
  EXPECT_EQ(HasRankingResult(0), 0) << "no stage score";
  // Endless: without breaks, up to difficulty option 2, a total of nine digits.
  playModeFlags.endless = 1;
  static int16_t total[16];
  sessionLinks.GetEndlessTotal = [] { return static_cast<const int16_t*>(total); };
  total[1] = 9999;
  EXPECT_EQ(HasRankingResult(0), 0);
  total[2] = 1;
  EXPECT_EQ(HasRankingResult(0), 1);
  sessionLinks.IsEndlessBreakOn = [] { return 1; };
  EXPECT_EQ(HasRankingResult(0), 0);
}

TEST_F(ResultsScreenTest, EndlessScreenFinishesOnANewPressThenStart) {
  playModeFlags.endless = 1;
  static int16_t total[16];
  total[0] = 4321;
  total[1] = 5;  // 54321
  sessionLinks.GetEndlessTotal = [] { return static_cast<const int16_t*>(total); };
  auto frame = [&](int f, std::initializer_list<int> keys) {
    Keys(keys);
    NewFrame();
    sessionGlobals.screenFrame = static_cast<uint32_t>(f);
    DrawEndlessResults();
  };
  frame(50, {DIK_RETURN});
  EXPECT_EQ(EndlessResultsState, 1);
  frame(51, {DIK_RETURN});
  EXPECT_EQ(EndlessResultsState, 1) << "the same press, still held";
  frame(52, {});
  frame(53, {DIK_LEFT});
  EXPECT_EQ(EndlessResultsState, 1) << "only Start finishes";
  frame(54, {DIK_RETURN});
  EXPECT_EQ(IsEndlessResultsDone(), 1);
  // The 32-digit total: dim zeros above its five digits, a wider gap before every third.
  frame(200, {});
  const std::vector<SpriteQuad> digits = AtRow(0, 130);
  ASSERT_EQ(digits.size(), 32u);
  EXPECT_EQ(digits[0].x0, -240);
  EXPECT_EQ(digits[1].x0, -240 + 12);      // position 31 is not divisible by 3
  EXPECT_EQ(digits[2].x0, -240 + 24 + 3);  // the wider gap after position 30
  EXPECT_EQ(digits[3].x0, -240 + 24 + 3 + 12);
  const uint16_t dim = digits[0].clut;
  EXPECT_NE(digits[27].clut, dim);  // the five digits of the total are bright
  EXPECT_EQ(digits[26].clut, dim);
  EXPECT_NE(digits[31].clut, dim);
}

}  // namespace
