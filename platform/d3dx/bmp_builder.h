// Builds BMP files in memory for tests: any depth, optional palette, bottom-up or top-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmptest {

// Lays out a complete uncompressed BMP in one string: a 14-byte file header, a 40-byte info
// header, four-byte palette entries, then the pixel rows. Put16 and Put32 store values low byte
// first into space that must already exist, so MakeBmp sizes the string before it writes a field.
inline void Put16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v & 255);
  s[at + 1] = static_cast<char>((v >> 8) & 255);
}
inline void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 255);
}

// `pixels` are palette indices (depth <= 8), 16-bit words, or 0xRRGGBB / 0xAARRGGBB values,
// top row first. The palette holds 0xRRGGBB entries.
inline std::string MakeBmp(int width, int height, int bpp, const std::vector<uint32_t>& pixels,
                           const std::vector<uint32_t>& palette = {}, bool topDown = false) {
  // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, which round up to 3
  // words, or 12 bytes.
  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  size_t paletteBytes = palette.size() * 4;
  size_t offset = 14 + 40 + paletteBytes;
  // The zero fill matters: it leaves the compression field at 0 and the row padding clear, and the
  // 1- and 4-bit cases below OR their pixels into it.
  std::string s(offset + stride * height, '\0');
  s[0] = 'B', s[1] = 'M';
  Put32(s, 2, static_cast<uint32_t>(s.size()));
  Put32(s, 10, static_cast<uint32_t>(offset));
  Put32(s, 14, 40);
  Put32(s, 18, static_cast<uint32_t>(width));
  Put32(s, 22, static_cast<uint32_t>(topDown ? -height : height));
  Put16(s, 26, 1);
  Put16(s, 28, static_cast<uint32_t>(bpp));
  Put32(s, 46, static_cast<uint32_t>(palette.size()));
  for (size_t i = 0; i < palette.size(); ++i) Put32(s, 54 + 4 * i, palette[i]);
  for (int y = 0; y < height; ++y) {
    int fileRow = topDown ? y : height - 1 - y;
    size_t row = offset + static_cast<size_t>(fileRow) * stride;
    for (int x = 0; x < width; ++x) {
      // The caller must supply at least width * height values; nothing here checks the vector's
      // length.
      uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      switch (bpp) {
        case 1:
          s[row + x / 8] = static_cast<char>(s[row + x / 8] | (p & 1) << (7 - x % 8));
          break;
        case 4:
          s[row + x / 2] = static_cast<char>(s[row + x / 2] | (p & 15) << (x % 2 ? 0 : 4));
          break;
        case 8:
          s[row + x] = static_cast<char>(p);
          break;
        case 16:
          Put16(s, row + 2 * x, p);
          break;
        case 24:
          s[row + 3 * x] = static_cast<char>(p & 255);
          s[row + 3 * x + 1] = static_cast<char>((p >> 8) & 255);
          s[row + 3 * x + 2] = static_cast<char>((p >> 16) & 255);
          break;
        default:
          Put32(s, row + 4 * x, p);
          break;
      }
    }
  }
  return s;
}

}  // namespace bmptest
