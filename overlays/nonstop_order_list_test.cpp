/*
 * Builds the order list from stored courses and from files in a temporary directory, then reads it
 * back through the accessors. The fixture stores three orders that play the second song, which
 * sets them apart from the default order, made of the first song. Each test changes a stored order
 * or writes course files before it calls PrepareNonstopOrders.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "overlays/nonstop_order.h"
#include "runtime/screens/testdata/select_world.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/song_files.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

// An order whose five stages all play song `id` with the charts of kinds k1 and k2.
std::string Order(int id, uint8_t k1 = 0, uint8_t k2 = 0) {
  // The zero fill leaves the chart names empty, so the orders use standard charts.
  std::string bytes(kNonstopOrderSize, '\0');
  for (int e = 0; e < kNonstopOrderEntries; ++e) {
    char* entry = bytes.data() + e * kNonstopOrderEntrySize;
    entry[kOrderEntrySongId] = static_cast<char>(id & 0xFF);
    entry[kOrderEntrySongId + 1] = static_cast<char>(id >> 8);
    entry[kOrderEntryKind1] = static_cast<char>(k1);
    entry[kOrderEntryKind2] = static_cast<char>(k2);
  }
  return bytes;
}

class NonstopOrderListTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetSelectWorld();
    testsupport::UseBuiltInSongTable();
    ResetSongFiles();
    ResetFileServices();
    ResetNonstopOrderList();
    first = GetSongByIndex(0)->id;
    second = GetSongByIndex(1)->id;
    // Sets the three switches that file validation reads for the first song.
    std::memset(GetSongByIndex(0)->availability, 1, 3);  // offers BASIC, TRICK and MANIAC
    for (int k = 0; k < kStoredOrderCount; ++k)
      std::memcpy(LiveSystemData->courses[k], Order(second, 1, 2).data(), kNonstopOrderSize);
  }
  void TearDown() override { ResetSongFiles(); }
  TempDir dir;
  int first = 0, second = 0;
};

TEST_F(NonstopOrderListTest, StoredOrdersComeFirstAndOnlyAMissingSongReplacesOne) {
  // Id 9999 stands for a song that is not in the table.
  std::memcpy(LiveSystemData->courses[1], Order(9999).data(), kNonstopOrderSize);
  PrepareNonstopOrders();
  ASSERT_EQ(nonstopOrderList.count, 3);
  EXPECT_EQ(GetOrderEntrySong(0, 0), GetSongByIndex(1));
  EXPECT_EQ(GetOrderEntrySong(4, 2), GetSongByIndex(1));
  // The second is the default: the first song, BASIC, in the list and in the system data.
  EXPECT_EQ(GetOrderEntrySong(3, 1), GetSongByIndex(0));
  EXPECT_EQ(GetOrderEntryChartKind(3, 1, 1), 1);
  EXPECT_EQ(GetOrderEntrySongId(LiveSystemData->courses[1], 0), first);
  // Stored kinds 1 and 2 read back as 2 and 3, one for each player.
  EXPECT_EQ(GetOrderEntryChartKind(0, 0, 0), 2);
  EXPECT_EQ(GetOrderEntryChartKind(0, 0, 1), 3);
  for (int i = 0; i < kSongSlotCount; ++i) EXPECT_EQ(songSessionStatus[i], i < 3 ? 1 : 5) << i;

  // Entry 5 and order 3 are the first indexes past the end, as there are five entries and three
  // orders.
  EXPECT_EQ(GetOrderEntrySong(5, 0), nullptr);
  EXPECT_EQ(GetOrderEntrySong(0, 3), nullptr);
  EXPECT_EQ(GetOrderEntryChartKind(0, -1, 0), 0);
  EXPECT_STREQ(GetOrderEntryName(0, 7), "");
}

TEST_F(NonstopOrderListTest, ValidCourseFilesFollowUnderTheirUpperCasedNames) {
  dir.Write("nso/mine.nso", Order(first, 2, 0));
  // Nine characters and a NUL do not fit the nine-byte name slot, so this course is left out
  // although its songs are valid.
  dir.Write("nso/NINECHARS.nso", Order(first));
  dir.Write("nso/BROKEN.nso", Order(9999));
  dir.Write("nso/SHORT.nso", "abc");
  PrepareNonstopOrders();
  // Three stored orders and MINE; the long name, the missing song and the three-byte file add
  // nothing.
  ASSERT_EQ(nonstopOrderList.count, 4);
  EXPECT_STREQ(nonstopOrderList.names[3], "MINE");
  EXPECT_EQ(GetOrderEntrySong(2, 3), GetSongByIndex(0));
  EXPECT_EQ(GetOrderEntryChartKind(2, 3, 0), 3);
  EXPECT_EQ(songSessionStatus[3], 1);
  EXPECT_EQ(songSessionStatus[4], 5);

  // A user chart entry: its kind reads 0, its name comes back ended.
  uint8_t* e = nonstopOrderList.orders[3].bytes;
  e[kOrderEntryKind1] = 3;
  // Fills all 13 bytes and so leaves no NUL, which makes the accessor supply the end itself.
  std::memset(e + kOrderEntryChartName, 'x', kOrderEntryChartNameSize);
  EXPECT_EQ(GetOrderEntryChartKind(0, 3, 0), 0);
  EXPECT_EQ(std::string(GetOrderEntryName(0, 3)), std::string(kOrderEntryChartNameSize, 'x'));
}

}  // namespace
