/*
 * Checks the endless mode's score from the arithmetic up to the picture: base 10000 numbers first,
 * then the points of a step, then the rolling score line and the stage label. Scoring and drawing
 * meet in the global endlessScore, which the step scorer adds to and the drawing reads, rolls and
 * caps, so the fixtures clear it around each test. Totals are compared as decimal text, since they
 * outgrow the built-in integers, with 128-bit arithmetic as a second opinion where it reaches. The
 * score line is checked through the quads left in a sprite layer, the label through the captured
 * packets of an ordering table entry.
 */
#include "gameplay/session/endless_score.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/play/player_records.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/entry/game_state.h"

namespace {

// The decimal digits of the low ten groups, without leading zeros.
std::string Decimal(const BigNumber& b) {
  std::string s;
  for (int i = 9; i >= 0; --i) {
    char g[8];
    // Four digits with zero padding keep the zeros inside a number: groups 1 and 5 give
    // "00010005", which is trimmed to "10005".
    std::snprintf(g, sizeof g, "%04d", b.group[i]);
    s += g;
  }
  const size_t first = s.find_first_not_of('0');
  // A zero leaves no other digit to find, so it needs its own answer.
  return first == std::string::npos ? "0" : s.substr(first);
}

// std::to_string has no 128-bit overload, so the digits are peeled off the low end and put in
// front one by one.
std::string Decimal(unsigned __int128 v) {
  if (v == 0) return "0";
  std::string s;
  for (; v > 0; v /= 10) s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  return s;
}

// A number from its decimal text (at most 64 digits).
BigNumber FromDecimal(const std::string& text) {
  // The groups must start at zero, because the loop adds each digit to what its group already
  // holds.
  BigNumber b{};
  int power = 1, group = 0;
  // Runs from the last character to the first: in "12345" the 5, 4, 3 and 2 build 2345 in group 0,
  // then power reaches 10000 and the 1 opens group 1. Testing k before lowering it keeps the
  // unsigned index from wrapping below zero.
  for (size_t k = text.size(); k-- > 0;) {
    b.group[group] = static_cast<int16_t>(b.group[group] + (text[k] - '0') * power);
    power *= 10;
    if (power == 10000) {
      power = 1;
      ++group;
    }
  }
  return b;
}

// The number is left uninitialised here, so this relies on BigFromInt writing the high groups too;
// the first test checks that they come out as 0.
BigNumber Of(uint32_t v) {
  BigNumber b;
  BigFromInt(&b, v);
  return b;
}

// Puts the global records, flags, layers and score back to a known state for each test, since the
// functions under test take most of their input from them.
class EndlessScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlayerRecords();
    ResetPlayModeFlags();
    ResetSpriteLayers();
    ResetImageDirectory();
    ClearEndlessScore();
    // Set after the clear, so that tests calling AddEndlessStepScore directly, without StepPoints,
    // score with a plain multiplier of 1.
    endlessScore.stageMultiplier = 1;
  }
  void TearDown() override {
    ClearEndlessScore();
    ResetSpriteLayers();
    ResetPlayerRecords();
  }
  // Points of one step at this stage and combo.
  std::string StepPoints(int stage, int combo, int kind) {
    // Starts from an empty total each time, so the text returned is the worth of this one step.
    ResetEndlessScore();
    endlessScore.frozen = 0;
    endlessScore.stage = stage;
    // The stage counts from 0 but the multiplier takes the stage as shown, from 1: stage 23 asks
    // for number 24, the first that doubles.
    endlessScore.stageMultiplier = EndlessStageMultiplier(stage + 1);
    playerRecords[playModeFlags.mainPlayer].combo = combo;
    AddEndlessStepScore(kind);
    return Decimal(endlessScore.total);
  }
};

