/*
 * Runs the small-file functions on real files in a temporary game folder and checks both what they
 * return and what is left on disk. The fixture clears the global state and builds a two-song table
 * before a test starts, because the functions work from globals as well as from their arguments.
 * The tests then lay out files, call the functions and compare. Chart saves and loads take two
 * calls, one to stage the path and buffer and one to move the bytes, so their order matters.
 */
#include "runtime/songs/song_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "overlays/nonstop_order.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

// The list carries no end mark of its own: count must be the number returned with it, or the walk
// runs past the last name.
std::vector<std::string> Names(const char* list, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i, list += std::strlen(list) + 1) names.emplace_back(list);
  return names;
}

// A 24-byte chart header of the given kind followed by `rows` row bytes.
std::string Chart(const char* name, int kind, int rows = 0) {
  std::string bytes(24 + rows, '\0');
  // A name shorter than 8 characters leaves zero bytes after it. A test that wants space padding
  // passes the spaces in, as in "KEEPME  ".
  std::memcpy(bytes.data(), name, std::min<size_t>(8, std::strlen(name)));
  // The length of all that follows the 8-byte name: 32 rows give 48 in a file of 56 bytes. Only
  // one byte is written, so rows must not exceed 239.
  bytes[8] = static_cast<char>(16 + rows);
  bytes[12] = static_cast<char>(kind);
  bytes[14] = 1;
  return bytes;
}

// Two songs, "sona" (id 1) and "sonb" (id 2), in a song table over a temporary game folder.
class SongFilesTest : public testing::Test {
 protected:
  // The resets must come before the lines that fill SongTable and MusicFolderPath, which are
  // global and outlive a single test.
  void SetUp() override {
    ResetSongFiles();
    ResetSongTable();
    ResetSongQueries();
    ResetFileServices();
    char base[260];
    GetBaseDirectory(base);
    PathJoin(MusicFolderPath, sizeof MusicFolderPath, base, "\\data\\music");
    // Zero is also a meaningful value here: an unlockBit of 0 makes both songs count as unlocked.
    std::memset(songs, 0, sizeof songs);
    const char* names[2] = {"sona", "sonb"};
    for (int i = 0; i < 2; ++i) {
      songs[i].id = songs[i].key = static_cast<uint16_t>(i + 1);
      // Four letters and the NUL.
      std::memcpy(songs[i].shortName, names[i], 5);
      songs[i].title = names[i];
      songs[i].packSlot = -1;
      std::memset(songs[i].availability, 1, 3);
      SongTable.songs[i] = &songs[i];
      dir.MakeDir(std::string("data/music/") + names[i]);
    }
    SongTable.count = 2;
  }
  // SongTable holds pointers into this fixture's songs array, so the table is reset before the
  // array goes away.
  void TearDown() override {
    ResetSongFiles();
    ResetSongTable();
  }
  TempDir dir;
  SongRecord songs[2];
};

TEST_F(SongFilesTest, UserChartListingLeavesOutStandardChartsFoldersAndLongNames) {
  dir.Write("data/music/sona/Basic.SSQ", "x");
  dir.Write("data/music/sona/timing.ssq", "x");
  dir.Write("data/music/sona/ABCDEFGH.ssq", "x");
  dir.Write("data/music/sona/ABCDEFGHIJKLMN.ssq", "x");  // 18 characters
  dir.Write("data/music/sona/ABCDEFGHI.ssq", "x");       // 13 characters
  dir.Write("data/music/sona/mine.txt", "x");
  dir.MakeDir("data/music/sona/dir.ssq");
  char out[256];
  int n = ListUserCharts("sona", out, sizeof out);
  EXPECT_EQ(Names(out, n), (std::vector<std::string>{"ABCDEFGH.ssq"}));
  EXPECT_EQ(ListUserCharts("toolong", out, sizeof out), 0);
  EXPECT_EQ(ListUserCharts("..", out, sizeof out), 0);
  // The name needs 13 bytes and 8 are there, so it is dropped whole rather than cut.
  char small[8];
  EXPECT_EQ(ListUserCharts("sona", small, sizeof small), 0);  // a name that does not fit
}

