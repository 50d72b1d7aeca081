/*
 * Checks the chart file format and the named save against a real model. Models are filled by
 * writing rows straight into the chart, turned into a file image, and the image is read byte by
 * byte, damaged, or loaded into a second model to compare. The save tests work in a temporary
 * directory that the song file code is pointed at through the shared music folder path, so that
 * path and the injected write fault must be put back after a test. Rows start at byte 24 of an
 * image, which makes chart row 16 byte 40.
 */
#include "practice/edit_chart_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_table.h"
#include "tests/support/temp_dir.h"

namespace {

// Bars are 16 rows long, so 60 bars give 960 rows and 4 bars give 64; the size checks below rest
// on this.
std::unique_ptr<EditChartModel> Model(ChartKind kind, int bars) {
  auto m = std::make_unique<EditChartModel>();
  ResetEditChartModel(*m, kind, bars, false);
  m->playSound = nullptr;
  return m;
}

// Level 5 and difficulty 2 share header byte 18 as 0x35: the level in the low nibble, the
// difficulty plus one in the high nibble.
constexpr ChartIdentity kValues{7, ChartKind::Single, 5, 2};

// The buffer starts at full size and is cut to the size the builder returns, so the vector's
// length is that result, and an image that did not fit would come back empty.
std::vector<uint8_t> Image(const EditChartModel& m, const ChartIdentity& values) {
  std::vector<uint8_t> image(kChartSaveImageSize);
  image.resize(BuildChartFileImage(m, values, "MY CHART", image.data(), image.size()));
  return image;
}

TEST(EditChartFileTest, ImageHeaderAndRowOrder) {
  auto m = Model(ChartKind::Single, 60);
  m->chart[16] = 0x01;  // left
  m->chart[17] = 0x02;  // right
  m->chart[18] = 0x08;  // down
  m->chart[20] = 0x0F;  // a group's marker
  m->chart[21] = 0x04;
  const std::vector<uint8_t> image = Image(*m, kValues);
  ASSERT_EQ(image.size(), 24u + 960u);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 8), "MY CHART");
  // The size word counts 16 bytes more than the rows: 960 + 16 = 976, eight less than the whole
  // image of 984.
  EXPECT_EQ(image[8] | image[9] << 8, 976);
  EXPECT_EQ(image[12], 0);
  EXPECT_EQ(image[14], 1);
  EXPECT_EQ(image[16], 7);
  EXPECT_EQ(image[18], 0x35);
  EXPECT_EQ(image[19], 0);
  // Bytes 40 to 45 are chart rows 16 to 21. Left and up keep their bits, right and down trade
  // places, and a single chart's nibble is written twice.
  EXPECT_EQ(image[40], 0x11);  // both nibbles, for either player
  EXPECT_EQ(image[41], 0x88);  // right is file bit 3
  EXPECT_EQ(image[42], 0x22);  // down is file bit 1
  EXPECT_EQ(image[44], 0xFF);
  EXPECT_EQ(image[45], 0x44);
  // The image needs 984 bytes, so 100 must give 0 and not a shortened file.
  uint8_t small[100];
  EXPECT_EQ(BuildChartFileImage(*m, kValues, "MY CHART", small, sizeof small), 0u);
}

TEST(EditChartFileTest, ChartsComeBackAsWritten) {
  struct Case {
    ChartKind kind;
    std::vector<std::pair<int, uint8_t>> rows;
  };
  // Loading also cleans, so these rows must already be valid: none in the first bar, markers on a
  // beat's first row with a step in their group, and no step over two panels. Couple row 27, 0x83,
  // has three panels but passes because each side is judged apart.
  const Case cases[] = {
      {ChartKind::Single, {{16, 0x01}, {20, 0x0F}, {22, 0x0A}, {40, 0x06}}},
      {ChartKind::Couple, {{16, 0x21}, {20, 0xF0}, {21, 0x40}, {24, 0x0F}, {27, 0x83}}},
      {ChartKind::Double, {{16, 0x12}, {20, 0xFF}, {23, 0x80}, {30, 0x03}}},
      {ChartKind::SixPanel, {{16, 0x11}, {17, 0x41}, {20, 0xFF}, {21, 0x02}}},
  };
  for (const Case& c : cases) {
    auto m = Model(c.kind, 20);
    for (auto [row, value] : c.rows) m->chart[row] = value;
    ChartIdentity values = kValues;
    values.kind = c.kind;
    const std::vector<uint8_t> image = Image(*m, values);
    // The target starts as a single chart of the same length, so a matching kind afterwards must
    // have come from the file.
    auto back = Model(ChartKind::Single, 20);
    const ChartLoadResult result =
        LoadChartImageIntoModel(*back, image.data(), image.size(), 20, false);
    ASSERT_TRUE(result.loaded) << static_cast<int>(c.kind);
    EXPECT_EQ(result.message, kMessageDataLoaded);
    EXPECT_EQ(back->kind, c.kind);
    EXPECT_EQ(result.identity.level, 5);
    EXPECT_EQ(result.identity.difficulty, 2);
    EXPECT_EQ(result.identity.songIndex, 7);
    EXPECT_EQ(std::memcmp(back->chart, m->chart, kEditChartRows), 0) << static_cast<int>(c.kind);
  }
}

