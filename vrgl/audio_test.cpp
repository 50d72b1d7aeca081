#include "vrgl/audio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/acm/ima_adpcm.h"
#include "platform/acm/ima_adpcm_encoder.h"
#include "tests/support/headless_fixture.h"
#include "vrgl/app.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint64_t kFrameMicros = 33333;
constexpr uint32_t kBlockAlign = 2048;  // 2041 frames, 8164 PCM bytes per block

std::vector<int16_t> Signal(size_t frames) {
  std::vector<int16_t> s(frames * 2);
  uint32_t seed = 99;
  for (size_t i = 0; i < s.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    s[i] = static_cast<int16_t>(static_cast<int32_t>((seed >> 17) & 0x3FFF) - 0x2000 + 1);
  }
  return s;
}

// The PCM the converter makes of the data: whole blocks, a short last block by its formula.
Bytes Decode(const Bytes& data) {
  Bytes out;
  for (size_t at = 0; at < data.size(); at += kBlockAlign) {
    size_t r = std::min<size_t>(kBlockAlign, data.size() - at);
    Bytes block(4 * r - 28, 0);
    ImaDecodeBlock(data.data() + at, r, 2, block.data(), block.size() / 4);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

struct Music {
  Bytes image;
  Bytes pcm;  // what the stream should play
  explicit Music(double seconds) {
    size_t frames = static_cast<size_t>(seconds * 44100);
    std::vector<int16_t> s = Signal(frames);
    image = MakeImaAdpcmWave(s.data(), frames, 2, 44100, kBlockAlign);
    pcm = Decode(EncodeImaAdpcm(s.data(), frames, 2, kBlockAlign));
  }
  uint32_t size() const { return static_cast<uint32_t>(image.size()); }
};

Bytes PcmImage(size_t frames, int16_t value) {
  std::vector<int16_t> s(frames * 2, value);
  return MakePcmWave(s.data(), s.size() * 2, 2, 44100, 16);
}

class AudioTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    vrgl_app.window = reinterpret_cast<HWND>(0x1000);
    ASSERT_TRUE(vrgl_audio.Init());
  }
  void TearDown() override {
    vrgl_audio.Release();
    vrgl_app.Reset();
    HeadlessTest::TearDown();
  }
  // One frame: time moves on (the host mixes), then the stream's update.
  int Frame(StreamSound* s) {
    headless->Advance(kFrameMicros);
    return s->Update(static_cast<DWORD>(-1));
  }
  // The sound the host kept from sample index `from` on, as bytes.
  Bytes SoundFrom(size_t from) const {
    const std::vector<int16_t>& all = headless->Sound();
    Bytes b((all.size() - from) * 2);
    std::memcpy(b.data(), all.data() + from, b.size());
    return b;
  }
};

using AudioInit = testsupport::HeadlessTest;

TEST_F(AudioInit, WithoutAnOutputTheGameRunsSilently) {
  host::HeadlessConfig cfg;
  cfg.audio = false;
  UseHost(cfg);
  vrgl_app.window = reinterpret_cast<HWND>(0x1000);
  EXPECT_FALSE(vrgl_audio.Init());
  EXPECT_FALSE(vrgl_audio.IsReady());
  EXPECT_FALSE(vrgl_audio.IsStreamerReady());
  EXPECT_EQ(nullptr, vrgl_audio.soundList);
  EXPECT_EQ(nullptr, vrgl_audio.streamer);
  Bytes image = PcmImage(100, 1);
  EXPECT_EQ(nullptr, CreateSingleSound(5, image.data(), static_cast<uint32_t>(image.size()), 0));
  vrgl_audio.StopAll();
  vrgl_audio.Release();
  vrgl_app.Reset();
}

TEST_F(AudioTest, SingleSoundsAreFoundAgainByTheirKeys) {
  Bytes image = PcmImage(100, 1000);
  uint32_t size = static_cast<uint32_t>(image.size());
  SingleSound* a = CreateSingleSound(770, image.data(), size, 0);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(770, a->id);
  // The same keys hand back the entry without reading the image at all.
  EXPECT_EQ(a, CreateSingleSound(770, nullptr, 0, 0));
  SingleSound* b = CreateSingleSound(770, image.data(), size, 1);
  ASSERT_NE(nullptr, b);
  EXPECT_NE(a, b);
  // An IMA ADPCM image cannot be a single sound.
  Music m(0.1);
  EXPECT_EQ(nullptr, CreateSingleSound(771, m.image.data(), m.size(), 0));
  EXPECT_EQ(nullptr, CreateSingleSound(772, image.data(), 11, 0));

  for (int i = 2; i < VRGL_audio::kSoundCount; ++i) {
    ASSERT_NE(nullptr, CreateSingleSound(1000 + i, image.data(), size, 0)) << i;
  }
  EXPECT_EQ(nullptr, CreateSingleSound(999, image.data(), size, 0));  // the pool is full
  a->Release();
  EXPECT_EQ(a, CreateSingleSound(999, image.data(), size, 0));
}

