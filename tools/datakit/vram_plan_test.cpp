// The VRAM plan against the texture lists: the plan as it stands has no conflict, and a screen
// whose picture lies on a font it reads without placing it again is named with both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/datakit/vram_plan_check.h"

namespace {

TEST(VramPlanTest, NoScreenHasAPictureOnAFontItReads) {
  const std::vector<std::string> conflicts = VramPlanConflicts(VramPlan, VramPlanCount);
  std::string all;
  for (const std::string& c : conflicts) all += c + "\n";
  EXPECT_TRUE(conflicts.empty()) << all;
}

TEST(VramPlanTest, APictureOnAFontNotPlacedAgainIsNamed) {
  const VramFontPlace scaled = {kPlanScaledFont, 128, 256, 128, 256, false};
  const VramFontPlace small = {kPlanSmallFont, 192, 480, 256, 496, false};
  const VramScreenPlan rows[] = {
      // The stage's gauge picture lies on the scaled font, a background slot on it too.
      {"a screen after play", "play common, background slots", {scaled}},
      // Placed again after the pictures: no conflict.
      {"placing it again", "play common", {{kPlanScaledFont, 128, 256, 128, 256, true}}},
      // The boot list holds the 8x8 font itself.
      {"its own list", "boot", {small}},
      {"a misspelt list", "boot, play commons", {}},
  };
  const std::vector<std::string> got = VramPlanConflicts(rows, 4);
  std::string all;
  for (const std::string& c : got) all += c + "\n";
  ASSERT_EQ(got.size(), 3u) << all;
  EXPECT_EQ(got[0], "a screen after play: picture 1966 of play common lies on the scaled font");
  EXPECT_EQ(got[1], "a screen after play: background slot f lies on the scaled font");
  EXPECT_EQ(got[2], "a misspelt list: no texture list \"play commons\"");
}

}  // namespace