TEST(EditChartFileTest, BadHeaderValuesRefuseTheFile) {
  auto source = Model(ChartKind::Single, 20);
  source->chart[16] = 0x01;
  const std::vector<uint8_t> good = Image(*source, kValues);
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  // Byte 18 holds two values: 0x3A spoils only the level nibble (10), and 0x45 only the difficulty
  // nibble (4, the fourth difficulty).
  const Case cases[] = {
      {"kind past six-panel", 19, 4},
      {"level past 9", 18, 0x3A},
      {"difficulty past the third", 18, 0x45},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    bad[c.offset] = c.value;
    // The model differs from the file in kind and has a row of its own, so a load that cleared it
    // before checking the header would show here.
    auto m = Model(ChartKind::Couple, 20);
    m->chart[30] = 0x42;
    const ChartLoadResult result = LoadChartImageIntoModel(*m, bad.data(), bad.size(), 20, false);
    EXPECT_FALSE(result.loaded) << c.what;
    EXPECT_EQ(result.message, kMessageFailedLoading) << c.what;
    EXPECT_EQ(m->kind, ChartKind::Couple) << c.what;
    EXPECT_EQ(m->chart[30], 0x42) << c.what;
  }
  auto m = Model(ChartKind::Single, 20);
  // One byte short of the 24-byte header.
  EXPECT_FALSE(LoadChartImageIntoModel(*m, good.data(), 23, 20, false).loaded);
  // No difficulty at all is taken as the first.
  std::vector<uint8_t> none = good;
  none[18] = 0x04;
  const ChartLoadResult result = LoadChartImageIntoModel(*m, none.data(), none.size(), 20, false);
  EXPECT_TRUE(result.loaded);
  EXPECT_EQ(result.identity.difficulty, 0);
}

TEST(EditChartFileTest, LoadTakesOnlyTheRowsPresentAndCleansThem) {
  std::vector<uint8_t> file(24 + 40, 0);
  // The size word asks for 200 - 16 = 184 rows, but only 40 follow the header; the loader has to
  // stop at the bytes that exist.
  file[8] = 200;  // the size word claims more rows than the file holds
  file[12] = file[19] = static_cast<uint8_t>(ChartKind::Double);
  file[14] = 1;
  file[18] = 0x13;
  file[24 + 4] = 0x01;   // in the first bar: cleared
  file[24 + 16] = 0x0F;  // a one-pad marker: the whole-byte marker
  file[24 + 17] = 0x01;
  file[24 + 20] = 0xFF;  // a marker with an empty group: cleared
  file[24 + 25] = 0x07;  // three panels: cleared
  file[24 + 26] = 0x11;
  auto m = Model(ChartKind::Single, 20);
  ASSERT_TRUE(LoadChartImageIntoModel(*m, file.data(), file.size(), 20, false).loaded);
  EXPECT_EQ(m->chart[4], 0);
  EXPECT_EQ(m->chart[16], 0xFF);
  EXPECT_EQ(m->chart[17], 0x01);
  EXPECT_EQ(m->chart[20], 0);
  EXPECT_EQ(m->chart[25], 0);
  EXPECT_EQ(m->chart[26], 0x11);
  // The steps at rows 17 and 26 count, the marker at 16 does not, and 0x11 is one step although it
  // has two panels.
  EXPECT_EQ(m->noteCounts[0], 2);

  // The same model is loaded again, now from a single chart, so nothing of the double chart may
  // remain in the rows checked. Row 18 is the third row of its beat, where no marker may stand;
  // the marker at 28 stays because row 30 lies in its group.
  std::vector<uint8_t> single(24 + 64, 0);
  single[8] = 16 + 64;
  single[14] = 1;
  single[24 + 18] = 0xFF;  // a marker off a beat's first row
  single[24 + 21] = 0x0B;  // three panels
  single[24 + 24] = 0x0F;  // a marker whose group holds no steps
  single[24 + 28] = 0x0F;
  single[24 + 30] = 0x01;
  ASSERT_TRUE(LoadChartImageIntoModel(*m, single.data(), single.size(), 2, false).loaded);
  EXPECT_EQ(m->chart[18], 0);
  EXPECT_EQ(m->chart[21], 0);
  EXPECT_EQ(m->chart[24], 0);
  EXPECT_EQ(m->chart[28], 0x0F);
  EXPECT_EQ(m->chart[30], 0x01);
}

