// The console layer's music and sound services read the archives through the runtime's readers
// once the runtime has reset or opened them; a song plays from a real music archive file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc_psx/archive_reads.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/testdata/fake_archive.h"
#include "platform/acm/ima_adpcm_encoder.h"
#include "runtime/songs/data_archive.h"
#include "tests/support/headless_fixture.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"

namespace {

TEST(ArchiveReads, ServicesReadThroughTheRuntimeReaders) {
  ResetDataArchives();  // connects the runtime's readers
  fakearchive::Reset();
  EXPECT_NE(&DataBinEntrySize, DataBinReader.entrySize);
  fakearchive::Restore();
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
  ResetDataArchives();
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
