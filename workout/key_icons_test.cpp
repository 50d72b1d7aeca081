#include "workout/key_icons.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyIcons, ScaleCodes) {
  struct Case {
    int scale;
    int w, h;
  };
  // Key icon 4 is 46x24 on screen; products truncate.
  const Case cases[] = {{0, 46, 24},  {2, 92, 48}, {1, 57, 30}, {-1, 34, 18},
                        {-2, 23, 12}, {3, 46, 24}, {-3, 46, 24}};
  for (const Case& c : cases) {
    int w = 0;
    int h = 0;
    IconScreenSize(KeyIconTable[4], c.scale, &w, &h);
    EXPECT_EQ(w, c.w) << c.scale;
    EXPECT_EQ(h, c.h) << c.scale;
  }
  int w = 0;
  int h = 0;
  IconScreenSize(ButtonIconTable[11], -1, &w, &h);
  EXPECT_EQ(w, 18);
  EXPECT_EQ(h, 13);  // 18 x 3 / 4 = 13.5, truncated
}

TEST(KeyIcons, TablesMatchTheirImages) {
  // Every source rectangle lies inside its image's 256-texel pages.
  for (const IconEntry& e : KeyIconTable) {
    EXPECT_EQ(e.pageY, 430);
    EXPECT_LE(e.u + e.sourceW, 256);
    EXPECT_LE(e.v + e.sourceH, 256);
  }
  for (const IconEntry& e : ButtonIconTable) {
    EXPECT_EQ(e.pageY, 382);
    EXPECT_LE(e.u + e.sourceW, 256);
  }
}

}  // namespace
