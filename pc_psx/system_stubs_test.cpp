/*
 * Checks the packed GPU words, the memory routines, the pad constants and the stubs' log output.
 * The helpers are called directly with worked values, while the stub test sends the shared report
 * to a file in a temporary directory and compares its whole text.
 */
#include "pc_psx/system_stubs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "tests/support/temp_dir.h"
#include "vrgl/report.h"

namespace {

TEST(SystemHelpers, TexturePageAndClutWords) {
  struct Case {
    int tp, abr, x, y;
    uint16_t word;
  } cases[] = {{1, 2, 640, 256, 0xDA},
               {2, 0, 0, 512, 0x900},
               {0, 0, 0, 0, 0},
               {0, 1, 960, 0, 0x2F},
               {3, 3, 1023, 1023, 0x9FF}};
  for (const Case& c : cases) EXPECT_EQ(GetTPage(c.tp, c.abr, c.x, c.y), c.word);
  EXPECT_EQ(GetClut(16, 480), 0x7801);
  EXPECT_EQ(GetClut(1008, 0), 0x3F);
  EXPECT_EQ(GetClut(0, 511), 511 << 6);
}

TEST(SystemHelpers, MemoryRoutinesAndPadAnswers) {
  unsigned char a[8] = {1, 2, 3, 4, 5, 6, 7, 8}, b[8] = {};
  EXPECT_EQ(psx::bcopy(a, b, 5), 0);
  EXPECT_EQ(b[4], 5);
  // Byte 5 is the first one past the copy and must keep its zero.
  EXPECT_EQ(b[5], 0);
  // Clears indexes 2 to 4; the neighbours at 1 and 5 show that neither end overruns.
  EXPECT_EQ(psx::bzero(a + 2, 3), 0);
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(a[2], 0);
  EXPECT_EQ(a[4], 0);
  EXPECT_EQ(a[5], 6);
  EXPECT_EQ(PadGetState(0), 6);
  EXPECT_EQ(PadGetState(1), 0);
  EXPECT_EQ(PadInfoMode(0, 1, 0), 7);
  EXPECT_EQ(PadInfoMode(0, 2, 0), 0);
}

TEST(SystemHelpers, BcmpComparesEveryByte) {
  const unsigned char base[6] = {10, 20, 30, 40, 50, 60};
  // In "past the length" byte 5 differs but only bytes 0 to 4 are compared, so the blocks still
  // count as equal.
  struct Case {
    const char* name;
    int changeAt;  // -1: none
    int length;
    bool equal;
  } cases[] = {{"equal", -1, 6, true},      {"first byte", 0, 6, false},
               {"last byte", 5, 6, false},  {"past the length", 5, 5, true},
               {"zero length", 0, 0, true}, {"negative length", 0, -3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned char other[6];
    std::copy(std::begin(base), std::end(base), other);
    if (c.changeAt >= 0) other[c.changeAt] = static_cast<unsigned char>(other[c.changeAt] + 1);
    // Only equality is tested here; the sign of the result is checked after the loop.
    EXPECT_EQ(psx::bcmp(base, other, c.length) == 0, c.equal);
  }
  EXPECT_LT(psx::bcmp("ab", "ac", 2), 0);
  EXPECT_GT(psx::bcmp("ac", "ab", 2), 0);
}

TEST(SystemHelpers, BcopyKeepsOverlappingBlocksWhole) {
  unsigned char up[8] = {1, 2, 3, 4, 5, 6, 7, 8}, down[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The target starts inside the source, so a plain forward byte loop would read bytes it had
  // already overwritten and give 1 2 1 2 1 2 1 8.
  psx::bcopy(up, up + 2, 5);
  // The opposite overlap, with the target below the source.
  psx::bcopy(down + 2, down, 5);
  const unsigned char upWant[8] = {1, 2, 1, 2, 3, 4, 5, 8};
  const unsigned char downWant[8] = {3, 4, 5, 6, 7, 6, 7, 8};
  EXPECT_TRUE(std::equal(std::begin(up), std::end(up), upWant));
  EXPECT_TRUE(std::equal(std::begin(down), std::end(down), downWant));
}

TEST(SystemStubs, EachNamesItselfAndReturnsItsFixedResult) {
  testsupport::TempDir dir;
  vrgl_report.Reset();
  vrgl_report.SetMode(VRGL_report::kFile);
  EXPECT_EQ(PCopen("x", 0, 0), 0);
  EXPECT_EQ(_card_info(0), 0);
  EXPECT_EQ(firstfile("bu00:*", nullptr), nullptr);
  EXPECT_EQ(nextfile(nullptr), nullptr);
  EXPECT_EQ(Krom2RawAdd(0x824F), -1);
  EXPECT_EQ(McxCardType(0), 0);
  McxStartCom();
  _new_card();
  vrgl_report.Close();
  vrgl_report.Reset();
  std::string text = dir.Read("report.txt");
  std::string expected;
  for (const char* name : {"PCopen", "_card_info", "firstfile", "nextfile", "Krom2RawAdd",
                           "McxCardType", "McxStartCom", "_new_card"}) {
    // The report puts a tab before each appended piece, and LogCall appends three pieces per line.
    expected += std::string("\tPlayStation LIbrary function [\t") + name + "\t] is called.\n";
  }
  // Comparing the whole text also proves the order of the lines and that no others were written.
  EXPECT_EQ(text, expected);
}

}  // namespace
