// An in-memory archive for the music and sound tests, served through the services' reader
// table; and the table's own check against the runtime's readers.
#include "pc_psx/testdata/fake_archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "pc_psx/archive_reads.h"
#include "pc_psx/cd_audio.h"
#include "platform/acm/ima_adpcm_encoder.h"
#include "runtime/songs/data_archive.h"
#include "tests/support/headless_fixture.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"

namespace {

struct Archive {
  std::map<int, std::vector<uint8_t>> entries;
  bool fail = false;
  int status = 1;
  int reads = 0;

  uint32_t Size(int entry) const {
    auto it = entries.find(entry);
    return it == entries.end() ? 0 : static_cast<uint32_t>(it->second.size());
  }
  int Read(int entry, void* buffer) {
    ++reads;
    auto it = entries.find(entry);
    if (fail || it == entries.end()) {
      status = -1;
      return 0;
    }
    std::memcpy(buffer, it->second.data(), it->second.size());
    status = 1;
    return 1;
  }
};

Archive dataBin;
Archive edition;

}  // namespace

namespace fakearchive {

void Reset() {
  dataBin = Archive{};
  edition = Archive{};
  DataBinReader = {[](int e) { return dataBin.Size(e); },
                   [](int e, void* b) { return dataBin.Read(e, b); },
                   [] { return dataBin.status == 1; }, [] { return dataBin.status == -1; }};
  MusicArchiveReader = {[](int e) { return edition.Size(e); },
                        [](int e, void* b) { return edition.Read(e, b); },
                        [] { return edition.status == 1; }, [] { return edition.status == -1; }};
}
void Restore() {
  dataBin = Archive{};
  edition = Archive{};
  ResetArchiveReaders();
}
void SetDataBin(int entry, std::vector<uint8_t> bytes) {
  dataBin.entries[entry] = std::move(bytes);
}
void SetEdition(int entry, std::vector<uint8_t> bytes) {
  edition.entries[entry] = std::move(bytes);
}
void FailDataBin(bool fail) {
  dataBin.fail = fail;
}
void FailEdition(bool fail) {
  edition.fail = fail;
}
int DataBinReads() {
  return dataBin.reads;
}

}  // namespace fakearchive

namespace {

TEST(ArchiveReads, ServicesReadThroughTheRuntimeReaders) {
  ResetArchiveReaders();
  EXPECT_EQ(&DataBinEntrySize, DataBinReader.entrySize);
  EXPECT_EQ(&DataBinReadCopy, DataBinReader.read);
  EXPECT_EQ(&IsDataBinReaderIdle, DataBinReader.isIdle);
  EXPECT_EQ(&IsDataBinReaderFailed, DataBinReader.isFailed);
  EXPECT_EQ(&EditionArchiveEntrySize, MusicArchiveReader.entrySize);
  EXPECT_EQ(&EditionArchiveRead, MusicArchiveReader.read);
  EXPECT_EQ(&IsEditionArchiveIdle, MusicArchiveReader.isIdle);
  EXPECT_EQ(&IsEditionArchiveFailed, MusicArchiveReader.isFailed);
}

// A song from a real music archive file, through the runtime's reader.
class MusicArchiveFile : public testsupport::HeadlessTest {
 protected:
  void TearDown() override {
    vrgl_audio.Release();
    ResetMusicStreamState();
    ResetDataArchives();
    vrgl_app.Reset();
    std::remove(path.c_str());
    HeadlessTest::TearDown();
  }
  std::string path = testing::TempDir() + "pendaro_music_archive_test.bin";
};

TEST_F(MusicArchiveFile, SongPlaysFromItsEntry) {
  ResetArchiveReaders();
  std::vector<int16_t> pcm(2 * 44100);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(i % 3000);
  std::vector<uint8_t> song = MakeImaAdpcmWave(pcm.data(), 44100, 2, 44100);
  static uint32_t offsets[3];
  offsets[0] = 0;
  offsets[1] = 100;
  offsets[2] = 100 + static_cast<uint32_t>(song.size());
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  std::vector<uint8_t> lead(100, 0xEE);
  std::fwrite(lead.data(), 1, lead.size(), f);
  std::fwrite(song.data(), 1, song.size(), f);
  std::fclose(f);
  SetCurrentEditionOffsets(offsets, 3);
  ASSERT_TRUE(EditionArchiveFile.Open(path.c_str()));
  vrgl_app.window = reinterpret_cast<HWND>(0x1000);
  ASSERT_TRUE(vrgl_audio.Init());
  ResetMusicStreamState();
  CdAudioPlay(1, 0);
  CdAudioService();
  CdAudioService();
  ASSERT_EQ(MusicState::Playing, musicStreamState.state);
  EXPECT_EQ(1, CdAudioIsPlaying());
  // One second, and the last block's group rounded up to whole codes.
  EXPECT_EQ(4u * (44100 + 2), musicStreamState.stream->total);
}

}  // namespace