class EditChartSaveTest : public testing::Test {
 protected:
  // The music path is a global built from the base directory, so it has to be set after the resets
  // and before a save. The model's 4 bars make a saved file of 24 + 64 bytes.
  void SetUp() override {
    ResetSongFiles();
    ResetFileServices();
    char base[260];
    GetBaseDirectory(base);
    PathJoin(MusicFolderPath, sizeof MusicFolderPath, base, "\\data\\music");
    dir.MakeDir("data/music/sona");
    dir.MakeDir("data/music/sonb");
    model = Model(ChartKind::Single, 4);
    model->chart[16] = 0x01;
  }
  // The fault is global too; clearing it here keeps a test that stops early from making later
  // saves fail.
  void TearDown() override {
    win::SetWriteFault(win::WriteFault::None);
    ResetSongFiles();
  }
  testsupport::TempDir dir;
  std::unique_ptr<EditChartModel> model;
};

// The file called NEWNAME in sonb shows that the folder counts as well as the name: saving to sona
// must leave it alone.
TEST_F(EditChartSaveTest, SaveWritesThenDeletesTheReplacedFile) {
  dir.Write("data/music/sona/OLDNAME .ssq", "old");
  dir.Write("data/music/sonb/NEWNAME .ssq", "other song");
  ChartSaveResult result =
      SaveChartNamed(*model, kValues, "NEWNAME ", "sona", {"sona", "OLDNAME "});
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(result.message, kMessageSavedData);
  EXPECT_FALSE(dir.Exists("data/music/sona/OLDNAME .ssq"));
  EXPECT_EQ(dir.Read("data/music/sona/NEWNAME .ssq").size(), 24u + 64u);
  // A same-named chart of another song is replaced by the one in this song's folder.
  dir.Write("data/music/sonb/SAMENAME.ssq", "other song");
  result = SaveChartNamed(*model, kValues, "SAMENAME", "sona", {"sonb", "SAMENAME"});
  EXPECT_TRUE(result.saved);
  EXPECT_FALSE(dir.Exists("data/music/sonb/SAMENAME.ssq"));
  EXPECT_TRUE(dir.Exists("data/music/sona/SAMENAME.ssq"));
  EXPECT_TRUE(dir.Exists("data/music/sonb/NEWNAME .ssq"));
}

// Here the replaced file and the target are one path. Deleting the replaced file after the write
// would remove the chart just saved, so the deletion must be skipped.
TEST_F(EditChartSaveTest, SavingOverTheSameFileKeepsTheNewChart) {
  dir.Write("data/music/sona/MYCHART .ssq", "old");
  const ChartSaveResult result =
      SaveChartNamed(*model, kValues, "MYCHART ", "sona", {"sona", "MYCHART "});
  EXPECT_TRUE(result.saved);
  const std::string written = dir.Read("data/music/sona/MYCHART .ssq");
  ASSERT_EQ(written.size(), 24u + 64u);
  EXPECT_EQ(written.substr(0, 8), "MYCHART ");
}

TEST_F(EditChartSaveTest, AFailedWriteKeepsTheOldFile) {
  dir.Write("data/music/sona/OLDNAME .ssq", "old");
  win::SetWriteFault(win::WriteFault::ReadOnly);
  ChartSaveResult result =
      SaveChartNamed(*model, kValues, "NEWNAME ", "sona", {"sona", "OLDNAME "});
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.message, kMessageFailedSaving);
  EXPECT_EQ(dir.Read("data/music/sona/OLDNAME .ssq"), "old");
  EXPECT_FALSE(dir.Exists("data/music/sona/NEWNAME .ssq"));
  // This time the target is the old file itself, so a write straight into it would have damaged it
  // before failing.
  win::SetWriteFault(win::WriteFault::DiskFull, 10);
  result = SaveChartNamed(*model, kValues, "OLDNAME ", "sona", {"sona", "OLDNAME "});
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(dir.Read("data/music/sona/OLDNAME .ssq"), "old");
  // With the fault gone, the refusal below can only come from the name.
  win::SetWriteFault(win::WriteFault::None);
  // A name that would leave the song folder writes nothing and deletes nothing.
  result = SaveChartNamed(*model, kValues, "..\\..\\x", "sona", {"sona", "OLDNAME "});
  EXPECT_FALSE(result.saved);
  EXPECT_TRUE(dir.Exists("data/music/sona/OLDNAME .ssq"));
}

}  // namespace
