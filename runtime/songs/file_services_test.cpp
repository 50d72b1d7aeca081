/*
 * Checks the file services on files laid out in a temporary folder, which the services see as
 * their base folder. The search tests set plain files beside folders of matching names and compare
 * counts, names and lists. The write tests make saving fail through an injected write fault, then
 * look at what is left on disk, at the busy flag and at the captured error lines. A fault stays
 * set until it is set back to None, so each test that sets one clears it before its next ordinary
 * write.
 */
#include "runtime/songs/file_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win_file.h"
#include "runtime/entry/music_folder.h"
#include "tests/support/failure_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

// Walks the packed list by stepping over each name and its NUL. The list has no end mark of its
// own, so `count` must be the number the listing returned.
std::vector<std::string> Names(const char* list, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i, list += std::strlen(list) + 1) names.emplace_back(list);
  return names;
}

// The services keep process-wide state, so SetUp clears it before each test. The music folder is
// put back after the test as well, so a later test does not inherit it.
class FileServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetFileServices();
    ResetMusicArchiveFolder();
  }
  void TearDown() override { ResetMusicArchiveFolder(); }
  TempDir dir;
};

// "a.b.ssq" lists as "a.ssq": the name is cut at its first dot and the searched extension is put
// back. The count agrees with the list because both pass over the folder.
TEST_F(FileServicesTest, ListingCutsNamesAtTheFirstDotAndPassesOverFolders) {
  dir.Write("a.b.ssq", "x");
  dir.Write("plain.ssq", "x");
  dir.Write("other.bin", "x");
  dir.MakeDir("folder.ssq");
  char list[256];
  int n = ListFilesByExtension(list, sizeof list, nullptr, "ssq");
  EXPECT_EQ(Names(list, n), (std::vector<std::string>{"a.ssq", "plain.ssq"}));
  EXPECT_EQ(CountFilesByExtension(nullptr, "ssq"), 2);
}

TEST_F(FileServicesTest, FolderNamedLikeALibraryIsNeitherCountedNorListed) {
  dir.MakeDir("fake.dll");
  dir.Write("real.dll", "x");
  char list[64];
  EXPECT_EQ(CountFilesByExtension(nullptr, "dll"), 1);
  int n = ListFilesByExtension(list, sizeof list, nullptr, "dll");
  EXPECT_EQ(Names(list, n), (std::vector<std::string>{"real.dll"}));
  EXPECT_TRUE(FileExists(nullptr, "real.dll"));
  EXPECT_FALSE(FileExists(nullptr, "fake.dll"));
  EXPECT_TRUE(DirectoryExists(nullptr, "fake.dll"));
  EXPECT_FALSE(DirectoryExists(nullptr, "real.dll"));
}

TEST_F(FileServicesTest, NthFileCountsPlainFilesOnly) {
  // A folder listed first ("a.bin") must not hide the last file from callers that count
  // plain files only.
  dir.MakeDir("a.bin");
  // With the folder passed over, "b.bin" is number 0 and "c.bin" number 1, so asking for number 2
  // finds nothing.
  dir.Write("b.bin", "x");
  dir.Write("c.bin", "x");
  int count = CountFilesByExtension(nullptr, "bin");
  ASSERT_EQ(count, 2);
  std::vector<std::string> seen;
  for (int i = 0; i < count; ++i) {
    char name[260];
    ASSERT_EQ(GetNthFileByExtension(i, nullptr, "bin", name, sizeof name), 1);
    seen.emplace_back(name);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"b.bin", "c.bin"}));
  // The old text shows that a search without a result empties the buffer instead of leaving an
  // earlier name in it.
  char name[260] = "stale";
  EXPECT_EQ(GetNthFileByExtension(2, nullptr, "bin", name, sizeof name), 0);
  EXPECT_STREQ(name, "");
  // "b.bin" needs 6 bytes with its NUL, so 3 bytes make the call return 0.
  char tiny[3];
  EXPECT_EQ(GetNthFileByExtension(0, nullptr, "bin", tiny, sizeof tiny), 0);  // does not fit
}

TEST_F(FileServicesTest, ListStopsAtTheBufferAndSubFoldersAndMissingFolders) {
  dir.Write("sub/one.nso", "x");
  dir.Write("sub/two.nso", "x");
  // "one.nso" takes 8 bytes with its NUL. The one byte left cannot hold "two.nso", which is left
  // out whole rather than cut.
  char list[9];  // room for "one.nso" only
  int n = ListFilesByExtension(list, sizeof list, "sub", "nso");
  EXPECT_EQ(Names(list, n), (std::vector<std::string>{"one.nso"}));
  EXPECT_EQ(CountFilesByExtension("missing", "nso"), 0);
  EXPECT_EQ(ListFilesByExtension(list, sizeof list, "missing", "nso"), 0);
}

// The folder "dir.bin" sorts before the data file, so index 0 gives the right name only when
// folders are passed over here too.
TEST_F(FileServicesTest, MusicFolderSearches) {
  dir.Write("music/original_data.bin", "x");
  dir.MakeDir("music/dir.bin");
  EXPECT_EQ(CountMusicFolderFiles("bin"), 1);
  char name[260];
  EXPECT_EQ(GetNthMusicFolderFile(0, "bin", name, sizeof name), 1);
  EXPECT_STREQ(name, "original_data.bin");
}

