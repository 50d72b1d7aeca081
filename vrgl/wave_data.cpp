#include "vrgl/wave_data.h"

#include <cstring>
#include <new>

#include "platform/le_bytes.h"

namespace {

bool IdIs(const uint8_t* p, const char* id) {
  return std::memcmp(p, id, 4) == 0;
}

// The "fmt " body, field by field; a body shorter than 20 bytes leaves the rest 0.
bool ReadFormat(const uint8_t* body, uint32_t size, IMAADPCMWAVEFORMAT& f) {
  if (size < 16) return false;
  uint8_t raw[20] = {};
  std::memcpy(raw, body, size < 20 ? size : 20);
  LeReader r(raw, sizeof raw);
  f.wfx.wFormatTag = r.U16();
  f.wfx.nChannels = r.U16();
  f.wfx.nSamplesPerSec = r.U32();
  f.wfx.nAvgBytesPerSec = r.U32();
  f.wfx.nBlockAlign = r.U16();
  f.wfx.wBitsPerSample = r.U16();
  f.wfx.cbSize = r.U16();
  f.wSamplesPerBlock = r.U16();
  if (f.wfx.wFormatTag != WAVE_FORMAT_PCM && f.wfx.wFormatTag != WAVE_FORMAT_IMA_ADPCM) {
    return false;
  }
  // A block must hold at least one sample of every channel: a PCM frame, or the 4-byte
  // headers of an IMA ADPCM block.
  uint32_t channels = f.wfx.nChannels;
  if (channels == 0) return false;
  uint32_t minBlock = f.wfx.wFormatTag == WAVE_FORMAT_PCM
                          ? channels * ((f.wfx.wBitsPerSample + 7u) / 8u)
                          : 4u * channels;
  if (minBlock == 0) minBlock = 1;
  return f.wfx.nBlockAlign >= minBlock;
}

// The source moves one block on; it stops at the end of the data, which every test of it
// compares against.
void AdvanceSource(WaveData& w) {
  uint32_t blockAlign = w.sourceFormat.wfx.nBlockAlign;
  uint32_t left = w.dataSize - w.sourcePosition;
  w.sourcePosition += left < blockAlign ? left : blockAlign;
}

// Converts the next source block into the block buffer. The last block may be short: r bytes
// give 4r - 14 x channels PCM bytes, and the block buffer beyond them is silence.
void ConvertNextBlock(WaveData& w) {
  const uint32_t blockAlign = w.sourceFormat.wfx.nBlockAlign;
  const uint32_t channels = w.sourceFormat.wfx.nChannels;
  ACMSTREAMHEADER& h = w.conversionHeader;
  acmStreamUnprepareHeader(w.converter, &h, 0);
  uint32_t left = w.dataSize - w.sourcePosition;
  // The compression manager only reads the source.
  h.pbSrc = const_cast<uint8_t*>(w.data) + w.sourcePosition;
  if (left <= blockAlign) {
    uint64_t pcm = 4ull * left;
    uint64_t headers = 14ull * channels;
    h.cbSrcLength = left;
    h.cbDstLength = pcm > headers ? static_cast<DWORD>(pcm - headers) : 0;
    if (h.cbDstLength > w.blockPcmSize) h.cbDstLength = w.blockPcmSize;
    std::memset(w.blockBuffer + h.cbDstLength, 0, w.blockPcmSize - h.cbDstLength);
  } else {
    h.cbSrcLength = blockAlign;
    h.cbDstLength = w.blockPcmSize;
  }
  h.cbSrcLengthUsed = 0;
  h.cbDstLengthUsed = 0;
  if (acmStreamPrepareHeader(w.converter, &h, 0) == MMSYSERR_NOERROR &&
      acmStreamConvert(w.converter, &h, 0) == MMSYSERR_NOERROR &&
      h.cbDstLengthUsed < h.cbDstLength) {
    // A short group at the very end decodes to nothing: silence, not stale samples.
    std::memset(w.blockBuffer + h.cbDstLengthUsed, 0, h.cbDstLength - h.cbDstLengthUsed);
  }
  AdvanceSource(w);
}

// One chunk through the block buffer: converted and copied to destination, or (destination
// null) only walked, the source skipping each block that would have been converted.
void WalkChunk(WaveData& w, uint8_t* destination) {
  for (;;) {
    if (w.blockReadPosition == 0 && w.sourcePosition < w.dataSize) {
      if (destination != nullptr) {
        ConvertNextBlock(w);
      } else {
        AdvanceSource(w);
      }
    }
    uint32_t avail = w.blockPcmSize - w.blockReadPosition;
    uint32_t need = w.chunkSize - w.chunkWritePosition;
    if (need > avail) {
      if (destination != nullptr) {
        std::memcpy(destination + w.chunkWritePosition, w.blockBuffer + w.blockReadPosition, avail);
      }
      w.chunkWritePosition += avail;
      w.blockReadPosition = 0;
      continue;
    }
    if (destination != nullptr) {
      std::memcpy(destination + w.chunkWritePosition, w.blockBuffer + w.blockReadPosition, need);
    }
    w.blockReadPosition += need;
    if (w.blockReadPosition == w.blockPcmSize) w.blockReadPosition = 0;
    w.chunkWritePosition = 0;
    return;
  }
}

}  // namespace

