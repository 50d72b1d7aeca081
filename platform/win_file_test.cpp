/*
 * Exercises the Win32-style file calls against real files, from path translation through searches
 * and renames to handle reads. Each test that touches the disk first creates a `TempDir`, and
 * relative Windows paths then resolve inside it because it is the working directory. Files are set
 * up and inspected through `TempDir` with host paths, while the calls under test get Windows
 * paths, so a translation error shows up as a mismatch. Where a failure code matters,
 * `GetLastError` is read right after the failing call, before another call can change it.
 */
#include "platform/win_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

// Runs a whole search and returns the names in the order they were reported, which lets callers
// check sorting too. A search that fails to start gives an empty vector, so tests that care why it
// failed call `FindFirstFileA` directly. Names carrying the directory attribute are also added to
// `dirs` when it is given.
std::vector<std::string> List(const char* pattern, std::set<std::string>* dirs = nullptr) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(data.cFileName);
    if (dirs != nullptr && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      dirs->insert(data.cFileName);
    }
  } while (FindNextFileA(h, &data));
  // Checked before `FindClose`, which may set the last error itself; this code tells a finished
  // listing from a broken one.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(h));
  return names;
}

// Components that exist take the spelling on disk, while missing ones keep the caller's: `new.ssq`
// stays as typed behind `Data/Music/ABCD`. Doubled and trailing backslashes leave no empty
// component.
TEST(WinPaths, BackslashesAndCaseResolveToTheExistingEntry) {
  TempDir dir;
  dir.Write("Data/Music/ABCD/Records.rec", "x");
  struct Case {
    const char* winPath;
    const char* expected;
  } cases[] = {
      {"data\\music\\abcd\\records.rec", "Data/Music/ABCD/Records.rec"},
      {"DATA\\MUSIC\\abcd\\RECORDS.REC", "Data/Music/ABCD/Records.rec"},
      {"data\\music\\abcd\\new.ssq", "Data/Music/ABCD/new.ssq"},
      {"\\data\\music", "Data/Music"},
      {".\\data\\\\music\\", "Data/Music"},
      {"missing\\deeper\\file.bin", "missing/deeper/file.bin"},
  };
  for (const Case& c : cases) {
    char out[512];
    ASSERT_TRUE(win::ToHostPath(c.winPath, out, sizeof(out))) << c.winPath;
    EXPECT_STREQ(out, c.expected) << c.winPath;
  }
  char out[512];
  // Mixes the host's "/" with "\" in one absolute path; the leading "/" must survive, and only the
  // tail changes case.
  std::string absolute = dir.path() + "\\data\\music";
  ASSERT_TRUE(win::ToHostPath(absolute.c_str(), out, sizeof(out)));
  EXPECT_EQ(std::string(out), dir.path() + "/Data/Music");
}

TEST(WinPaths, RefusesParentComponentsAndShortBuffers) {
  TempDir dir;
  char out[512];
  EXPECT_FALSE(win::ToHostPath("data\\..\\..\\etc\\passwd", out, sizeof(out)));
  EXPECT_FALSE(win::ToHostPath("..", out, sizeof(out)));
  EXPECT_FALSE(win::ToHostPath(nullptr, out, sizeof(out)));
  // "abcdef" needs 7 bytes with its terminator, so 4 must give a refusal and not a cut-off path
  // that names another file.
  char tiny[4];
  EXPECT_FALSE(win::ToHostPath("abcdef", tiny, sizeof(tiny)));
  EXPECT_EQ(win::fopen("..\\x", "rb"), nullptr);
}

// Dots inside a name are fine, as in `a.b.ssq`; only a trailing one spoils it. The empty name is
// invalid as well.
TEST(WinPaths, WindowsNameRules) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"song.ssq", true},   {"a.b.ssq", true}, {"a:b", false},    {"a\\b", false},
               {"a*b", false},       {"q?", false},     {"x<y", false},    {".", false},
               {"..", false},        {"dot.", false},   {"space ", false}, {"", false},
               {"tab\tname", false}, {"pipe|", false},  {"quote\"", false}};
  for (const Case& c : cases) EXPECT_EQ(win::IsValidWindowsName(c.name), c.valid) << c.name;
}