TEST_F(EndlessScoreTest, BigNumbersAddMultiplyAndDivideInBase10000Groups) {
  // The largest 32-bit value falls into the groups 42, 9496 and 7295, lowest group first in
  // memory.
  BigNumber b = Of(4294967295u);
  EXPECT_EQ(b.group[0], 7295);
  EXPECT_EQ(b.group[1], 9496);
  EXPECT_EQ(b.group[2], 42);
  for (int i = 3; i < kBigGroups; ++i) EXPECT_EQ(b.group[i], 0);

  struct Case {
    const char* a;
    const char* b;
    const char* sum;
    const char* product;
  } cases[] = {
      {"0", "0", "0", "0"},
      {"9999", "1", "10000", "9999"},
      {"99999999", "99999999", "199999998", "9999999800000001"},
      {"12345678", "87654321", "99999999", "1082152022374638"},
      {"123456789012345678901234567890", "987654321", "123456789012345678902222222211",
       "121932631124828532112482853211126352690"},
      // Products past 40 digits keep their low 40.
      {"100000000000000000000", "100000000000000000000", "200000000000000000000", "0"},
      {"99999999999999999999", "99999999999999999999", "199999999999999999998",
       "9999999999999999999800000000000000000001"},
  };
  for (const Case& c : cases) {
    const BigNumber x = FromDecimal(c.a), y = FromDecimal(c.b);
    BigNumber out{};
    // The last argument counts digits, not groups. The same out serves both calls without being
    // cleared, so each operation has to overwrite the whole row.
    BigAdd(&x, &y, &out, kBigDigits);
    EXPECT_EQ(Decimal(out), c.sum) << c.a << " + " << c.b;
    BigMul(&x, &y, &out, kBigDigits);
    EXPECT_EQ(Decimal(out), c.product) << c.a << " x " << c.b;
  }

  // In place, as the scorer calls them.
  BigNumber x = FromDecimal("1234567890123");
  // The quotient replaces the operand and the remainder is returned: 1234567890123 / 10 leaves
  // 123456789012 and gives 3.
  EXPECT_EQ(BigDivSmall(&x, &x, 10, kBigDigits), 3);
  EXPECT_EQ(Decimal(x), "123456789012");
  EXPECT_EQ(BigDivSmall(&x, &x, 7, kBigDigits), 123456789012 % 7);
  EXPECT_EQ(Decimal(x), std::to_string(123456789012 / 7));
  BigMul(&x, &x, &x, kBigDigits);
  // The square of 17636684144 is about 3.1e20, past 64 bits, so the expected value is worked out
  // in 128.
  EXPECT_EQ(Decimal(x),
            Decimal(static_cast<unsigned __int128>(123456789012 / 7) * (123456789012 / 7)));
}

TEST_F(EndlessScoreTest, SumPastFortyDigitsDropsTheCarryAndWritesNothingPastTheRow) {
  BigNumber nines{}, one = Of(1), out{};
  // Forty nines plus one send a carry through all ten groups and out of the top.
  for (int i = 0; i < 10; ++i) nines.group[i] = 9999;
  // The 1234 in the groups above the row is a marker: it must still be there afterwards, or the
  // sum wrote too far.
  for (int i = 10; i < kBigGroups; ++i) out.group[i] = 1234;
  BigAdd(&nines, &one, &out, kBigDigits);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out.group[i], 0) << i;
  for (int i = 10; i < kBigGroups; ++i) EXPECT_EQ(out.group[i], 1234) << i;

  // A short row keeps its own groups only.
  BigNumber small{};
  small.group[0] = 9999;
  small.group[1] = 9999;
  out.group[2] = 77;
  // Eight digits are two groups, so 99999999 + 1 becomes 0 and the carry must not reach the 77 in
  // the third group.
  BigAdd(&small, &one, &out, 8);
  EXPECT_EQ(out.group[0], 0);
  EXPECT_EQ(out.group[1], 0);
  EXPECT_EQ(out.group[2], 77);
}

