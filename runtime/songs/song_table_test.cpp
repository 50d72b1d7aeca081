/*
 * Exercises song-table start-up, pack look-up, asset reads and header checks, mostly against real
 * files in a temporary game folder. Start-up tests lay out a music folder and perhaps a pack
 * library, run InitSongFolders, then check its answer, the message boxes and the global tables it
 * filled. Those tables, archives and file services outlive a test, so the fixture resets them
 * before and after each one. The path and header tests at the end need no folder and call their
 * functions directly.
 */
#include "runtime/songs/song_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "gameplay/play/play_links.h"
#include "pc_psx/cd_audio.h"
#include "runtime/entry/music_folder.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_queries.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

// Both texts are compared whole, so their line breaks and runs of spaces count as much as the
// words.
const char* const kInsertText = "Please Insert Pendaro\n     CD and restart the game.";
const char* const kAppendText =
    "This append data is not installed.\nPlease close game and run the install\n"
    "           for this append CD.";

// A game folder in a temporary working directory, on the headless host (message boxes are
// recorded there).
class SongTableTest : public testsupport::HeadlessTest {
 protected:
  // The resets run inside the base fixture's set-up and tear-down, and `dir` is destroyed only
  // after TearDown, so the global state is put back before the folder goes.
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetAll();
  }
  void TearDown() override {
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
  // The test pack under `name` (slot 7 inside), with its 64-byte data file "tpack07.bin".
  void InstallPack(const std::string& name = "tpack07.dll", bool withData = true) {
    // copy_file throws when the target exists, so a test can install a given name once. The data
    // file may be rewritten afterwards to give the entries contents.
    std::filesystem::copy_file(PENDARO_TEST_SONG_PACK, dir.Join(name));
    if (withData) dir.Write("tpack07.bin", std::string(64, 'p'));
  }
  // Answers an empty string when no box was shown, because back() on an empty list is undefined.
  std::string LastBoxText() const {
    return headless->MessageBoxes().empty() ? "" : headless->MessageBoxes().back().text;
  }
  TempDir dir;
};

// The music folder exists but is empty: start-up answers 0 with the disc message, yet data/music
// has already been made.
TEST_F(SongTableTest, NoMusicArchiveAsksForTheDisc) {
  dir.MakeDir("music");
  EXPECT_EQ(InitSongFolders(), 0);
  EXPECT_EQ(LastBoxText(), kInsertText);
  EXPECT_STREQ(headless->MessageBoxes().back().title, "ERROR!");
  EXPECT_TRUE(dir.Exists("data/music"));
}

// A .bin file whose name does not end in "_data.bin" still counts as a listed archive but names no
// edition, so the second message appears instead of the disc one.
TEST_F(SongTableTest, AnArchiveOfNoEditionAsksForTheAppendInstall) {
  dir.Write("music/music.bin", "x");
  EXPECT_EQ(InitSongFolders(), 0);
  EXPECT_EQ(LastBoxText(), kAppendText);
}

