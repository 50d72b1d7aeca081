// The demo folder's song banners placed and drawn through the whole chain: built-in banners
// from data.bin, the demo pack's from its data file, each legible in its own colour.
#include <gtest/gtest.h>

#include <filesystem>

#include "pc_psx/vram.h"
#include "runtime/draw/testdata/demo_frame.h"
#include "runtime/entry/music_folder.h"
#include "runtime/songs/banners.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class BannerPicture : public testsupport::DemoFrameTest {
 protected:
  void SetUp() override {
    DemoFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The song table needs a folder of its own to create the song folders in.
    demo_ = fs::current_path();
    dir_ = std::make_unique<testsupport::TempDir>();
    dir_->MakeDir("music");
    for (const char* f : {"data.bin", "demo05.dll", "demo05.bin", "music/original_data.bin"})
      fs::create_symlink(demo_ / f, dir_->Join(f));
    ResetMusicArchiveFolder();
    ResetFileServices();
    ResetSongTable();
    ResetSongQueries();
    ResetMusicDatabase();
    ASSERT_EQ(InitSongFolders(), 1);
    OpenPackDataFiles();
  }
  void TearDown() override {
    ResetSongTable();
    ResetSongQueries();
    ResetMusicDatabase();
    ResetSongFiles();
    ResetMusicArchiveFolder();
    ResetFileServices();
    dir_.reset();
    DemoFrameTest::TearDown();
  }
  // The colour that fills most of a frame rectangle's pixels.
  uint32_t Main(int x, int y, int w, int h) const {
    std::map<uint32_t, int> n;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) ++n[At(i, j)];
    }
    uint32_t best = 0;
    for (auto [c, k] : n)
      if (k > n[best]) best = c;
    return best;
  }
  fs::path demo_;
  std::unique_ptr<testsupport::TempDir> dir_;
};

TEST_F(BannerPicture, BuiltInAndPackBannersShowTheirTitlesOverTheirColours) {
  ASSERT_GE(GetAllSongCount(), kBuiltInSongCount + 2);
  BannerList list{};
  for (int i : {0, 4, 9, 17, 31, 39}) list.keys[list.count++] = AllSongIndex.songs[i]->key;
  LoadSongBanners(&list);
  for (int k = 0; k < list.count; ++k)
    DrawSongBanner(-156 + 160 * (k % 2), -110 + 40 * (k / 2), list.keys[k]);
  Render(320, "banners_built_in");
  std::vector<uint32_t> colours;
  for (int k = 0; k < list.count; ++k) {
    const int x = 2 * (-156 + 160 * (k % 2) + 160), y = 2 * (-110 + 40 * (k / 2) + 120);
    const uint32_t bg = Main(x + 4, y + 4, 296, 52);
    EXPECT_NE(bg, 0u) << k;
    EXPECT_GT(Bright(x + 20, y + 10, 260, 40, 220), 150) << "white lettering " << k;
    for (uint32_t c : colours) EXPECT_NE(c, bg) << "a colour of its own " << k;
    colours.push_back(bg);
  }
  EXPECT_EQ(Lit(0, 2 * (20 + 120), 640, 150), 0);

  // The demo pack's songs take cells 0 and 1 by their place in the pack, and show their own
  // colours although a pack puts no palette into VRAM.
  NewFrame();
  FreeVramBlocks();  // no built-in banner's colours left behind
  const int first = GetPackFirstSong(AllSongIndex.songs[kBuiltInSongCount]->packSlot);
  BannerList packList{};
  packList.keys[packList.count++] = AllSongIndex.songs[first]->key;
  packList.keys[packList.count++] = AllSongIndex.songs[first + 1]->key;
  LoadSongBanners(&packList);
  DrawSongBanner(-76, -60, packList.keys[0]);
  DrawSongBanner(-76, 0, packList.keys[1]);
  Render(320, "banners_pack");
  for (int k = 0; k < 2; ++k) {
    const int y = 2 * (-60 + 60 * k + 120);
    const uint32_t bg = Main(2 * 84 + 4, y + 4, 296, 52);
    EXPECT_NE(bg, 0u) << k;
    EXPECT_NE(bg, 0xFFFFFFu) << "the pack banner's own colours " << k;
    EXPECT_GT(Bright(2 * 84 + 20, y + 10, 260, 40, 220), 100) << k;
  }
}

}  // namespace
