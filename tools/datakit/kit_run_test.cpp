// The kit itself run again into a fresh folder: the same sources give the same bytes, file by
// file, as the demo folder the build wrote.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/temp_dir.h"

// The caller's environment, handed to posix_spawn so the kit runs with the same variables as the
// test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Opens at the end so that tellg gives the size, then rewinds to read. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string data(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  return data;
}

// Returns the kit's exit status, or -1 if it could not be started or did not exit normally. The
// argv pointers point into the strings of args, so args must stay unchanged once they are
// gathered.
int RunKit(std::vector<std::string> args) {
  std::string exe = DATAKIT_EXE;
  args.insert(args.begin(), exe);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(KitRun, SecondRunWritesTheSameBytes) {
  testsupport::TempDir dir(false);
  std::string folder = dir.Join("demo");
  std::string source = dir.Join("generated/archive_offsets.cpp");
  ASSERT_EQ(0, RunKit({folder, source}));
  fs::path demo = DATAKIT_DEMO_DIR;
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), folder);
    // Fatal checks: without the file on the demo side, the size comparison below would throw
    // instead of naming the path.
    ASSERT_TRUE(fs::exists(demo / rel)) << rel;
    ASSERT_EQ(fs::file_size(demo / rel), e.file_size()) << rel;
    EXPECT_TRUE(ReadAll(demo / rel) == ReadAll(e.path())) << rel << " differs";
    ++files;
  }
  EXPECT_GE(files, 6);  // data.bin, both music archives, the pack's data file, song files
  fs::path generated = demo.parent_path() / "generated";
  EXPECT_EQ(ReadAll(generated / "archive_offsets.cpp"), ReadAll(source));
  EXPECT_EQ(ReadAll(generated / "demo_pack_offsets.cpp"),
            ReadAll(dir.Join("generated/demo_pack_offsets.cpp")));
}

TEST(KitRun, RefusesWrongArguments) {
  // With no arguments argc is 1, so main returns 2 before it writes anything.
  EXPECT_EQ(2, RunKit({}));
}

}  // namespace
