// The demo pack's banners placed by the group wheel and the course select: the banner quads read
// 128 x 32 texels, so each pack banner's page must span its picture exactly, or the quad shows
// only the top of the picture stretched (the title's first line alone).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "frontend/course_select.h"
#include "frontend/music_wheel.h"
#include "pc_psx/system_stubs.h"
#include "pc_psx/texture_pages.h"
#include "runtime/draw/testdata/demo_frame.h"
#include "runtime/entry/music_folder.h"
#include "runtime/songs/banners.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "tests/support/temp_dir.h"
#include "vrgl/texture.h"

namespace {

namespace fs = std::filesystem;

class SelectBannerPicture : public testsupport::DemoFrameTest {
 protected:
  void SetUp() override {
    DemoFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const fs::path demo = fs::current_path();
    dir_ = std::make_unique<testsupport::TempDir>();
    dir_->MakeDir("music");
    // Without the base edition's music archive the demo pack is the edition.
    for (const char* f : {"data.bin", "demo05.dll", "demo05.bin", "music/demo05_data.bin"})
      fs::create_symlink(demo / f, dir_->Join(f));
    ResetMusicArchiveFolder();
    ResetFileServices();
    ResetSongTable();
    ResetSongQueries();
    ResetMusicDatabase();
    ResetMusicWheel();
    ResetCourseSelect();
    ASSERT_EQ(InitSongFolders(), 1);
    OpenPackDataFiles();
  }
  void TearDown() override {
    ResetMusicWheel();
    ResetCourseSelect();
    ResetSongTable();
    ResetSongQueries();
    ResetMusicDatabase();
    ResetSongFiles();
    ResetMusicArchiveFolder();
    ResetFileServices();
    dir_.reset();
    DemoFrameTest::TearDown();
  }
  // The page a banner quad at VRAM (x, y) samples, checked to span one whole banner picture.
  static void ExpectWholePicture(int x, int y, const char* what) {
    const TexturePage* page = TexturePageFor(GetTPage(1, 0, x, y), 0, static_cast<uint8_t>(y));
    ASSERT_NE(page, nullptr) << what;
    EXPECT_EQ(page->x0, x) << what;
    EXPECT_EQ(page->y0, y) << what;
    EXPECT_EQ(page->w, kBannerPictureWords) << what;
    EXPECT_EQ(page->h, kBannerPictureRows) << what;
    // The picture itself (a BMP kept with the texture) is as tall as the page.
    const Texture* t = page->textures[0];
    ASSERT_TRUE(t != nullptr && t->image != nullptr && t->imageSize >= 26) << what;
    const int32_t rows = static_cast<int32_t>(t->image[22] | t->image[23] << 8 |
                                              t->image[24] << 16 | t->image[25] << 24);
    EXPECT_EQ(rows < 0 ? -rows : rows, kBannerPictureRows) << what;
  }
  std::unique_ptr<testsupport::TempDir> dir_;
};

TEST_F(SelectBannerPicture, PackBannersSpanTheirWholePicture) {
  BuildMusicGroups();
  MusicWheelState& w = *musicWheel;
  ASSERT_GE(w.groupCount, 1);
  ASSERT_GE(w.groups[0].packKey, 0) << "the demo pack is the edition";
  ASSERT_EQ(w.groups[0].count, 2);
  w.currentGroup = 0;
  UploadGroupBanners();
  ExpectWholePicture(832, 0, "wheel slot 0");
  ExpectWholePicture(832, 60, "wheel slot 1");

  UploadCourseStageBanner(0, w.groups[0].keys[0]);
  UploadCourseStageBanner(5, w.groups[0].keys[1]);
  ExpectWholePicture(640, 256, "course slot 0");
  ExpectWholePicture(704, 256 + 56, "course slot 5");
}

}  // namespace
