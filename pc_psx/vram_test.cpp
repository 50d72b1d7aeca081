/*
 * Tests the VRAM blocks, the pixel transfers and disk_decode, mostly by looking straight into
 * VramBlockTable after a call. The table, the write handler and vrgl_report are global, so the
 * fixture resets them around each test. Refused transfers still return 0, which is why those tests
 * check the reported line and the untouched data instead of the result.
 */
#include "pc_psx/vram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_psx/texture_pages.h"
#include "vrgl/report.h"

namespace {

class VramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeVramBlocks();
    // Without a handler LoadImage changes blocks only, so the texture-page cache plays no part in
    // a test unless it installs its own handler.
    SetVramWriteHandler(nullptr);
    vrgl_report.Reset();
    vrgl_report.SetMode(0);  // on, no sinks: the last line stays readable
  }
  void TearDown() override {
    FreeVramBlocks();
    ResetTexturePages();  // the cache's handler again
    vrgl_report.Reset();
  }
  static std::string LastLine() { return vrgl_report.Text(); }
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  static bool LastLineStarts(const char* text) { return LastLine().rfind(text, 0) == 0; }
};

// The third column differs from the first only for pixel 0, as the key decodes like an ordinary
// colour. For 0x83E0, bit 15 gives alpha 0xFF and green 31 gives 31 << 3 = 0xF8; both survive the
// way back.
TEST_F(VramTest, PixelConversionBothWays) {
  struct Case {
    uint16_t in;
    uint32_t block;
    uint16_t back;
  } cases[] = {{0x0000, 0x00F800F8u, 0x7C1F},  // the colour key reads back as magenta
               {0x8000, 0xFF000000u, 0x8000},  // opaque black
               {0x7FFF, 0x00F8F8F8u, 0x7FFF}, {0x001F, 0x00F80000u, 0x001F},
               {0x83E0, 0xFF00F800u, 0x83E0}, {0x7C00, 0x000000F8u, 0x7C00}};
  for (const Case& c : cases) {
    EXPECT_EQ(VramPixelToBlock(c.in), c.block) << std::hex << c.in;
    EXPECT_EQ(VramPixelFromBlock(c.block), c.back) << std::hex << c.in;
  }
}

TEST_F(VramTest, LoadImageModesAndLimits) {
  // Enough data for the larger rectangle: 17 x 16 = 272 pixels, just over the limit of 256.
  std::vector<uint16_t> pixels(17 * 16, 0x1234);
  RECT clut16 = {0, 480, 16, 16};
  RECT clut17 = {0, 480, 17, 16};
  EXPECT_EQ(LoadImage(&clut17, pixels.data(), 0), 0);
  EXPECT_TRUE(LastLineStarts("This may be a function call of texture load with LoadImage()."));
  // A null entry proves the refusal came before any block was allocated.
  EXPECT_EQ(VramBlockTable[480 << 6], nullptr);
  EXPECT_EQ(LoadImage(&clut16, pixels.data(), 1), 0);
  EXPECT_TRUE(LastLineStarts("LoadImage() for texture image loading is not supported yet."));
  EXPECT_EQ(VramBlockTable[480 << 6], nullptr);
  EXPECT_EQ(LoadImage(&clut16, pixels.data(), 0), 0);
  ASSERT_NE(VramBlockTable[480 << 6], nullptr);
  EXPECT_EQ(LoadImage(&clut17, pixels.data(), 2), 0);  // mode 2 takes any size
  ASSERT_NE(VramBlockTable[(480 << 6) | 1], nullptr);
  uint16_t back[17] = {};
  // Row 495 is the last of the 16 rows from 480. Its pixel 16 lies in the second block, so both
  // blocks are read back.
  RECT row = {0, 495, 17, 1};
  StoreImage(&row, back);
  EXPECT_EQ(back[0], 0x1234);
  EXPECT_EQ(back[16], 0x1234);
}

