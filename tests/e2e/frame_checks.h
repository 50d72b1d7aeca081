// Measures of the frame the headless host showed last, for the e2e runs that judge what a
// player sees.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/headless_host.h"

namespace testsupport {

// Pixels of the frame shown last in a rectangle whose brightness lies in lo..hi.
inline int CountLuma(int x, int y, int w, int h, int lo, int hi) {
  const std::vector<uint32_t>& f = host::CurrentHeadless()->LastFrame();
  if (f.size() < 640u * 480u) return 0;
  int n = 0;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      const uint32_t p = f[static_cast<size_t>(j) * 640 + i];
      const int l = static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
      n += l >= lo && l <= hi;
    }
  }
  return n;
}

}  // namespace testsupport
