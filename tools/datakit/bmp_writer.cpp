/*
 * Serialises top-row-first pixels into uncompressed BMP files in memory, and palettes into
 * headerless colour-table data. Both image makers append headers, then any palette, then rows, so
 * the sizes computed up front must match what follows.
 */
#include "tools/datakit/bmp_writer.h"

namespace {

void PutHeaders(Bytes& out, int width, int height, int bits, uint32_t colours, uint32_t rowBytes) {
  uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(height);
  // Pixels start after 14 + 40 header bytes and four bytes per palette entry: 16 colours give 118.
  uint32_t offset = 54 + 4 * colours;
  out.push_back('B');
  out.push_back('M');
  PutU32(out, offset + pixelBytes);
  PutU32(out, 0);
  PutU32(out, offset);
  PutU32(out, 40);
  PutI32(out, width);
  PutI32(out, height);
  PutU16(out, 1);
  PutU16(out, static_cast<uint32_t>(bits));
  PutU32(out, 0);  // no compression
  PutU32(out, pixelBytes);
  PutU32(out, 2835);  // 72 dpi
  PutU32(out, 2835);
  PutU32(out, colours);
  PutU32(out, 0);
}

}  // namespace

Bytes MakeIndexedBmp(int width, int height, int bits, const Palette& palette,
                     const std::vector<uint8_t>& indices) {
  // Rounds up to whole 32-bit words: 5 pixels at 4 bits are 20 bits, so 4 bytes.
  uint32_t rowBytes = (static_cast<uint32_t>(width * bits) + 31) / 32 * 4;
  Bytes out;
  PutHeaders(out, width, height, bits, static_cast<uint32_t>(palette.size()), rowBytes);
  for (uint32_t c : palette) PutU32(out, c);
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(rowBytes, 0);
    for (int x = 0; x < width; ++x) {
      uint8_t v = indices[static_cast<size_t>(y) * width + x];
      if (bits == 8) {
        row[x] = v;
      } else {
        // The left pixel of a pair takes the high nibble; the mask keeps a larger index out of its
        // neighbour.
        row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 == 0 ? 4 : 0));
      }
    }
    PutBytes(out, row);
  }
  return out;
}

Bytes MakeRgbBmp(int width, int height, const std::vector<uint32_t>& pixels) {
  uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  Bytes out;
  PutHeaders(out, width, height, 24, 0, rowBytes);
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(rowBytes, 0);
    for (int x = 0; x < width; ++x) {
      uint32_t c = pixels[static_cast<size_t>(y) * width + x];
      // Blue goes first, the reverse of 0xRRGGBB reading order.
      row[3 * x] = static_cast<uint8_t>(c);
      row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
    }
    PutBytes(out, row);
  }
  return out;
}

Bytes MakeClutBlocks(const Palette& palette, int rows) {
  Bytes out;
  for (int i = 0; i < rows * 16; ++i) {
    // Slots past the palette's end read as 0 and so become 0x00F800F8; entries beyond rows * 16
    // are dropped.
    uint32_t c = static_cast<size_t>(i) < palette.size() ? palette[i] : 0u;
    // Transparent entries keep their flag byte: a block's first entry carries the block's.
    if ((c & 0xFFFFFFu) == 0 || (c & 0xFFFFFFu) == kKeyColour) c = (c & 0xFF000000u) | 0xF800F8u;
    PutU32(out, c);
  }
  return out;
}