TEST_F(AudioTest, SingleSoundPlaysOnceAtItsVolume) {
  Bytes image = PcmImage(441, 8000);
  SingleSound* s = CreateSingleSound(780, image.data(), static_cast<uint32_t>(image.size()), 0);
  ASSERT_NE(nullptr, s);
  ASSERT_EQ(DS_OK, s->buffer->SetVolume(-600));
  size_t start = headless->Sound().size();
  s->Play(0);
  headless->Advance(100000);
  Bytes out = SoundFrom(start);
  int16_t first;
  std::memcpy(&first, out.data(), 2);
  EXPECT_NEAR(4010, first, 2);
  int16_t after;
  std::memcpy(&after, out.data() + 4 * 441, 2);
  EXPECT_EQ(0, after);
  DWORD status = 1;
  s->buffer->GetStatus(&status);
  EXPECT_EQ(0u, status);
  s->Play(0);
  headless->Advance(5000);
  s->Stop();
  DWORD play = 1, write = 0;
  s->buffer->GetCurrentPosition(&play, &write);
  EXPECT_EQ(0u, play);
}

TEST_F(AudioTest, StreamPlaysItsDataExactlyAndEnds) {
  Music m(5.0);  // longer than the 4-second buffer
  StreamSound* s = CreateStreamSound(m.image.data(), m.size(), 4, 0);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(m.pcm.size(), s->total);
  EXPECT_EQ(4u * 44100 * 4, s->bufferSize);
  size_t start = headless->Sound().size();
  EXPECT_EQ(1, s->Update(static_cast<DWORD>(-1)));
  EXPECT_EQ(StreamState::Refill, s->state);
  EXPECT_EQ(1, s->IsPlaying());
  int frames = 0;
  uint32_t last = 0;
  while (s->state != StreamState::Finished && frames < 400) {
    Frame(s);
    EXPECT_GE(s->played, last);  // the clock never goes back
    last = s->played;
    ++frames;
  }
  ASSERT_EQ(StreamState::Finished, s->state);
  EXPECT_EQ(0, s->IsPlaying());
  // Stopped within a frame of the end of the data.
  EXPECT_GE(last, s->total);
  EXPECT_LT(last, s->total + 4 * 1500);
  Bytes out = SoundFrom(start);
  ASSERT_GE(out.size(), m.pcm.size());
  EXPECT_EQ(0, std::memcmp(out.data(), m.pcm.data(), m.pcm.size()));
  for (size_t i = m.pcm.size(); i < out.size(); ++i) ASSERT_EQ(0, out[i]) << i;
  EXPECT_EQ(1, s->Update(0));
  EXPECT_TRUE(vrgl_audio.IsStreamerReady());
}

TEST_F(AudioTest, HeadlessRunWritesWhatItPlayedAsWave) {
  Music m(1.0);
  StreamSound* s = CreateStreamSound(m.image.data(), m.size(), 4, 0);
  ASSERT_NE(nullptr, s);
  size_t start = headless->Sound().size();
  s->Update(static_cast<DWORD>(-1));
  for (int i = 0; i < 40; ++i) Frame(s);
  std::string path = testing::TempDir() + "pendaro_audio_test.wav";
  ASSERT_TRUE(headless->WriteSoundWav(path));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(nullptr, f);
  Bytes file(8 << 20);
  file.resize(std::fread(file.data(), 1, file.size(), f));
  std::fclose(f);
  std::remove(path.c_str());
  WaveData w;
  ASSERT_TRUE(ParseWave(file.data(), static_cast<uint32_t>(file.size()), &w));
  EXPECT_EQ(WAVE_FORMAT_PCM, w.sourceFormat.wfx.wFormatTag);
  EXPECT_EQ(2, w.sourceFormat.wfx.nChannels);
  EXPECT_EQ(44100u, w.sourceFormat.wfx.nSamplesPerSec);
  ASSERT_EQ(headless->Sound().size() * 2, w.dataSize);
  EXPECT_EQ(0, std::memcmp(w.data + 2 * start, m.pcm.data(), m.pcm.size()));
}

