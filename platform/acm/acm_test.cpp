/*
 * Drives the ACM calls the way a player would: suggest a format, open, size, prepare, convert,
 * unprepare, close. ImaFormat builds source formats, and OpenStream wraps an open stream that
 * closes itself at the end of its scope, which frees its table slot for later tests. Real ADPCM
 * input comes from EncodeImaAdpcm, so the conversion test can compare against known PCM.
 */
#include "platform/acm/acm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/acm/ima_adpcm.h"
#include "platform/acm/ima_adpcm_encoder.h"

namespace {

IMAADPCMWAVEFORMAT ImaFormat(uint32_t channels, uint32_t blockAlign) {
  IMAADPCMWAVEFORMAT f = {};
  f.wfx.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
  f.wfx.nChannels = static_cast<WORD>(channels);
  f.wfx.nSamplesPerSec = 44100;
  f.wfx.nBlockAlign = static_cast<WORD>(blockAlign);
  f.wfx.wBitsPerSample = 4;
  // Two extra bytes follow the base record: wSamplesPerBlock, set on the next line.
  f.wfx.cbSize = 2;
  f.wSamplesPerBlock = static_cast<WORD>(ImaSamplesPerBlock(blockAlign, channels));
  return f;
}

// Uses EXPECT rather than ASSERT because a fatal assertion returns from the function, which gtest
// does not allow in a constructor. If opening fails, has stays null and the destructor skips the
// close.
struct OpenStream {
  IMAADPCMWAVEFORMAT src;
  WAVEFORMATEX dst = {};
  HACMSTREAM has = nullptr;
  explicit OpenStream(uint32_t channels = 2, uint32_t blockAlign = 64)
      : src(ImaFormat(channels, blockAlign)) {
    // Only the tag is filled in, matching the one flag passed; acmFormatSuggest supplies the other
    // fields.
    dst.wFormatTag = WAVE_FORMAT_PCM;
    EXPECT_EQ(MMSYSERR_NOERROR, acmFormatSuggest(nullptr, &src.wfx, &dst, sizeof(dst),
                                                 ACM_FORMATSUGGESTF_WFORMATTAG));
    EXPECT_EQ(MMSYSERR_NOERROR, acmStreamOpen(&has, nullptr, &src.wfx, &dst, nullptr, 0, 0,
                                              ACM_STREAMOPENF_NONREALTIME));
  }
  ~OpenStream() {
    if (has != nullptr) acmStreamClose(has, 0);
  }
};

TEST(Acm, SuggestsSixteenBitPcmOfTheSameShape) {
  IMAADPCMWAVEFORMAT src = ImaFormat(2, 2048);
  WAVEFORMATEX dst = {};
  dst.wFormatTag = WAVE_FORMAT_PCM;
  ASSERT_EQ(MMSYSERR_NOERROR,
            acmFormatSuggest(nullptr, &src.wfx, &dst, 20, ACM_FORMATSUGGESTF_WFORMATTAG));
  EXPECT_EQ(WAVE_FORMAT_PCM, dst.wFormatTag);
  EXPECT_EQ(2, dst.nChannels);
  EXPECT_EQ(44100u, dst.nSamplesPerSec);
  EXPECT_EQ(16, dst.wBitsPerSample);
  EXPECT_EQ(4, dst.nBlockAlign);
  EXPECT_EQ(176400u, dst.nAvgBytesPerSec);

  // dst still holds the suggested format; changing the tag makes it clash with the field the flag
  // demands.
  dst.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
  EXPECT_EQ(ACMERR_NOTPOSSIBLE,
            acmFormatSuggest(nullptr, &src.wfx, &dst, 20, ACM_FORMATSUGGESTF_WFORMATTAG));
  // 16 bytes is less than a WAVEFORMATEX, so the size check fails before the source is looked at.
  EXPECT_EQ(MMSYSERR_INVALPARAM, acmFormatSuggest(nullptr, &src.wfx, &dst, 16, 0));
  src.wfx.nBlockAlign = 6;  // too small for two channels' headers
  // With no flags dst cannot cause the refusal; it comes from the source's block layout.
  EXPECT_EQ(ACMERR_NOTPOSSIBLE, acmFormatSuggest(nullptr, &src.wfx, &dst, 20, 0));
}

TEST(Acm, OpenRefusesWhatItCannotConvert) {
  IMAADPCMWAVEFORMAT src = ImaFormat(1, 256);
  // Mono 16-bit: 2 bytes per frame and 44100 x 2 = 88200 bytes per second.
  WAVEFORMATEX pcm = {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
  HACMSTREAM has = nullptr;
  WAVEFORMATEX wrongRate = pcm;
  wrongRate.nSamplesPerSec = 22050;
  EXPECT_EQ(ACMERR_NOTPOSSIBLE,
            acmStreamOpen(&has, nullptr, &src.wfx, &wrongRate, nullptr, 0, 0, 0));
  EXPECT_EQ(nullptr, has);
  WAVEFORMATEX pcmSrc = pcm;
  EXPECT_EQ(ACMERR_NOTPOSSIBLE, acmStreamOpen(&has, nullptr, &pcmSrc, &pcm, nullptr, 0, 0, 0));
  // A query needs no place for a handle, so the null first argument is accepted.
  EXPECT_EQ(MMSYSERR_NOERROR,
            acmStreamOpen(nullptr, nullptr, &src.wfx, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_QUERY));
  EXPECT_EQ(MMSYSERR_INVALHANDLE, acmStreamClose(nullptr, 0));
  // 999 lies beyond the 16 slots and must be refused without indexing the table.
  EXPECT_EQ(MMSYSERR_INVALHANDLE,
            acmStreamClose(reinterpret_cast<HACMSTREAM>(static_cast<uintptr_t>(999)), 0));
}

TEST(Acm, SizesCountWholeBlocksAndTheShortLastOne) {
  OpenStream s(2, 64);  // 4 x 64 - 28 = 228 PCM bytes per block
  // 64 + 16 leaves a 16-byte tail worth 4 x 16 - 28 = 36 bytes. 64 + 7 leaves 7, less than the 8
  // header bytes of two channels, and adds nothing. 229 PCM bytes need a second block, hence 128.
  struct Case {
    DWORD in, out, flags;
  } cases[] = {
      {0, 0, ACM_STREAMSIZEF_SOURCE},          {64, 228, ACM_STREAMSIZEF_SOURCE},
      {640, 2280, ACM_STREAMSIZEF_SOURCE},     {64 + 16, 228 + 36, ACM_STREAMSIZEF_SOURCE},
      {64 + 7, 228, ACM_STREAMSIZEF_SOURCE},   {228, 64, ACM_STREAMSIZEF_DESTINATION},
      {229, 128, ACM_STREAMSIZEF_DESTINATION},
  };
  for (const Case& c : cases) {
    // A starting value that matches no expected result shows that the call wrote the output, even
    // where 0 is expected.
    DWORD out = 12345;
    EXPECT_EQ(MMSYSERR_NOERROR, acmStreamSize(s.has, c.in, &out, c.flags));
    EXPECT_EQ(c.out, out) << c.in;
  }
  DWORD out = 0;
  // Nearly 4 GiB of ADPCM would give about 15.3 billion PCM bytes, more than a DWORD holds.
  EXPECT_EQ(ACMERR_NOTPOSSIBLE, acmStreamSize(s.has, 0xFFFFFFF0u, &out, ACM_STREAMSIZEF_SOURCE));
}

TEST(Acm, ConvertsPreparedHeadersOnly) {
  std::vector<int16_t> pcm(2 * 100);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(i * 37 - 3000);
  std::vector<uint8_t> ima = EncodeImaAdpcm(pcm.data(), 100, 2, 64);
  ASSERT_EQ(64u + 56, ima.size());  // a block of 57 frames, then 43 more in 6 groups

  OpenStream s(2, 64);
  // Room for 128 frames plus 8 guard bytes that lie outside cbDstLength and must keep their
  // filler.
  std::vector<uint8_t> out(4 * 128 + 8, 0xCD);
  ACMSTREAMHEADER h = {};
  h.cbStruct = sizeof(h);
  h.pbSrc = ima.data();
  h.cbSrcLength = static_cast<DWORD>(ima.size());
  h.pbDst = out.data();
  h.cbDstLength = 4 * 128;
  EXPECT_EQ(ACMERR_UNPREPARED, acmStreamConvert(s.has, &h, 0));
  ASSERT_EQ(MMSYSERR_NOERROR, acmStreamPrepareHeader(s.has, &h, 0));
  ASSERT_EQ(MMSYSERR_NOERROR, acmStreamConvert(s.has, &h, 0));
  EXPECT_TRUE(h.fdwStatus & ACMSTREAMHEADER_STATUSF_DONE);
  EXPECT_EQ(ima.size(), h.cbSrcLengthUsed);
  // The short block decodes to 49 frames although 43 were left to encode, because its data comes
  // in groups of eight: 1 + 6 x 8.
  EXPECT_EQ(4u * (57 + 49), h.cbDstLengthUsed);  // the short block yields 4 x 56 - 28 bytes
  for (size_t i = 4 * 128; i < out.size(); ++i) EXPECT_EQ(0xCD, out[i]);
  int16_t first;
  std::memcpy(&first, out.data(), 2);
  // The first sample is exact because IMA stores it uncompressed in the block header.
  EXPECT_EQ(pcm[0], first);

  // With block alignment asked for, the short last block is left.
  h.cbDstLengthUsed = 0;
  // The same header is converted again without a new prepare; PREPARED survives a conversion.
  ASSERT_EQ(MMSYSERR_NOERROR, acmStreamConvert(s.has, &h, ACM_STREAMCONVERTF_BLOCKALIGN));
  EXPECT_EQ(64u, h.cbSrcLengthUsed);
  ASSERT_EQ(MMSYSERR_NOERROR, acmStreamUnprepareHeader(s.has, &h, 0));
  EXPECT_EQ(ACMERR_UNPREPARED, acmStreamUnprepareHeader(s.has, &h, 0));
  EXPECT_EQ(ACMERR_UNPREPARED, acmStreamConvert(s.has, &h, 0));
}

TEST(Acm, ClosedHandlesAreRefused) {
  HACMSTREAM has;
  {
    OpenStream s;
    // Copies the raw handle out, since the stream closes when the inner scope ends.
    has = s.has;
  }
  DWORD out;
  EXPECT_EQ(MMSYSERR_INVALHANDLE, acmStreamSize(has, 64, &out, ACM_STREAMSIZEF_SOURCE));
}

}  // namespace
