/*
 * Tests the WAVE parse and the chunked IMA ADPCM conversion on images built in memory. The parse
 * tests assemble chunks from byte helpers and wrap them in a RIFF header, so single sizes and
 * fields can be made wrong. The converter tests encode generated PCM, decode it block by block
 * into a reference, and compare that with the chunks handed out. A conversion runs in the order
 * parse, open, skip or convert, close, and the image must outlive the record that points into it.
 */
#include "vrgl/wave_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/acm/ima_adpcm.h"
#include "platform/acm/ima_adpcm_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// sizeField is stored as given, even where it disagrees with the body; malformed cases use this to
// claim more bytes than they carry.
void Chunk(Bytes& b, const char* id, const Bytes& body, uint32_t sizeField) {
  b.insert(b.end(), id, id + 4);
  Put32(b, sizeField);
  b.insert(b.end(), body.begin(), body.end());
}
void Chunk(Bytes& b, const char* id, const Bytes& body) {
  Chunk(b, id, body, static_cast<uint32_t>(body.size()));
}
// The fields fill exactly 20 bytes, then resize sets the body length: 16 cuts off the extension,
// 14 also loses the bits per sample.
Bytes Fmt(uint32_t tag, uint32_t channels, uint32_t blockAlign, uint32_t bits, size_t size = 20) {
  Bytes f;
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, 44100);
  Put32(f, 44100 * blockAlign);
  Put16(f, blockAlign);
  Put16(f, bits);
  Put16(f, 2);
  Put16(f, ImaSamplesPerBlock(blockAlign, channels));
  f.resize(size);
  return f;
}
// The RIFF size leaves out its own 8-byte header but counts the WAVE tag, hence the + 4.
// sizeAdjust changes only the stored number.
Bytes Riff(const Bytes& chunks, int64_t sizeAdjust = 0) {
  Bytes b = {'R', 'I', 'F', 'F'};
  Put32(b, static_cast<uint32_t>(chunks.size() + 4 + sizeAdjust));
  b.insert(b.end(), {'W', 'A', 'V', 'E'});
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}
Bytes Fact(uint32_t n) {
  Bytes b;
  Put32(b, n);
  return b;
}

TEST(ParseWave, ChunkOrderDoesNotMatter) {
  Bytes data(100, 0x11);
  Bytes a, b;
  Chunk(a, "fmt ", Fmt(17, 2, 64, 4));
  Chunk(a, "fact", Fact(1234));
  Chunk(a, "LIST", Bytes(6, 'x'));
  Chunk(a, "data", data);
  Chunk(b, "fact", Fact(1234));
  Chunk(b, "fmt ", Fmt(17, 2, 64, 4));
  Chunk(b, "data", data);
  Bytes ia = Riff(a), ib = Riff(b);
  WaveData wa, wb;
  ASSERT_TRUE(ParseWave(ia.data(), static_cast<uint32_t>(ia.size()), &wa));
  ASSERT_TRUE(ParseWave(ib.data(), static_cast<uint32_t>(ib.size()), &wb));
  for (WaveData* w : {&wa, &wb}) {
    EXPECT_EQ(17, w->sourceFormat.wfx.wFormatTag);
    EXPECT_EQ(2, w->sourceFormat.wfx.nChannels);
    EXPECT_EQ(64, w->sourceFormat.wfx.nBlockAlign);
    EXPECT_EQ(57, w->sourceFormat.wSamplesPerBlock);
    EXPECT_EQ(1234u, w->factCount);
    EXPECT_EQ(100u, w->dataSize);
  }
  EXPECT_EQ(ia.size(), wa.imageSize);
  // The data chunk is last in both images, so its body is the final 100 bytes; equal addresses
  // show that nothing was copied.
  EXPECT_EQ(ia.data() + ia.size() - 100, wa.data);
  EXPECT_EQ(ib.data() + ib.size() - 100, wb.data);
}