// With the base edition the pack stays known but is not current: SongTable holds the 40 built-in
// songs, while the AllSongIndex holds 40 + 2 = 42.
TEST_F(SongTableTest, BaseEditionWithAPackInstalled) {
  dir.Write("music/original_data.bin", "x");
  dir.Write("data/music/abby/keep.txt", "kept");
  InstallPack();
  ASSERT_EQ(InitSongFolders(), 1);
  EXPECT_TRUE(headless->MessageBoxes().empty());
  EXPECT_STREQ(GetEditionName(), "original");
  EXPECT_EQ(GetCurrentPackIndex(), -1);
  EXPECT_EQ(GetCurrentEditionOffsets(), EditionArchiveOffsets);
  EXPECT_EQ(SongTable.count, 40);
  EXPECT_EQ(GetPackCount(), 1);
  // FindNthPack counts registered packs and answers their slot, so pack 0 is slot 7 and asking for
  // a second one gives -1.
  EXPECT_EQ(FindNthPack(0), 7);
  EXPECT_EQ(FindNthPack(1), -1);

  // Every known song is indexed, built-in songs first.
  ASSERT_EQ(GetAllSongCount(), 42);
  EXPECT_EQ(AllSongIndex.songs[0], &MusicDatabase.songs[0]);
  EXPECT_EQ(AllSongIndex.songs[40]->id, 201);
  EXPECT_EQ(AllSongIndex.songs[41]->packSlot, 7);
  // Slot -1 stands for the built-in songs, which start at index 0. The pack's songs follow the 40
  // built-in ones, and the unused slot 3 has no first song.
  EXPECT_EQ(GetPackFirstSong(7), 40);
  EXPECT_EQ(GetPackFirstSong(-1), 0);
  EXPECT_EQ(GetPackFirstSong(3), -1);
  EXPECT_EQ(GetPackSongCount(7), 2);
  EXPECT_EQ(GetPackSong(7, 1)->id, 202);
  EXPECT_EQ(GetPackSong(7, 2), nullptr);

  // Folders for the edition's songs only, and an existing one left as it is.
  EXPECT_TRUE(dir.Exists("data/music/neon"));
  EXPECT_EQ(dir.Read("data/music/abby/keep.txt"), "kept");
  EXPECT_FALSE(dir.Exists("data/music/pkaa"));

  // Built-in switches and the listed exceptions.
  EXPECT_EQ(MusicDatabase.songs[0].availability[14], 1);
  EXPECT_EQ(MusicDatabase.songs[0].availability360[1], 1);
  // Songs 34, 15 and 14 show that the switches are set song by song: one entry of song 34 is off
  // beside one that is on, and the marker of 15 is not shared by 14.
  EXPECT_EQ(MusicDatabase.songs[34].availability352[0], 0);
  EXPECT_EQ(MusicDatabase.songs[34].availability352[1], 1);
  EXPECT_EQ(MusicDatabase.songs[15].marker, 1);
  EXPECT_EQ(MusicDatabase.songs[14].marker, 0);
  EXPECT_TRUE(IsBaseGameSong(SongTable.songs[3]));
  // The current pack is -1 here, so a built-in song belongs to it and the installed pack's song
  // does not.
  EXPECT_TRUE(IsSongInCurrentPack(SongTable.songs[3]));
  EXPECT_FALSE(IsSongInCurrentPack(AllSongIndex.songs[40]));
  EXPECT_EQ(FirstSongOfCurrentPack(), MusicDatabase.songs[0].id);
  EXPECT_EQ(GetSongIndexInPack(SongTable.songs[5]), 5);
  // The index is relative to the song's own pack: 41 in the AllSongIndex less the pack's first
  // song, 40, is 1.
  EXPECT_EQ(GetSongIndexInPack(AllSongIndex.songs[41]), 1);
}

// The part of the archive name before "_data.bin" matches the library name, which makes slot 7
// current. SongTable then holds only the pack's two songs, but the AllSongIndex still counts all
// 42.
TEST_F(SongTableTest, PackEditionFillsTheTableFromThePack) {
  dir.Write("music/tpack07_data.bin", "x");
  InstallPack();
  ASSERT_EQ(InitSongFolders(), 1);
  EXPECT_STREQ(GetEditionName(), "tpack07");
  EXPECT_EQ(GetCurrentPackIndex(), 7);
  ASSERT_EQ(SongTable.count, 2);
  EXPECT_EQ(SongTable.songs[0]->id, 201);
  EXPECT_FALSE(IsBaseGameSong(SongTable.songs[0]));
  EXPECT_EQ(FirstSongOfCurrentPack(), 201);
  EXPECT_EQ(EditionArchiveEntrySize(1), 100u);
  EXPECT_EQ(EditionArchiveEntrySize(5), 0u);  // past the pack's table
  EXPECT_TRUE(dir.Exists("data/music/pkaa"));
  EXPECT_TRUE(dir.Exists("data/music/pkbb"));
  EXPECT_FALSE(dir.Exists("data/music/abby"));
  EXPECT_EQ(GetAllSongCount(), 42);
}