TEST_F(EndlessScoreTest, DigitCountAndTopGroup) {
  // The top value is the highest group that isn't zero, and the digits are four for each group
  // below it plus its own: 23 digits are five full groups and a top of 123. Zero still counts as
  // one digit.
  struct Case {
    const char* value;
    int digits;
    int top;
  } cases[] = {
      {"0", 1, 0},
      {"7", 1, 7},
      {"10", 2, 10},
      {"999", 3, 999},
      {"1000", 4, 1000},
      {"9999", 4, 9999},
      {"10000", 5, 1},
      {"100000000", 9, 1},
      {"12345678901234567890123", 23, 123},
      {"123456789012345678901234", 24, 1234},
      {"99999999999999999999999999999999", 32, 9999},
      {"1000000000000000000000000000000000000", 37, 1},
      {"9999999999999999999999999999999999999999", 40, 9999},
  };
  for (const Case& c : cases) {
    const BigNumber b = FromDecimal(c.value);
    EXPECT_EQ(BigDigitCount(&b), c.digits) << c.value;
    EXPECT_EQ(BigTopGroup(&b), c.top) << c.value;
  }
  // Groups above the low ten are not counted.
  BigNumber high{};
  high.group[12] = 5;
  EXPECT_EQ(BigDigitCount(&high), 1);
  EXPECT_EQ(BigTopGroup(&high), 0);
}

TEST_F(EndlessScoreTest, StageMultiplierDoublesEverySixteenStagesThenRisesLinearly) {
  // The argument is the stage as shown, and anything below 24, even a negative number, gives the
  // plain multiplier.
  for (int n = -1; n <= 23; ++n) EXPECT_EQ(EndlessStageMultiplier(n), 1) << n;
  // Up to 256 the values at multiples of 16 are 2^(n/16) - 1, with a straight line between them
  // rounded down: 32 gives 3, 48 gives 7, and 40, half-way, gives 5. From 256 on each stage adds
  // 2048, so 257 gives 65535 + 2048 = 67583.
  struct Case {
    int n;
    int32_t m;
  } cases[] = {{24, 2},      {31, 2},      {32, 3},      {36, 4},        {40, 5},
               {47, 6},      {48, 7},      {64, 15},     {80, 31},       {128, 255},
               {255, 63487}, {256, 65535}, {257, 67583}, {1000, 1589247}};
  for (const Case& c : cases) EXPECT_EQ(EndlessStageMultiplier(c.n), c.m) << c.n;
  EXPECT_EQ(PowerOfTwo(0), 1);
  // An exponent below zero is taken as zero rather than shifted by.
  EXPECT_EQ(PowerOfTwo(-3), 1);
  EXPECT_EQ(PowerOfTwo(16), 65536);
}

TEST_F(EndlessScoreTest, StepPointsByStageComboAndJudgement) {
  // A step is worth the square of (combo / 4) x stage factor x multiplier, plus 301 for a perfect
  // or 101 for a great. Combo 40 on stage 9 gives 10 x 5 x 1 = 50, and 2500 + 301 = 2801. The
  // division drops the rest, so combo 3 still adds nothing.
  struct Case {
    int stage, combo;
    const char* perfect;
    const char* great;
  } cases[] = {
      {0, 0, "301", "101"},
      {0, 3, "301", "101"},
      {0, 4, "302", "102"},
      {0, 100, "926", "726"},
      // The combo factor (stage - 4) starts on the sixth stage.
      {4, 40, "401", "201"},
      {5, 40, "401", "201"},
      {9, 40, "2801", "2601"},
      // The 24th stage doubles: (100 x 19 x 2)^2.
      {23, 400, "14440301", "14440101"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepPoints(c.stage, c.combo, 0), c.perfect) << c.stage << " " << c.combo;
    EXPECT_EQ(StepPoints(c.stage, c.combo, 1), c.great) << c.stage << " " << c.combo;
  }
  // Far stages and combos against a 128-bit oracle, the combo and stage counted at most
  // 999,999 and 9,999.
  const int far[][2] = {{255, 999999}, {300, 123457}, {9999, 999999}, {20000, 5000000}};
  for (const auto& f : far) {
    const int s = std::min(f[0], 9999), c = std::min(f[1], 999999);
    // The limits hold for the combo and the stage factor alone; the multiplier is taken from the
    // stage as given, so 20000 uses that of 20001. Even then v stays near 1e17, and its square
    // fits 128 bits.
    const unsigned __int128 v = static_cast<unsigned __int128>(c / 4) * (s > 4 ? s - 4 : 1) *
                                static_cast<uint32_t>(EndlessStageMultiplier(f[0] + 1));
    EXPECT_EQ(StepPoints(f[0], f[1], 0), Decimal(v * v + 301)) << f[0];
  }
}

