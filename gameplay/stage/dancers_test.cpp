/*
 * Runs the dancer slots against a temporary install folder: each test writes the high-score files,
 * plug-ins or archive it needs, loads the characters and looks at the global dancerState. The
 * fixture resets that state around each test, because slots, pictures and loaded libraries would
 * otherwise carry over. The last test needs no folder: it spoils a well-formed record in one way
 * at a time and expects the check to refuse it.
 */
#include "gameplay/stage/dancers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "gameplay/stage/dancer_figure.h"
#include "platform/c_runtime.h"
#include "runtime/entry/game_state.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_files.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

const fs::path kDemo = fs::path(PENDARO_BINARY_DIR) / "demo";

class DancersTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetDancerState();
    ResetMusicDatabase();
    ResetFileServices();
    ResetGameStateRecords();
  }
  // Runs before the members are destroyed, so the plug-ins are unloaded while the folder they came
  // from is still there.
  void TearDown() override {
    ResetDancerState();
    ResetDataArchives();
    ResetGameStateRecords();
    HeadlessTest::TearDown();
  }
  // A high-score file for built-in song i with the given grade on chart `chart`.
  void Grade(int song, int chart, uint8_t grade) {
    std::string name(MusicDatabase.songs[song].shortName);
    std::string path = "data/music/" + name + "/records.rec";
    // Starts from the existing file when there is one, so grades given one after another add up. A
    // new file is 92 zero bytes, which means no grades.
    std::string bytes = dir.Exists(path) ? dir.Read(path) : std::string(92, '\0');
    // The grade bytes start at offset 78, one per chart, so chart 8 is byte 86.
    bytes[78 + chart] = static_cast<char>(grade);
    dir.Write(path, bytes);
  }
  void InstallDemoPlugin(const std::string& as = "demodancer.dll") {
    fs::create_directories(dir.Join("character_dll"));
    fs::copy_file(kDemo / "character_dll" / "demodancer.dll", dir.Join("character_dll/" + as),
                  fs::copy_options::overwrite_existing);
    fs::copy_file(kDemo / "character_dll" / "demodancer.bin",
                  dir.Join("character_dll/demodancer.bin"), fs::copy_options::overwrite_existing);
  }
  // The copy does not overwrite, so two plug-ins in one test need different names. The data file
  // has a fixed name and is shared by all copies.
  void InstallTestPlugin(const char* built, const std::string& as, bool withData = true) {
    fs::create_directories(dir.Join("character_dll"));
    fs::copy_file(built, dir.Join("character_dll/" + as));
    if (withData) dir.Write("character_dll/testdancer.bin", std::string(24, 't'));
  }
  // Lists the slots in rising order, so the result can be compared with a plain list.
  std::vector<int> Available() const {
    std::vector<int> out;
    for (int s = 0; s < kCharacterSlotCount; ++s) {
      if (IsCharacterAvailable(s)) out.push_back(s);
    }
    return out;
  }

  TempDir dir;
  MainState& mainState = *GetMainState();
};

TEST_F(DancersTest, FreshInstallHasSixteenDancersAndEarnsNone) {
  LoadCharacterDlls();
  // The 24 built-in slots without the eight that grades unlock: 14 to 17 and 20 to 23.
  const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 18, 19};
  EXPECT_EQ(Available(), expected);
  // An empty slot never is available, and neither is a slot outside 0..47.
  EXPECT_FALSE(IsCharacterAvailable(24));
  EXPECT_FALSE(IsCharacterAvailable(-1));
  EXPECT_FALSE(IsCharacterAvailable(48));
}