// The library and archive match, but without its data file the pack is not registered, so the
// edition has nothing to play and start-up fails.
TEST_F(SongTableTest, PackWithoutItsDataFileIsSkipped) {
  dir.Write("music/tpack07_data.bin", "x");
  InstallPack("tpack07.dll", false);
  EXPECT_EQ(InitSongFolders(), 0);
  EXPECT_EQ(LastBoxText(), kAppendText);
  EXPECT_EQ(GetPackCount(), 0);
  EXPECT_EQ(FindNthPack(0), -1);
}

TEST_F(SongTableTest, EditionSlotMustBeARegisteredPack) {
  // zzz05.dll is a pack, but its header registers slot 7: slot 5 holds no pack.
  dir.Write("music/zzz05_data.bin", "x");
  InstallPack("zzz05.dll");
  // With both tpack07.bin and zzz05.bin present, a missing data file cannot be the cause of the
  // refusal; only the slot mismatch is left.
  dir.Write("zzz05.bin", "x");
  EXPECT_EQ(InitSongFolders(), 0);
  EXPECT_EQ(LastBoxText(), kAppendText);
  EXPECT_EQ(FindNthPack(0), 7);
}

// The unloadable library raises the pack count to 2 but adds no songs, so the pack count must not
// be taken as the number of slots with songs.
TEST_F(SongTableTest, LibraryWithoutTheExportStillCounts) {
  dir.Write("music/original_data.bin", "x");
  dir.Write("broken.dll", "not a library");
  InstallPack();
  ASSERT_EQ(InitSongFolders(), 1);
  EXPECT_EQ(GetPackCount(), 2);
  EXPECT_EQ(GetAllSongCount(), 42);
}

TEST_F(SongTableTest, EditionNamesFromTheMusicFolder) {
  // The buffer starts with known text because a true answer does not promise a name: with files
  // listed but none matching, it is left as it was.
  char out[260] = "untouched";
  EXPECT_FALSE(FindEditionName(out, sizeof out));  // no folder, no files
  dir.Write("music/other.bin", "x");
  EXPECT_TRUE(FindEditionName(out, sizeof out));  // listed, none matched
  EXPECT_STREQ(out, "untouched");
  dir.Write("music/abc_data.bin", "x");
  EXPECT_TRUE(FindEditionName(out, sizeof out));
  EXPECT_STREQ(out, "abc");
  // The call fails for this 31-letter name although `out` has 260 bytes, so the caller's buffer is
  // not what limits it.
  dir.Write(std::string("music/") + std::string(31, 'n') + "_data.bin", "x");
  EXPECT_FALSE(FindEditionName(out, sizeof out));
}