// With at most two charts per song, sona takes slots 0 and 1 and loses a3.ssq, so sonb starts at
// slot 2. The returned 2 counts songs, while three charts are stored.
TEST_F(SongFilesTest, AllUserChartsFillTheTableSongBySong) {
  dir.Write("data/music/sona/a1.ssq", "x");
  dir.Write("data/music/sona/a2.ssq", "x");
  dir.Write("data/music/sona/a3.ssq", "x");
  dir.Write("data/music/sonb/b1.ssq", "x");
  EXPECT_EQ(ListAllUserCharts(UserChartNameTable, kUserChartNameTableSlots, 2), 2);
  EXPECT_EQ(songs[0].userChartCount, 2);
  EXPECT_EQ(songs[0].userChartFirst, 0);
  EXPECT_EQ(songs[1].userChartCount, 1);
  EXPECT_EQ(songs[1].userChartFirst, 2);
  EXPECT_STREQ(UserChartNameTable[2], "b1.ssq");
  EXPECT_EQ(FindUserChartName("a2.ssq", &songs[0]), 1);
  EXPECT_EQ(FindUserChartName("a3.ssq", &songs[0]), -1);
  // The lookup is confined to the given song's own charts, although b1.ssq is in the table.
  EXPECT_EQ(FindUserChartName("b1.ssq", &songs[0]), -1);

  char table[3][kUserChartNameSlotSize];  // a small table stops at its end
  ListAllUserCharts(table, 3, 300);
  // The three charts of sona use up the 3 slots, so sonb gets a count of 0 instead of a write past
  // the end.
  EXPECT_EQ(songs[0].userChartCount, 3);
  EXPECT_EQ(songs[1].userChartCount, 0);
}

// Names go in from slot first + 1: first 3 puts "double" in slot 4, and first 0 puts "single" in
// slot 1. That is why a maximum of 1 leaves room for no name at all.
TEST_F(SongFilesTest, ChartsWithInfoMatchTheKindAndSkipShortFiles) {
  dir.Write("data/music/sona/single.ssq", Chart("single", 0));
  dir.Write("data/music/sona/double.ssq", Chart("double", 2));
  // Ten bytes end before byte 12, where the kind is stored, so this file can match no kind.
  dir.Write("data/music/sona/short.ssq", std::string(10, '\0'));
  char slots[8][kChartNameSlotSize] = {};
  EXPECT_EQ(ListSongUserChartsWithInfo(&songs[0], 2, slots, 3, 10), 1);
  EXPECT_STREQ(slots[4], "double");
  EXPECT_EQ(ListSongUserChartsWithInfo(&songs[0], 0, slots, 0, 10), 1);
  EXPECT_STREQ(slots[1], "single");
  EXPECT_EQ(ListSongUserChartsWithInfo(&songs[0], 0, slots, 0, 1), 0);  // maximum 1
  EXPECT_EQ(ListSongUserChartsWithInfo(&songs[0], 0, slots, 0, 0), 0);
  EXPECT_EQ(IsFileBusy(), 0);
}

TEST_F(SongFilesTest, ChartSaveAndLoadStayInTheSongFolder) {
  std::string chart = Chart("NEWCHART", 0, 32);
  // The result is the path length with its NUL, here 28 + 1 = 29; 0 means the names were refused.
  EXPECT_EQ(PrepareChartSave("sona", "NEWCHART", 0, chart.data(), chart.size()),
            static_cast<int>(std::strlen("data\\music\\sona\\NEWCHART.ssq")) + 1);
  EXPECT_EQ(WriteChartFile(), 1);
  EXPECT_EQ(dir.Read("data/music/sona/NEWCHART.ssq"), chart);

  // No byte of the chart is 0xEE, so the comparison below fails on any byte that was not read.
  std::vector<uint8_t> buffer(100, 0xEE);
  SetChartLoadTarget("sona", "NEWCHART", buffer.data(), buffer.size());
  EXPECT_EQ(ReadChartFile(), chart.size());
  EXPECT_EQ(std::memcmp(buffer.data(), chart.data(), chart.size()), 0);
  SetChartLoadTarget("sona", "NEWCHART", buffer.data(), 30);  // takes only what fits
  EXPECT_EQ(ReadChartFile(), 30u);
  SetChartLoadTarget("sona", "missing", buffer.data(), buffer.size());
  EXPECT_EQ(ReadChartFile(), 0u);

  // Names that would leave the song folder are refused.
  EXPECT_EQ(PrepareChartSave("sona", "..\\..\\evil", 0, chart.data(), chart.size()), 0);
  // A refused PrepareChartSave leaves nothing staged, so this returns 0 even though an earlier
  // save went through.
  EXPECT_EQ(WriteChartFile(), 0);
  EXPECT_EQ(PrepareChartSave("so/a", "x", 0, chart.data(), chart.size()), 0);
  std::string longName(300, 'n');
  EXPECT_EQ(PrepareChartSave("sona", longName.c_str(), 0, chart.data(), chart.size()), 0);
  // Setting the target returns nothing; a refused name shows only in the 0 bytes that
  // ReadChartFile reports.
  SetChartLoadTarget("sona", "..\\sonb\\x", buffer.data(), buffer.size());
  EXPECT_EQ(ReadChartFile(), 0u);
  EXPECT_EQ(IsFileBusy(), 0);
}

