/*
 * Checks the reader against a 1000-byte file whose byte at offset n is n * 7 modulo 256, so a
 * value read back shows which offset it came from. Synchronous reads are judged by their return
 * value, the status and the bytes. The worker read is judged by polling the status, or by a
 * synchronous read that has to wait for it. The file is written anew in SetUp.
 */
#include "vrgl/file_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class FileReader : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 7));
    dir.Write("data.bin", bytes);
  }
  testsupport::TempDir dir;
};

TEST_F(FileReader, RangedSynchronousReads) {
  VRGL_FileReader reader;
  EXPECT_EQ(reader.GetStatus(), VRGL_FileReader::kStatusFailed);
  // The file was written as data.bin, so this covers a name that differs in case; Path gives back
  // the spelling passed in.
  ASSERT_TRUE(reader.Open("DATA.BIN"));
  EXPECT_EQ(reader.FileSize(), 1000);
  EXPECT_STREQ(reader.Path(), "DATA.BIN");
  EXPECT_EQ(reader.GetStatus(), VRGL_FileReader::kStatusDone);

  struct Case {
    int32_t offset;
    int32_t size;
    bool ok;
  } cases[] = {{0, 10, true},  {990, 10, true}, {995, 10, false}, {1000, 0, true},
               {-1, 4, false}, {10, -1, false}, {2000, 1, false}, {0, 1000, true}};
  for (const Case& c : cases) {
    char buf[1000];
    // The fill gives the buffer known contents before each read, so bytes left by an earlier case
    // cannot pass for a result.
    std::memset(buf, 0x55, sizeof(buf));
    EXPECT_EQ(reader.ReadSync(buf, c.offset, c.size), c.ok) << c.offset << "+" << c.size;
    // The row after each failure expects its own outcome, so a failed status must not stick.
    EXPECT_EQ(reader.GetStatus(), c.ok ? 1 : -1);
    if (c.ok && c.size > 0) {
      EXPECT_EQ(static_cast<uint8_t>(buf[0]), static_cast<uint8_t>(c.offset * 7));
      EXPECT_EQ(static_cast<uint8_t>(buf[c.size - 1]),
                static_cast<uint8_t>((c.offset + c.size - 1) * 7));
    }
  }
  // A read after a failed one does not wait for ever.
  char one;
  EXPECT_TRUE(reader.ReadSync(&one, 3, 1));
  EXPECT_EQ(static_cast<uint8_t>(one), 21);
}

TEST_F(FileReader, ZeroByteReadLeavesTheBufferAlone) {
  VRGL_FileReader reader;
  ASSERT_TRUE(reader.Open("data.bin"));
  char buf[4] = {'a', 'b', 'c', 'd'};
  EXPECT_TRUE(reader.ReadSync(buf, 5, 0));
  EXPECT_EQ(std::string(buf, 4), "abcd");
  // A null buffer is refused when bytes are requested.
  EXPECT_FALSE(reader.ReadSync(nullptr, 0, 4));
}

TEST_F(FileReader, NeverOpenedMissingOrClosedFails) {
  VRGL_FileReader reader;
  char buf[4];
  EXPECT_FALSE(reader.ReadSync(buf, 0, 4));
  EXPECT_EQ(reader.GetStatus(), -1);
  EXPECT_FALSE(reader.Open("missing.bin"));
  EXPECT_STREQ(reader.Path(), "");
  EXPECT_FALSE(reader.Open(nullptr));
  ASSERT_TRUE(reader.Open("data.bin"));
  reader.Close();
  // Close leaves the status at done, yet the next read fails, so the status alone does not tell
  // whether a file is open.
  EXPECT_EQ(reader.GetStatus(), 1);
  EXPECT_FALSE(reader.ReadSync(buf, 0, 4));
  EXPECT_TRUE(reader.Open("data.bin"));
  EXPECT_TRUE(reader.ReadSync(buf, 0, 4));
}

TEST_F(FileReader, WorkerReadCompletesAndTheNextReadWaitsForIt) {
  VRGL_FileReader reader;
  ASSERT_TRUE(reader.Open("data.bin"));
  char buf[100];
  ASSERT_TRUE(reader.Read(buf, 100, 100, false));
  char second[2];
  ASSERT_TRUE(reader.ReadSync(second, 0, 2));  // waits until the worker has finished
  // 700 modulo 256 is 188, and 199 * 7 = 1393 gives 113.
  EXPECT_EQ(static_cast<uint8_t>(buf[0]), static_cast<uint8_t>(700));
  EXPECT_EQ(static_cast<uint8_t>(buf[99]), static_cast<uint8_t>(199 * 7));

  // The request is accepted although 950 + 100 passes 1000, so the failure shows only in the
  // status.
  ASSERT_TRUE(reader.Read(buf, 950, 100, false));  // runs past the end: the worker fails it
  while (reader.GetStatus() == 0) Sleep(1);
  EXPECT_EQ(reader.GetStatus(), -1);
  reader.Close();
}

}  // namespace
