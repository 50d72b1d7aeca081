// BMP image files: any bytes decode or are refused, never read outside the buffer; the first
// four bytes choose the colour key.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx/d3dx8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  D3DCOLOR key = 0;
  if (size >= 4) {
    key = static_cast<D3DCOLOR>(data[0] | data[1] << 8 | data[2] << 16) | 0xFF000000u;
    if ((data[3] & 1) == 0) key = 0;
  }
  BmpImage image;
  if (DecodeBmp(data, size, key, &image)) {
    volatile uint32_t sink = 0;
    for (uint32_t p : image.pixels) sink = sink + p;
  }
  return 0;
}