TEST(ParseWave, MissingChunksLeaveTheirFieldsZero) {
  Bytes c;
  Chunk(c, "fmt ", Fmt(1, 2, 4, 16, 16));
  Bytes image = Riff(c);
  // The record starts uninitialized, so the zeros checked below must come from the parse.
  WaveData w;
  ASSERT_TRUE(ParseWave(image.data(), static_cast<uint32_t>(image.size()), &w));
  EXPECT_EQ(0u, w.dataSize);
  EXPECT_EQ(nullptr, w.data);
  EXPECT_EQ(0u, w.factCount);
  EXPECT_EQ(0, w.sourceFormat.wSamplesPerBlock);  // a 16-byte body has no extension
}

TEST(ParseWave, RefusesMalformedImages) {
  auto withFmt = [](const Bytes& fmt) {
    Bytes c;
    Chunk(c, "fmt ", fmt);
    Chunk(c, "data", Bytes(16, 0));
    return Riff(c);
  };
  Bytes good = withFmt(Fmt(1, 2, 4, 16, 16));
  struct Case {
    std::string what;
    Bytes image;
    uint32_t size;  // bytes handed to the parse (0: the whole image)
  };
  std::vector<Case> cases;
  Bytes notRiff = good;
  notRiff[0] = 'X';
  cases.push_back({"not RIFF", notRiff, 0});
  Bytes notWave = good;
  notWave[8] = 'X';
  cases.push_back({"not WAVE", notWave, 0});
  cases.push_back({"shorter than the RIFF header", good, 11});
  cases.push_back({"format tag 2", withFmt(Fmt(2, 2, 4, 16, 16)), 0});
  cases.push_back({"format body of 14 bytes", withFmt(Fmt(1, 2, 4, 16, 14)), 0});
  cases.push_back({"no channels", withFmt(Fmt(1, 0, 4, 16, 16)), 0});
  cases.push_back({"PCM block below one frame", withFmt(Fmt(1, 2, 2, 16, 16)), 0});
  // Each channel needs a 4-byte block header, so stereo takes at least 8 bytes.
  cases.push_back({"IMA block below the stereo headers", withFmt(Fmt(17, 2, 7, 4)), 0});
  cases.push_back({"IMA block of 0", withFmt(Fmt(17, 1, 0, 4)), 0});
  {
    Bytes c;
    Chunk(c, "fmt ", Fmt(1, 2, 4, 16, 16));
    Chunk(c, "data", Bytes(16, 0), 17);
    cases.push_back({"data one byte past the image", Riff(c, -1), 0});
  }
  {
    Bytes c;
    // The body starts at offset 20, and 20 + 0xFFFFFFF0 wraps to 4 in 32 bits, so an end computed
    // that way would seem to fit.
    Chunk(c, "fmt ", Fmt(1, 2, 4, 16, 16), 0xFFFFFFF0u);
    cases.push_back({"chunk size near 4 GB", Riff(c), 0});
  }
  {
    // The RIFF size promises more than was handed over: the data chunk no longer fits.
    cases.push_back({"image cut inside the data", good, static_cast<uint32_t>(good.size() - 1)});
  }
  {
    Bytes c;
    // The 20 bytes the parse keeps are present, but the chunk claims 24 and so ends at 44, past
    // the 40-byte image.
    Chunk(c, "fmt ", Fmt(17, 1, 256, 4), 24);
    cases.push_back({"format body past the image", Riff(c), 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaveData w;
    // The nonzero fill shows that a refusing parse still clears dataSize and data instead of
    // leaving old contents.
    std::memset(&w, 0x5A, sizeof(w));
    uint32_t size = c.size != 0 ? c.size : static_cast<uint32_t>(c.image.size());
    // Parse a copy of exactly `size` bytes, so the sanitizer sees any read beyond it.
    Bytes exact(c.image.begin(), c.image.begin() + size);
    EXPECT_FALSE(ParseWave(exact.data(), size, &w));
    EXPECT_EQ(0u, w.dataSize);
    EXPECT_EQ(nullptr, w.data);
  }
  WaveData w;
  EXPECT_FALSE(ParseWave(nullptr, 100, &w));
  EXPECT_FALSE(ParseWave(good.data(), static_cast<uint32_t>(good.size()), nullptr));
  EXPECT_TRUE(ParseWave(good.data(), static_cast<uint32_t>(good.size()), &w));
}

TEST(ParseWave, WalkStopsAtTheRiffSize) {
  Bytes c;
  Chunk(c, "fmt ", Fmt(1, 1, 2, 16, 16));
  // The size field is fixed before the data chunk is appended, so the RIFF ends at 12 + 8 + 16 =
  // 36 bytes.
  Bytes image = Riff(c);
  size_t riffEnd = image.size();
  Chunk(image, "data", Bytes(8, 1));  // beyond the RIFF size: not part of the image
  WaveData w;
  ASSERT_TRUE(ParseWave(image.data(), static_cast<uint32_t>(image.size()), &w));
  EXPECT_EQ(riffEnd, w.imageSize);
  EXPECT_EQ(0u, w.dataSize);
}

// PCM of the whole data, block by block, each block padded to its formula size with silence.
Bytes ReferencePcm(const Bytes& data, uint32_t channels, uint32_t blockAlign) {
  Bytes out;
  for (size_t at = 0; at < data.size(); at += blockAlign) {
    size_t r = std::min<size_t>(blockAlign, data.size() - at);
    // The header gives one 2-byte sample per channel, and each byte after the 4-byte headers gives
    // two: 4 x (r - 4 x channels) + 2 x channels = 4r - 14 x channels, or 996 for 256 stereo
    // bytes. A trailing piece must hold its headers, or the unsigned size wraps.
    Bytes block(4 * r - 14 * channels, 0);
    ImaDecodeBlock(data.data() + at, r, channels, block.data(), block.size() / (2 * channels));
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

struct ImaImage {
  std::vector<int16_t> pcm;
  Bytes image;
  Bytes data;
  Bytes reference;
  // The fixed seed repeats the same samples, -8192 to 8191, in every run. image and data are
  // encoded by separate calls, and the comparisons rely on both giving the same blocks.
  ImaImage(size_t frames, uint32_t channels, uint32_t blockAlign) {
    pcm.resize(frames * channels);
    uint32_t seed = 12345;
    for (auto& s : pcm) {
      seed = seed * 1103515245u + 12345u;
      s = static_cast<int16_t>((seed >> 16) & 0x3FFF) - 0x2000;
    }
    image = MakeImaAdpcmWave(pcm.data(), frames, channels, 44100, blockAlign);
    data = EncodeImaAdpcm(pcm.data(), frames, channels, blockAlign);
    reference = ReferencePcm(data, channels, blockAlign);
  }
};

TEST(WaveConverter, ChunksFollowTheBlocksAndEndInSilence) {
  // 2 channels, 256-byte blocks (249 frames, 996 PCM bytes each), 1000 frames: four whole
  // blocks and a short one of 4 frames: its header and one group, 16 bytes.
  ImaImage ima(1000, 2, 256);
  WaveData w;
  ASSERT_TRUE(ParseWave(ima.image.data(), static_cast<uint32_t>(ima.image.size()), &w));
  EXPECT_EQ(1000u, w.factCount);
  // 700 does not divide 996, so chunks cross block borders: the second takes the last 296 bytes of
  // one block and 404 of the next.
  ASSERT_TRUE(OpenWaveConverter(700, &w));
  EXPECT_EQ(996u, w.blockPcmSize);
  EXPECT_EQ(ima.reference.size(), w.convertedSize);
  EXPECT_EQ(WAVE_FORMAT_PCM, w.pcmFormat.wFormatTag);
  EXPECT_EQ(4, w.pcmFormat.nBlockAlign);
  // Enough chunks to cover the whole last block, silence included.
  Bytes got;
  Bytes chunk(700);
  while (got.size() < 5 * 996) {
    ConvertWaveChunk(chunk.data(), &w);
    got.insert(got.end(), chunk.begin(), chunk.end());
  }
  EXPECT_TRUE(std::equal(ima.reference.begin(), ima.reference.end(), got.begin()));
  // The short last block: 4r - 14 x channels bytes, then silence to the block PCM size.
  size_t lastStart = 4 * 996;
  size_t lastBytes = 4 * 16 - 28;
  ASSERT_EQ(lastStart + lastBytes, ima.reference.size());
  // The decoded part must not be silent itself, or the zero check after it would not show where
  // the block's PCM ends.
  EXPECT_NE(0, std::memcmp(got.data() + lastStart, Bytes(lastBytes, 0).data(), lastBytes));
  for (size_t i = lastStart + lastBytes; i < lastStart + 996; ++i) ASSERT_EQ(0, got[i]) << i;
  EXPECT_EQ(w.dataSize, w.sourcePosition);
  CloseWaveConverter(&w);
  EXPECT_EQ(nullptr, w.blockBuffer);
  EXPECT_EQ(nullptr, w.converter);
  CloseWaveConverter(&w);  // a cleared record: nothing happens
}

TEST(WaveConverter, SkippedChunksResumeAtTheNextWholeBlock) {
  ImaImage ima(4000, 2, 512);  // 2020 PCM bytes per block
  struct Case {
    int skip;
    uint32_t chunk;
  } cases[] = {{1, 2020}, {1, 1000}, {2, 1500}, {3, 4040}, {0, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skip << " chunks of " << c.chunk);
    WaveData w;
    ASSERT_TRUE(ParseWave(ima.image.data(), static_cast<uint32_t>(ima.image.size()), &w));
    ASSERT_TRUE(OpenWaveConverter(c.chunk, &w));
    for (int i = 0; i < c.skip; ++i) SkipWaveChunk(&w);
    Bytes out(c.chunk);
    ConvertWaveChunk(out.data(), &w);
    uint64_t skipped = static_cast<uint64_t>(c.skip) * c.chunk;
    // Rounds up to a block start. Two skipped chunks of 1500 end at 3000, inside the second block,
    // so decoding resumes at 4040 after 1040 bytes of silence. One chunk of 1000 gives a lead of
    // 1020, and the whole output is silent.
    uint64_t firstBlock = (skipped + 2019) / 2020;
    size_t lead = static_cast<size_t>(firstBlock * 2020 - skipped);
    for (size_t i = 0; i < lead && i < out.size(); ++i) ASSERT_EQ(0, out[i]) << i;
    // A lead longer than the chunk leaves nothing to compare, and after 3 x 4040 skipped bytes
    // less PCM remains than one chunk holds.
    size_t n = std::min<size_t>(out.size() - std::min(lead, out.size()),
                                ima.reference.size() - firstBlock * 2020);
    EXPECT_EQ(0, std::memcmp(out.data() + lead, ima.reference.data() + firstBlock * 2020, n));
    CloseWaveConverter(&w);
  }
}

TEST(WaveConverter, AfterTheDataTheLastBlockRepeats) {
  ImaImage ima(57, 2, 64);  // exactly one block of 228 PCM bytes
  WaveData w;
  ASSERT_TRUE(ParseWave(ima.image.data(), static_cast<uint32_t>(ima.image.size()), &w));
  ASSERT_TRUE(OpenWaveConverter(228, &w));
  Bytes a(228), b(228);
  ConvertWaveChunk(a.data(), &w);
  // The first call used up the data, so this one has no new block to decode.
  ConvertWaveChunk(b.data(), &w);
  EXPECT_EQ(a, b);
  EXPECT_EQ(ima.reference, a);
  CloseWaveConverter(&w);
}

TEST(WaveConverter, OnlyImaImagesOpen) {
  int16_t s[8] = {};
  Bytes pcm = MakePcmWave(s, sizeof(s), 2, 44100, 16);
  WaveData w;
  ASSERT_TRUE(ParseWave(pcm.data(), static_cast<uint32_t>(pcm.size()), &w));
  // A PCM image parses but is refused here, and the refusal must leave no block buffer behind.
  EXPECT_FALSE(OpenWaveConverter(1024, &w));
  EXPECT_EQ(nullptr, w.blockBuffer);
  // Three channels parse, but the converter cannot take them.
  Bytes c;
  // Three 4-byte headers and four 12-byte groups make 60 bytes, so the data is one whole block.
  Chunk(c, "fmt ", Fmt(17, 3, 12 + 12 * 4, 4));
  Chunk(c, "data", Bytes(60, 0));
  Bytes image = Riff(c);
  ASSERT_TRUE(ParseWave(image.data(), static_cast<uint32_t>(image.size()), &w));
  EXPECT_FALSE(OpenWaveConverter(1024, &w));
  EXPECT_EQ(nullptr, w.blockBuffer);
  EXPECT_EQ(nullptr, w.converter);
}

}  // namespace
