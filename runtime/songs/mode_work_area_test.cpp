/*
 * Checks the work area layouts at the edges of what fits, and the refusal to read an entry into
 * too small a piece. Layouts are made from sizes given in tables of cases, so most of this needs
 * no data file. Each fitting layout must end exactly at the end of the area.
 */
#include "runtime/songs/mode_work_area.h"

#include <gtest/gtest.h>

namespace {

// 204800 - 65536 = 139264 bytes, the largest data entry that still fits.
constexpr uint32_t kMostData = kModeWorkAreaSize - kPracticeRoomKept;

TEST(ModeWorkAreaTest, PracticeLayoutGivesTheRoomBehindTheDataEntry) {
  struct Case {
    uint32_t dataSize;
    bool fits;
    uint32_t behindSize;
  };
  const Case cases[] = {
      {1, true, kModeWorkAreaSize - 1},
      {40000, true, kModeWorkAreaSize - 40000},
      {kMostData, true, kPracticeRoomKept},
      {kMostData + 1, false, 0},  // would leave less than a user chart's room
      {kModeWorkAreaSize, false, 0},
      {0, false, 0},  // no entry: nothing to lay out
      {0xFFFFFFFFu, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataSize);
    PracticeWorkLayout l = MakePracticeWorkLayout(c.dataSize);
    EXPECT_EQ(l.fits, c.fits);
    EXPECT_EQ(l.behind.size, c.behindSize);
    // A refused layout must give null pointers, so that a reader that skips `fits` gets no address
    // inside the area.
    if (!c.fits) {
      EXPECT_EQ(l.data.Data(), nullptr);
      EXPECT_EQ(l.behind.Data(), nullptr);
      continue;
    }
    EXPECT_EQ(l.data.Data(), ModeWorkArea);
    EXPECT_EQ(l.data.size, c.dataSize);
    EXPECT_EQ(l.behind.Data(), ModeWorkArea + c.dataSize);
    EXPECT_EQ(l.behind.offset + l.behind.size, kModeWorkAreaSize);
  }
}

TEST(ModeWorkAreaTest, LessonLayoutPutsTheTablesDirectoryAndScriptInOrder) {
  constexpr uint32_t kTables = kModeWorkAreaSize - kLessonDirectoryBytes - kLessonScriptRoomKept;
  struct Case {
    uint32_t scripts, tempo;
    bool fits;
  };
  // With kTables = 161280, the pair kTables - 1 and 1 puts the script at 161280 + 10752 = 172032
  // and leaves it 32768 bytes. In the last pair the sum wraps to 0x10, which would look small.
  const Case cases[] = {
      {6000, 400, true},   {kTables - 1, 1, true},  // the script keeps exactly its room
      {kTables, 1, false}, {1, kTables, false},         {0, 400, false},
      {6000, 0, false},    {0xFFFFFFF0u, 0x20u, false},  // a sum that wraps must not pass
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scripts << " + " << c.tempo);
    LessonWorkLayout l = MakeLessonWorkLayout(c.scripts, c.tempo);
    EXPECT_EQ(l.fits, c.fits);
    if (!c.fits) {
      EXPECT_EQ(l.script.Data(), nullptr);
      EXPECT_EQ(l.directory.Data(), nullptr);
      continue;
    }
    EXPECT_EQ(l.scripts.offset, 0u);
    EXPECT_EQ(l.tempo.offset, c.scripts);
    EXPECT_EQ(l.directory.offset, c.scripts + c.tempo);
    EXPECT_EQ(l.directory.size, kLessonDirectoryBytes);
    EXPECT_EQ(l.script.offset, c.scripts + c.tempo + kLessonDirectoryBytes);
    EXPECT_GE(l.script.size, kLessonScriptRoomKept);
    EXPECT_EQ(l.script.offset + l.script.size, kModeWorkAreaSize);
  }
}

TEST(ModeWorkAreaTest, ReadRefusesAPieceSmallerThanTheEntry) {
  // The compiled-in offsets give the entry's size even with no archive open.
  const PracticeWorkLayout l = PracticeLayout();
  ASSERT_TRUE(l.fits);
  // One byte less than the entry is enough for a refusal.
  WorkAreaSpan tooSmall = l.data;
  tooSmall.size -= 1;
  EXPECT_EQ(ReadEntryIntoWorkArea(kPracticeDataEntry, tooSmall), 0);
  // This piece starts 8 bytes before the end of the area and would run 8 bytes past it.
  EXPECT_EQ(ReadEntryIntoWorkArea(kPracticeDataEntry, WorkAreaSpan{kModeWorkAreaSize - 8, 16}), 0);
}

}  // namespace