TEST_F(EndlessScoreTest, TotalAddsUpAndStopsOnceFrozen) {
  endlessScore.stage = 0;
  playerRecords[0].combo = 100;
  for (int k = 0; k < 3; ++k) AddEndlessStepScore(0);
  AddEndlessStepScore(1);
  // Combo 100 makes each perfect 25 x 25 + 301 = 926 and the great 726, so the total stands at
  // 3504.
  EXPECT_EQ(Decimal(endlessScore.total), std::to_string(3 * 926 + 726));
  // The main player's combo counts, whoever stepped.
  playModeFlags.mainPlayer = 1;
  // Player 0 still has a combo of 100, so a gain of just 301 proves that the combo was read from
  // player 1.
  playerRecords[1].combo = 0;
  AddEndlessStepScore(0);
  EXPECT_EQ(Decimal(endlessScore.total), std::to_string(3 * 926 + 726 + 301));

  // The cap writes the 32 nines, sets frozen and switches to the wide columns; the step after it
  // must then leave the total alone.
  CapEndlessScore();
  AddEndlessStepScore(0);
  EXPECT_EQ(Decimal(endlessScore.total), std::string(32, '9'));
  EXPECT_EQ(endlessScore.frozen, 1);
  EXPECT_EQ(endlessScore.columns, kEndlessColumns);
}

// Sets up one player's score line in a sprite layer of its own, so that quad indices can be
// counted from the start of that line.
class EndlessScoreLineTest : public EndlessScoreTest {
 protected:
  static constexpr int kLayer = 3;
  void SetUp() override {
    // The base set-up has to come first, because it resets the player records and would wipe the
    // styles chosen here.
    EndlessScoreTest::SetUp();
    playerRecords[0].settings.style = kStyleSingle;
    playerRecords[1].settings.style = kStyleNone;
  }
  int Draw() { return DrawEndlessScore(kLayer, 0); }
  // Reads what the latest draw left in the layer, so a quad has to be looked at before the next
  // draw replaces it.
  const SpriteQuad& Q(int i) const { return SpriteLayers[kLayer].quads[i]; }
  // Drawing is also what moves the digits on, so a number of draws stands for that many frames.
  void Frames(int n) {
    for (int k = 0; k < n; ++k) Draw();
  }
};

TEST_F(EndlessScoreLineTest, ZeroShowsTwentyFourDimZerosButTheLast) {
  ResetEndlessScore();
  const int next = Draw();
  // Frame 4 quads, two a digit column.
  ASSERT_EQ(next, 4 + 2 * 24);
  EXPECT_EQ(SpriteLayers[kLayer].type, kLayoutOwnerFilled);
  EXPECT_EQ(SpriteLayers[kLayer].depth, 4);
  for (int c = 0; c < 24; ++c) {
    // The last column stays bright, so that a total of zero still shows one lit 0.
    const int grey = c == 23 ? 128 : 64;
    EXPECT_EQ(Q(4 + 2 * c).r, grey) << c;
    EXPECT_EQ(Q(5 + 2 * c).r, grey) << c;
  }
  // The frame's middle stretches over the 24 columns of 12 pixels.
  EXPECT_EQ(Q(2).x0, -144);
  EXPECT_EQ(Q(2).x1, -144 + 12 * 24);
  EXPECT_EQ(Q(1).x0, 12 * 24 - 144);

  // A second player with a style draws a line of its own; the double style's second side none.
  playerRecords[1].settings.style = kStyleSingle;
  // The second line's quads follow the first's in the same layer, which doubles the index
  // returned.
  EXPECT_EQ(Draw(), 2 * (4 + 2 * 24));
  playerRecords[1].settings.style = kStyleDoubleSecond;
  EXPECT_EQ(Draw(), 4 + 2 * 24);
}

