// Workout mode on the headless host with the demo data: the main menu's workout item, one song
// stepped with the cycle of judgements to its results, then back to the main menu. The calories
// of every counted step reach the player's live workout total.
#include <gtest/gtest.h>

#include <string>

#include "platform/le_bytes.h"
#include "tests/support/demo_data.h"
#include "tests/support/scenario_run.h"

namespace {

using testsupport::ScenarioRun;

constexpr size_t kDiaryOffset = 12666;                   // the diary head in system.opt
constexpr size_t kDiaryTotalOffset = kDiaryOffset + 20;  // player 1's calorie total

TEST(WorkoutE2e, ASongsStepsAreCountedAsCalories) {
  ScenarioRun run;
  if (!run.HasDemo()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  auto r = run.Run("workout");
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  const auto lines = run.Lines("workout");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GT(lines[0].Int("calories"), 0);
  // Each counted step goes to the stage's calories and the workout total alike.
  EXPECT_EQ(lines[0].Int("total"), lines[0].Int("calories"));
  EXPECT_EQ(lines[0].Int("plays"), 1);
  // Leaving saves the system data, which carries the diary's head with both players' settings.
  ASSERT_TRUE(run.HasGameFile("system.opt"));
  const std::string bytes = run.GameFile("system.opt");
  ASSERT_GE(bytes.size(), kDiaryTotalOffset + 4);
  LeReader head(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(head.U8At(kDiaryOffset), 1);
  EXPECT_EQ(head.U16At(kDiaryOffset + 14), 1000);  // player 1's body weight
  EXPECT_EQ(head.U16At(kDiaryOffset + 6), 1);      // play count
  EXPECT_EQ(static_cast<long long>(head.U32At(kDiaryTotalOffset)), lines[0].Int("total"));
}

}  // namespace
