/*
 * Checks how the music folder is worked out from the first line of a setting file in the working
 * directory. The fixture makes a fresh temporary folder current for each test, so expected paths
 * are built from its name. The answer is cached, so a changed file is seen only after a reset.
 */
#include "runtime/entry/music_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class MusicFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pendaro_music_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_NE(getcwd(oldCwd_, sizeof oldCwd_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ResetMusicArchiveFolder();
    // For /tmp/pendaro_music_ab12cd this gives /tmp, the base for settings that climb one level.
    parent_ = dir_.substr(0, dir_.rfind('/'));
  }
  void TearDown() override {
    ASSERT_EQ(chdir(oldCwd_), 0);
    // rmdir removes only an empty directory, so the setting file goes first; the default test has
    // none, and that failed remove is ignored.
    std::remove((dir_ + "/music_folder.txt").c_str());
    rmdir(dir_.c_str());
    ResetMusicArchiveFolder();
  }
  void WriteSetting(const std::string& text) {
    FILE* f = std::fopen((dir_ + "/music_folder.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    ResetMusicArchiveFolder();
  }
  std::string dir_;
  std::string parent_;
  char oldCwd_[4096];
};

TEST_F(MusicFolderTest, DefaultIsMusicInTheProgramFolder) {
  EXPECT_EQ(std::string(GetMusicArchiveFolder()), dir_ + "\\music");
}

TEST_F(MusicFolderTest, SettingFileNamesAnotherFolder) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // The two overlong names end differently: 400 characters fall back to the default, while 250
  // count as a setting but give an empty folder.
  const Case cases[] = {
      {"songs\n", dir_ + "\\songs"},
      {"  cd\\audio\\ \r\nignored second line", dir_ + "\\cd\\audio"},
      {"/mnt/cdrom", "/mnt/cdrom"},
      {"/mnt/cdrom/", "/mnt/cdrom"},
      {"", dir_ + "\\music"},
      {"\n\nsongs", dir_ + "\\music"},
      {std::string(400, 'x'), dir_ + "\\music"},
      // The player's own setting may lead out of the game folder: the dots are resolved.
      {"..\\shared\\music", parent_ + "\\shared\\music"},
      {"../shared/./music/", parent_ + "/shared/music"},
      {"songs\\..\\cd\\.\\audio", dir_ + "\\cd\\audio"},
      {"/mnt/cdrom/../media/x", "/mnt/media/x"},
      // Named but of no use: the folder stays empty and start-up reports it.
      {"/..", ""},
      {std::string(250, 'y'), ""},
  };
  for (const Case& c : cases) {
    WriteSetting(c.text);
    EXPECT_EQ(std::string(GetMusicArchiveFolder()), c.expected) << c.text;
  }
}

TEST_F(MusicFolderTest, ReadOnceAndKept) {
  WriteSetting("first");
  std::string before = GetMusicArchiveFolder();
  // Written directly, because WriteSetting would also reset the cache and hide whether the first
  // answer is kept.
  FILE* f = std::fopen((dir_ + "/music_folder.txt").c_str(), "wb");
  std::fputs("second", f);
  std::fclose(f);
  EXPECT_EQ(std::string(GetMusicArchiveFolder()), before);
}

}  // namespace
