/*
 * Checks the IMA ADPCM decoder against hand-worked blocks, then the encoder and decoder against
 * each other. The fixed blocks pin down the code order, the channel interleaving, the clamping and
 * the buffer limits. The round trip encodes sine waves, decodes them block by block and compares
 * lengths and signal-to-noise ratio. SampleAt reads the decoder's little-endian bytes back as
 * samples.
 */
#include "platform/acm/ima_adpcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/acm/ima_adpcm_encoder.h"

namespace {

int16_t SampleAt(const std::vector<uint8_t>& pcm, size_t i) {
  return static_cast<int16_t>(static_cast<uint16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8)));
}

std::vector<int16_t> Sine(size_t frames, uint32_t channels, double hz) {
  std::vector<int16_t> s(frames * channels);
  for (size_t f = 0; f < frames; ++f) {
    for (uint32_t c = 0; c < channels; ++c) {
      // The second channel runs at twice the frequency, so swapped channels would not go
      // unnoticed.
      double phase = 2 * M_PI * hz * (c + 1) * static_cast<double>(f) / 44100.0;
      s[f * channels + c] = static_cast<int16_t>(12000 * std::sin(phase));
    }
  }
  return s;
}

TEST(ImaAdpcm, LayoutRules) {
  struct Case {
    uint32_t blockAlign, channels, samples;
    bool layout;
  } cases[] = {
      {2048, 2, 2041, true}, {1024, 1, 2041, true}, {8, 1, 9, true},    {4, 1, 1, true},
      {16, 2, 9, true},      {8, 2, 1, true},       {7, 2, 0, false},   {3, 1, 0, false},
      {10, 2, 3, false},     {256, 3, 0, false},    {256, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blockAlign << " bytes, " << c.channels << " channels");
    EXPECT_EQ(c.layout, IsImaBlockLayout(c.blockAlign, c.channels));
    // ImaSamplesPerBlock does not cap the channel count (256 bytes for 3 channels would give 163),
    // so other counts are checked for layout only.
    if (c.channels >= 1 && c.channels <= 2) {
      EXPECT_EQ(c.samples, ImaSamplesPerBlock(c.blockAlign, c.channels));
    }
  }
}

// A hand-made mono block: header sample 0 at step index 0, then codes 7, 7, 7, 8, 0xF.
TEST(ImaAdpcm, DecodesKnownMonoBlock) {
  // The low half of each byte comes first, so 0x87 is code 7 and then code 8.
  const uint8_t block[8] = {0x00, 0x00, 0x00, 0x00, 0x77, 0x87, 0x0F, 0x00};
  uint8_t pcm[2 * 9];
  ASSERT_EQ(9u, ImaDecodeBlock(block, sizeof(block), 1, pcm, 9));
  std::vector<uint8_t> out(pcm, pcm + sizeof(pcm));
  // step 7: 0+7+3+1 = 11; index 8 (step 16): 2+16+8+4 = 30; index 16 (step 34): 4+34+17+8 = 63;
  // index 24 (step 73), code 8: -(73>>3) = -9; index 23 (step 66), code 0xF: -(8+66+33+16).
  const int16_t expected[] = {0, 11, 41, 104, 95, -28};
  // The three frames after these come from zero codes and are not compared.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(expected[i], SampleAt(out, i)) << i;
}

TEST(ImaAdpcm, StereoGroupsInterleaveChannels) {
  // Left header 1000 at index 0, right header -1000 at index 0; left codes all 1, right all 9.
  uint8_t block[16] = {0xE8, 0x03, 0, 0, 0x18, 0xFC, 0, 0};
  // Each channel owns 4 consecutive bytes of the 8-byte group, left first.
  std::memset(block + 8, 0x11, 4);
  std::memset(block + 12, 0x99, 4);
  uint8_t pcm[2 * 2 * 9];
  ASSERT_EQ(9u, ImaDecodeBlock(block, sizeof(block), 2, pcm, 9));
  std::vector<uint8_t> out(pcm, pcm + sizeof(pcm));
  EXPECT_EQ(1000, SampleAt(out, 0));
  EXPECT_EQ(-1000, SampleAt(out, 1));
  // Code 1 at step 7 adds 0 + 1 = 1, code 9 subtracts it: the channels move apart.
  EXPECT_EQ(1001, SampleAt(out, 2));
  EXPECT_EQ(-1001, SampleAt(out, 3));
  // Codes 1 and 9 lower the index, which stays at 0, so the step stays 7 and the left channel
  // climbs by 1 a frame to 1008 while the right mirrors it.
  for (size_t f = 1; f < 9; ++f) {
    EXPECT_GT(SampleAt(out, 2 * f), 1000);
    EXPECT_EQ(-SampleAt(out, 2 * f), SampleAt(out, 2 * f + 1));
  }
}

