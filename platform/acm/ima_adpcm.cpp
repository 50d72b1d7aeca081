/*
 * Turns IMA ADPCM blocks into 16-bit samples and works out how many frames a block size holds.
 * ImaDecodeBlock loads each channel's predictor and step index from its header, writes the
 * predictors as frame 0, then passes the codes in order to ImaDecodeNibble, which moves that state
 * on. The state starts afresh from the headers, so each block decodes without its neighbours.
 */
#include "platform/acm/ima_adpcm.h"

// The standard IMA step sizes (roughly 7 x 1.1^n, as published with the algorithm).
const int16_t kImaStepTable[kImaStepCount] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Bit 3 of a code is the sign, so both halves are alike: magnitudes 0 to 3 lower the step index by
// one, 4 to 7 raise it.
const int8_t kImaIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

uint32_t ImaSamplesPerBlock(uint32_t blockAlign, uint32_t channels) {
  if (channels == 0 || blockAlign < kImaHeaderBytes * channels) return 0;
  // Each byte holds two codes and the header adds one frame: 2048 bytes in stereo give 2040 * 2 /
  // 2 + 1 = 2041.
  return (blockAlign - kImaHeaderBytes * channels) * 2 / channels + 1;
}

bool IsImaBlockLayout(uint32_t blockAlign, uint32_t channels) {
  if (channels < 1 || channels > 2) return false;
  uint32_t header = kImaHeaderBytes * channels;
  if (blockAlign < header) return false;
  return (blockAlign - header) % (4 * channels) == 0;
}

namespace {

bool ReadHeader(const uint8_t* p, ImaChannel& c) {
  c.predictor = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  c.index = p[2];
  // The byte can be as high as 255, and ImaDecodeNibble looks up the step without a range check.
  if (c.index > kImaStepCount - 1) c.index = kImaStepCount - 1;
  return true;
}

void Store(uint8_t* dst, size_t sampleIndex, int32_t value) {
  uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(value));
  dst[2 * sampleIndex] = static_cast<uint8_t>(v);
  dst[2 * sampleIndex + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

size_t ImaDecodeBlock(const uint8_t* src, size_t srcBytes, uint32_t channels, uint8_t* dst,
                      size_t dstFrames) {
  if (src == nullptr || dst == nullptr || channels < 1 || channels > 2) return 0;
  size_t header = kImaHeaderBytes * channels;
  if (srcBytes < header || dstFrames == 0) return 0;
  ImaChannel ch[2] = {};
  for (uint32_t c = 0; c < channels; ++c) ReadHeader(src + kImaHeaderBytes * c, ch[c]);
  for (uint32_t c = 0; c < channels; ++c) Store(dst, c, ch[c].predictor);
  size_t frames = 1;
  const uint8_t* p = src + header;
  size_t left = srcBytes - header;
  const size_t group = 4 * channels;  // 8 frames
  while (left >= group && frames < dstFrames) {
    for (uint32_t c = 0; c < channels; ++c) {
      const uint8_t* g = p + 4 * c;
      for (size_t i = 0; i < 8 && frames + i < dstFrames; ++i) {
        // The low half of a byte is the earlier sample.
        uint32_t code = (i & 1) ? (g[i >> 1] >> 4) : (g[i >> 1] & 0x0F);
        Store(dst, (frames + i) * channels + c, ImaDecodeNibble(ch[c], code));
      }
    }
    size_t n = dstFrames - frames < 8 ? dstFrames - frames : 8;
    frames += n;
    p += group;
    left -= group;
  }
  return frames;
}
