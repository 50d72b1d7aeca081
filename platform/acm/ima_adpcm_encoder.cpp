/*
 * Encodes 16-bit PCM into IMA ADPCM blocks and wraps ADPCM or plain PCM data in RIFF WAVE images.
 * EncodeNibble passes each chosen code through ImaDecodeNibble, so the encoder's state follows
 * what a decoder will rebuild and rounding errors do not pile up. The image writers append their
 * chunks in order to one byte vector through the little-endian Put helpers. FinishRiff has to come
 * last, because it takes the RIFF size from the final length.
 */
#include "platform/acm/ima_adpcm_encoder.h"

#include <cstring>

#include "platform/acm/ima_adpcm.h"
#include "platform/wave_format.h"

namespace {

// Chooses the code whose decoded sample is nearest the input, exactly as the decoder rebuilds it.
uint32_t EncodeNibble(ImaChannel& c, int32_t sample) {
  int32_t step = kImaStepTable[c.index];
  int32_t diff = sample - c.predictor;
  uint32_t code = 0;
  if (diff < 0) {
    code = 8;
    diff = -diff;
  }
  // The bits stand for step, step / 2 and step / 4, each taken when the remaining difference
  // covers it. At step 16 a difference of 30 takes 4 (14 left), 2 (6 left) and 1: code 7, which
  // decodes to 2 + 16 + 8 + 4 = 30.
  if (diff >= step) {
    code |= 4;
    diff -= step;
  }
  if (diff >= (step >> 1)) {
    code |= 2;
    diff -= step >> 1;
  }
  if (diff >= (step >> 2)) code |= 1;
  // Called for its effect on c: the next difference is measured from the decoded sample, not from
  // the input.
  ImaDecodeNibble(c, code);
  return code;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

void PutId(std::vector<uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

void PutFmt(std::vector<uint8_t>& out, uint32_t tag, uint32_t channels, uint32_t rate,
            uint32_t avgBytes, uint32_t blockAlign, uint32_t bits, uint32_t samplesPerBlock) {
  bool ima = tag == WAVE_FORMAT_IMA_ADPCM;
  PutId(out, "fmt ");
  // The ADPCM form is 4 bytes longer: a 2-byte count of extra bytes and the samples per block it
  // announces.
  PutU32(out, ima ? 20 : 16);
  PutU16(out, tag);
  PutU16(out, channels);
  PutU32(out, rate);
  PutU32(out, avgBytes);
  PutU16(out, blockAlign);
  PutU16(out, bits);
  if (ima) {
    PutU16(out, 2);
    PutU16(out, samplesPerBlock);
  }
}

void FinishRiff(std::vector<uint8_t>& out) {
  // The size leaves out the 8 bytes of the RIFF id and of the size field itself.
  uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
}

}  // namespace

std::vector<uint8_t> EncodeImaAdpcm(const int16_t* pcm, size_t frames, uint32_t channels,
                                    uint32_t blockAlign) {
  std::vector<uint8_t> out;
  // A valid layout holds at least one frame per block, so the division by perBlock below cannot be
  // by zero.
  if (!IsImaBlockLayout(blockAlign, channels) || (pcm == nullptr && frames > 0)) return out;
  const size_t perBlock = ImaSamplesPerBlock(blockAlign, channels);
  out.reserve((frames / perBlock + 1) * blockAlign);
  ImaChannel state[2] = {};
  size_t pos = 0;
  while (pos < frames) {
    size_t n = frames - pos < perBlock ? frames - pos : perBlock;
    // Header: the block's first frame is stored exactly; the step index carries over.
    for (uint32_t c = 0; c < channels; ++c) {
      int16_t first = pcm[pos * channels + c];
      state[c].predictor = first;
      PutU16(out, static_cast<uint16_t>(first));
      out.push_back(static_cast<uint8_t>(state[c].index));
      out.push_back(0);
    }
    // Frame 0 is in the header, so n - 1 frames need codes, rounded up to groups of 8: n = 2041
    // gives 255 groups, n = 2 gives 1, n = 1 gives none.
    size_t groups = (n - 1 + 7) / 8;
    for (size_t g = 0; g < groups; ++g) {
      for (uint32_t c = 0; c < channels; ++c) {
        uint8_t bytes[4] = {};
        for (size_t i = 0; i < 8; ++i) {
          size_t f = 1 + g * 8 + i;
          int32_t s = f < n ? pcm[(pos + f) * channels + c] : 0;
          uint32_t code = EncodeNibble(state[c], s);
          bytes[i >> 1] |= static_cast<uint8_t>((i & 1) ? code << 4 : code);
        }
        out.insert(out.end(), bytes, bytes + 4);
      }
    }
    pos += n;
  }
  return out;
}

std::vector<uint8_t> MakeImaAdpcmWave(const int16_t* pcm, size_t frames, uint32_t channels,
                                      uint32_t sampleRate, uint32_t blockAlign) {
  std::vector<uint8_t> data = EncodeImaAdpcm(pcm, frames, channels, blockAlign);
  std::vector<uint8_t> out;
  if (!IsImaBlockLayout(blockAlign, channels) || sampleRate == 0) return out;
  uint32_t perBlock = ImaSamplesPerBlock(blockAlign, channels);
  out.reserve(data.size() + 64);
  PutId(out, "RIFF");
  // Holds the place of the size that FinishRiff writes at offset 4.
  PutU32(out, 0);
  PutId(out, "WAVE");
  // The product is taken in 64 bits before dividing: 44100 * 2048 / 2041 = 44251 bytes per second.
  uint32_t avg = static_cast<uint32_t>(static_cast<uint64_t>(sampleRate) * blockAlign / perBlock);
  PutFmt(out, WAVE_FORMAT_IMA_ADPCM, channels, sampleRate, avg, blockAlign, 4, perBlock);
  PutId(out, "fact");
  PutU32(out, 4);
  // The true length has to be stored, since the padded last group can decode to as many as 7 extra
  // frames.
  PutU32(out, static_cast<uint32_t>(frames));
  PutId(out, "data");
  PutU32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  FinishRiff(out);
  return out;
}

std::vector<uint8_t> MakePcmWave(const void* samples, size_t bytes, uint32_t channels,
                                 uint32_t sampleRate, uint32_t bitsPerSample) {
  std::vector<uint8_t> out;
  if ((bitsPerSample != 8 && bitsPerSample != 16) || channels < 1 || channels > 2 ||
      sampleRate == 0 || (samples == nullptr && bytes > 0)) {
    return out;
  }
  uint32_t blockAlign = channels * bitsPerSample / 8;
  out.reserve(bytes + 64);
  PutId(out, "RIFF");
  PutU32(out, 0);
  PutId(out, "WAVE");
  PutFmt(out, WAVE_FORMAT_PCM, channels, sampleRate, sampleRate * blockAlign, blockAlign,
         bitsPerSample, 0);
  PutId(out, "data");
  PutU32(out, static_cast<uint32_t>(bytes));
  const uint8_t* p = static_cast<const uint8_t*>(samples);
  out.insert(out.end(), p, p + bytes);
  FinishRiff(out);
  return out;
}
