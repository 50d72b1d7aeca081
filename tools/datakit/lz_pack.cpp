/*
 * Greedy LZ packing: each position takes the longest earlier match or, if that is under three
 * bytes, a literal, and a group's flag byte is filled in once its items are known.
 */
#include "tools/datakit/lz_pack.h"

#include <cstddef>

namespace {
constexpr size_t kMaxDistance = 1023;
constexpr size_t kMinLength = 3;
constexpr size_t kMaxLength = 34;
constexpr uint8_t kEnd = 0xFF;
}  // namespace

Bytes LzPack(const Bytes& in) {
  Bytes out;
  size_t pos = 0;
  const size_t n = in.size();
  for (;;) {
    const size_t flagAt = out.size();
    out.push_back(0);
    uint8_t flags = 0;
    for (int bit = 0; bit < 8; ++bit) {
      // Tested before every item, so empty input still gives a group: flag 0x01, then the end
      // byte.
      if (pos >= n) {
        flags = static_cast<uint8_t>(flags | (1u << bit));
        out.push_back(kEnd);
        out[flagAt] = flags;
        return out;
      }
      size_t bestLength = 0;
      size_t bestDistance = 0;
      const size_t back = pos < kMaxDistance ? pos : kMaxDistance;
      for (size_t d = 1; d <= back; ++d) {
        size_t length = 0;
        while (length < kMaxLength && pos + length < n && in[pos + length] == in[pos - d + length])
          ++length;
        // Strictly greater, so the nearest of equally long matches wins.
        if (length > bestLength) {
          bestLength = length;
          bestDistance = d;
        }
      }
      if (bestLength >= kMinLength) {
        flags = static_cast<uint8_t>(flags | (1u << bit));
        // Length 5 at distance 300 gives 0x09 0x2C. The first byte peaks at 0x7F, clear of the end
        // byte.
        out.push_back(static_cast<uint8_t>(((bestLength - kMinLength) << 2) | (bestDistance >> 8)));
        out.push_back(static_cast<uint8_t>(bestDistance & 0xFF));
        pos += bestLength;
      } else {
        out.push_back(in[pos++]);
      }
    }
    out[flagAt] = flags;
  }
}
