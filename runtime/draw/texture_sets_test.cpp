#include "runtime/draw/texture_sets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/draw/texture_lists.h"
#include "runtime/screens/testdata/screens_fixture.h"

namespace {

class TextureSetsTest : public testsupport::ScreensTest {};

TEST_F(TextureSetsTest, SwitchesUploadOnlyOnAChangeOfIndex) {
  EXPECT_EQ(SwitchTimListEntry(3), 1);
  EXPECT_EQ(SwitchTimListEntry(3), 0);
  EXPECT_EQ(SwitchTimListEntry(4), 1);
  ResetImageSwitches();
  EXPECT_EQ(SwitchTimListEntry(4), 1);
  // Indexes outside the tables name no list and change nothing.
  for (int bad : {-1, 8, 99}) {
    EXPECT_EQ(SwitchTimListEntry(bad), 0) << bad;
    EXPECT_EQ(imageSwitches.timList, 4);
  }
  EXPECT_EQ(SwitchImage175(6), 1);
  EXPECT_EQ(SwitchImage175(6), 0);
  // A null picture entry still becomes the current index.
  EXPECT_EQ(SwitchImage175(0), 1);
  EXPECT_EQ(imageSwitches.image175, 0);
  for (int bad : {-1, 58, 1000}) {
    EXPECT_EQ(SwitchImage175(bad), 0) << bad;
    EXPECT_EQ(imageSwitches.image175, 0);
  }
}

TEST_F(TextureSetsTest, NoEntryIsNamedTwiceWithAnotherSizeOrDepth) {
  // An entry is one picture: every list that names it gives the same size and depth.
  std::map<int, std::string> shape;
  for (int i = 0; i < BuiltinTexListCount(); ++i) {
    const BuiltinTexList l = BuiltinTexListAt(i);
    if (l.list == nullptr || l.list->images == nullptr) continue;
    for (const TexImageDesc* d = l.list->images; d->w != 0 || d->h != 0; ++d) {
      const std::string s =
          std::to_string(d->w) + "x" + std::to_string(d->h) + "/" + std::to_string(d->clutWidth);
      auto [it, added] = shape.emplace(d->entry, s);
      EXPECT_EQ(it->second, s) << "entry " << d->entry << " in " << l.label;
    }
  }
  EXPECT_GT(shape.size(), 150u);
}

}  // namespace
