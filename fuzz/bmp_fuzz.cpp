// BMP images given to the texture loader: decoded or refused, never read outside the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3dx/d3dx8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  BmpImage image;
  if (DecodeBmp(file.data(), file.size(), 0xFF000000u, &image)) {
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) __builtin_trap();
  }
  return 0;
}