// The padding space is part of both the file name and the header. A rename has to change both
// places: the name on disk and the first 8 bytes of the chart. The 40 bytes are the 24-byte header
// and 16 row bytes.
TEST_F(SongFilesTest, RenameWritesTheNewNameAndDeletesTheOld) {
  dir.Write("data/music/sona/OLDNAME .ssq", Chart("OLDNAME ", 0, 16));
  EXPECT_EQ(RenameUserChart("NEWNAME ", "OLDNAME ", "sona"), 1);
  EXPECT_FALSE(dir.Exists("data/music/sona/OLDNAME .ssq"));
  std::string renamed = dir.Read("data/music/sona/NEWNAME .ssq");
  ASSERT_EQ(renamed.size(), 40u);
  EXPECT_EQ(renamed.substr(0, 8), "NEWNAME ");
  EXPECT_EQ(RenameUserChart(nullptr, "OLDNAME ", "sona"), 0);
  EXPECT_EQ(RenameUserChart("NEWNAME ", nullptr, "sona"), 0);
}

// Writing the new file and then deleting the old one would destroy the chart here, since both are
// the same file.
TEST_F(SongFilesTest, RenameOntoItselfKeepsTheChart) {
  std::string chart = Chart("SAMENAME", 0, 16);
  dir.Write("data/music/sona/SAMENAME.ssq", chart);
  EXPECT_EQ(RenameUserChart("SAMENAME", "SAMENAME", "sona"), 1);
  EXPECT_EQ(dir.Read("data/music/sona/SAMENAME.ssq"), chart);
}

// Where the file system ignores case, both names reach the same file. The folder is therefore
// listed to see the spelling actually stored, which a plain existence check could not tell.
TEST_F(SongFilesTest, RenameOfTheCaseOnlyRenamesFileAndHeader) {
  std::string chart = Chart("SameName", 0, 16);
  dir.Write("data/music/sona/SameName.ssq", chart);
  EXPECT_EQ(RenameUserChart("samename", "SameName", "sona"), 1);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.Join("data/music/sona"))) {
    files.push_back(e.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"samename.ssq"});
  std::string renamed = dir.Read("data/music/sona/samename.ssq");
  EXPECT_EQ(renamed.substr(0, 8), "samename");
  EXPECT_EQ(renamed.substr(8), chart.substr(8));
}

// The old chart may go only after the new one is written. An asterisk is not allowed in a Windows
// file name, so the write fails and the old bytes must still be there.
TEST_F(SongFilesTest, FailedRenameLeavesTheOldFile) {
  std::string chart = Chart("KEEPME  ", 0, 16);
  dir.Write("data/music/sona/KEEPME  .ssq", chart);
  EXPECT_EQ(RenameUserChart("BAD*NAME", "KEEPME  ", "sona"), 0);  // cannot be written
  EXPECT_EQ(dir.Read("data/music/sona/KEEPME  .ssq"), chart);
  EXPECT_EQ(RenameUserChart("NEWNAME ", "ABSENT  ", "sona"), 0);
  // A chart larger than the work buffer is refused, not cut.
  dir.Write("data/music/sona/HUGE    .ssq", std::string(kRenameWorkBufferSize + 1, 'h'));
  // The file is one byte over the 10000-byte work buffer.
  EXPECT_EQ(RenameUserChart("SMALLER ", "HUGE    ", "sona"), 0);
  EXPECT_TRUE(dir.Exists("data/music/sona/HUGE    .ssq"));
  EXPECT_FALSE(dir.Exists("data/music/sona/SMALLER .ssq"));
}