TEST_F(SongTableTest, PackAssetsAndChartLengths) {
  dir.Write("music/tpack07_data.bin", "x");
  InstallPack();
  // Entry 1 (song two's basic chart): size word 16 + 64 rows of sixteenths = 4 bars.
  std::string data(64, '\0');
  // Entries are 16 bytes long, so entry 1 starts at 16. The 80 is 16 plus 64 rows, and 64
  // sixteenths make 64 / 16 = 4 bars, the length expected below.
  data[16 + 8] = 80;
  data[16 + 14] = 1;
  // Entry 3 starts at 3 * 16 = 48. Distinct letters let the later comparisons tell a right read
  // from a shifted one.
  for (int i = 0; i < 16; ++i) data[48 + i] = static_cast<char>('a' + i);
  dir.Write("tpack07.bin", data);
  ASSERT_EQ(InitSongFolders(), 1);
  // The pack data files must be open before the lengths are computed, since a pack song's basic
  // chart is read from there.
  OpenPackDataFiles();
  ComputeSongChartLengths();
  EXPECT_EQ(SongTable.songs[1]->chartLength, 4);
  EXPECT_EQ(SongTable.songs[0]->chartLength, -2);  // zero chart

  char buffer[32] = {};
  EXPECT_TRUE(LoadPackSongAsset(SongTable.songs[1], 10, buffer, sizeof buffer, 0));
  EXPECT_EQ(std::string(buffer, 16), data.substr(48, 16));  // timing entry 3
  // Type 13 answers true even with no buffer, whereas type 25 and a built-in song are refused.
  EXPECT_TRUE(LoadPackSongAsset(SongTable.songs[0], 13, nullptr, 0, 0));
  EXPECT_FALSE(LoadPackSongAsset(SongTable.songs[0], 25, buffer, sizeof buffer, 0));
  EXPECT_FALSE(LoadPackSongAsset(&MusicDatabase.songs[0], 0, buffer, sizeof buffer, 0));

  dir.Write("data/music/pkaa/mine.ssq", "USERCHRT");
  char chart[16] = {};
  // The file name travels through the integer parameter `extra`, so the pointer has to stay valid
  // for the call; a string literal does.
  EXPECT_TRUE(LoadPackSongAsset(SongTable.songs[0], 11, chart, sizeof chart,
                                reinterpret_cast<intptr_t>("mine.ssq")));
  EXPECT_STREQ(chart, "USERCHRT");
  EXPECT_FALSE(LoadPackSongAsset(SongTable.songs[0], 11, chart, 4,  // does not fit whole
                                 reinterpret_cast<intptr_t>("mine.ssq")));
  EXPECT_FALSE(LoadSongUserChart(201, chart, sizeof chart, "..\\pkbb\\mine.ssq"));
  // Cleared so that the next comparison can succeed only through a new read. The zeros also end
  // the string, as the file holds 8 letters and no terminator.
  std::memset(chart, 0, sizeof chart);
  EXPECT_TRUE(LoadSongUserChart(201, chart, sizeof chart, "mine.ssq"));
  EXPECT_STREQ(chart, "USERCHRT");
  EXPECT_FALSE(LoadSongUserChart(999, chart, sizeof chart, "mine.ssq"));

  // A pack entry larger than the buffer is not read (the asset call still answers true).
  std::memset(buffer, 0, sizeof buffer);
  // True means here that the request was accepted, not that bytes arrived. A caller that must know
  // uses ReadPackSongStepFile.
  EXPECT_TRUE(LoadPackSongAsset(SongTable.songs[1], 10, buffer, 8, 0));
  EXPECT_EQ(buffer[0], 0);
  // Type 9 takes the entry number itself from `extra`: entry 3 begins with 'a', and a negative
  // number is refused.
  EXPECT_TRUE(LoadPackSongAsset(SongTable.songs[1], 9, buffer, sizeof buffer, 3));
  EXPECT_EQ(buffer[0], 'a');
  EXPECT_FALSE(LoadPackSongAsset(SongTable.songs[1], 9, buffer, sizeof buffer, -1));
  // Pictures: no VRAM place given, or an entry that holds no picture.
  EXPECT_FALSE(LoadPackSongAsset(SongTable.songs[1], 14, nullptr, 0, 0));
  EXPECT_FALSE(LoadPackSongAsset(SongTable.songs[1], 15, nullptr, 0, 0));
  // None of the refused or oversized reads above may leave the file services marked busy.
  EXPECT_EQ(IsFileBusy(), 0);
}

TEST_F(SongTableTest, PackStepFilesReportWhatWasRead) {
  dir.Write("music/tpack07_data.bin", "x");
  InstallPack();
  std::string data(64, '\0');
  for (int i = 0; i < 16; ++i) data[16 + i] = static_cast<char>('A' + i);
  dir.Write("tpack07.bin", data);
  // Start-up must see the full 64 bytes, because a pack whose data file is shorter than its
  // offsets say is not taken. The file is cut only afterwards.
  ASSERT_EQ(InitSongFolders(), 1);
  // The data file shrinks after the pack was taken: entry 3 (song two's timing) is cut off.
  std::filesystem::resize_file(dir.Join("tpack07.bin"), 40);
  // At 40 bytes entry 1 (16 to 31) is still whole, while entry 3 would start at 48, past the end.
  OpenPackDataFiles();
  const SongRecord* two = SongTable.songs[1];
  char buffer[32];
  std::memset(buffer, 'z', sizeof buffer);  // a stale chart
  struct Case {
    const char* what;
    const SongRecord* song;
    int type;
    size_t size;
  } cases[] = {
      {"read fails at the end of the file", two, 10, sizeof buffer},
      {"entry larger than the buffer", two, 0, 8},
      {"asset type that is no step file", two, 9, sizeof buffer},
      {"asset type past the step files", two, 11, sizeof buffer},
      {"built-in song", &MusicDatabase.songs[0], 0, sizeof buffer},
      {"no song", nullptr, 0, sizeof buffer},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(-1, ReadPackSongStepFile(c.song, c.type, buffer, c.size)) << c.what;
  }
  // The chart loader's reads of pack songs go through this.
  ResetPlayLinks();
  auto* bytes = reinterpret_cast<uint8_t*>(buffer);
  EXPECT_EQ(-1, playLinks.ReadPackSongAsset(two, 10, bytes, sizeof buffer));
  // The answer is the size of entry 1. The buffer was filled with 'z', so the matching letters
  // must come from this read.
  EXPECT_EQ(16, playLinks.ReadPackSongAsset(two, 0, bytes, sizeof buffer));
  EXPECT_EQ(std::string(buffer, 16), data.substr(16, 16));
}