TEST_F(EndlessScoreLineTest, DigitsRollForwardsAQuarterDigitAFrame) {
  ResetEndlessScore();
  // A digit is 32 roll units tall and a frame moves 8, so a step of one digit takes four frames.
  // Column 23 holds the ones and 22 the tens: the 2 arrives after 8 frames and waits while the 5
  // needs all 20.
  endlessScore.total = Of(25);
  Frames(1);
  EXPECT_EQ(endlessScore.rolls[0][23], 8);
  EXPECT_EQ(endlessScore.rolls[0][22], 8);
  Frames(19);
  EXPECT_EQ(endlessScore.rolls[0][23], 5 * 32);
  EXPECT_EQ(endlessScore.rolls[0][22], 2 * 32);
  Frames(5);
  EXPECT_EQ(endlessScore.rolls[0][23], 5 * 32);
  // A smaller digit rolls on through 9 and 0: 5 -> 1 takes six digits' travel.
  endlessScore.total = Of(31);
  Frames(1);
  EXPECT_EQ(endlessScore.rolls[0][23], 5 * 32 + 8);
  // The whole way is six digits of four frames, and one of those 24 frames has been drawn above.
  // The roll goes 160 + 24 x 8 = 352, which wraps at 320 to 32, the place of the 1.
  Frames(6 * 4 - 1);
  EXPECT_EQ(endlessScore.rolls[0][23], 1 * 32);
  EXPECT_EQ(endlessScore.rolls[0][22], 3 * 32);
  // Columns left of the number go to 0 at once.
  endlessScore.rolls[0][5] = 100;
  Frames(1);
  EXPECT_EQ(endlessScore.rolls[0][5], 0);
}

TEST_F(EndlessScoreLineTest, TwentyFourDigitsSwitchToThirtyTwoNarrowColumns) {
  ResetEndlessScore();
  // 23 digits are the most the 24 columns take; the 24th digit already brings the wide layout, so
  // at least one leading column remains free in the narrow one.
  endlessScore.total = FromDecimal("12345678901234567890123");
  EXPECT_EQ(Draw(), 4 + 2 * 24);
  EXPECT_EQ(endlessScore.columns, 24);
  endlessScore.total = FromDecimal("123456789012345678901234");
  EXPECT_EQ(Draw(), 7 + 2 * 32);
  EXPECT_EQ(endlessScore.columns, 32);
  EXPECT_EQ(endlessScore.digitCount, 24);
  // The wide frame: 9 pixels a column, two black lines from the white texel.
  EXPECT_EQ(Q(2).x1 - Q(2).x0, 9 * 32);
  EXPECT_EQ(Q(5).r, 0);
  EXPECT_EQ(Q(5).y0, 86);
  EXPECT_EQ(Q(6).y0, 103);
  // Digit columns 9 pixels apart from x -144.
  EXPECT_EQ(Q(7).x0, -144);
  EXPECT_EQ(Q(9).x0, -135);
  // Every digit rolls towards its new column: the last column now holds the 4.
  Frames(40);
  EXPECT_EQ(endlessScore.rolls[0][31], 4 * 32);
  EXPECT_EQ(endlessScore.rolls[0][8], 1 * 32);
  EXPECT_EQ(endlessScore.rolls[0][7], 0);
}

TEST_F(EndlessScoreLineTest, ATotalPastThirtyTwoDigitsShowsThirtyTwoNinesAndStays) {
  ResetEndlessScore();
  // A one and 32 zeros make 33 digits, one more than the line can hold; drawing it is what caps
  // the total.
  endlessScore.total = FromDecimal("1" + std::string(32, '0'));
  Draw();
  EXPECT_EQ(Decimal(endlessScore.total), std::string(32, '9'));
  EXPECT_EQ(endlessScore.frozen, 1);
  EXPECT_EQ(endlessScore.columns, 32);
  EXPECT_EQ(endlessScore.digitCount, 32);
  playerRecords[0].combo = 999999;
  endlessScore.stage = 500;
  AddEndlessStepScore(0);
  // From 0 to 9 takes 36 frames, so after 60 every column must have arrived.
  Frames(60);
  EXPECT_EQ(Decimal(endlessScore.total), std::string(32, '9'));
  for (int c = 0; c < 32; ++c) EXPECT_EQ(endlessScore.rolls[0][c], 9 * 32) << c;
  // No column is dim once every one shows a nine.
  for (int c = 0; c < 32; ++c) EXPECT_EQ(Q(7 + 2 * c).r, 128) << c;
}