bool ParseWave(const void* image, uint32_t imageBytes, WaveData* record) {
  if (image == nullptr || record == nullptr) return false;
  *record = WaveData{};
  const uint8_t* p = static_cast<const uint8_t*>(image);
  LeReader r(p, imageBytes);
  if (imageBytes < 12 || !IdIs(p, "RIFF") || !IdIs(p + 8, "WAVE")) return false;
  // The walk stays inside both the RIFF size and the image actually there.
  uint64_t end = static_cast<uint64_t>(r.U32At(4)) + 8;
  if (end > imageBytes) end = imageBytes;
  record->imageSize = static_cast<uint32_t>(end);
  uint64_t pos = 12;
  while (pos + 8 <= end) {
    const uint8_t* chunk = p + pos;
    uint32_t size = r.U32At(pos + 4);
    uint64_t body = pos + 8;
    if (size > end - body) {
      *record = WaveData{};
      return false;
    }
    if (IdIs(chunk, "fmt ")) {
      if (!ReadFormat(p + body, size, record->sourceFormat)) {
        *record = WaveData{};
        return false;
      }
    } else if (IdIs(chunk, "data")) {
      record->dataSize = size;
      record->data = size > 0 ? p + body : nullptr;
    } else if (IdIs(chunk, "fact") && size >= 4) {
      record->factCount = r.U32At(body);
    }
    pos = body + size;
  }
  return true;
}

bool OpenWaveConverter(uint32_t chunkSize, WaveData* record) {
  if (record == nullptr || record->blockBuffer != nullptr) return false;
  WaveData& w = *record;
  const IMAADPCMWAVEFORMAT& src = w.sourceFormat;
  w.chunkSize = chunkSize;
  // Only an IMA ADPCM block holding its channels' headers has a PCM size; anything else would
  // give a size of 0 or below.
  int64_t blockPcm = 4ll * src.wfx.nBlockAlign - 14ll * src.wfx.nChannels;
  if (src.wfx.wFormatTag != WAVE_FORMAT_IMA_ADPCM || src.wfx.nChannels == 0 || blockPcm <= 0 ||
      w.data == nullptr) {
    w.chunkSize = 0;
    return false;
  }
  w.blockPcmSize = static_cast<uint32_t>(blockPcm);
  w.blockBuffer = new (std::nothrow) uint8_t[w.blockPcmSize]();
  if (w.blockBuffer == nullptr) {
    w.blockPcmSize = 0;
    w.chunkSize = 0;
    return false;
  }
  auto fail = [&w]() {
    if (w.converter != nullptr) acmStreamClose(w.converter, 0);
    w.converter = nullptr;
    delete[] w.blockBuffer;
    w.blockBuffer = nullptr;
    w.blockPcmSize = 0;
    w.chunkSize = 0;
    w.conversionHeader = ACMSTREAMHEADER{};
    return false;
  };
  w.pcmFormat = WAVEFORMATEX{};
  w.pcmFormat.wFormatTag = WAVE_FORMAT_PCM;
  IMAADPCMWAVEFORMAT srcCopy = src;
  if (acmFormatSuggest(nullptr, &srcCopy.wfx, &w.pcmFormat, sizeof(w.pcmFormat),
                       ACM_FORMATSUGGESTF_WFORMATTAG) != MMSYSERR_NOERROR) {
    return fail();
  }
  if (acmStreamOpen(&w.converter, nullptr, &srcCopy.wfx, &w.pcmFormat, nullptr, 0, 0,
                    ACM_STREAMOPENF_NONREALTIME) != MMSYSERR_NOERROR) {
    return fail();
  }
  ACMSTREAMHEADER& h = w.conversionHeader;
  h = ACMSTREAMHEADER{};
  h.cbStruct = sizeof(h);
  h.pbSrc = const_cast<uint8_t*>(w.data);
  h.cbSrcLength = w.dataSize < src.wfx.nBlockAlign ? w.dataSize : src.wfx.nBlockAlign;
  h.pbDst = w.blockBuffer;
  h.cbDstLength = w.blockPcmSize;
  if (acmStreamPrepareHeader(w.converter, &h, 0) != MMSYSERR_NOERROR) return fail();
  DWORD converted = 0;
  acmStreamSize(w.converter, w.dataSize, &converted, ACM_STREAMSIZEF_SOURCE);
  w.convertedSize = converted;
  return true;
}

void ConvertWaveChunk(uint8_t* destination, WaveData* record) {
  if (record == nullptr || destination == nullptr || record->chunkSize == 0) return;
  if (record->blockBuffer == nullptr) {
    std::memset(destination, 0, record->chunkSize);
    return;
  }
  WalkChunk(*record, destination);
}

void SkipWaveChunk(WaveData* record) {
  if (record == nullptr || record->blockBuffer == nullptr || record->chunkSize == 0) return;
  std::memset(record->blockBuffer, 0, record->blockPcmSize);
  WalkChunk(*record, nullptr);
  record->chunkWritePosition = 0;
}

void CloseWaveConverter(WaveData* record) {
  if (record == nullptr) return;
  if (record->converter != nullptr) {
    acmStreamUnprepareHeader(record->converter, &record->conversionHeader, 0);
    acmStreamClose(record->converter, 0);
  }
  delete[] record->blockBuffer;
  *record = WaveData{};
}