TEST_F(VramTest, BlockFlagFollowsTheStpBitsOfTheLastWrite) {
  // Bit 15 is set on the second pixel only, so the flag has to reach pixel 0 from a neighbour that
  // is stored after it.
  const uint16_t some[4] = {0x0001, 0x8002, 0x0003, 0x0004};
  RECT r = {32, 10, 4, 1};
  LoadImage(&r, some, 0);
  // x 32 >> 4 = 2, the third block of row 10.
  uint32_t index = (10 << 6) | 2;
  EXPECT_TRUE(VramBlockHasSemiTransparency(index));
  const uint16_t none[4] = {0x0001, 0x0002, 0x0003, 0x0004};
  LoadImage(&r, none, 0);
  EXPECT_FALSE(VramBlockHasSemiTransparency(index));
  EXPECT_FALSE(VramBlockHasSemiTransparency(index + 1));  // empty
  // The first index past the table must answer false without reading it.
  EXPECT_FALSE(VramBlockHasSemiTransparency(kVramBlockCount));
}

TEST_F(VramTest, StoreImageOfEmptyBlocksAndLimits) {
  uint16_t out[8];
  // A filler other than 0 shows that StoreImage really writes zeros for empty blocks.
  std::fill(std::begin(out), std::end(out), 0xAAAA);
  RECT r = {100, 100, 8, 1};
  StoreImage(&r, out);
  for (uint16_t v : out) EXPECT_EQ(v, 0);
  RECT big = {0, 0, 16, 17};
  std::vector<uint16_t> many(16 * 17, 0xBBBB);
  StoreImage(&big, many.data());
  EXPECT_TRUE(LastLineStarts("This may be a function call of texture store with StoreImage()."));
  // The filler survives because a refused StoreImage leaves the caller's buffer alone.
  EXPECT_EQ(many[0], 0xBBBB);
}

TEST_F(VramTest, TransfersStayInsideVram) {
  // Rows and columns past the edges are skipped, never wrapped into the next row.
  std::vector<uint16_t> pixels(64, 0x7FFF);
  // Columns 1016 to 1031: the first eight pixels of each row fit, the other eight lie past the
  // right edge.
  RECT right = {1016, 5, 16, 2};
  LoadImage(&right, pixels.data(), 2);
  EXPECT_NE(VramBlockTable[(5 << 6) | 63], nullptr);
  EXPECT_EQ(VramBlockTable[6 << 6], nullptr);
  // Rows 510 to 513, of which only 510 and 511 exist.
  RECT below = {0, 510, 4, 4};
  LoadImage(&below, pixels.data(), 0);
  EXPECT_NE(VramBlockTable[511 << 6], nullptr);
  // Only x 0 to 7 of row 0 lies inside, all of it in block 0.
  RECT negative = {-8, -1, 16, 2};
  LoadImage(&negative, pixels.data(), 0);
  EXPECT_NE(VramBlockTable[0], nullptr);
  uint16_t out[32];
  StoreImage(&right, out);
  // out[7] is x 1023, the last real column; out[8] is x 1024 and reads 0.
  EXPECT_EQ(out[7], 0x7FFF);
  EXPECT_EQ(out[8], 0);
}

// At namespace scope because the handler is a plain function pointer and cannot carry a capture.
std::vector<uint32_t> written;
void RecordWrite(uint32_t index) {
  written.push_back(index);
}

TEST_F(VramTest, LoadImageReportsEveryBlockItTouched) {
  written.clear();
  SetVramWriteHandler(RecordWrite);
  std::vector<uint16_t> pixels(40, 1);
  // x 8 to 27 crosses from block 0 into block 1 on rows 3 and 4. The expected order is row by row,
  // left to right, each block once per row.
  RECT r = {8, 3, 20, 2};
  LoadImage(&r, pixels.data(), 0);
  EXPECT_EQ(written,
            (std::vector<uint32_t>{(3 << 6) | 0, (3 << 6) | 1, (4 << 6) | 0, (4 << 6) | 1}));
}

