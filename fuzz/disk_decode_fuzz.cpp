// Compressed images from data.bin and packs: decoding stops at the end of the source and of
// the destination and never copies from before the start of the output.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_psx/vram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> source(data, data + size);
  for (size_t room : {size_t{0}, size_t{1}, size_t{64}, size_t{4096}}) {
    std::vector<uint8_t> out(room);
    int n = disk_decode(source.data(), source.size(), out.data(), out.size());
    if (n > static_cast<int>(room)) __builtin_trap();
  }
  return 0;
}