TEST(ImaAdpcm, DecodeStaysInsideItsBuffers) {
  // The left header starts at 32767 with index 88, the right at -32768 with index 200; codes 7 and
  // 0xF then push each further outwards.
  uint8_t block[16] = {0xFF, 0x7F, 88, 0, 0x00, 0x80, 200, 0};
  std::memset(block + 8, 0x77, 4);
  std::memset(block + 12, 0xFF, 4);
  // A destination shorter than the block: exactly that many frames, nothing beyond.
  uint8_t pcm[2 * 2 * 4 + 4];
  // Four stereo frames take 16 bytes; the last 4 bytes of the buffer are a guard that must keep
  // its fill.
  std::memset(pcm, 0xAB, sizeof(pcm));
  EXPECT_EQ(4u, ImaDecodeBlock(block, sizeof(block), 2, pcm, 4));
  for (size_t i = 16; i < sizeof(pcm); ++i) EXPECT_EQ(0xAB, pcm[i]);
  // Clamped at full scale in both directions; an index above 88 is taken as 88.
  std::vector<uint8_t> out(pcm, pcm + 16);
  EXPECT_EQ(32767, SampleAt(out, 2));
  EXPECT_EQ(-32768, SampleAt(out, 3));
  // A source too short for the headers, or a half group, decodes no codes.
  EXPECT_EQ(0u, ImaDecodeBlock(block, 7, 2, pcm, 4));
  // Stereo headers take 8 bytes and a group 8 more, so 12 bytes yield just the frame held in the
  // headers.
  EXPECT_EQ(1u, ImaDecodeBlock(block, 12, 2, pcm, 4));
}

TEST(ImaAdpcm, EncoderRoundTrip) {
  for (uint32_t channels : {1u, 2u}) {
    // The lengths cover a block of headers alone, exactly one full block, and streams with a short
    // last block: 5000 is 2 * 2041 + 918.
    for (size_t frames : {size_t{1}, size_t{2041}, size_t{5000}, size_t{44100}}) {
      SCOPED_TRACE(testing::Message() << channels << " channels, " << frames << " frames");
      std::vector<int16_t> in = Sine(frames, channels, 440);
      uint32_t blockAlign = 1024 * channels;
      std::vector<uint8_t> data = EncodeImaAdpcm(in.data(), frames, channels, blockAlign);
      uint32_t perBlock = ImaSamplesPerBlock(blockAlign, channels);
      size_t blocks = (frames + perBlock - 1) / perBlock;
      ASSERT_LE(data.size(), blocks * blockAlign);
      // Only the last block may be short, so the blocks before it are all full size.
      ASSERT_GT(data.size(), (blocks - 1) * blockAlign);
      std::vector<uint8_t> pcm;
      for (size_t at = 0; at < data.size(); at += blockAlign) {
        size_t len = std::min<size_t>(blockAlign, data.size() - at);
        std::vector<uint8_t> out(2 * channels * perBlock);
        size_t got = ImaDecodeBlock(data.data() + at, len, channels, out.data(), perBlock);
        // The same count as ImaSamplesPerBlock in another form, here for the real length: 1024
        // bytes in mono give (4096 - 14) / 2 = 2041.
        EXPECT_EQ((4 * len - 14 * channels) / (2 * channels), got);
        pcm.insert(pcm.end(), out.begin(), out.begin() + got * 2 * channels);
      }
      ASSERT_GE(pcm.size() / 2, in.size());
      // Padding fills at most the last group, so fewer than 8 extra frames come back.
      ASSERT_LT(pcm.size() / 2, in.size() + 8 * channels);
      double err = 0, sig = 0;
      for (size_t i = 0; i < in.size(); ++i) {
        double d = SampleAt(pcm, i) - in[i];
        err += d * d;
        sig += static_cast<double>(in[i]) * in[i];
      }
      // A single frame is the sine's zero, stored exactly, so both sums are 0 and the ratio has no
      // value.
      if (frames > 100) {
        EXPECT_GT(10 * std::log10(sig / err), 25.0);  // dB
      }
      EXPECT_EQ(in[0], SampleAt(pcm, 0));
    }
  }
}

TEST(ImaAdpcm, EncoderRefusesBadLayouts) {
  int16_t s[4] = {};
  // Ten bytes leave 2 after the stereo headers, not a whole 8-byte group; the lines below try
  // three channels, a zero sample rate and 12-bit samples.
  EXPECT_TRUE(EncodeImaAdpcm(s, 2, 2, 10).empty());
  EXPECT_TRUE(EncodeImaAdpcm(s, 2, 3, 48).empty());
  EXPECT_TRUE(MakeImaAdpcmWave(s, 2, 1, 0, 256).empty());
  EXPECT_TRUE(MakePcmWave(s, 8, 1, 44100, 12).empty());
}

}  // namespace