TEST_F(SongFilesTest, SongRecordsFile) {
  std::string record(92, 'r');
  EXPECT_EQ(WriteSongRecords("sona", record.data(), record.size()), 1);
  EXPECT_EQ(dir.Read("data/music/sona/records.rec"), record);
  char buffer[92] = {};
  EXPECT_EQ(ReadSongRecords("sona", buffer, sizeof buffer), 92u);
  EXPECT_EQ(std::string(buffer, 92), record);
  // The file is now longer than the buffer: 92 of its 200 bytes are read.
  dir.Write("data/music/sona/records.rec", std::string(200, 'z'));
  EXPECT_EQ(ReadSongRecords("sona", buffer, sizeof buffer), 92u);  // bounded by the buffer
  EXPECT_EQ(ReadSongRecords("sonab", buffer, sizeof buffer), 0u);
  // This song has a folder but no records file, which reads as 0 bytes and not as an error of
  // another kind.
  EXPECT_EQ(ReadSongRecords("sonb", buffer, sizeof buffer), 0u);
  EXPECT_EQ(WriteSongRecords("abcde", record.data(), record.size()), 0);
}

// A valid order: five stages of song 1's standard charts.
std::string Order(uint16_t songId = 1) {
  // Zero bytes stand for chart kind 0 and an empty chart name in each entry.
  std::string order(kNonstopOrderSize, '\0');
  for (int e = 0; e < kNonstopOrderEntries; ++e) {
    // The id is stored low byte first: 9 becomes the bytes 9, 0.
    order[e * kNonstopOrderEntrySize] = static_cast<char>(songId & 0xFF);
    order[e * kNonstopOrderEntrySize + 1] = static_cast<char>(songId >> 8);
  }
  return order;
}

TEST_F(SongFilesTest, NonstopOrderValidity) {
  std::string order = Order();
  // Captures order by reference and asks for its data on each call, so edits and reassignments
  // below are seen.
  auto valid = [&] { return IsNonstopOrderValid(reinterpret_cast<const uint8_t*>(order.data())); };
  EXPECT_TRUE(valid());
  // Entry 4 is the last of the five, so one bad entry at the very end is enough to reject the
  // order.
  order[4 * kNonstopOrderEntrySize + kOrderEntryKind2] = 3;  // edit kind without a name
  EXPECT_FALSE(valid());
  order = Order();
  songs[0].availability[2] = 0;  // MANIAC not offered
  // Kind 2 is checked against availability[2], which the line above has cleared; setting it again
  // makes the same order valid.
  order[kOrderEntryKind1] = 2;
  EXPECT_FALSE(valid());
  songs[0].availability[2] = 1;
  EXPECT_TRUE(valid());
  songs[0].packSlot = 4;  // another pack
  EXPECT_FALSE(valid());
  songs[0].packSlot = -1;
  EXPECT_FALSE(IsNonstopOrderValid(reinterpret_cast<const uint8_t*>(Order(9).data())));

  // A named user chart counts only while its file is there.
  order = Order();
  // Nine bytes: the eight characters of the name and its NUL.
  std::memcpy(order.data() + kOrderEntryChartName, "mine.ssq", 9);
  EXPECT_FALSE(valid());
  dir.Write("data/music/sona/mine.ssq", "x");
  // Refreshes the name table and the song's chart count and first slot after the file was added.
  ListAllUserCharts(UserChartNameTable, kUserChartNameTableSlots, 300);
  EXPECT_TRUE(valid());
  std::memset(order.data() + kOrderEntryChartName, 'm', kOrderEntryChartNameSize);  // no NUL
  EXPECT_FALSE(valid());
}

// Only route.nso passes. TENLETTERS has more than the 8 characters a slot can hold, badsong names
// song 9, which is not in the table, and short is smaller than an order. The name comes back in
// capitals without its extension.
TEST_F(SongFilesTest, CourseListingNamesAndLimits) {
  dir.Write("nso/route.nso", Order());
  dir.Write("nso/TENLETTERS.nso", Order());
  dir.Write("nso/badsong.nso", Order(9));
  dir.Write("nso/short.nso", std::string(20, '\0'));
  dir.MakeDir("nso/dir.nso");
  char slots[29][kCourseNameSlotSize] = {};
  std::vector<uint8_t> data(29 * kNonstopOrderSize);
  EXPECT_EQ(ListNonstopCourses(slots, data.data(), 29, kNonstopOrderSize), 1);
  EXPECT_STREQ(slots[0], "ROUTE");
  EXPECT_EQ(IsFileBusy(), 0);
  EXPECT_EQ(ListNonstopCourses(slots, data.data(), 29, 20), 0);  // records too small for an order
}

