/*
 * Tests the finished demo pack the way a loader meets it: the library is loaded, its exported
 * header looked up, and the header's tables are used to cut entries out of the pack's two files. A
 * separate test rebuilds the data file in memory and compares sizes with the one on disk. The
 * library and both files have to come from the same kit run, or the offsets will not fit.
 */
#include "tools/datakit/demo_pack_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/d3dx/d3dx8.h"
#include "platform/windows.h"
#include "runtime/songs/song_record.h"
#include "tools/datakit/chart_gen.h"
#include "tools/datakit/demo_pack/demo_pack_layout.h"
#include "vrgl/wave_data.h"

namespace {

// Gives empty bytes when the file cannot be opened; the size checks against the offset tables then
// fail.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes data(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return data;
}

// Loads the library anew for each test and releases it afterwards.
class DemoPack : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = std::string(DATAKIT_DEMO_DIR) + "/" + kDemoPackName + ".dll";
    module_ = LoadLibraryA(path.c_str());
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use header_
    // without checking it. TearDown still runs, which is why it checks the module handle.
    ASSERT_NE(nullptr, module_) << path;
    header_ = reinterpret_cast<SongPackHeader*>(GetProcAddress(module_, "dll_header"));
    ASSERT_NE(nullptr, header_);
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  // Valid for n below the entry count, since it reads the offset after n as well.
  Bytes DataEntry(const Bytes& file, uint32_t n) const {
    return Bytes(file.begin() + header_->dataOffsets[n],
                 file.begin() + header_->dataOffsets[n + 1]);
  }
  HMODULE module_ = nullptr;
  // Points into the loaded library and is not owned; it must not be used after FreeLibrary.
  SongPackHeader* header_ = nullptr;
};

TEST_F(DemoPack, HeaderNamesItsFilesAndSlot) {
  EXPECT_STREQ("demo05.bin", header_->dataFileName);
  EXPECT_EQ(kDemoPackSlot, header_->slot);
  // Stops the test on a mismatch, because the loop below indexes the header's arrays by this
  // count.
  ASSERT_EQ(kDemoPackSongs, header_->songCount);
  Bytes data = ReadFile(std::string(DATAKIT_DEMO_DIR) + "/" + header_->dataFileName);
  Bytes music = ReadFile(std::string(DATAKIT_DEMO_DIR) + "/music/demo05_data.bin");
  // Both counts are checked before the last offset is read from the tables.
  ASSERT_EQ(kDemoPackDataEntries + 1, header_->dataOffsetCount);
  ASSERT_EQ(kDemoPackMusicEntries + 1, header_->musicOffsetCount);
  EXPECT_EQ(data.size(), header_->dataOffsets[kDemoPackDataEntries]);
  EXPECT_EQ(music.size(), header_->musicOffsets[kDemoPackMusicEntries]);
  for (int j = 0; j < kDemoPackSongs; ++j) {
    const SongRecord& r = header_->songs[j];
    EXPECT_EQ(kDemoPackSlot, r.packSlot);
    // The bounded length also copes with a name that fills its field without a terminator.
    EXPECT_LE(strnlen(r.shortName, kSongShortNameSize), 4u);
    EXPECT_LT(header_->musicEntries[j], kDemoPackMusicEntries);
    EXPECT_LT(header_->previewEntries[j], kDemoPackMusicEntries);
    for (const uint32_t* table :
         {header_->backgroundEntries, header_->bannerEntries, header_->bigBannerEntries,
          header_->perEntries, header_->timingEntries}) {
      EXPECT_LT(table[j], kDemoPackDataEntries);
    }
  }
}

TEST_F(DemoPack, EntriesAreChartsPicturesAndMusic) {
  Bytes data = ReadFile(std::string(DATAKIT_DEMO_DIR) + "/demo05.bin");
  Bytes music = ReadFile(std::string(DATAKIT_DEMO_DIR) + "/music/demo05_data.bin");
  for (int j = 0; j < kDemoPackSongs; ++j) {
    for (int type = 0; type < 9; ++type) {
      // The chart tables are indexed by type first and by song second.
      Bytes chart = DataEntry(data, header_->chartEntries[type][j]);
      ASSERT_GE(chart.size(), 24u);
      EXPECT_EQ(kChartKinds[type].group, chart[12]);
      EXPECT_EQ(kChartKinds[type].difficulty, chart[13]);
      // The length at byte 8 leaves out 8 bytes of the chart, so a 100-byte chart stores 92. The
      // timing chart below follows the same rule, read as a 16-bit value.
      EXPECT_EQ(chart.size(), static_cast<size_t>(GetI32(chart, 8) + 8));
    }
    Bytes timing = DataEntry(data, header_->timingEntries[j]);
    EXPECT_EQ(timing.size(), static_cast<size_t>(GetI16(timing, 8) + 8));
    for (const uint32_t* table :
         {header_->backgroundEntries, header_->bannerEntries, header_->bigBannerEntries}) {
      Bytes bmp = DataEntry(data, table[j]);
      BmpImage img;
      // Only successful decoding is tested here, not size or colours.
      EXPECT_TRUE(DecodeBmp(bmp.data(), bmp.size(), 0xFFF800F8u, &img));
    }
    for (uint32_t e : {header_->musicEntries[j], header_->previewEntries[j]}) {
      Bytes wave(music.begin() + header_->musicOffsets[e],
                 music.begin() + header_->musicOffsets[e + 1]);
      WaveData w{};
      ASSERT_TRUE(ParseWave(wave.data(), static_cast<uint32_t>(wave.size()), &w));
      EXPECT_EQ(WAVE_FORMAT_IMA_ADPCM, w.sourceFormat.wfx.wFormatTag);
    }
  }
}

// Needs no library, so it does not use the fixture. Equal offsets are asserted first, so a change
// in size is reported before the contents are compared.
TEST(DemoPackData, BuildsTheSameBytesTwice) {
  ArchiveBuilder a = BuildPackDataFile();
  ArchiveBuilder b = BuildPackDataFile();
  ASSERT_EQ(a.Offsets(), b.Offsets());
  for (uint32_t n = 0; n < a.Count(); ++n) EXPECT_EQ(a.Get(n), b.Get(n));
  Bytes file = ReadFile(std::string(DATAKIT_DEMO_DIR) + "/demo05.bin");
  // The closing offset is the total size, which ties the file on disk to what the builder produces
  // now.
  EXPECT_EQ(a.Offsets().back(), file.size());
}

}  // namespace