TEST_F(VramTest, RawBlockWordsAreBoundedByTheData) {
  // 202 bytes hold three 64-byte blocks and ten spare bytes. Row 511 takes two blocks, the third
  // is used up by row 512 and dropped, and the spare bytes end the call.
  std::vector<uint8_t> data(64 * 3 + 10);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  LoadVramBlockWords(16, 511, 32, 4, data.data(), data.size());  // rows past 511 skipped
  ASSERT_NE(VramBlockTable[(511 << 6) | 1], nullptr);
  ASSERT_NE(VramBlockTable[(511 << 6) | 2], nullptr);
  EXPECT_EQ(VramBlockTable[(511 << 6) | 1]->pixel[0], 0x03020100u);
  // Pixel 15 of the second block is made of bytes 124 to 127, 0x7C to 0x7F, lowest byte first.
  EXPECT_EQ(VramBlockTable[(511 << 6) | 2]->pixel[15], 0x7F7E7D7Cu);
  LoadVramBlockWords(1008, 0, 32, 1, data.data(), data.size());  // second block past x 1023
  EXPECT_NE(VramBlockTable[63], nullptr);
  // Index 64 is the first block of row 1, where x 1024 would land if it wrapped.
  EXPECT_EQ(VramBlockTable[64], nullptr);
}

TEST_F(VramTest, DiskDecodeCodes) {
  // Each input starts with a flag byte read from its lowest bit. 0x0C means two literals, then two
  // codes: the copy and the end code 0xFF.
  struct Case {
    std::vector<uint8_t> in;
    std::string out;
    int result;
  } cases[] = {
      {{0x00, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0x01, 0xFF}, "ABCDEFGH", 8},
      // literal "ab", then distance 2 length 5 (0x80 | (3 << 4) | 1): overlapping copy
      {{0x0C, 'a', 'b', 0xB1, 0xFF}, "abababa", 7},
      // long copy: b = (1 << 2) | 0, distance 3, length 4
      {{0x18, 'x', 'y', 'z', 0x04, 0x03, 0xFF}, "xyzxyzx", 7},
      // a run of 8 literals through code 0xC0
      {{0x03, 0xC0, '1', '2', '3', '4', '5', '6', '7', '8', 0xFF}, "12345678", 8},
  };
  for (const Case& c : cases) {
    uint8_t out[64] = {};
    int n = disk_decode(c.in.data(), c.in.size(), out, sizeof(out));
    EXPECT_EQ(n, c.result);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n > 0 ? n : 0), c.out);
  }
  // The report is written on every call, successful ones included.
  EXPECT_TRUE(LastLineStarts("disk_decode() is called ! Please check if it is a correct call!"));
}

TEST_F(VramTest, DiskDecodeStopsAtItsBounds) {
  // A distance before the output start is rejected.
  const uint8_t before[] = {0x06, 'a', 0x81, 0xFF};
  uint8_t out[16] = {};
  EXPECT_EQ(disk_decode(before, sizeof(before), out, sizeof(out)), -1);
  // The two-byte code 0x00 0x00 gives distance 0, the other refused case.
  const uint8_t zero[] = {0x06, 'a', 0x00, 0x00, 0xFF};
  EXPECT_EQ(disk_decode(zero, sizeof(zero), out, sizeof(out)), -1);
  // The destination ends first.
  const uint8_t lots[] = {0x1E, 'q', 0xB0, 0xB0, 0xB0, 0xFF};
  uint8_t small[4] = {};
  EXPECT_EQ(disk_decode(lots, sizeof(lots), small, sizeof(small)), 4);
  // The source ends before the end code: what was decoded stays.
  const uint8_t cut[] = {0x00, 'a', 'b', 'c'};
  EXPECT_EQ(disk_decode(cut, sizeof(cut), out, sizeof(out)), 3);
  const uint8_t cutCode[] = {0x01};
  EXPECT_EQ(disk_decode(cutCode, sizeof(cutCode), out, sizeof(out)), 0);
  // 0xC5 announces 5 + 8 = 13 literals, but only one follows.
  const uint8_t cutLiterals[] = {0x01, 0xC5, 'a'};
  EXPECT_EQ(disk_decode(cutLiterals, sizeof(cutLiterals), out, sizeof(out)), 1);
}

}  // namespace
