/*
 * Feeds small scripts, built in memory by ScriptBuilder, to BgScriptView and BgFindStep and
 * compares the results with hand-worked values. The cases cover the choice of a step by position,
 * the limits on the step count, the last record that fits the buffer and the signedness of the
 * fields. Each test keeps its byte vector alive beside the view, because the view only holds a
 * pointer into it.
 */
#include "gameplay/stage/bg_script.h"

#include <gtest/gtest.h>

#include "gameplay/stage/testdata/bg_script_builder.h"

using bg_test::ScriptBuilder;

namespace {

// Pushes one step for each time entry so that both lists have the same length; the tests using it
// look only at the times.
std::vector<uint8_t> ScriptWithTimes(std::vector<int32_t> times) {
  ScriptBuilder b;
  b.times = times;
  for (size_t i = 0; i < times.size(); ++i) b.steps.push_back(ScriptBuilder::Step(1));
  return b.Bytes();
}

}  // namespace

TEST(BgScript, StepByPositionWithLoopAndHold) {
  struct Case {
    std::vector<int32_t> times;
    int32_t position;
    bool found;
    int index;
    int32_t after;
  };
  // For the row at 8192 * 5 + 5000, taking off five whole loops leaves 5000, which is past 4096
  // and so falls in step 1.
  const Case cases[] = {
      // The last entry is the loop length.
      {{0, 4096, 8192}, 0, true, 0, 0},
      {{0, 4096, 8192}, 4095, true, 0, 4095},
      {{0, 4096, 8192}, 4096, true, 1, 4096},
      {{0, 4096, 8192}, 8191, true, 1, 8191},
      {{0, 4096, 8192}, 8192, true, 0, 0},
      {{0, 4096, 8192}, 9000, true, 0, 808},
      {{0, 4096, 8192}, 8192 * 5 + 5000, true, 1, 5000},
      // Before the song starts the position is negative: the first step.
      {{0, 4096, 8192}, -300, true, 0, -300},
      // A last entry of 0 holds the last step.
      {{0, 1000, 0}, 500, true, 0, 500},
      {{0, 1000, 0}, 5000, true, 2, 5000},
      // One step loops on itself, or holds.
      {{4096}, 5000, true, 0, 904},
      {{4096}, 100, true, 0, 100},
      {{0}, 123456, true, 0, 123456},
      // A negative loop length never brings the position back: no step.
      {{0, 1000, -5}, 500, true, 0, 500},
      {{0, 1000, -5}, 5000, false, 0, 0},
      {{-5}, 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = ScriptWithTimes(c.times);
    // The index starts at -1, which no row expects, so a true result that left the choice
    // unwritten would fail below.
    BgStepChoice choice{-1, 0};
    const bool found = BgFindStep(BgScriptView(bytes.data()), c.position, &choice);
    EXPECT_EQ(found, c.found) << c.position;
    // Rows that expect no step say nothing about the choice, so their index and position are not
    // compared.
    if (!found || !c.found) continue;
    EXPECT_EQ(choice.index, c.index) << c.position;
    EXPECT_EQ(choice.position, c.after) << c.position;
  }
}

TEST(BgScript, StepCountMustFitTheBuffer) {
  struct Case {
    int32_t count;
    int32_t steps;
  };
  // 141 steps need 12 + 36 * 141 = 5088 bytes and fit in 5120; 142 need 5124 and do not.
  const Case cases[] = {{0, 0}, {1, 1}, {141, 141}, {142, 0}, {-1, 0}, {0x7FFFFFFF, 0}};
  for (const Case& c : cases) {
    ScriptBuilder b;
    b.rawCount = true;
    b.count = c.count;
    const std::vector<uint8_t> bytes = b.Bytes();
    const BgScriptView view(bytes.data());
    EXPECT_EQ(view.StepCount(), c.steps) << c.count;
    BgStepChoice choice;
    EXPECT_EQ(BgFindStep(view, 0, &choice), c.steps > 0) << c.count;
  }
}

TEST(BgScript, LastOfTheMostStepsIsReadInsideTheBuffer) {
  ScriptBuilder b;
  for (int i = 0; i < kBgMaxSteps; ++i) {
    b.times.push_back(i * 1024);
    // Types run through 0..41 again and again, so the last step, number 140, has type 140 % 42 =
    // 14.
    BgAnimStep s = ScriptBuilder::Step(static_cast<uint8_t>(i % 42), 2);
    s.layers[0].curve1Rate = -3;
    // 0x9F and 0xC4 have the top bit set and would come out negative if read as signed bytes.
    s.refs[3] = BgImageRef{0x9F, 7, 0xC4, 1};
    b.steps.push_back(s);
  }
  const std::vector<uint8_t> bytes = b.Bytes();
  const BgScriptView view(bytes.data());
  ASSERT_EQ(view.StepCount(), kBgMaxSteps);
  EXPECT_EQ(view.StepOffset(kBgMaxSteps - 1) + kBgStepBytes, 12 + 36 * kBgMaxSteps);
  EXPECT_LE(view.StepOffset(kBgMaxSteps - 1) + kBgStepBytes, kBgScriptBytes);
  const BgAnimStep last = view.Step(kBgMaxSteps - 1);
  EXPECT_EQ(last.layers[0].type, (kBgMaxSteps - 1) % 42);
  EXPECT_EQ(last.layers[0].curve1Rate, -3);
  EXPECT_EQ(last.layers[1].type, 2);
  EXPECT_EQ(last.refs[3].image, 0x9F);
  EXPECT_EQ(last.refs[3].first, 7);
  EXPECT_EQ(last.refs[3].last, 0xC4);
  EXPECT_EQ(view.Time(kBgMaxSteps - 1), (kBgMaxSteps - 1) * 1024);
  BgStepChoice choice;
  // Step 139 is the last one reached by time: entry 140 is the loop length.
  ASSERT_TRUE(BgFindStep(view, 139 * 1024 + 5, &choice));
  EXPECT_EQ(choice.index, 139);
}

TEST(BgScript, SetIsReadUnsigned) {
  ScriptBuilder b;
  b.set = 0xFFFF;
  const std::vector<uint8_t> bytes = b.Bytes();
  EXPECT_EQ(BgScriptView(bytes.data()).Set(), 0xFFFF);
}
