// WAVE images: any bytes parse or are refused, never read outside the image; a parsed IMA
// ADPCM image converts and skips chunks inside its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vrgl/wave_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 20) return 0;
  // An exact copy, so any read past the image is past the allocation.
  std::vector<uint8_t> image(data, data + size);
  WaveData w;
  if (!ParseWave(image.data(), static_cast<uint32_t>(image.size()), &w)) return 0;
  if (w.dataSize > 0 && w.data + w.dataSize > image.data() + image.size()) __builtin_trap();
  const uint32_t chunk = 4096 + (size % 7) * 2;
  if (OpenWaveConverter(chunk, &w)) {
    std::vector<uint8_t> out(chunk);
    for (int i = 0; i < 6 && w.sourcePosition < w.dataSize; ++i) {
      if (i % 3 == 1) {
        SkipWaveChunk(&w);
      } else {
        ConvertWaveChunk(out.data(), &w);
      }
    }
    CloseWaveConverter(&w);
  }
  return 0;
}
