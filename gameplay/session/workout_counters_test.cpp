#include "gameplay/session/workout_counters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"

namespace {

// The packets of one ordering-table entry in the order they were added.
struct Packet {
  uint8_t code;
  int x, y, w, h, u, v, r;
  int u1;  // a quad's right texel column
  uint32_t drawMode;
};

class WorkoutCountersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlayerRecords();
    ResetPlayModeFlags();
    ResetSessionGlobals();
    ResetCalorieDrums();
    ResetGameStateRecords();
    GameStateReset();
    NewFrame();
  }
  void NewFrame() {
    SetPacketBuffer(buffer_.data(), buffer_.size());
    CurrentOrderingTable = table_;
    std::fill(std::begin(table_), std::end(table_), GsOT_TAG{});
  }
  std::vector<Packet> Added(int entry) {
    std::vector<Packet> out;
    for (void* p = getaddr(&table_[entry]); p != nullptr; p = getaddr(p)) {
      Packet k{};
      k.code = getcode(p);
      if ((k.code & 0xFC) == 0x64) {
        const auto* s = static_cast<const SPRT*>(p);
        k = {k.code, s->x0, s->y0, s->w, s->h, s->u0, s->v0, s->r0, 0, 0};
      } else if ((k.code & 0xFC) == 0x2C) {
        const auto* q = static_cast<const POLY_FT4*>(p);
        k = {k.code, q->x0, q->y0, q->x1 - q->x0, q->y2 - q->y0, q->u0, q->v0, q->r0, q->u1, 0};
      } else {
        k.drawMode = static_cast<const DR_TPAGE*>(p)->code[0];
      }
      out.push_back(k);
    }
    std::reverse(out.begin(), out.end());
    return out;
  }
  static std::vector<Packet> Sprites(const std::vector<Packet>& all) {
    std::vector<Packet> out;
    for (const Packet& p : all) {
      if ((p.code & 0xFC) == 0x64) out.push_back(p);
    }
    return out;
  }

  alignas(8) std::array<uint8_t, 16384> buffer_{};
  GsOT_TAG table_[32]{};
};

TEST_F(WorkoutCountersTest, OrdinalSuffixes) {
  const struct {
    int n, suffix;
  } cases[] = {{1, 0},   {2, 1},   {3, 2},   {4, 3},   {10, 3},   {11, 3},
               {12, 3},  {13, 3},  {21, 0},  {22, 1},  {23, 2},   {101, 0},
               {111, 3}, {112, 3}, {113, 3}, {121, 0}, {1011, 3}, {9999, 3}};
  for (auto c : cases) EXPECT_EQ(StageOrdinalSuffix(c.n), c.suffix) << c.n;
}

TEST_F(WorkoutCountersTest, StageBoxDigitsSuffixAndWidening) {
  playModeFlags.stagesPlayedTotal = 20;  // the 21st stage
  DrawStageOrdinal(0, -113, 5);
  std::vector<Packet> all = Added(5);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().drawMode, 0xE100008Fu);
  std::vector<Packet> s = Sprites(all);
  ASSERT_EQ(s.size(), 4u);  // "2", "1", the top and bottom rows
  EXPECT_EQ(s[0].u, 20);
  EXPECT_EQ(s[0].x, -27 + 5);  // centred: (0 - 54) >> 1
  EXPECT_EQ(s[1].u, 10);
  EXPECT_EQ(s[1].x, -27 + 5 + 8);
  EXPECT_EQ(s[2].x, -27);
  EXPECT_EQ(s[2].w, 54);
  EXPECT_EQ(s[2].v, 74);
  EXPECT_EQ(s[3].v, 135);
  const Packet suffix = all[2];  // the quad after the two digits
  EXPECT_EQ(suffix.code & 0xFC, 0x2C);
  EXPECT_EQ(suffix.x, -27 + 6 + 16);
  EXPECT_EQ(suffix.v, 87);  // "st"
  // The box is added after its digits, so it is drawn under them.
  const auto at = [&](const Packet& p) {
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].x == p.x && all[i].y == p.y && all[i].v == p.v) return i;
    }
    return all.size();
  };
  EXPECT_LT(at(s[0]), at(s[2]));

  // The 101st stage widens the box by 4 and stretches its middle columns.
  NewFrame();
  playModeFlags.stagesPlayedTotal = 100;
  DrawStageOrdinal(0, -113, 5);
  all = Added(5);
  ASSERT_GE(all.size(), 7u);  // three digits, the suffix, then the top row's three quads
  EXPECT_EQ(all[4].x, -29);   // (0 - 4 - 54) >> 1
  EXPECT_EQ(all[4].w, 20);
  EXPECT_EQ(all[5].x, -9);
  EXPECT_EQ(all[5].w, 4);
  EXPECT_EQ(all[5].u, 20);
  EXPECT_EQ(all[5].u1, 20);  // one texel column stretched
  EXPECT_EQ(all[6].x, -5);
  EXPECT_EQ(all[6].w, 34);
  s = Sprites(all);
  EXPECT_EQ(s.back().x, -29 + 51 + 4);  // the bottom row's right edge piece
  EXPECT_EQ(s.back().w, 3);

  // In the six-panel system the box moves right.
  NewFrame();
  playModeFlags.stagesPlayedTotal = 0;
  GetMainState()->playVariant = 1;
  DrawStageOrdinal(62, -113, 5);
  EXPECT_EQ(Sprites(Added(5))[1].x, (62 + 64 - 54) >> 1);  // the top row after one digit
}

