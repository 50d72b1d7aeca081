/*
 * Feeds ReadUserChartHeader a hand-built header and checks every field, then a span one byte too
 * short.
 */
#include "practice/user_chart_file.h"

#include <gtest/gtest.h>

namespace {

TEST(UserChartFileTest, HeaderFieldsAreLittleEndian) {
  // The kind is 2 and its copy 3, so mixing up their offsets would show. D0 03 reads as 0x03D0 =
  // 976, and FE FF gives -2 only when taken as signed.
  uint8_t bytes[kUserChartHeaderSize + 4] = {'M',  'Y', ' ',  'C',  'H',  'A',
                                             'R',  'T', 0xD0, 0x03, 0,    0,     // 976
                                             2,    0,   1,    0,    0xFE, 0xFF,  // -2
                                             0x35, 3};
  UserChartHeader header{};
  ASSERT_TRUE(ReadUserChartHeader(bytes, sizeof bytes, &header));
  EXPECT_EQ(std::string(header.name, 8), "MY CHART");
  EXPECT_EQ(header.sizeWord, 976);
  EXPECT_EQ(header.kind, static_cast<uint8_t>(ChartKind::Double));
  EXPECT_EQ(header.rowUnit, 1);
  EXPECT_EQ(header.songIndex, -2);
  EXPECT_EQ(header.difficultyAndLevel, 0x35);
  EXPECT_EQ(header.kindCopy, 3);
  EXPECT_FALSE(ReadUserChartHeader(bytes, kUserChartHeaderSize - 1, &header));
}

}  // namespace
