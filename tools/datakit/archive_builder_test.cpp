/*
 * Checks that ArchiveBuilder lays entries end to end, refuses to write with a gap and records
 * double fills, and that the generated offset source holds both tables. Files go to a temporary
 * folder that is not entered.
 */
#include "tools/datakit/archive_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"

namespace {

TEST(ArchiveBuilder, OffsetsRunFromZeroToTheSize) {
  ArchiveBuilder a(3);
  a.Set(0, Bytes(5, 1));
  a.Set(1, Bytes(1, 2));
  a.Set(2, Bytes(7, 3));
  // Running sums of the sizes 5, 1 and 7; the last word is the total, 13. Byte 5 is thus entry 1's
  // single byte, and byte 12 the last of entry 2.
  EXPECT_EQ((std::vector<uint32_t>{0, 5, 6, 13}), a.Offsets());
  testsupport::TempDir dir(false);
  ASSERT_TRUE(a.Write(dir.Join("x.bin")));
  std::ifstream in(dir.Join("x.bin"), std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(13u, file.size());
  EXPECT_EQ(2, file[5]);
  EXPECT_EQ(3, file[12]);
  EXPECT_TRUE(a.Conflicts().empty());
}

TEST(ArchiveBuilder, AnEmptyEntryIsNotWrittenAndNothingIsLeftBehind) {
  // Entry 1 stays unfilled, which must make Write fail.
  ArchiveBuilder a(2);
  a.Set(0, Bytes(4, 1));
  testsupport::TempDir dir(false);
  EXPECT_FALSE(a.Write(dir.Join("x.bin")));
  EXPECT_FALSE(dir.Exists("x.bin"));
  EXPECT_FALSE(dir.Exists("x.bin.tmp"));
}

TEST(ArchiveBuilder, SecondFillOfAnEntryIsAConflict) {
  ArchiveBuilder a(4);
  a.Set(2, Bytes(1, 1));
  a.Set(2, Bytes(1, 2));
  ASSERT_EQ(1u, a.Conflicts().size());
  EXPECT_EQ(2u, a.Conflicts()[0]);
}

TEST(ArchiveBuilder, OffsetSourceDefinesBothTables) {
  std::string src = OffsetTableSource({0, 16, 40}, {0, 16});
  EXPECT_NE(std::string::npos, src.find("#include \"runtime/songs/data_archive.h\""));
  EXPECT_NE(std::string::npos, src.find("const uint32_t DataArchiveOffsets[3] = {"));
  EXPECT_NE(std::string::npos, src.find(" 40u,"));
  // The array sizes follow the lists passed in: three offsets and two.
  EXPECT_NE(std::string::npos, src.find("const uint32_t EditionArchiveOffsets[2] = {"));
}

}  // namespace
