// The IMA ADPCM block codec (the Microsoft wave layout, format tag 17): per channel a 4-byte
// header (first sample, step index, a zero byte), then 4-bit codes, 8 samples per 4 bytes
// per channel, channels interleaved in those 4-byte groups. The compression manager and the
// encoder of the data kit share it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kImaStepCount = 89;
extern const int16_t kImaStepTable[kImaStepCount];
extern const int8_t kImaIndexTable[16];

// Bytes of header per channel at the start of every block.
constexpr uint32_t kImaHeaderBytes = 4;

// Frames one whole block holds; 0 when the block cannot hold the channels' headers.
uint32_t ImaSamplesPerBlock(uint32_t blockAlign, uint32_t channels);

// True for a block size that the layout can fill exactly: one or two channels, room for the
// headers and whole 4-byte groups per channel after them.
bool IsImaBlockLayout(uint32_t blockAlign, uint32_t channels);

// One decoder channel state.
struct ImaChannel {
  int32_t predictor;
  int32_t index;
};

// Decodes one 4-bit code; returns the new sample.
inline int16_t ImaDecodeNibble(ImaChannel& c, uint32_t code) {
  int32_t step = kImaStepTable[c.index];
  int32_t diff = step >> 3;
  if (code & 4) diff += step;
  if (code & 2) diff += step >> 1;
  if (code & 1) diff += step >> 2;
  c.predictor += (code & 8) ? -diff : diff;
  if (c.predictor > 32767) c.predictor = 32767;
  if (c.predictor < -32768) c.predictor = -32768;
  c.index += kImaIndexTable[code];
  if (c.index < 0) c.index = 0;
  if (c.index > kImaStepCount - 1) c.index = kImaStepCount - 1;
  return static_cast<int16_t>(c.predictor);
}

// Decodes one block, or the shorter last block of a stream (srcBytes below the block size),
// into interleaved 16-bit little-endian frames (dst need not be aligned). Reads at most srcBytes
// and writes at most dstFrames frames; a trailing group that is not whole is not decoded. Returns
// the frames written (0 when the source cannot hold the headers).
size_t ImaDecodeBlock(const uint8_t* src, size_t srcBytes, uint32_t channels, uint8_t* dst,
                      size_t dstFrames);
