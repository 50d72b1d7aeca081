// The pictures behind a stage: every built-in song's background and every pack song's are
// light-show scenes without words (no title, no size or depth label), dim enough that the play
// field reads over them, and each song's its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "runtime/songs/data_archive.h"
#include "runtime/songs/music_database.h"
#include "tools/datakit/demo_pack/demo_pack_layout.h"
#include "tools/datakit/demo_pack_data.h"
#include "tools/datakit/testdata/demo_data_bin.h"

namespace {

constexpr int kSongBackgroundFirst = 1849;

void CheckScene(const Bytes& bmp, std::set<uint64_t>& seen) {
  ASSERT_GT(bmp.size(), 54u + 1024u);
  ASSERT_EQ(bmp[28], 8);
  const int w = GetI32(bmp, 18), h = GetI32(bmp, 22);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  const uint32_t offset = GetU32(bmp, 10);
  ASSERT_LE(offset + 320u * 240u, bmp.size());
  std::set<uint8_t> used;
  for (uint32_t i = 0; i < 320u * 240u; ++i) used.insert(bmp[offset + i]);
  // A scene of many shades, every one of them dim: the plates' lettering was near white.
  EXPECT_GT(used.size(), 40u);
  for (uint8_t index : used) {
    const uint32_t c = GetU32(bmp, 54 + 4u * index) & 0xFFFFFF;
    const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
    EXPECT_LE(std::max({r, g, b}), 172) << "index " << int{index};
  }
  uint64_t hash = 1469598103934665603ull;
  for (uint8_t byte : bmp) hash = (hash ^ byte) * 1099511628211ull;
  EXPECT_TRUE(seen.insert(hash).second) << "a scene and its colours repeat";
}

TEST(SongBackgrounds, ScenesWithoutWordsForEverySong) {
  std::set<uint64_t> seen;
  for (int key = 1; key <= kBuiltInSongCount; ++key) {
    SCOPED_TRACE(key);
    CheckScene(kit_test::DemoDataEntry(kSongBackgroundFirst + key - 1), seen);
  }
  const ArchiveBuilder pack = BuildPackDataFile();
  for (int j = 0; j < kDemoPackSongs; ++j) {
    SCOPED_TRACE("pack song " + std::to_string(j));
    CheckScene(pack.Get(kDemoPackEntriesPerSong * static_cast<uint32_t>(j) + kPackBackground),
               seen);
  }
}

}  // namespace