TEST_F(DancersTest, GradesEarnTheLockedDancers) {
  struct Case {
    const char* what;
    int song, chart, grade;
    int earned;  // -1: nothing
  };
  // The song number divided by 8 gives the block: 3 is in block 0, 8 in block 1, 23 in block 2, 31
  // in block 3 and 39 in block 4. Songs 8, 23, 31 and 39 sit at the edges of their blocks, where
  // an error of one would show.
  const Case cases[] = {
      {"a AA on a six-panel chart of song 3", 3, 8, 2, 14},
      {"a AAA on song 8", 8, 0, 1, 20},
      {"an A on song 23", 23, 4, 3, 15},
      {"song 31", 31, 1, 3, 21},
      {"song 39", 39, 2, 1, 16},
      {"a B is not enough", 5, 0, 4, -1},
      {"a failed stage is not enough", 5, 0, 8, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the grades of the case before, which would go on unlocking their own dancer.
    fs::remove_all(dir.Join("data"));
    Grade(c.song, c.chart, static_cast<uint8_t>(c.grade));
    ResetDancerState();
    LoadCharacterDlls();
    // All eight locked slots are looked at, so a grade that unlocks a second dancer fails as well.
    for (int slot : {14, 15, 16, 17, 20, 21, 22, 23}) {
      EXPECT_EQ(IsCharacterAvailable(slot), slot == c.earned) << "slot " << slot;
    }
  }
}

TEST_F(DancersTest, EverySongGradedOnADifficultyEarnsItsDancer) {
  // BASIC of every song, in any style: single, double or six panels.
  for (int i = 0; i < kBuiltInSongCount; ++i) Grade(i, (i % 3) * 3, 7);
  LoadCharacterDlls();
  EXPECT_TRUE(IsCharacterAvailable(22));
  EXPECT_FALSE(IsCharacterAvailable(17));
  EXPECT_FALSE(IsCharacterAvailable(23));
  // TRICK on all but one song earns nothing; the last one completes it.
  for (int i = 0; i < kBuiltInSongCount - 1; ++i) Grade(i, 1, 6);
  // The records stay registered, so recomputing the flags is enough and nothing is loaded again.
  UpdateCharacterAvailability();
  EXPECT_FALSE(IsCharacterAvailable(17));
  // Chart 7 is the same difficulty in the third style, and grade 8, a failed stage, still counts
  // here.
  Grade(kBuiltInSongCount - 1, 7, 8);
  EXPECT_EQ(UpdateCharacterAvailability(), 48);
  EXPECT_TRUE(IsCharacterAvailable(17));
}

TEST_F(DancersTest, SetDancerCharacterTakesOnlyAvailableSlots) {
  LoadCharacterDlls();
  SetDancerCharacter(0, 12);
  SetDancerCharacter(1, 15);  // locked on a fresh install
  EXPECT_EQ(dancerState.current[0], 12);
  EXPECT_EQ(dancerState.current[1], kNoDancer);
  // A slot out of range is treated like a locked one and gives no dancer.
  SetDancerCharacter(1, -1);
  EXPECT_EQ(dancerState.current[1], kNoDancer);
}

TEST_F(DancersTest, RandomPairsDifferFromTheirPreviousAndFromEachOther) {
  LoadCharacterDlls();
  for (unsigned seed = 1; seed < 200; ++seed) {
    // DrawSlot adds the clock to the random number, so a seed alone does not fix the pair; the
    // checks below hold for whatever is drawn.
    win::srand(seed);
    // Taken before the draw, since Redraw stores its result as the previous dancer too.
    const uint8_t before[2] = {dancerState.current[0], dancerState.current[1]};
    EXPECT_EQ(PickRandomDancers(), 0);
    for (int p = 0; p < 2; ++p) {
      EXPECT_NE(dancerState.current[p], before[p]);
      EXPECT_TRUE(IsCharacterAvailable(dancerState.current[p]));
      EXPECT_EQ(dancerState.previous[p], dancerState.current[p]);
    }
    EXPECT_NE(dancerState.current[0], dancerState.current[1]);
  }
  // From here the play variant empties the second position after both have been drawn.
  mainState.playVariant = 1;
  EXPECT_EQ(PickRandomDancers(), 1);
  EXPECT_EQ(dancerState.current[1], kNoDancer);
  EXPECT_TRUE(IsCharacterAvailable(dancerState.current[0]));
}

TEST_F(DancersTest, ARandomPairEndsWithTooFewDancersToChooseFrom) {
  // Only slot 0 registered: position 0 cannot change and position 1 has nothing left.
  dancerState.header[0] = BuiltInCharacterRecord(0);
  dancerState.available[0] = 1;
  dancerState.previous[0] = dancerState.current[0] = 0;
  // Position 0 may not repeat slot 0 and ends as none. Position 1 had slot 6 before and now has
  // nobody to avoid, so slot 0 is open to it.
  PickRandomDancers();
  EXPECT_EQ(dancerState.current[0], kNoDancer);
  EXPECT_EQ(dancerState.current[1], 0);
}

TEST_F(DancersTest, BuiltInRecordsMatchTheirTable) {
  // The records are built on first use, so no load is needed before asking for them.
  for (const BuiltInCharacter& c : BuiltInCharacters) {
    const CharacterDllHeader* h = BuiltInCharacterRecord(c.slot);
    ASSERT_NE(h, nullptr);
    const auto* model = static_cast<const ModelRecord*>(h->model);
    EXPECT_EQ(model->partCount, c.partCount) << c.slot;
    EXPECT_EQ(model->textureCount, c.textureCount) << c.slot;
    EXPECT_EQ(model->boneCount, kDancerBoneCount);
    EXPECT_EQ(h->scale, c.scale);
    EXPECT_EQ(h->dataOffsets, nullptr);
    EXPECT_EQ(h->portraitEntry, 0);
    EXPECT_TRUE(IsCharacterModelSound(model)) << c.slot;
    EXPECT_GT(model->triangleCount, 300);
    EXPECT_LT(model->triangleCount, 1200);
  }
  // Stored as single-precision values.
  EXPECT_EQ(BuiltInCharacterRecord(6)->scale, 0.899999976f);
}

TEST_F(DancersTest, BuiltInPicturesComeFromTheDataArchive) {
  // The order is fixed: the archive must be in place before it is opened, and open before the
  // load, which reads the pictures once.
  fs::create_symlink(kDemo / "data.bin", dir.Join("data.bin"));
  ASSERT_TRUE(OpenDataArchive());
  LoadCharacterDlls();
  for (const BuiltInCharacter& c : BuiltInCharacters) {
    EXPECT_EQ(static_cast<uint32_t>(GetCharacterPictureSize(c.slot)),
              DataBinEntrySize(c.pictureEntry));
    ASSERT_NE(GetCharacterPicture(c.slot), nullptr);
    // A bitmap file starts with the letters BM, so this shows that real image data arrived, not
    // just a block of the right size.
    EXPECT_EQ(GetCharacterPicture(c.slot)[0], 'B');
    EXPECT_EQ(GetCharacterPortrait(c.slot), nullptr);
    EXPECT_EQ(GetCharacterPortraitSize(c.slot), 0);
  }
}

TEST_F(DancersTest, TheDemoPluginLoadsWithItsPictures) {
  InstallDemoPlugin();
  LoadCharacterDlls();
  // Slot 24 is the first one after the built-in dancers.
  ASSERT_NE(dancerState.header[24], nullptr);
  EXPECT_TRUE(IsCharacterAvailable(24));
  const CharacterDllHeader* h = dancerState.header[24];
  EXPECT_NE(h->dataOffsets, nullptr);
  // The size of an entry is the distance from its offset to the next one.
  EXPECT_EQ(GetCharacterPictureSize(24),
            h->dataOffsets[h->pictureEntry + 1] - h->dataOffsets[h->pictureEntry]);
  ASSERT_NE(GetCharacterPicture(24), nullptr);
  EXPECT_EQ(GetCharacterPicture(24)[0], 'B');
  ASSERT_NE(GetCharacterPortrait(24), nullptr);
  EXPECT_GT(GetCharacterPortraitSize(24), 0);
  const auto* model = static_cast<const ModelRecord*>(h->model);
  EXPECT_EQ(model->boneCount, kDancerBoneCount);
}

TEST_F(DancersTest, PluginsNeedTheirDataFileAFreeSlotAndAPluginSlot) {
  // A plug-in claiming built-in slot 3 is never registered.
  InstallTestPlugin(PENDARO_TEST_DANCER_03, "a_builtin.dll");
  // Slot 30 twice: the first in the listing wins, the second is skipped.
  InstallTestPlugin(PENDARO_TEST_DANCER_30, "b_thirty.dll");
  // Both copies are the same library under different names, so the slot is the only thing they
  // compete for.
  InstallTestPlugin(PENDARO_TEST_DANCER_30, "c_thirty.dll");
  LoadCharacterDlls();
  // Compares addresses: the slot must still hold the built-in record itself.
  EXPECT_EQ(dancerState.header[3], BuiltInCharacterRecord(3));
  ASSERT_NE(dancerState.header[30], nullptr);
  EXPECT_TRUE(IsCharacterAvailable(30));
  // The sizes come from the plug-in's own offsets, not from the 24 bytes of the data file as a
  // whole.
  EXPECT_EQ(GetCharacterPictureSize(30), 8);
  EXPECT_EQ(GetCharacterPortraitSize(30), 8);

  // Without its data file the plug-in is skipped.
  ResetDancerState();
  fs::remove(dir.Join("character_dll/testdancer.bin"));
  LoadCharacterDlls();
  EXPECT_EQ(dancerState.header[30], nullptr);
}

TEST_F(DancersTest, NamesThatDoNotFitTheListOrThePathAreSkipped) {
  // A name too long for the 256-byte path is left out; the plug-in after it still loads.
  InstallTestPlugin(PENDARO_TEST_DANCER_30, std::string(250, 'x') + ".dll");
  LoadCharacterDlls();
  EXPECT_EQ(dancerState.header[30], nullptr);
  // The same library under a short name loads, which shows that nothing but the length kept it
  // out.
  fs::rename(dir.Join("character_dll/" + std::string(250, 'x') + ".dll"),
             dir.Join("character_dll/short.dll"));
  ResetDancerState();
  LoadCharacterDlls();
  EXPECT_NE(dancerState.header[30], nullptr);
}

TEST_F(DancersTest, AnEntryThatCannotBeReadIsNoBlockOfNoSize) {
  // Two offsets describe a single entry, number 0, of 8 bytes; entries 1 and -1 lie outside the
  // table.
  const int32_t offsets[2] = {0, 8};
  CharacterDllHeader h{};
  h.dataOffsets = offsets;
  h.dataOffsetCount = 2;
  h.dataFileName = "missing.bin";
  struct Case {
    const CharacterDllHeader* header;
    int entry;
  };
  CharacterDllHeader builtIn{};  // data.bin, which is not open here
  // Entry 0 has a proper size but its file is missing, so this case gets as far as the read and
  // must give its block back.
  const Case cases[] = {{&h, 0}, {&h, 1}, {&h, -1}, {&builtIn, 5}, {&builtIn, 99999}, {nullptr, 0}};
  for (const Case& c : cases) {
    // Starts at a value other than 0, so the check below proves that the call wrote the size.
    int32_t size = 123;
    EXPECT_EQ(ReadCharacterEntry(c.header, c.entry, &size), nullptr) << c.entry;
    EXPECT_EQ(size, 0) << c.entry;
  }
}

// A copy of the demo record that a case may spoil, with a data file of `fileSize` bytes.
struct RecordFixture {
  CharacterDllHeader header;
  ModelRecord model;
  std::vector<int32_t> offsets;
  std::vector<uint16_t> indices;
  std::vector<ModelVertex> vertices;
  std::vector<int32_t> partRanges, boneRanges;
  std::vector<ModelPart> parts;
  std::vector<int32_t> variants;
  const char* names[1] = {"tex.bmp"};
  int32_t entries[1] = {0};
  int64_t fileSize = 300;

  RecordFixture() {
    vertices.assign(4, ModelVertex{0, 0, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 0});
    // Two triangles over four vertices, which is why the part range ends at 6 and the bone range
    // at 4.
    indices = {0, 1, 2, 1, 2, 3};
    boneRanges = {0, 4};
    partRanges = {0, 6};
    variants = {0};
    parts = {ModelPart{D3DMATERIAL8{}, 1, nullptr}};
    // Three entries of 100 bytes each, ending exactly at fileSize, the smallest file that passes.
    offsets = {0, 100, 200, 300};
    Point();
  }
  // Fills in the pointers once the vectors have their final size. Growing a vector later could
  // move its storage, so this would have to run again.
  void Point() {
    parts[0].variants = variants.data();
    model = {1,
             1,
             static_cast<int32_t>(vertices.size()),
             2,
             1,
             parts.data(),
             vertices.data(),
             boneRanges.data(),
             indices.data(),
             partRanges.data()};
    header = {30,
              1,
              1.0f,
              names,
              entries,
              &model,
              offsets.data(),
              "dancer.bin",
              0,
              1,
              2,
              static_cast<int32_t>(offsets.size())};
  }
};

TEST(CharacterRecordCheck, RefusesRecordsThatDoNotHoldTogether) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*spoil)(RecordFixture&);
  };
  // Several cases sit one step past a limit: slot 48, index 4 with four vertices, a bone range
  // ending at 5, a file of 299 bytes for offsets up to 300. Others break the order, such as
  // offsets 0, 100, 50, 300.
  const Case cases[] = {
      {"slot 48", [](RecordFixture& f) { f.header.slot = 48; }},
      {"slot -1", [](RecordFixture& f) { f.header.slot = -1; }},
      {"scale not a number",
       [](RecordFixture& f) { f.header.scale = std::numeric_limits<float>::quiet_NaN(); }},
      {"scale 0", [](RecordFixture& f) { f.header.scale = 0.0f; }},
      {"data file in another folder",
       [](RecordFixture& f) { f.header.dataFileName = "..\\x.bin"; }},
      {"data file with a path", [](RecordFixture& f) { f.header.dataFileName = "sub/x.bin"; }},
      {"no data file name", [](RecordFixture& f) { f.header.dataFileName = nullptr; }},
      {"no offset table", [](RecordFixture& f) { f.header.dataOffsets = nullptr; }},
      {"one offset", [](RecordFixture& f) { f.header.dataOffsetCount = 1; }},
      {"offsets going back", [](RecordFixture& f) { f.offsets[2] = 50; }},
      {"negative first offset", [](RecordFixture& f) { f.offsets[0] = -4; }},
      {"entries past the file", [](RecordFixture& f) { f.fileSize = 299; }},
      {"no model", [](RecordFixture& f) { f.header.model = nullptr; }},
      {"an index past the vertices", [](RecordFixture& f) { f.indices[5] = 4; }},
      {"bone range past the vertices", [](RecordFixture& f) { f.boneRanges[1] = 5; }},
      {"part range past the indices", [](RecordFixture& f) { f.partRanges[1] = 9; }},
      {"part ranges going back",
       [](RecordFixture& f) { f.partRanges[0] = 3, f.partRanges[1] = 0; }},
      {"a variant past the textures", [](RecordFixture& f) { f.variants[0] = 1; }},
      {"texture count past the table", [](RecordFixture& f) { f.model.textureCount = 100000; }},
      {"no texture names", [](RecordFixture& f) { f.header.textureNames = nullptr; }},
      {"a vertex not a number",
       [](RecordFixture& f) { f.vertices[2].y = std::numeric_limits<float>::infinity(); }},
      {"negative vertex count", [](RecordFixture& f) { f.model.vertexCount = -3; }},
  };
  {
    // The untouched record has to pass first; otherwise the refusals below could come from the
    // fixture and not from what a case spoils.
    RecordFixture good;
    ASSERT_TRUE(IsCharacterRecordSound(&good.header, good.fileSize));
  }
  for (const Case& c : cases) {
    // A fresh record for each case, so the damage of one does not reach the next.
    RecordFixture f;
    c.spoil(f);
    EXPECT_FALSE(IsCharacterRecordSound(&f.header, f.fileSize)) << c.what;
  }
}

}  // namespace