TEST_F(SongTableTest, PackMusicRequestsAndTheArchiveSeek) {
  dir.Write("music/tpack07_data.bin", std::string(500, 'm'));
  InstallPack();
  ASSERT_EQ(InitSongFolders(), 1);
  ASSERT_EQ(OpenEditionArchive(), 1);
  ResetMusicStreamState();
  // The answer is 0, so the test looks at the recorded request instead: start 2 becomes a byte
  // offset of two sectors.
  EXPECT_EQ(PlayPackSongMainMusic(SongTable.songs[1], 2), 0);
  EXPECT_EQ(musicStreamState.startOffset, 2 * kCdSectorBytes);
  // Zeroed so that a request wrongly made for the built-in song would show.
  musicStreamState.startOffset = 0;
  EXPECT_EQ(PlayPackSongPreview(&MusicDatabase.songs[0], 3), 0);  // not a pack song
  EXPECT_EQ(musicStreamState.startOffset, 0u);
  SeekSongMusic(SongTable.songs[0]);  // music entry 3 starts at 300
  EXPECT_EQ(std::ftell(EditionArchiveFile.Stream()), 300);
  // ResetAll does not cover the stream state, so this test clears it itself.
  ResetMusicStreamState();
}

TEST(SongFilePathTest, TypesAndNames) {
  struct Case {
    const char* shortName;
    int type;
    const char* expected;  // null: no path
  };
  // The rows cover both ends of the type range, the types without a fixed file name, and a
  // five-letter short name, which gets no path.
  const Case cases[] = {
      {"abcd", 22, "data\\music\\abcd\\records.rec"},
      {"abcd", 0, "data\\music\\abcd\\basic.ssq"},
      {"ab", 8, "data\\music\\ab\\8maniac.ssq"},
      {"abcd", 12, "data\\music\\abcd\\per.ssq"},
      {"abcd", 16, "data\\music\\abcd\\big_ta.bmp"},
      {"abcd", 24, "data\\music\\abcd\\select.wav"},
      {"abcd", 11, nullptr},
      {"abcd", 17, nullptr},
      {"abcd", 25, nullptr},
      {"abcd", -1, nullptr},
      {"abcde", 22, nullptr},
  };
  for (const Case& c : cases) {
    char out[kSongFilePathSize];
    const char* got = BuildSongFilePath(c.shortName, out, c.type);
    if (c.expected == nullptr) {
      EXPECT_EQ(got, nullptr) << c.shortName << " " << c.type;
    } else {
      EXPECT_STREQ(got, c.expected);
    }
  }
  char out[kSongFilePathSize];
  BuildSongFilePath("abcd", out, 11);
  // A null answer does not mean `out` is untouched, so callers must go by the returned pointer.
  EXPECT_STREQ(out, "data\\music\\abcd\\");  // the folder part only
  EXPECT_EQ(BuildSongFilePath(nullptr, out, 0), nullptr);
}

