// The archive and song-table start-up steps on the data kit's demo game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/entry/music_folder.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "tests/support/demo_data.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the real start-up steps in a temporary game folder. The files a test links into it decide
// which edition the start-up finds.
class DemoStartUpTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetAll();
    if (!fs::exists(demo / "data.bin")) SKIP_WITHOUT_DEMO_DATA() << "no demo folder in this build";
  }
  void TearDown() override {
    ResetAll();
    HeadlessTest::TearDown();
  }
  // The start-up steps work on global state, so it is cleared before and after each test.
  static void ResetAll() {
    CloseArchives();
    ResetSongFiles();
    ResetSongTable();
    ResetSongQueries();
    ResetMusicDatabase();
    ResetDataArchives();
    ResetMusicArchiveFolder();
    ResetFileServices();
  }
  void Link(const std::vector<std::string>& files) {
    // The music folder must exist first, because some of the links are placed inside it.
    dir.MakeDir("music");
    for (const std::string& f : files) fs::create_symlink(demo / f, dir.Join(f));
  }
  // The start-up's archive and song steps, in the program entry's order.
  void StartUp() {
    // The order matters: InitSongFolders picks the edition and its offsets before the edition
    // archive is opened, and the chart lengths are read from data.bin or the pack data files,
    // which must be open by then.
    ASSERT_EQ(OpenDataArchive(), 1);
    ASSERT_EQ(InitSongFolders(), 1);
    ASSERT_EQ(OpenEditionArchive(), 1);
    EXPECT_EQ(OpenPackDataFiles(), 0);
    ComputeSongChartLengths();
    // Both failure exits of InitSongFolders show a message box, so an empty list means neither was
    // taken.
    EXPECT_TRUE(headless->MessageBoxes().empty());
  }
  fs::path demo = fs::path(PENDARO_BINARY_DIR) / "demo";
  testsupport::TempDir dir;
};

TEST_F(DemoStartUpTest, BaseEditionOpensBothArchivesAndMeasuresEveryChart) {
  // "original_data.bin" selects the built-in edition. The pack library is linked too, so its songs
  // join the index of all songs but not the song table.
  Link({"data.bin", "demo05.dll", "demo05.bin", "music/original_data.bin"});
  StartUp();
  EXPECT_STREQ(GetEditionName(), "original");
  ASSERT_EQ(SongTable.count, kBuiltInSongCount);
  EXPECT_EQ(GetPackCount(), 1);
  EXPECT_GT(GetAllSongCount(), kBuiltInSongCount);
  // An offset table has one more element than it has entries; the last one marks the end of the
  // file.
  EXPECT_EQ(static_cast<int32_t>(DataBinFile.FileSize()),
            static_cast<int32_t>(DataArchiveOffsets[kDataArchiveEntryCount]));
  EXPECT_EQ(static_cast<int32_t>(EditionArchiveFile.FileSize()),
            static_cast<int32_t>(EditionArchiveOffsets[kEditionArchiveEntryCount]));
  for (int i = 0; i < SongTable.count; ++i) {
    const SongRecord* song = SongTable.songs[i];
    // Every demo song lasts some bars; a chart that was not read would give -2.
    EXPECT_GT(song->chartLength, 4) << song->shortName;
    EXPECT_LT(song->chartLength, 200) << song->shortName;
    EXPECT_TRUE(dir.Exists(std::string("data/music/") + song->shortName));
  }
  // The preview and the full music of the first song are whole entries of the music archive.
  const SongRecord* first = SongTable.songs[0];
  std::vector<uint8_t> preview(EditionArchiveEntrySize(first->previewEntry));
  ASSERT_FALSE(preview.empty());
  EXPECT_EQ(EditionArchiveRead(first->previewEntry, preview.data()), 1);
  // "RIFF" opens a WAV file, so the read began exactly at the start of the entry.
  EXPECT_EQ(std::string(preview.begin(), preview.begin() + 4), "RIFF");
}

TEST_F(DemoStartUpTest, PackEditionPlaysThePackSongs) {
  // "demo05_data.bin" gives the edition name "demo05", and its last two digits give pack slot 5.
  Link({"data.bin", "demo05.dll", "demo05.bin", "music/demo05_data.bin"});
  StartUp();
  EXPECT_STREQ(GetEditionName(), "demo05");
  EXPECT_EQ(GetCurrentPackIndex(), 5);
  ASSERT_GT(SongTable.count, 0);
  for (int i = 0; i < SongTable.count; ++i) {
    const SongRecord* song = SongTable.songs[i];
    EXPECT_FALSE(IsBaseGameSong(song));
    EXPECT_GT(song->chartLength, 4) << song->shortName;
    EXPECT_TRUE(dir.Exists(std::string("data/music/") + song->shortName));
  }
  // Song folders are made for the songs in the table, which here holds no built-in song.
  EXPECT_FALSE(dir.Exists(std::string("data/music/") + MusicDatabase.songs[0].shortName));
  EXPECT_NE(PackDataFiles[5], nullptr);
}

}  // namespace