TEST_F(FileServicesTest, WholeFileWriteReplacesAndFailsCleanly) {
  EXPECT_EQ(WriteWholeFile("out.bin", "abcd", 4, 1), 1);
  EXPECT_EQ(dir.Read("out.bin"), "abcd");
  // The second write is shorter than the first. Reading back "xy" and not "xycd" shows that the
  // old contents are replaced, not written over in place.
  EXPECT_EQ(WriteWholeFile("out.bin", "xy", 2, 1), 1);
  EXPECT_EQ(dir.Read("out.bin"), "xy");
  EXPECT_FALSE(dir.Exists("out.bin.tmp"));

  // The folder does not exist, so the write fails early; the busy flag must be back at 0 on that
  // path too.
  EXPECT_EQ(WriteWholeFile("nowhere\\out.bin", "abcd", 4, 1), 0);
  EXPECT_EQ(IsFileBusy(), 0);
  EXPECT_EQ(WriteWholeFile("empty.bin", "abcd", 4, 0), 0);  // nothing written
  EXPECT_FALSE(dir.Exists("empty.bin"));
}

// A refused file goes aside under the first free name, never over one kept before; where it
// cannot move (a read-only folder) the line says it stays.
TEST_F(FileServicesTest, RefusedFilesAreKeptAsideUnderAFreeName) {
  dir.Write("system.opt", "first");
  testsupport::FailureCapture lines;
  EXPECT_TRUE(KeepRefusedFile("system.opt", "its %s differs", "tag"));
  EXPECT_FALSE(dir.Exists("system.opt"));
  EXPECT_EQ(dir.Read("system.opt.refused"), "first");
  dir.Write("system.opt", "second");
  // With ".refused" and ".refused.2" both taken, the search for a free name has to go on to
  // ".refused.3".
  dir.Write("system.opt.refused.2", "kept by hand");
  EXPECT_TRUE(KeepRefusedFile("system.opt", "short"));
  EXPECT_EQ(dir.Read("system.opt.refused"), "first");
  EXPECT_EQ(dir.Read("system.opt.refused.2"), "kept by hand");
  EXPECT_EQ(dir.Read("system.opt.refused.3"), "second");
  dir.Write("system.opt", "third");
  // Under this fault the rename fails, so the file must stay where it is with its contents
  // unchanged.
  win::SetWriteFault(win::WriteFault::ReadOnly);
  EXPECT_FALSE(KeepRefusedFile("system.opt", "short"));
  win::SetWriteFault(win::WriteFault::None);
  EXPECT_EQ(dir.Read("system.opt"), "third");
  EXPECT_EQ(lines.Lines(),
            (std::vector<std::string>{
                "pendaro: system.opt: its tag differs; refused and kept as system.opt.refused",
                "pendaro: system.opt: short; refused and kept as system.opt.refused.3",
                "pendaro: system.opt: short; refused, and it could not be kept aside"}));
}

TEST_F(FileServicesTest, WholeFileWriteThatFailsKeepsTheOldFile) {
  ASSERT_EQ(WriteWholeFile("out.bin", "old contents", 12, 1), 1);
  const std::string big(5000, 'n');
  struct Case {
    win::WriteFault fault;
    size_t room;
  };
  // The file to save is 5000 bytes. Room for 0, 100 and 4999 bytes makes the disk fill at once,
  // partway and one byte before the end.
  const Case cases[] = {{win::WriteFault::ReadOnly, 0},
                        {win::WriteFault::DiskFull, 0},
                        {win::WriteFault::DiskFull, 100},
                        {win::WriteFault::DiskFull, 4999}};
  for (const Case& c : cases) {
    win::SetWriteFault(c.fault, c.room);
    // A new capture for each case, so the comparison below sees the one line of this write.
    testsupport::FailureCapture lines;
    EXPECT_EQ(WriteWholeFile("out.bin", big.data(), big.size(), 1), 0) << c.room;
    // The player hears of it: one line naming the file and the cause.
    const std::string cause =
        c.fault == win::WriteFault::ReadOnly ? "Read-only file system" : "No space left on device";
    EXPECT_EQ(lines.Lines(),
              std::vector<std::string>{"pendaro: out.bin: cannot be saved: " + cause})
        << c.room;
    win::SetWriteFault(win::WriteFault::None);
    // The old contents survive because the new ones go to a temporary file first, and that file
    // must be gone after the failure.
    EXPECT_EQ(dir.Read("out.bin"), "old contents") << c.room;
    EXPECT_FALSE(dir.Exists("out.bin.tmp")) << c.room;
    EXPECT_EQ(IsFileBusy(), 0);
  }
  win::SetWriteFault(win::WriteFault::DiskFull, 5000);  // just room enough
  EXPECT_EQ(WriteWholeFile("out.bin", big.data(), big.size(), 1), 1);
  win::SetWriteFault(win::WriteFault::None);
  EXPECT_EQ(dir.Read("out.bin"), big);
}

// The read takes one item of exactly 4 bytes: no file or a 3-byte file gives 0, while an 8-byte
// file gives its first 4 bytes.
TEST_F(FileServicesTest, SystemDataReadTakesOneWholeItem) {
  char buffer[8] = {};
  EXPECT_EQ(ReadSystemDataFile(buffer, 4), 0);
  dir.Write("system.opt", "abc");
  EXPECT_EQ(ReadSystemDataFile(buffer, 4), 0);  // shorter than the record
  dir.Write("system.opt", "abcdefgh");
  EXPECT_EQ(ReadSystemDataFile(buffer, 4), 1);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(IsFileBusy(), 0);
}

// The first join reads `out` as a part while writing to it. The second would need 5 + 16
// characters and a NUL, 22 bytes for a buffer of 16, so it fails and leaves `out` empty.
TEST(PathJoinTest, JoinsIntoItselfAndRefusesWhatDoesNotFit) {
  char out[16] = "ab";
  EXPECT_TRUE(PathJoin(out, sizeof out, out, "\\", "cd"));
  EXPECT_STREQ(out, "ab\\cd");
  EXPECT_FALSE(PathJoin(out, sizeof out, out, "0123456789abcdef"));
  EXPECT_STREQ(out, "");
}

}  // namespace