TEST(WinFind, PatternsMatchWithoutCaseAndReportFolders) {
  TempDir dir;
  dir.Write("music/basic.ssq", "1");
  dir.Write("music/a.b.ssq", "22");
  dir.Write("music/UPPER.SSQ", "333");
  dir.Write("music/note.txt", "");
  dir.MakeDir("music/folder.ssq");
  std::set<std::string> dirs;
  std::vector<std::string> names = List("music\\*.ssq", &dirs);
  // The order ignores case: by plain byte values `UPPER.SSQ` would come first.
  EXPECT_EQ(names, (std::vector<std::string>{"a.b.ssq", "basic.ssq", "folder.ssq", "UPPER.SSQ"}));
  EXPECT_EQ(dirs, (std::set<std::string>{"folder.ssq"}));
  // Four files and one folder; `*.*` matches them all.
  EXPECT_EQ(List("MUSIC\\*.*").size(), 5u);
  EXPECT_EQ(List("music\\b?sic.ssq"), (std::vector<std::string>{"basic.ssq"}));
  EXPECT_EQ(List("music\\*"), List("music\\*.*"));
}

TEST(WinFind, ReportsOnlyNamesValidOnWindows) {
  TempDir dir;
  dir.Write("packs/good.dll", "");
  dir.Write("packs/bad:name.dll", "");
  dir.Write("packs/back\\slash.dll", "");
  dir.Write("packs/trailing.dll.", "");
  EXPECT_EQ(List("packs\\*"), (std::vector<std::string>{"good.dll"}));
  // "." and ".." are never listed, so a listed folder name cannot climb out.
  EXPECT_EQ(List("*"), (std::vector<std::string>{"packs"}));
}

