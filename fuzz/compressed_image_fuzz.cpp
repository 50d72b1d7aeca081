// The console's LZ data (disk_decode), raw colour-block data and BMP palettes: any bytes
// decode within the output's bounds or are refused, and block and palette data never reach
// past their buffer or the VRAM.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out(4096);
  int n = disk_decode(data, size, out.data(), out.size());
  if (n > static_cast<int>(out.size())) __builtin_trap();
  if (size >= 4) {
    int x = data[0] * 4, y = data[1] * 2, w = data[2], h = data[3] & 15;
    LoadVramBlockWords(x, y, w, h, data + 4, size - 4);
    // The same bytes as a picture whose palette goes into VRAM.
    if (BmpPaletteSize(data, size) > 256) __builtin_trap();
    CopyImagePaletteToVram(data, size, static_cast<uint16_t>((y << 6) | (x >> 4)), w, h);
  }
  FreeVramBlocks();
  return 0;
}
