/*
 * Runs the profile code against real files in a temporary folder. The fixture makes that folder
 * the current directory, because the profile paths are built from it, and resets the shared
 * tables, images and numbers. Tests then write a profile file, select or load it through the
 * public functions, and compare the active table, the slot images and the stored number; the save
 * tests look at the files on disk as well.
 */
#include "workout/key_profiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_psx/pad_predicates.h"
#include "platform/dinput8/dik_codes.h"
#include "runtime/songs/file_services.h"
#include "tests/support/failure_capture.h"

namespace {

namespace fs = std::filesystem;

// 28 distinct keys the keyboard reports, one per file word.
const std::vector<int32_t> kKeyWords = {
    DIK_A,  DIK_B,  DIK_C,  DIK_D,   DIK_E,    DIK_F,    DIK_G,     DIK_H,          DIK_I, DIK_J,
    DIK_K,  DIK_L,  DIK_M,  DIK_N,   DIK_O,    DIK_P,    DIK_Q,     DIK_R,          DIK_S, DIK_T,
    DIK_F1, DIK_F2, DIK_UP, DIK_END, DIK_HOME, DIK_NEXT, DIK_PRIOR, DIK_NUMPADENTER};
// Joypad inputs: buttons and stick directions.
const std::vector<int32_t> kJoyWords = {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,
                                        0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  16, 17, 18, 19};

class KeyProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/pendaro_profiles_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_NE(getcwd(oldCwd_, sizeof oldCwd_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // The tables, images and numbers are globals that outlive a test, so each test has to start by
    // putting them back.
    ResetAssignmentProfiles();
  }
  void TearDown() override {
    // Leave the folder before deleting it. If this fails, the assertion returns and nothing is
    // removed.
    ASSERT_EQ(chdir(oldCwd_), 0);
    fs::remove_all(dir_);
  }
  // Writes the file words (player 1's fourteen, then player 2's), cut or padded to `size`.
  void WriteProfile(const std::string& rel, const std::vector<int32_t>& words,
                    size_t size = kProfileFileSize) {
    std::vector<uint8_t> bytes(size, 0);
    // Only whole words that fit are copied. A size of 111 takes 27 words and leaves three zero
    // bytes; a size of 200 takes all 28 and pads with 88 zeros.
    for (size_t i = 0; i < words.size() && 4 * i + 4 <= size; ++i) {
      std::memcpy(&bytes[4 * i], &words[i], 4);  // little-endian host
    }
    WriteBytes(rel, bytes);
  }
  void WriteBytes(const std::string& rel, const std::vector<uint8_t>& bytes) {
    fs::create_directories(fs::path(dir_ + "/" + rel).parent_path());
    FILE* f = std::fopen((dir_ + "/" + rel).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::vector<uint8_t> ReadBytes(const std::string& rel) const {
    std::vector<uint8_t> bytes(fs::file_size(dir_ + "/" + rel));
    FILE* f = std::fopen((dir_ + "/" + rel).c_str(), "rb");
    if (f == nullptr) return {};
    // Cut to the number of bytes really read, so that a short read shows up as a difference in
    // length.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
  }
  std::string dir_;
  char oldCwd_[4096];
};

TEST_F(KeyProfilesTest, DefaultsAndProfileMinusOneTouchNoFile) {
  SelectKeyProfile(-1);
  EXPECT_EQ(GetKeyProfile(), -1);
  EXPECT_EQ(
      std::memcmp(KeyAssignment.input, kDefaultKeyAssignment.input, sizeof KeyAssignment.input), 0);
  // The folders are made on the way to opening a file, so their absence shows that -1 was turned
  // away before any path was built.
  EXPECT_FALSE(fs::exists(dir_ + "/data"));
}

TEST_F(KeyProfilesTest, FileWordsMapToActionsInTheFileOrder) {
  WriteProfile("data/key_assignment/user2.bin", kKeyWords);
  SelectKeyProfile(2);
  EXPECT_EQ(GetKeyProfile(), 2);
  const int32_t* t = KeyAssignment.input;
  // File words 0..7 are actions 0..7; then start, select, and the upper corners 11, 9, 10, 8.
  const int expectedAction[14] = {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 11, 9, 10, 8};
  for (int word = 0; word < 14; ++word) {
    // Even entries belong to the first player, odd ones to the second. Word 8 is action 12, so
    // entry 24 must hold DIK_I, and entry 25 must hold word 22, DIK_UP.
    EXPECT_EQ(t[2 * expectedAction[word]], kKeyWords[word]) << word;
    EXPECT_EQ(t[2 * expectedAction[word] + 1], kKeyWords[14 + word]) << word;
  }
  // And back: the table in the file layout is the file itself.
  uint8_t before[kProfileFileSize];
  std::memcpy(before, KeyProfileSlots.image[2], sizeof before);
  // Cleared first, so that a match can only come from what AssignmentToProfile writes.
  std::memset(KeyProfileSlots.image[2], 0, sizeof before);
  AssignmentToProfile(KeyProfileSlots, 2);
  EXPECT_EQ(std::memcmp(before, KeyProfileSlots.image[2], sizeof before), 0);
}

TEST_F(KeyProfilesTest, ShortFilesCountAsMissingLongOnesAreRead) {
  // One byte short of a profile, so the single-item read fails and the defaults are copied in.
  WriteProfile("data/joy_assignment/joyUser1.bin", kJoyWords, 111);
  SelectJoyProfile(1);
  EXPECT_EQ(GetJoyProfile(), 1);  // the number is kept whatever follows
  EXPECT_EQ(
      std::memcmp(JoyAssignment.input, kDefaultJoyAssignment.input, sizeof JoyAssignment.input), 0);
  WriteProfile("data/joy_assignment/joyUser1.bin", kJoyWords, 200);
  SelectJoyProfile(1);
  // 19 is the first file word, which is action 0 of the first player; the bytes past 112 are not
  // read.
  EXPECT_EQ(JoyAssignment.input[0], 19);
}

TEST_F(KeyProfilesTest, NumbersWithoutASlotSelectTheDefaults) {
  // The file for number 4 does exist, so the defaults in this test come from the range check and
  // not from a missing file.
  WriteProfile("data/joy_assignment/joyUser4.bin", kJoyWords);
  for (int32_t number : {4, 7, -3}) {
    // A planted value, so that a select which left the table alone would be noticed.
    JoyAssignment.input[0] = 99;
    SelectJoyProfile(number);
    EXPECT_EQ(GetJoyProfile(), number);
    EXPECT_EQ(JoyAssignment.input[0], kDefaultJoyAssignment.input[0]) << number;
  }
}

TEST_F(KeyProfilesTest, MissingDataFolderIsCreatedThenDefaultsApply) {
  SelectJoyProfile(2);
  // The read itself creates both folder levels before its open fails.
  EXPECT_TRUE(fs::is_directory(dir_ + "/data/joy_assignment"));
  EXPECT_EQ(JoyAssignment.input[0], kDefaultJoyAssignment.input[0]);
  // The busy flag has to come down on the failing path as well.
  EXPECT_FALSE(IsFileBusy());
}

TEST_F(KeyProfilesTest, SlotsLoadFromFilesOrTheActiveTable) {
  WriteProfile("data/key_assignment/user0.bin", kKeyWords);
  // Slot 3 has no file, so its image is made from the active table and must begin with this 44.
  // Slot 0 has one and must begin with DIK_A.
  KeyAssignment.input[0] = 44;  // player 1 right
  LoadKeyProfileSlots();
  int32_t word0 = 0;
  std::memcpy(&word0, KeyProfileSlots.image[0], 4);
  EXPECT_EQ(word0, DIK_A);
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
  // A successful save renames its temporary file, so none may be left over.
  EXPECT_FALSE(fs::exists(dir_ + "/data/key_assignment/user1.bin.tmp"));
  // Back to the defaults first, so that the 14 checked below has to come from the saved file.
  SetDefaultKeyAssignment();
  SelectKeyProfile(1);
  EXPECT_EQ(KeyAssignment.input[2 * 13], 14);
}

TEST_F(KeyProfilesTest, FailedSaveKeepsTheNumber) {
  fs::create_directories(dir_ + "/data");
  // The folder lookup finds something under this name and creates nothing, and opening a file
  // beneath it then fails.
  std::fclose(std::fopen((dir_ + "/data/joy_assignment").c_str(), "wb"));  // a file, not a folder
  EXPECT_EQ(SaveJoyProfiles(2), 0);
  // Still the -1 from the reset, because the number is stored only after the fourth file is
  // written.
  EXPECT_EQ(GetJoyProfile(), -1);
  EXPECT_FALSE(IsFileBusy());
}

// Files that would leave a player without working keys: zeros, random bytes, one word out of
// the range. Each is refused with one line naming the file, the defaults stay active, the
// number is kept, and the file is left as it was.
TEST_F(KeyProfilesTest, ProfilesWithUnknownInputsTakeTheDefaultsAndStay) {
  struct Case {
    const char* what;
    ProfileKind kind;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"zeros", ProfileKind::Key, std::vector<uint8_t>(kProfileFileSize, 0)});
  cases.push_back({"all ones", ProfileKind::Joy, std::vector<uint8_t>(kProfileFileSize, 0xFF)});
  uint32_t seed = 33;
  for (int n = 0; n < 8; ++n) {
    // Odd rounds make files of 152 bytes, longer than a profile; even rounds make exactly 112.
    std::vector<uint8_t> random(kProfileFileSize + (n % 2) * 40);
    for (uint8_t& b : random) {
      // The generator starts from a fixed seed, so each run tests the same bytes and a failure can
      // be repeated.
      seed = seed * 1103515245u + 12345u;
      b = static_cast<uint8_t>(seed >> 16);
    }
    cases.push_back({"random", n < 4 ? ProfileKind::Key : ProfileKind::Joy, random});
  }
  // Builds the file image of the given words with the one at index `at` replaced, so that each
  // case differs from a good profile in a single word.
  auto withWord = [](const std::vector<int32_t>& words, int at, int32_t value) {
    std::vector<uint8_t> bytes(kProfileFileSize);
    for (size_t i = 0; i < words.size(); ++i) {
      const int32_t v = static_cast<int>(i) == at ? value : words[i];
      std::memcpy(&bytes[4 * i], &v, 4);
    }
    return bytes;
  };
  // One word each: no key code 0, none past the no-key mark, none the keyboard never reports;
  // no joypad input below the buttons or past the stick.
  cases.push_back({"key 0", ProfileKind::Key, withWord(kKeyWords, 0, 0)});
  // Word 27 is the last in the file: action 8 of the second player, table entry 17.
  cases.push_back({"key 257", ProfileKind::Key, withWord(kKeyWords, 27, 257)});
  cases.push_back({"key 0x55", ProfileKind::Key, withWord(kKeyWords, 13, 0x55)});
  cases.push_back({"key -1", ProfileKind::Key, withWord(kKeyWords, 20, -1)});
  cases.push_back({"joy 20", ProfileKind::Joy, withWord(kJoyWords, 9, 20)});
  cases.push_back({"joy -1", ProfileKind::Joy, withWord(kJoyWords, 14, -1)});
  for (const Case& c : cases) {
    // Each case starts from the defaults and number -1, so nothing carries over from the one
    // before.
    ResetAssignmentProfiles();
    const bool keys = c.kind == ProfileKind::Key;
    const std::string rel =
        keys ? "data/key_assignment/user1.bin" : "data/joy_assignment/joyUser1.bin";
    WriteBytes(rel, c.bytes);
    testsupport::FailureCapture lines;
    if (keys) {
      SelectKeyProfile(1);
    } else {
      SelectJoyProfile(1);
    }
    const ButtonAssignment& active = keys ? KeyAssignment : JoyAssignment;
    const ButtonAssignment& defaults = keys ? kDefaultKeyAssignment : kDefaultJoyAssignment;
    EXPECT_EQ(std::memcmp(active.input, defaults.input, sizeof active.input), 0) << c.what;
    EXPECT_EQ(keys ? GetKeyProfile() : GetJoyProfile(), 1) << c.what;
    EXPECT_EQ(ReadBytes(rel), c.bytes) << c.what;
    ASSERT_EQ(lines.Lines().size(), 1u) << c.what;
    EXPECT_NE(lines.Lines()[0].find(rel), std::string::npos) << lines.Lines()[0];
  }
}

TEST_F(KeyProfilesTest, TheLimitsOfTheKnownInputsAreTaken) {
  std::vector<int32_t> keys = kKeyWords;
  // The first three file words are actions 0 to 2 of the first player, which are read back below
  // as right, left and up.
  keys[0] = kNoKey;
  keys[1] = DIK_ESCAPE;       // the lowest code
  keys[2] = DIK_MEDIASELECT;  // the highest
  WriteProfile("data/key_assignment/user3.bin", keys);
  SelectKeyProfile(3);
  EXPECT_EQ(KeyAssignment.Get(kPadRight, 0), kNoKey);
  EXPECT_EQ(KeyAssignment.Get(kPadLeft, 0), DIK_ESCAPE);
  EXPECT_EQ(KeyAssignment.Get(kPadUp, 0), DIK_MEDIASELECT);
  WriteProfile("data/joy_assignment/joyUser3.bin", kJoyWords);
  SelectJoyProfile(3);
  EXPECT_EQ(JoyAssignment.Get(kPadRight, 0), kJoyStickUp);
  // Fourteen words after the first player's 19 comes the second player's word for the same action,
  // which is 0.
  EXPECT_EQ(JoyAssignment.Get(kPadRight, 1), 0);
}

// The configuration screens' slot loading treats a refused file like a missing one.
TEST_F(KeyProfilesTest, SlotsOfRefusedFilesComeFromTheActiveTable) {
  WriteBytes("data/joy_assignment/joyUser2.bin", std::vector<uint8_t>(kProfileFileSize, 0x7F));
  testsupport::FailureCapture lines;
  LoadJoyProfileSlots();
  uint8_t expected[kProfileFileSize];
  // With no file, slot 0 is the active table put into file layout, which makes it the reference
  // image.
  std::memcpy(expected, JoyProfileSlots.image[0], sizeof expected);  // slot 0 had no file
  EXPECT_EQ(std::memcmp(JoyProfileSlots.image[2], expected, sizeof expected), 0);
  EXPECT_EQ(lines.Lines().size(), 1u);
}

}  // namespace