// The files run from c100 to c129, one more than the 29 slots, so the last one listed is C128. The
// course left out of the list can still be read by name.
TEST_F(SongFilesTest, CourseListingStopsAtTheMaximum) {
  for (int i = 0; i < 30; ++i) dir.Write("nso/c" + std::to_string(100 + i) + ".nso", Order());
  char slots[29][kCourseNameSlotSize] = {};
  std::vector<uint8_t> data(29 * kNonstopOrderSize);
  EXPECT_EQ(ListNonstopCourses(slots, data.data(), 29, kNonstopOrderSize), 29);
  EXPECT_STREQ(slots[28], "C128");
  char record[kNonstopOrderSize];
  EXPECT_EQ(ReadNonstopCourseFile("c129.nso", record, sizeof record), 1);
  EXPECT_EQ(ReadNonstopCourseFile("..\\c129.nso", record, sizeof record), 0);
}

TEST_F(SongFilesTest, NoCourseFolderListsNothing) {
  char slots[1][kCourseNameSlotSize];
  uint8_t data[kNonstopOrderSize];
  EXPECT_EQ(ListNonstopCourses(slots, data, 1, kNonstopOrderSize), 0);
}

// The digits in a file name give its pack slot, and a .dll of the same name must lie beside the
// .bin. Of the files here only xyz07 meets both conditions with a slot inside the table.
TEST_F(SongFilesTest, PackDataFilesByTheDigitsOfTheirNames) {
  dir.Write("data.bin", "x");
  dir.Write("abc05.bin", "x");  // no abc05.dll beside it
  dir.Write("abc32.bin", "x");  // id 32
  dir.Write("abc32.dll", "x");
  dir.Write("xyz07.bin", "0123456789abcdef");
  dir.Write("xyz07.dll", "x");
  // Entry n runs from offsets[n] to offsets[n + 1], so three offsets describe two entries. Entry 1
  // covers bytes 6 to 15, which makes 10.
  uint32_t offsets[3] = {0, 6, 16};
  SongPackHeader header{};
  header.slot = 7;
  header.dataOffsets = offsets;
  header.dataOffsetCount = 3;
  SongPackTable[7] = &header;
  EXPECT_EQ(OpenPackDataFiles(), 0);
  EXPECT_EQ(PackDataFiles[5], nullptr);
  ASSERT_NE(PackDataFiles[7], nullptr);
  EXPECT_STREQ(PackDataFiles[7]->name, "xyz07.bin");
  for (int i = 0; i < kSongPackSlotCount; ++i) {
    if (i != 7) {
      EXPECT_EQ(PackDataFiles[i], nullptr) << i;
    }
  }
  EXPECT_EQ(PackDataEntrySize(7, 1), 10u);
  EXPECT_EQ(PackDataEntrySize(7, 2), 0u);  // past the table
  EXPECT_EQ(PackDataEntrySize(3, 0), 0u);
  char buffer[16] = {};
  EXPECT_EQ(ReadPackDataEntry(7, 1, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer, 10), "6789abcdef");
  EXPECT_EQ(ReadPackDataEntry(7, 1, buffer, 9), 0);  // does not fit
  EXPECT_EQ(ReadPackDataEntry(7, -1, buffer, sizeof buffer), 0);
  EXPECT_EQ(ReadPackDataEntry(4, 0, buffer, sizeof buffer), 0);
  // The open record points at this array, so the change takes effect without reopening: entry 1
  // would now end at 99 in a 16-byte file.
  offsets[2] = 99;  // beyond the file
  EXPECT_EQ(ReadPackDataEntry(7, 1, buffer, sizeof buffer), 0);
  ClosePackDataFiles();
  EXPECT_EQ(PackDataFiles[7], nullptr);
}

// The return value is 0 here as in the test above, so only the slots themselves show that nothing
// was opened.
TEST_F(SongFilesTest, OnlyTheDataArchiveMeansNoPackFiles) {
  dir.Write("data.bin", "x");
  dir.Write("only05.dll", "x");
  EXPECT_EQ(OpenPackDataFiles(), 0);
  for (PackDataFileRecord* record : PackDataFiles) EXPECT_EQ(record, nullptr);
}

}  // namespace
