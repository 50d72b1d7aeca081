/*
 * Exercises the archives on small files in a temporary folder, mostly through a fixture that
 * resets the shared state of the song modules around each test. The edition test brings its own
 * offset table, while data.bin is read by the built-in one, so the test that reads an entry sizes
 * its file from that table. Two tests stand outside the fixture: one checks the order of the
 * built-in tables, the other the read-buffer state.
 */
#include "runtime/songs/data_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "runtime/entry/music_folder.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_table.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

class DataArchiveTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    HeadlessTest::TearDown();
  }
  // Archives, tables and the busy flag are globals that outlive a test, so an open file or a table
  // left by one would reach the next.
  static void Reset() {
    ResetDataArchives();
    ResetSongFiles();
    ResetSongTable();
    ResetMusicArchiveFolder();
    ResetFileServices();
  }
  TempDir dir;
};

TEST_F(DataArchiveTest, MissingDataArchiveShowsTheDataErrorBox) {
  EXPECT_EQ(OpenDataArchive(), 0);
  ASSERT_EQ(headless->MessageBoxes().size(), 1u);
  const host::MessageBoxRecord& box = headless->MessageBoxes()[0];
  EXPECT_STREQ(box.text, "The data is corrupt: unable to continue game");
  EXPECT_STREQ(box.title, "Data load error...");
  // The mask lets the box carry other bits, such as a button set, without failing.
  EXPECT_EQ(box.type & (MB_TOPMOST | MB_ICONWARNING), MB_TOPMOST | MB_ICONWARNING);
}

TEST_F(DataArchiveTest, MissingEditionArchiveClosesTheDataArchiveFirst) {
  // Opened first so that its closing can be seen: the stream goes from non-null to null when the
  // edition open fails.
  dir.Write("data.bin", "data");
  ASSERT_EQ(OpenDataArchive(), 1);
  EXPECT_NE(DataBinFile.Stream(), nullptr);
  EXPECT_EQ(OpenEditionArchive(), 0);
  EXPECT_EQ(DataBinFile.Stream(), nullptr);
  ASSERT_EQ(headless->MessageBoxes().size(), 1u);
  EXPECT_STREQ(headless->MessageBoxes()[0].title, "Data load error...");
}

TEST_F(DataArchiveTest, EditionArchiveReadsWholeEntriesOfTheCurrentTable) {
  dir.Write("music/original_data.bin", "0123456789");
  // Entry 1 covers bytes 2 to 5, hence "2345". The array is static because the archive code keeps
  // the pointer until TearDown, after this function's locals are gone.
  static const uint32_t offsets[4] = {0, 2, 6, 12};  // the last entry runs past the file
  SetCurrentEditionOffsets(offsets, 4);
  ASSERT_EQ(OpenEditionArchive(), 1);
  EXPECT_EQ(EditionArchiveEntrySize(1), 4u);
  char buffer[8] = {};
  EXPECT_EQ(EditionArchiveRead(1, buffer), 1);
  EXPECT_EQ(std::string(buffer, 4), "2345");
  EXPECT_TRUE(IsEditionArchiveIdle());

  EXPECT_EQ(EditionArchiveEntrySize(3), 0u);  // outside the table
  EXPECT_EQ(EditionArchiveEntrySize(-1), 0u);
  EXPECT_EQ(EditionArchiveRead(3, buffer), 0);

  // Entry 2 is inside the table but needs 12 bytes of a 10-byte file, so the read reaches the
  // reader and leaves it failed; a refused number does not get that far.
  EXPECT_EQ(EditionArchiveRead(2, buffer), 0);
  EXPECT_TRUE(IsEditionArchiveFailed());
  // A reader left failed does not hold up the next read.
  EXPECT_EQ(EditionArchiveRead(0, buffer), 1);
  EXPECT_EQ(std::string(buffer, 2), "01");
  EXPECT_TRUE(IsEditionArchiveIdle());
}

TEST_F(DataArchiveTest, DataArchiveEntriesOutsideTheTableReadNothing) {
  dir.Write("data.bin", "data");
  ASSERT_EQ(OpenDataArchive(), 1);
  char buffer[4];
  EXPECT_EQ(DataBinEntrySize(kDataArchiveEntryCount), 0u);
  EXPECT_EQ(DataBinEntrySize(-1), 0u);
  EXPECT_EQ(DataBinRead(kDataArchiveEntryCount, buffer, sizeof buffer), 0);
  EXPECT_EQ(DataBinReadCopy(-5, buffer), 0);
  // The refused numbers did not reach the reader, so its status is still the one the open left.
  EXPECT_TRUE(IsDataBinReaderIdle());
  EXPECT_FALSE(IsDataBinReaderFailed());
}

// The read fills no more than the room it is given: an entry one byte larger is not read at all.
TEST_F(DataArchiveTest, DataBinReadTakesOnlyAnEntryThatFitsItsRoom) {
  const uint32_t size = DataArchiveOffsets[2] - DataArchiveOffsets[1];
  ASSERT_GT(size, 0u);
  dir.Write("data.bin", std::string(DataArchiveOffsets[2], 'x'));
  ASSERT_EQ(OpenDataArchive(), 1);
  // One byte more than the entry, filled with a mark: all marks intact shows that nothing was
  // written, the last one intact that the read stopped at the entry's end.
  std::vector<char> buffer(size + 1, '-');
  EXPECT_EQ(DataBinRead(1, buffer.data(), size - 1), 0);
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), '-'), static_cast<long>(size + 1));
  EXPECT_EQ(DataBinRead(1, buffer.data(), size), 1);
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 'x'), static_cast<long>(size));
  EXPECT_EQ(buffer[size], '-');
}

TEST(DataArchiveTables, BaseTablesRiseToTheFileSize) {
  for (int n = 0; n < kDataArchiveEntryCount; ++n) {
    // Equal neighbours are allowed, as an empty entry; a falling pair would give its entry size 0.
    ASSERT_LE(DataArchiveOffsets[n], DataArchiveOffsets[n + 1]) << n;
  }
  for (int n = 0; n < kEditionArchiveEntryCount; ++n) {
    ASSERT_LE(EditionArchiveOffsets[n], EditionArchiveOffsets[n + 1]) << n;
  }
  EXPECT_EQ(DataArchiveOffsets[0], 0u);
  EXPECT_EQ(EditionArchiveOffsets[0], 0u);
}

TEST(CdReadStateTest, BufferIsReplacedOnlyWhenItIsTheOldOne) {
  ResetDataArchives();
  int a = 0;
  int b = 0;
  int c = 0;
  CdReadState.buffer = &a;
  // The current buffer is a, not c, so this call changes nothing.
  EXPECT_EQ(ReplaceReadBuffer(&b, &c), 0);
  EXPECT_EQ(CdReadState.buffer, &a);
  EXPECT_EQ(ReplaceReadBuffer(&b, &a), 0);
  EXPECT_EQ(CdReadState.buffer, &b);
  EXPECT_EQ(GetCdReadState(), 0);
  EXPECT_FALSE(ReturnFalseByte());
  ResetDataArchives();
}

}  // namespace
