// The demo folder's song pack found and indexed by the game's own song-table code, and its
// entries read through the pack data files, in a game folder linked to the demo's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "runtime/entry/music_folder.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/datakit/chart_gen.h"
#include "tools/datakit/demo_pack/demo_pack_layout.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in its own temporary game folder. The song code keeps its state in globals, so
// that state is reset both before and after a test, and no test sees another's songs.
class DemoFolderInstall : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetAll();
    fs::path demo = DATAKIT_DEMO_DIR;
    // The folder has to exist before the loop, because creating a link does not create its parent
    // directory.
    dir.MakeDir("music");
    for (const char* f : {"data.bin", "demo05.dll", "demo05.bin", "music/original_data.bin",
                          "music/demo05_data.bin"}) {
      fs::create_symlink(demo / f, dir.Join(f));
    }
  }
  void TearDown() override {
    // The fixture destroys `dir` only after TearDown, so the pack files are closed before their
    // folder goes.
    ClosePackDataFiles();
    ResetAll();
    HeadlessTest::TearDown();
  }
  static void ResetAll() {
    ResetSongFiles();
    ResetSongTable();
    ResetSongQueries();
    ResetMusicDatabase();
    ResetDataArchives();
    ResetMusicArchiveFolder();
    ResetFileServices();
  }
  testsupport::TempDir dir;
};

TEST_F(DemoFolderInstall, BaseEditionWithTheDemoPackIndexed) {
  ASSERT_EQ(1, InitSongFolders());
  EXPECT_TRUE(headless->MessageBoxes().empty());
  EXPECT_STREQ("original", GetEditionName());
  EXPECT_EQ(40, SongTable.count);
  EXPECT_EQ(1, GetPackCount());
  EXPECT_EQ(kDemoPackSlot, FindNthPack(0));
  ASSERT_EQ(40 + kDemoPackSongs, GetAllSongCount());
  ASSERT_NE(nullptr, GetPackSong(kDemoPackSlot, 0));
  EXPECT_EQ(101, GetPackSong(kDemoPackSlot, 0)->id);
  // SetUp puts nothing under data/, so these entries can only appear through InitSongFolders.
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(dir.Exists(std::string("data/music/") + MusicDatabase.songs[i].shortName)) << i;
  }
}

TEST_F(DemoFolderInstall, PackChartsReadThroughThePackDataFile) {
  ASSERT_EQ(1, InitSongFolders());
  OpenPackDataFiles();
  const SongRecord* song = GetPackSong(kDemoPackSlot, 1);
  ASSERT_NE(nullptr, song);
  std::vector<uint8_t> buffer(8000);
  // Types 0 to 8 follow the order of kChartKinds, and each chart carries its group and difficulty
  // in bytes 12 and 13.
  for (int type = 0; type < 9; ++type) {
    ASSERT_TRUE(LoadPackSongAsset(song, type, buffer.data(), buffer.size(), 0)) << type;
    EXPECT_EQ(kChartKinds[type].group, buffer[12]) << type;
    EXPECT_EQ(kChartKinds[type].difficulty, buffer[13]) << type;
  }
  ASSERT_TRUE(LoadPackSongAsset(song, 10, buffer.data(), buffer.size(), 0));
  // Bytes 8 and 9 hold a little-endian length: 4 bytes plus 8 per row, so 100 rows would give 804,
  // stored as 0x24, 0x03. The plan offset 1 matches the pack song index above.
  EXPECT_EQ(4 + 8 * static_cast<int>(MakeSongPlan(kDemoPackPlanBase + 1).rows.size()),
            buffer[8] | buffer[9] << 8);
}

}  // namespace