// The seven digits the drums show once rolled in, and whether each is dim.
struct Shown {
  std::vector<int> digits;
  std::vector<bool> dim;
};
Shown ReadDigits(const std::vector<Packet>& sprites) {
  Shown s;
  for (const Packet& p : sprites) {
    if (p.h != 16 || p.u != 192 || p.v == 176) continue;  // whole digits only, not the point
    s.digits.push_back(p.v / 16);
    s.dim.push_back(p.r == 64);
  }
  return s;
}

TEST_F(WorkoutCountersTest, CaloriesRollInWithLeadingZerosDim) {
  PlayerRecord& r = playerRecords[0];
  r.settings.style = kStyleSingle;
  r.calories = 12345 + 500;
  r.stageStartCalories = 500;
  // A digit reaches 9 from 0 in 36 steps; the drums settle within 40 frames.
  for (int f = 0; f < 40; ++f) {
    NewFrame();
    DrawWorkoutCalories();
  }
  const Shown shown = ReadDigits(Sprites(Added(5)));
  EXPECT_EQ(shown.digits, (std::vector<int>{0, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(shown.dim, (std::vector<bool>{true, true, false, false, false, false, false}));
  // The point sits after the fourth digit and the fifth digit 18 pixels after the fourth.
  const std::vector<Packet> s = Sprites(Added(5));
  const auto point = std::find_if(s.begin(), s.end(), [](const Packet& p) { return p.v == 176; });
  ASSERT_NE(point, s.end());
  EXPECT_EQ(point->x, -150 + 36 + 11);
  EXPECT_EQ(point->y, 89);
  EXPECT_EQ(point->w, 6);

  // A lower value rolls forwards through 9: the units drum (at 5) passes 6 on its way to 1.
  r.calories = 500 + 1;
  NewFrame();
  DrawWorkoutCalories();
  EXPECT_EQ(CalorieDrums[0][6], 5 * 32 + 8);
  for (int f = 0; f < 40; ++f) {
    NewFrame();
    DrawWorkoutCalories();
  }
  EXPECT_EQ(ReadDigits(Sprites(Added(5))).digits, (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
  // A side that does not play draws nothing.
  EXPECT_EQ(CalorieDrums[1][6], 0);
}

TEST_F(WorkoutCountersTest, DigitHalfwayShowsTwoPieces) {
  int32_t drums[kCalorieDrumCount] = {0, 0, 0, 0, 0, 0, 3 * 32 + 16};
  DrawCalorieDigits(0, 0, drums);
  const std::vector<Packet> s = Sprites(Added(5));
  // The units digit: 3 moved up by 8 pixels, 4 entering from below.
  ASSERT_GE(s.size(), 3u);
  const Packet& upper = s[s.size() - 3];
  const Packet& lower = s[s.size() - 2];
  EXPECT_EQ(upper.h, 8);
  EXPECT_EQ(upper.v, 16 * 4 - 8);
  EXPECT_EQ(lower.y, 8);
  EXPECT_EQ(lower.h, 8);
  EXPECT_EQ(lower.v, 64);
}

TEST_F(WorkoutCountersTest, PlayTimeClock) {
  playModeFlags.playTimeTotal = 3723 * 30;
  DrawWorkoutPlayTime();
  const std::vector<Packet> all = Added(5);
  EXPECT_EQ(all.back().drawMode, 0xE100021Fu);  // page (960, 256), 4-bit, dithered
  const std::vector<Packet> s = Sprites(all);
  ASSERT_EQ(s.size(), 9u);
  auto digit = [](const Packet& p) { return (p.u - 66) / 8; };
  EXPECT_EQ(digit(s[1]), 0);
  EXPECT_EQ(digit(s[2]), 1);
  EXPECT_EQ(digit(s[4]), 0);
  EXPECT_EQ(digit(s[5]), 2);
  EXPECT_EQ(digit(s[6]), 0);
  EXPECT_EQ(digit(s[7]), 3);
  EXPECT_EQ(s[6].v, 231);  // seconds in the small digits
  EXPECT_EQ(s[6].y, -99);
  EXPECT_EQ(s[8].w, 64);  // the frame last
}

}  // namespace