TEST_F(EndlessScoreLineTest, WideDigitsSplitBetweenTheLeavingAndTheEnteringDigit) {
  // A roll moves the digits by 13 rows, the 12 of a cell and a gap of one, so f = (roll % 32) x 13
  // / 32, rounded down: 16 gives 6 and 31 gives 12. The entering digit shows its top f rows,
  // starting at 23 - f for a line at y 10, and the leaving one its lower 13 - f, at most 12.
  struct Case {
    int32_t roll;
    int leaveY, leaveH, leaveV, enterY, enterH, enterV;
  } cases[] = {
      // At rest: the whole cell; nothing enters.
      {3 * 32, 10, 12, 256 + 36, 23, 0, 256 + 48},
      // Half-way: f = 6, the leaving digit's lower 7 rows, the next digit's top 6.
      {3 * 32 + 16, 9, 7, 256 + 48 - 7, 17, 6, 256 + 48},
      // A little way: f = 1 (not past the gap) moves the whole cell up by one.
      {7 * 32 + 3, 9, 12, 256 + 84, 22, 1, 256 + 96},
      // 9 rolls into 0.
      {9 * 32 + 31, 9, 1, 256 + 120 - 1, 11, 12, 256},
  };
  for (const Case& c : cases) {
    const int32_t rolls[1] = {c.roll};
    EXPECT_EQ(DrawWideScoreDigits(kLayer, 0, 20, 10, rolls, 1, 1), 2);
    EXPECT_EQ(Q(0).y0, c.leaveY) << c.roll;
    EXPECT_EQ(Q(0).y2 - Q(0).y0, c.leaveH) << c.roll;
    // The quad holds the texture row within its 256-row page, so 256 + 36 is compared as 36.
    EXPECT_EQ(Q(0).v0, c.leaveV & 0xFF) << c.roll;
    EXPECT_EQ(Q(1).y0, c.enterY) << c.roll;
    EXPECT_EQ(Q(1).y2 - Q(1).y0, c.enterH) << c.roll;
    EXPECT_EQ(Q(1).v0, c.enterV & 0xFF) << c.roll;
    EXPECT_EQ(Q(0).x1 - Q(0).x0, 9);
  }
  // Dimming ends at the first digit that isn't zero: 64 is a 2, and the 0 behind it stays bright.
  const int32_t leading[4] = {0, 0, 64, 0};
  DrawWideScoreDigits(kLayer, 0, 0, 0, leading, 4, 1);
  const int greys[4] = {64, 64, 128, 128};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Q(2 * i).r, greys[i]) << i;
}

// Draws the label into a captured packet buffer, so the checks see the primitives themselves
// instead of sprite layer quads.
class EndlessStageLabelTest : public testsupport::PacketCaptureTest {
 protected:
  void SetUp() override {
    PacketCaptureTest::SetUp();
    ClearEndlessScore();
  }
  void TearDown() override {
    ClearEndlessScore();
    PacketCaptureTest::TearDown();
  }
};