// The two error codes separate a folder that doesn't exist from an existing folder in which
// nothing matches.
TEST(WinFind, MissingFolderOrNoMatchFails) {
  TempDir dir;
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA("nothing\\*.ssq", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  dir.MakeDir("empty");
  EXPECT_EQ(FindFirstFileA("empty\\*.ssq", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(FindNextFileA(nullptr, &data));
  // A pointer that `FindFirstFileA` never returned must be turned down with FALSE.
  EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(&data)));
}

TEST(WinFiles, DirectoriesAndDeletion) {
  TempDir dir;
  EXPECT_TRUE(CreateDirectoryA("data", nullptr));
  // On a case-sensitive host a plain mkdir would succeed here and leave two folders differing only
  // in case.
  EXPECT_FALSE(CreateDirectoryA("DATA", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(_mkdir("data\\music"), 0);
  EXPECT_NE(_mkdir("data\\music"), 0);
  // Only the last component is created, so missing parents make the call fail.
  EXPECT_NE(_mkdir("no\\such\\parent"), 0);
  EXPECT_EQ(GetFileAttributesA("Data\\Music") & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);

  FILE* f = win::fopen("data\\music\\Chart.SSQ", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("abc", f);
  std::fclose(f);
  EXPECT_TRUE(dir.Exists("data/music/Chart.SSQ"));
  EXPECT_EQ(win::_access("DATA\\MUSIC\\chart.ssq", 0), 0);
  EXPECT_EQ(win::rename("data\\music\\chart.ssq", "data\\music\\other.ssq"), 0);
  EXPECT_FALSE(DeleteFileA("data\\music"));  // a folder is not deleted as a file
  EXPECT_TRUE(DeleteFileA("data\\music\\OTHER.ssq"));
  EXPECT_FALSE(DeleteFileA("data\\music\\other.ssq"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(win::fopen("data\\music", "rb"), nullptr);  // a folder does not open as a file
}

TEST(WinFiles, MoveNeverReplacesAFile) {
  TempDir dir;
  dir.Write("data/a.opt", "a");
  dir.Write("data/b.opt", "b");
  EXPECT_FALSE(MoveFileA("data\\a.opt", "data\\b.opt"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(dir.Read("data/b.opt"), "b");
  EXPECT_TRUE(MoveFileA("DATA\\A.opt", "data\\c.opt"));
  EXPECT_FALSE(dir.Exists("data/a.opt"));
  EXPECT_EQ(dir.Read("data/c.opt"), "a");
  EXPECT_FALSE(MoveFileA("data\\a.opt", "data\\d.opt"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The fault outlives this call and would affect later tests, so it is reset below. The check in
  // between is an EXPECT because a failing ASSERT would return before the reset.
  win::SetWriteFault(win::WriteFault::ReadOnly);
  EXPECT_FALSE(MoveFileA("data\\c.opt", "data\\d.opt"));
  win::SetWriteFault(win::WriteFault::None);
  EXPECT_EQ(dir.Read("data/c.opt"), "a");
}

TEST(WinFiles, CommitKeepsTheBytesAndTheFolderEntries) {
  TempDir dir;
  dir.MakeDir("data");
  FILE* f = win::fopen("data\\save.tmp", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("kept", f);
  // The short text may still sit in the stream's buffer, where a separate read of the file
  // wouldn't see it.
  EXPECT_EQ(win::commit(f), 0);
  EXPECT_EQ(dir.Read("data/save.tmp"), "kept");  // written through before the close
  std::fclose(f);
  EXPECT_EQ(win::commitFolderOf("data\\save.tmp"), 0);
  // No `save.tmp` exists here: only the folder part of the path counts, not the file.
  EXPECT_EQ(win::commitFolderOf("save.tmp"), 0);  // the working folder
  EXPECT_EQ(win::commitFolderOf("missing\\save.tmp"), -1);
  EXPECT_EQ(win::commit(nullptr), -1);
}

// The result has two meanings. A buffer that is too small yields the size needed including the
// terminator, while success yields the length without it, so a result larger than the buffer
// signals failure.
TEST(WinFiles, CurrentDirectoryReportsTheNeededSize) {
  TempDir dir;
  char small[4];
  DWORD need = GetCurrentDirectoryA(sizeof(small), small);
  EXPECT_EQ(need, dir.path().size() + 1);
  char buffer[MAX_PATH];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof(buffer), buffer), dir.path().size());
  EXPECT_EQ(std::string(buffer), dir.path());
}

TEST(WinFiles, HandleReadsAtOffsetsAndCompletions) {
  TempDir dir;
  dir.Write("archive.bin", "0123456789");
  HANDLE h = CreateFileA("ARCHIVE.BIN", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED | FILE_FLAG_RANDOM_ACCESS, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);

  char buf[8] = {};
  DWORD got = 0;
  OVERLAPPED at = {};
  // Four bytes from offset 6 are bytes 6 to 9, ending exactly at the end of the 10-byte file.
  at.Offset = 6;
  EXPECT_TRUE(ReadFile(h, buf, 4, &got, &at));
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(buf, 4), "6789");

  // Static so that the lambda can reach them without a capture; a capturing lambda wouldn't
  // convert to the plain function pointer `ReadFileEx` takes.
  static DWORD completedBytes;
  static DWORD completedError;
  // 99 is neither expected result, so an untouched value shows that the routine hasn't run.
  completedBytes = 99;
  completedError = 99;
  OVERLAPPED ov = {};
  ov.Offset = 8;
  auto done = [](DWORD error, DWORD bytes, LPOVERLAPPED) {
    completedError = error;
    completedBytes = bytes;
  };
  // Asks for 5 bytes at offset 8 of 10, leaving 2 to read. `buf` and `ov` have to stay alive until
  // the completion has run.
  ASSERT_TRUE(ReadFileEx(h, buf, 5, &ov, done));
  EXPECT_EQ(completedBytes, 99u);  // runs only in an alertable wait
  EXPECT_EQ(SleepEx(INFINITE, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(completedError, 0u);
  EXPECT_EQ(completedBytes, 2u);  // short at the end of the file
  EXPECT_TRUE(CloseHandle(h));
  // A closed handle is refused by both a second close and a read.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_FALSE(ReadFile(h, buf, 1, &got, nullptr));
  EXPECT_EQ(CreateFileA("missing.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