TEST_F(AudioTest, StreamStartedAtAnOffsetEndsAtTheEndOfItsData) {
  Music m(6.0);
  const uint32_t half = 2 * 44100 * 4;
  // One whole chunk skipped, then 3 blocks and 100 frames into the next.
  const uint32_t offset = half + 3 * 8164 + 400;
  StreamSound* s = CreateStreamSound(m.image.data(), m.size(), 4, offset);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(half, s->queued);
  EXPECT_EQ(offset - half, s->startPosition);
  DWORD play = 0, write = 0;
  s->buffer->GetCurrentPosition(&play, &write);
  EXPECT_EQ(s->startPosition, play);
  size_t start = headless->Sound().size();
  s->Update(static_cast<DWORD>(-1));
  EXPECT_EQ(0u, s->played);  // the count starts at 0 at the offset
  int frames = 0;
  while (s->state != StreamState::Finished && frames < 400) {
    Frame(s);
    ++frames;
  }
  ASSERT_EQ(StreamState::Finished, s->state);
  const uint32_t rest = s->total - offset;
  EXPECT_GE(s->played, rest);
  EXPECT_LT(s->played, rest + 4 * 1500);
  // From the next block boundary after the skipped chunk on, the music is the data at that
  // point; before it the skipped part of a block is silent.
  Bytes out = SoundFrom(start);
  const uint32_t firstBlock = (half + 8163) / 8164;  // the chunk boundary falls inside a block
  const uint32_t lead = firstBlock * 8164 - half;
  ASSERT_LT(lead, offset - half);
  const uint32_t from = offset;  // absolute byte the output starts at
  for (size_t i = 0; i < rest; ++i) {
    uint8_t expected = m.pcm[from + i];
    ASSERT_EQ(expected, out[i]) << i;
  }
  for (size_t i = rest; i < out.size(); ++i) ASSERT_EQ(0, out[i]) << i;
}

TEST_F(AudioTest, StalledStreamSkipsTheChunksItMissed) {
  Music m(20.0);
  const uint32_t half = 2 * 44100 * 4;
  StreamSound* s = CreateStreamSound(m.image.data(), m.size(), 4, 0);
  ASSERT_NE(nullptr, s);
  s->Update(static_cast<DWORD>(-1));
  headless->Advance(1800000);  // 1.8 s: less than a chunk, no refill yet
  EXPECT_EQ(1, s->Update(0));
  EXPECT_EQ(0u, s->queued);
  // 3.8 s more without a poll: 5.6 s since the start, so one chunk is due and one whole
  // chunk went by unrefilled: it is skipped.
  headless->Advance(3800000);
  EXPECT_EQ(1, s->Update(0));
  EXPECT_EQ(2 * half, s->queued);
  EXPECT_EQ(s->played, s->playedAtRefill);
  EXPECT_EQ(StreamState::Refill, s->state);
  // Two chunks prefilled, one skipped, one converted: the converter is 8 s into the data.
  EXPECT_EQ(4 * half,
            (s->wave.sourcePosition / kBlockAlign - 1) * 8164 + s->wave.blockReadPosition);
}

TEST_F(AudioTest, StreamWithoutProgressIsTakenAsStalled) {
  Music m(3.0);
  StreamSound* s = CreateStreamSound(m.image.data(), m.size(), 4, 0);
  ASSERT_NE(nullptr, s);
  s->Update(static_cast<DWORD>(-1));  // two polls without progress: starting, then refill
  for (int i = 0; i < 7; ++i) s->GetPlayedBytes();
  EXPECT_TRUE(vrgl_audio.IsStreamerReady());
  EXPECT_EQ(1, s->IsPlaying());
  s->GetPlayedBytes();  // the tenth
  EXPECT_FALSE(vrgl_audio.IsStreamerReady());
  EXPECT_EQ(0, s->IsPlaying());
}

TEST_F(AudioTest, StreamStoppedBeforeItStartedStaysStopped) {
  Music m(1.0);
  StreamSound* s = CreateStreamSound(m.image.data(), m.size(), 4, 0);
  ASSERT_NE(nullptr, s);
  s->Stop();
  EXPECT_EQ(0, s->Update(static_cast<DWORD>(-1)));
  EXPECT_EQ(StreamState::Start, s->state);
  DWORD status = 1;
  s->buffer->GetStatus(&status);
  EXPECT_EQ(0u, status);
}

TEST_F(AudioTest, StreamCreationFailures) {
  Bytes pcm = PcmImage(1000, 5);
  EXPECT_EQ(nullptr, CreateStreamSound(pcm.data(), static_cast<uint32_t>(pcm.size()), 4, 0));
  EXPECT_EQ(nullptr, CreateStreamSound(nullptr, 100, 4, 0));
  Music m(0.5);
  Bytes odd = m.image;
  odd[24] = 0xFF;  // sample rate 0xFFFF....: no buffer that size
  odd[25] = 0xFF;
  odd[26] = 0xFF;
  odd[27] = 0xFF;
  EXPECT_EQ(nullptr, CreateStreamSound(odd.data(), static_cast<uint32_t>(odd.size()), 4, 0));
  EXPECT_EQ(nullptr, CreateStreamSound(m.image.data(), m.size(), 0, 0));
  // The streamer itself stays, empty, for the next request.
  ASSERT_NE(nullptr, vrgl_audio.streamer);
  EXPECT_EQ(nullptr, vrgl_audio.streamer->buffer);
  EXPECT_NE(nullptr, CreateStreamSound(m.image.data(), m.size(), 4, 0));
}

}  // namespace
