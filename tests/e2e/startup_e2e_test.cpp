// The real executable started on the headless host in a temporary game folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/game_folder.h"

namespace {

namespace fs = std::filesystem;

class StartupE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pendaro_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    game_ = dir_ + "/game";
    e2e::MakeGameFolder(game_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the game for `frames` frames; returns its exit code and keeps its stderr.
  int Run(int frames) {
    std::string cmd = "cd " + game_ + " && PENDARO_LOCK_DIR=" + dir_ + " " + PENDARO_EXE +
                      " --headless --frames " + std::to_string(frames) + " 2> " + dir_ +
                      "/stderr.txt";
    int status = std::system(cmd.c_str());
    std::ifstream in(dir_ + "/stderr.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    stderr_ = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir_;
  std::string game_;
  std::string stderr_;
};

TEST_F(StartupE2eTest, BootsRunsFramesAndExits) {
  EXPECT_EQ(Run(40), 0);
  EXPECT_EQ(stderr_.find("[MessageBox]"), std::string::npos) << stderr_;
  EXPECT_TRUE(fs::is_directory(game_ + "/data/music"));
}

TEST_F(StartupE2eTest, MissingDataArchiveShowsTheDataBox) {
  fs::remove(game_ + "/data.bin");
  fs::remove_all(game_ + "/data");
  EXPECT_EQ(Run(40), 1);
  EXPECT_NE(stderr_.find("[MessageBox] Data load error...: The data is corrupt: unable to "
                         "continue game"),
            std::string::npos)
      << stderr_;
  EXPECT_NE(stderr_.find("pendaro: " + fs::canonical(game_).string() + "/data.bin: missing\n"),
            std::string::npos)
      << stderr_;
  EXPECT_FALSE(fs::exists(game_ + "/data"));
}

// A data.bin cut short (or emptied) is refused at start-up with the data box and a line giving
// both sizes; the game does not run on with white pictures, and writes no save.
TEST_F(StartupE2eTest, CutDataArchiveIsRefusedAndNothingIsSaved) {
  fs::remove_all(game_ + "/data");
  const uintmax_t size = fs::file_size(game_ + "/data.bin");
  for (uintmax_t cut : {uintmax_t{0}, uintmax_t{1}, size / 2, size - 1}) {
    fs::resize_file(game_ + "/data.bin", cut);
    EXPECT_EQ(Run(200), 1) << cut;
    EXPECT_NE(stderr_.find("[MessageBox] Data load error...: The data is corrupt"),
              std::string::npos)
        << stderr_;
    EXPECT_NE(stderr_.find("/data.bin: " + std::to_string(cut) +
                           " bytes where the game's archive table has " + std::to_string(size) +
                           "; refused\n"),
              std::string::npos)
        << stderr_;
    EXPECT_FALSE(fs::exists(game_ + "/system.opt")) << cut;
    EXPECT_FALSE(fs::exists(game_ + "/data")) << cut;
  }
}

TEST_F(StartupE2eTest, NoMusicArchiveAsksForTheCd) {
  for (const auto& e : fs::directory_iterator(game_ + "/music")) {
    if (e.path().extension() == ".bin") fs::remove(e.path());
  }
  EXPECT_EQ(Run(40), 1);
  EXPECT_NE(stderr_.find("/music: no music archive"), std::string::npos) << stderr_;
  EXPECT_NE(stderr_.find("[MessageBox] ERROR!: Please Insert Pendaro\n     CD and restart the "
                         "game."),
            std::string::npos)
      << stderr_;
}

}  // namespace
