#include "workout/key_profiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_psx/pad_predicates.h"
#include "runtime/songs/file_services.h"

namespace {

namespace fs = std::filesystem;

class KeyProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pendaro_profiles_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_NE(getcwd(oldCwd_, sizeof oldCwd_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ResetAssignmentProfiles();
  }
  void TearDown() override {
    ASSERT_EQ(chdir(oldCwd_), 0);
    fs::remove_all(dir_);
  }
  // Writes a profile file whose words are base + word index (player 1) and base + 100 + index.
  void WriteProfile(const std::string& rel, int base, size_t size = kProfileFileSize) {
    fs::create_directories(fs::path(dir_ + "/" + rel).parent_path());
    std::vector<uint8_t> bytes(size, 0);
    for (size_t i = 0; i + 4 <= size; i += 4) {
      int32_t v = base + static_cast<int32_t>(i / 4 < 14 ? i / 4 : 100 + i / 4 - 14);
      std::memcpy(&bytes[i], &v, 4);  // little-endian host
    }
    FILE* f = std::fopen((dir_ + "/" + rel).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string dir_;
  char oldCwd_[4096];
};

TEST_F(KeyProfilesTest, DefaultsAndProfileMinusOneTouchNoFile) {
  SelectKeyProfile(-1);
  EXPECT_EQ(GetKeyProfile(), -1);
  EXPECT_EQ(
      std::memcmp(KeyAssignment.input, kDefaultKeyAssignment.input, sizeof KeyAssignment.input), 0);
  EXPECT_FALSE(fs::exists(dir_ + "/data"));
}

TEST_F(KeyProfilesTest, FileWordsMapToActionsInTheFileOrder) {
  WriteProfile("data/key_assignment/user2.bin", 1000);
  SelectKeyProfile(2);
  EXPECT_EQ(GetKeyProfile(), 2);
  const int32_t* t = KeyAssignment.input;
  // File words 0..7 are actions 0..7; then start, select, and the upper corners 11, 9, 10, 8.
  const int expectedAction[14] = {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 11, 9, 10, 8};
  for (int word = 0; word < 14; ++word) {
    EXPECT_EQ(t[2 * expectedAction[word]], 1000 + word) << word;
    EXPECT_EQ(t[2 * expectedAction[word] + 1], 1100 + word) << word;
  }
  // And back: the table in the file layout is the file itself.
  uint8_t before[kProfileFileSize];
  std::memcpy(before, KeyProfileSlots.image[2], sizeof before);
  std::memset(KeyProfileSlots.image[2], 0, sizeof before);
  AssignmentToProfile(KeyProfileSlots, 2);
  EXPECT_EQ(std::memcmp(before, KeyProfileSlots.image[2], sizeof before), 0);
}

TEST_F(KeyProfilesTest, ShortFilesCountAsMissingLongOnesAreRead) {
  WriteProfile("data/joy_assignment/joyUser1.bin", 7, 111);
  SelectJoyProfile(1);
  EXPECT_EQ(GetJoyProfile(), 1);  // the number is kept whatever follows
  EXPECT_EQ(
      std::memcmp(JoyAssignment.input, kDefaultJoyAssignment.input, sizeof JoyAssignment.input), 0);
  WriteProfile("data/joy_assignment/joyUser1.bin", 7, 200);
  SelectJoyProfile(1);
  EXPECT_EQ(JoyAssignment.input[0], 7);
}

TEST_F(KeyProfilesTest, NumbersWithoutASlotSelectTheDefaults) {
  WriteProfile("data/joy_assignment/joyUser4.bin", 5);
  for (int32_t number : {4, 7, -3}) {
    JoyAssignment.input[0] = 99;
    SelectJoyProfile(number);
    EXPECT_EQ(GetJoyProfile(), number);
    EXPECT_EQ(JoyAssignment.input[0], kDefaultJoyAssignment.input[0]) << number;
  }
}

TEST_F(KeyProfilesTest, MissingDataFolderIsCreatedThenDefaultsApply) {
  SelectJoyProfile(2);
  EXPECT_TRUE(fs::is_directory(dir_ + "/data/joy_assignment"));
  EXPECT_EQ(JoyAssignment.input[0], kDefaultJoyAssignment.input[0]);
  EXPECT_FALSE(IsFileBusy());
}

TEST_F(KeyProfilesTest, SlotsLoadFromFilesOrTheActiveTable) {
  WriteProfile("data/key_assignment/user0.bin", 500);
  KeyAssignment.input[0] = 44;  // player 1 right
  LoadKeyProfileSlots();
  int32_t word0 = 0;
  std::memcpy(&word0, KeyProfileSlots.image[0], 4);
  EXPECT_EQ(word0, 500);
  std::memcpy(&word0, KeyProfileSlots.image[3], 4);
  EXPECT_EQ(word0, 44);
}

TEST_F(KeyProfilesTest, SaveWritesAllFourAndTakesTheNumber) {
  KeyAssignment.input[2 * 13] = 14;  // player 1 select on Backspace
  LoadKeyProfileSlots();
  ASSERT_EQ(SaveKeyProfiles(1), 1);
  EXPECT_EQ(GetKeyProfile(), 1);
  for (int n = 0; n < 4; ++n) {
    std::string path = dir_ + "/data/key_assignment/user" + std::to_string(n) + ".bin";
    ASSERT_TRUE(fs::exists(path)) << n;
    EXPECT_EQ(fs::file_size(path), 112u);
  }
  EXPECT_FALSE(fs::exists(dir_ + "/data/key_assignment/user1.bin.tmp"));
  SetDefaultKeyAssignment();
  SelectKeyProfile(1);
  EXPECT_EQ(KeyAssignment.input[2 * 13], 14);
}

TEST_F(KeyProfilesTest, FailedSaveKeepsTheNumber) {
  fs::create_directories(dir_ + "/data");
  std::fclose(std::fopen((dir_ + "/data/joy_assignment").c_str(), "wb"));  // a file, not a folder
  EXPECT_EQ(SaveJoyProfiles(2), 0);
  EXPECT_EQ(GetJoyProfile(), -1);
  EXPECT_FALSE(IsFileBusy());
}

}  // namespace
