// The demo data.bin's practice entries fit the work area with the room their readers keep, and
// what they hold expands as the readers expect.
#include "tools/datakit/practice_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc_psx/vram.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/mode_work_area.h"
#include "tools/datakit/testdata/demo_data_bin.h"

namespace {

// Expands the compressed block at `offset` of `entry` into `room` bytes; -1 when it is not in
// the entry.
int Expand(const Bytes& entry, uint32_t offset, Bytes& room) {
  if (offset >= entry.size()) return -1;
  return disk_decode(entry.data() + offset, entry.size() - offset, room.data(), room.size());
}

TEST(PracticeDataTest, EntriesFitTheWorkAreaWithTheRoomTheReadersKeep) {
  const PracticeWorkLayout practice = PracticeLayout();
  ASSERT_TRUE(practice.fits);
  EXPECT_EQ(practice.data.size, kit_test::DemoDataEntry(kPracticeDataEntry).size());
  EXPECT_GE(practice.behind.size, kPracticeRoomKept);

  const LessonWorkLayout lesson = LessonLayout();
  ASSERT_TRUE(lesson.fits);
  EXPECT_EQ(lesson.scripts.size, kit_test::DemoDataEntry(kLessonScriptEntry).size());
  EXPECT_EQ(lesson.tempo.size, kit_test::DemoDataEntry(kLessonTempoEntry).size());
  EXPECT_GE(lesson.script.size, kLessonScriptRoomKept);
}

TEST(PracticeDataTest, EachLayoutReadsItsEntriesIntoPlace) {
  const std::string path = std::string(DATAKIT_DEMO_DIR) + "/data.bin";
  ASSERT_TRUE(DataBinFile.Open(path.c_str()));
  const LessonWorkLayout lesson = LessonLayout();
  EXPECT_EQ(ReadEntryIntoWorkArea(kLessonScriptEntry, lesson.scripts), 1);
  EXPECT_EQ(ReadEntryIntoWorkArea(kLessonTempoEntry, lesson.tempo), 1);
  EXPECT_TRUE(std::equal(lesson.tempo.Data(), lesson.tempo.Data() + lesson.tempo.size,
                         kit_test::DemoDataEntry(kLessonTempoEntry).begin()));
  const Bytes scripts = kit_test::DemoDataEntry(kLessonScriptEntry);
  EXPECT_TRUE(std::equal(scripts.begin(), scripts.end(), lesson.scripts.Data()));
  // Training and the editor lay the practice data over the lesson's tables.
  const PracticeWorkLayout practice = PracticeLayout();
  EXPECT_EQ(ReadEntryIntoWorkArea(kPracticeDataEntry, practice.data), 1);
  const Bytes want = kit_test::DemoDataEntry(kPracticeDataEntry);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), practice.data.Data()));
  // The lesson's tables do not fit where the practice data leaves its room.
  EXPECT_EQ(ReadEntryIntoWorkArea(kLessonScriptEntry, {practice.behind.offset, 4}), 0);
  DataBinFile.Close();
}

TEST(PracticeDataTest, ChallengeChartsExpandIntoTheRoomBehindTheEntry) {
  const Bytes data = kit_test::DemoDataEntry(kPracticeDataEntry);
  ASSERT_GE(data.size(), 4u * kChallengeCharts);
  Bytes room(PracticeLayout().behind.size);
  for (int i = 0; i < kChallengeCharts; ++i) {
    SCOPED_TRACE(i);
    const int n = Expand(data, GetU32(data, 4 * static_cast<size_t>(i)), room);
    EXPECT_GT(n, 0);
    EXPECT_LT(static_cast<size_t>(n), room.size());
  }
}

TEST(PracticeDataTest, LessonScriptsExpandToRecordsEndedInTime) {
  const Bytes scripts = kit_test::DemoDataEntry(kLessonScriptEntry);
  const Bytes tempo = kit_test::DemoDataEntry(kLessonTempoEntry);
  ASSERT_GE(scripts.size(), 4u * kLessonScripts);
  Bytes room(LessonLayout().script.size);
  for (int i = 0; i < kLessonScripts; ++i) {
    SCOPED_TRACE(i);
    const int n = Expand(scripts, GetU32(scripts, 4 * static_cast<size_t>(i)), room);
    ASSERT_GT(n, 16);
    const Bytes s(room.begin(), room.begin() + n);
    EXPECT_EQ(s, MakeLessonScript(i));
    // The tempo chunk the header names is in the tempo archive.
    EXPECT_EQ(s[8], 0);
    EXPECT_GE(GetU32(tempo, 0), 12u);
    EXPECT_LE(GetU32(tempo, 0), tempo.size());
  }
}

TEST(PracticeDataTest, LiteralStoreRoundTripsEveryRunLength) {
  for (size_t length : {0u, 1u, 7u, 8u, 9u, 70u, 71u, 77u, 78u, 500u}) {
    SCOPED_TRACE(length);
    Bytes raw(length);
    for (size_t k = 0; k < length; ++k) raw[k] = static_cast<uint8_t>(k * 37 + 11);
    const Bytes packed = LzStoreLiterals(raw);
    Bytes out(length + 16, 0xEE);
    ASSERT_EQ(disk_decode(packed.data(), packed.size(), out.data(), out.size()),
              static_cast<int>(length));
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), out.begin()));
  }
}

}  // namespace