TEST_F(EndlessStageLabelTest, SuffixesDigitsAndWidening) {
  // The suffix follows the last digit, 1 to 3 giving 0 to 2 and the rest 3, except that 11 to 13
  // and 112 take 3 as well. The box widens by 4 for three digits and 12 for four, and the number
  // shown stops at 9999.
  struct Case {
    int shown;  // stage + 1
    int suffix, widening;
    const char* digits;
  } cases[] = {
      {1, 0, 0, "1"},     {2, 1, 0, "2"},        {3, 2, 0, "3"},        {4, 3, 0, "4"},
      {11, 3, 0, "11"},   {12, 3, 0, "12"},      {13, 3, 0, "13"},      {21, 0, 0, "21"},
      {99, 3, 0, "99"},   {100, 3, 4, "100"},    {101, 0, 4, "101"},    {112, 3, 4, "112"},
      {999, 3, 4, "999"}, {1000, 3, 12, "1000"}, {9999, 3, 12, "9999"}, {25000, 3, 12, "9999"},
  };
  for (const Case& c : cases) {
    // Restarts the fixture for each case, so that the chain holds the packets of this label alone.
    SetUp();
    endlessScore.stage = c.shown - 1;
    DrawEndlessStageLabel(0, -109, 5);
    const std::vector<testsupport::Packet> chain = Chain(5);
    ASSERT_FALSE(chain.empty());
    // The draw mode, linked last, comes first.
    ASSERT_TRUE(chain[0].IsDrawMode());
    EXPECT_EQ(chain[0].DrawModeWord(), 0x8Fu);
    // Half of the widening goes to the left, which keeps the box centred: its edge is at -27, -29
    // or -33 for a widening of 0, 4 or 12.
    const int x0 = (0 - c.widening - 54) >> 1;
    std::string digits;
    int suffixV = -1, boxQuads = 0;
    for (const testsupport::Packet& k : chain) {
      // Packets are told apart by shape: sprites 9 wide are digits, the quad at y -107 is the
      // suffix, and other quads belong to the stretched box.
      if (k.IsSprt() && k.Sprt().w == 9) {
        // The chain gives the lowest digit first, so each one goes in front. Digit cells lie 10
        // texels apart, so a u of 70 is a 7.
        digits.insert(digits.begin(), static_cast<char>('0' + k.Sprt().u0 / 10));
        EXPECT_EQ(k.Sprt().v0, 184);
        EXPECT_EQ(k.Sprt().clut, 0x7FD4);
      } else if (k.IsQuad() && k.Quad().y0 == -107) {
        suffixV = k.Quad().v0;
        // The suffix follows the digits at 8 pixels each: for "100" it stands at -29 + 6 + 24 = 1.
        EXPECT_EQ(k.Quad().x0, x0 + 6 + 8 * static_cast<int>(std::string(c.digits).size()));
        EXPECT_EQ(k.Quad().u0, 14);
        EXPECT_EQ(k.Quad().u1, 29);
        EXPECT_EQ(k.Quad().tpage, 0x8F);
      } else if (k.IsQuad()) {
        ++boxQuads;
      }
    }
    EXPECT_EQ(digits, c.digits) << c.shown;
    EXPECT_EQ(suffixV, 87 + 10 * c.suffix) << c.shown;
    // The box stretches in three quads along the top and one along the bottom once wider.
    EXPECT_EQ(boxQuads, c.widening == 0 ? 0 : 4) << c.shown;
    // The packet linked first ends up last in the chain, and that is the left piece of the box: a
    // plain sprite at its natural width, a quad once stretched.
    const testsupport::Packet& top = chain.back();
    if (c.widening == 0) {
      ASSERT_TRUE(top.IsSprt());
      EXPECT_EQ(top.Sprt().x0, x0);
      EXPECT_EQ(top.Sprt().w, 54);
    } else {
      ASSERT_TRUE(top.IsQuad());
      EXPECT_EQ(top.Quad().x0, x0);
    }
    TearDown();
  }
}

TEST_F(EndlessStageLabelTest, SixPanelSystemMovesTheBoxRight) {
  // This variant moves the label's centre by 32 pixels, so the box starts at 5 instead of -27.
  GetMainState()->playVariant = 1;
  DrawEndlessStageLabel(0, -109, 5);
  const std::vector<testsupport::Packet> chain = Chain(5);
  ASSERT_TRUE(chain.back().IsSprt());
  EXPECT_EQ(chain.back().Sprt().x0, (64 - 54) >> 1);
}

}  // namespace