// A pack header that passes every check, for mutating one field at a time.
struct GoodPack {
  SongRecord songs[2]{};
  // Four offsets bound three entries, 0 to 2, and the last offset, 30, is the least file size that
  // holds them. The three music offsets likewise bound entries 0 and 1.
  uint32_t dataOffsets[4] = {0, 10, 20, 30};
  uint32_t musicOffsets[3] = {0, 5, 9};
  uint32_t dataEntries[2] = {0, 2};
  uint32_t musicEntries[2] = {0, 1};
  // The header points into this object's own arrays, so a copied GoodPack would still point at the
  // source; each case builds a new one.
  SongPackHeader header{};
  GoodPack() {
    for (SongRecord& s : songs) {
      std::memcpy(s.shortName, "good", 5);
      s.title = "Title";
    }
    header.dataFileName = "pack05.bin";
    header.dataOffsetCount = 4;
    header.musicOffsetCount = 3;
    header.slot = 5;
    header.songCount = 2;
    header.songs = songs;
    header.dataOffsets = dataOffsets;
    header.musicOffsets = musicOffsets;
    // The entry tables share one array, so changing dataEntries[1] spoils them all together.
    header.backgroundEntries = header.bannerEntries = header.bigBannerEntries = dataEntries;
    header.perEntries = header.timingEntries = dataEntries;
    for (auto& t : header.chartEntries) t = dataEntries;
    header.musicEntries = header.previewEntries = musicEntries;
  }
};

TEST(SongPackCheckTest, EachFieldIsChecked) {
  struct Case {
    const char* what;
    void (*spoil)(GoodPack&);
    long fileSize;
    int room;
  };
  const Case cases[] = {
      {"slot 32", [](GoodPack& p) { p.header.slot = 32; }, 30, 88},
      {"slot -1", [](GoodPack& p) { p.header.slot = -1; }, 30, 88},
      {"no songs", [](GoodPack& p) { p.header.songCount = 0; }, 30, 88},
      {"too many songs", [](GoodPack&) {}, 30, 1},
      {"data file too short", [](GoodPack&) {}, 29, 88},
      {"data file missing", [](GoodPack&) {}, -1, 88},
      {"offsets fall", [](GoodPack& p) { p.dataOffsets[2] = 5; }, 30, 88},
      {"music offsets fall", [](GoodPack& p) { p.musicOffsets[2] = 1; }, 30, 88},
      {"chart entry past the table", [](GoodPack& p) { p.dataEntries[1] = 3; }, 30, 88},
      {"music entry past the table", [](GoodPack& p) { p.musicEntries[1] = 2; }, 30, 88},
      {"missing table", [](GoodPack& p) { p.header.chartEntries[8] = nullptr; }, 30, 88},
      {"path in the data name", [](GoodPack& p) { p.header.dataFileName = "..\\x.bin"; }, 30, 88},
      {"slash in the data name", [](GoodPack& p) { p.header.dataFileName = "a/b.bin"; }, 30, 88},
      {"no data name", [](GoodPack& p) { p.header.dataFileName = nullptr; }, 30, 88},
      {"long short name", [](GoodPack& p) { std::memcpy(p.songs[1].shortName, "toolong", 8); }, 30,
       88},
      {"short name with a separator",
       [](GoodPack& p) { std::memcpy(p.songs[0].shortName, "a\\b", 4); }, 30, 88},
      {"empty short name", [](GoodPack& p) { p.songs[0].shortName[0] = '\0'; }, 30, 88},
      {"no title", [](GoodPack& p) { p.songs[1].title = nullptr; }, 30, 88},
      {"no records", [](GoodPack& p) { p.header.songs = nullptr; }, 30, 88},
  };
  GoodPack good;
  // The accepted call sits right on both limits: 30 bytes for a last offset of 30, and room 2 for
  // 2 songs. The rows with 29 bytes and room 1 are one step beyond.
  EXPECT_TRUE(IsSongPackHeaderSound(&good.header, 30, 2));
  for (const Case& c : cases) {
    GoodPack pack;
    c.spoil(pack);
    EXPECT_FALSE(IsSongPackHeaderSound(&pack.header, c.fileSize, c.room)) << c.what;
  }
  EXPECT_FALSE(IsSongPackHeaderSound(nullptr, 30, 88));
}

}  // namespace
