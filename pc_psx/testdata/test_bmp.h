// Small palettised BMP images built in memory for the texture-page tests.
#pragma once

#include <cstdint>
#include <vector>

namespace testbmp {

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// An 8-bit image (indexes row by row from the top) with a palette of `colours` entries
// (ARGB words; 0 in the header means the full 256).
inline std::vector<uint8_t> Make8(int w, int h, const std::vector<uint8_t>& indexes,
                                  const std::vector<uint32_t>& palette, uint32_t colours = 0) {
  size_t entries = colours == 0 ? 256 : colours;
  size_t stride = (static_cast<size_t>(w) + 3) & ~size_t{3};
  size_t offset = 54 + 4 * entries;
  std::vector<uint8_t> b(offset + stride * static_cast<size_t>(h), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, static_cast<uint32_t>(offset));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(w));
  Put32(b, 22, static_cast<uint32_t>(h));
  Put16(b, 26, 1);
  Put16(b, 28, 8);
  Put32(b, 46, colours);
  for (size_t i = 0; i < entries && i < palette.size(); ++i) Put32(b, 54 + 4 * i, palette[i]);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b[offset + stride * static_cast<size_t>(h - 1 - y) + static_cast<size_t>(x)] =
          indexes[static_cast<size_t>(y * w + x)];
    }
  }
  return b;
}

}  // namespace testbmp
