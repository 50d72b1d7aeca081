/*
 * Checks entry sizes and whole-entry reads against a twelve-byte plug-in file in a temporary
 * folder. The fixture pairs that file with a header whose offsets cut it into three entries. The
 * tests use this header, changed copies of it, or an empty one.
 */
#include "runtime/songs/character_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/songs/file_services.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class CharacterData : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    dir.Write("character_dll/dancer.bin", "AAAABBBBBBCC");
    header.dataOffsets = offsets;
    header.dataOffsetCount = 4;
    header.dataFileName = "dancer.bin";
  }
  testsupport::TempDir dir;
  // Cuts the file into AAAA, BBBBBB and CC; the fourth value is only the end of the last entry,
  // which is why entry 3 has size 0.
  const int32_t offsets[4] = {0, 4, 10, 12};
  CharacterDllHeader header = {};
};

TEST_F(CharacterData, EntrySizesComeFromTheOffsetTable) {
  struct Case {
    int n;
    int32_t size;
  } cases[] = {{0, 4}, {1, 6}, {2, 2}, {3, 0}, {-1, 0}, {100, 0}};
  for (const Case& c : cases) EXPECT_EQ(CharacterDataEntrySize(&header, c.n), c.size) << c.n;
  CharacterDllHeader builtIn = {};
  EXPECT_EQ(CharacterDataEntrySize(&builtIn, 0), 0);
  EXPECT_EQ(CharacterDataEntrySize(nullptr, 0), 0);
}

TEST_F(CharacterData, ReadsAWholeEntryFromThePluginFolder) {
  char buffer[8] = {};
  ASSERT_EQ(ReadCharacterDataEntry(&header, 1, buffer, sizeof(buffer)), 1);
  EXPECT_EQ(std::string(buffer, 6), "BBBBBB");
  EXPECT_EQ(IsFileBusy(), 0);
}

TEST_F(CharacterData, RefusesWhatDoesNotFit) {
  char buffer[8] = {};
  EXPECT_EQ(ReadCharacterDataEntry(&header, 1, buffer, 5), 0);  // larger than the buffer
  EXPECT_EQ(ReadCharacterDataEntry(&header, 3, buffer, sizeof(buffer)), 0);
  const int32_t pastEnd[3] = {0, 10, 20};
  CharacterDllHeader longer = header;
  longer.dataOffsets = pastEnd;
  longer.dataOffsetCount = 3;
  EXPECT_EQ(ReadCharacterDataEntry(&longer, 1, buffer, sizeof(buffer)), 0);  // past the file
  // Entry 0 is 4 bytes and fits the buffer, so the refusal comes from the name alone.
  for (const char* name : {"..\\system.opt", "sub/dancer.bin", "missing.bin", ""}) {
    CharacterDllHeader renamed = header;
    renamed.dataFileName = name;
    EXPECT_EQ(ReadCharacterDataEntry(&renamed, 0, buffer, sizeof(buffer)), 0) << name;
  }
  // The missing file fails at the open, when the flag is already up, so this also covers the
  // failure path that has to lower it.
  EXPECT_EQ(IsFileBusy(), 0);
}

}  // namespace
