// Scripts for tests: a set, the steps' start times and their layer and image records, written
// in the file layout the player reads.
#pragma once

#include <cstdint>
#include <vector>

#include "gameplay/stage/bg_script.h"

namespace bg_test {

struct ScriptBuilder {
  uint16_t set = 1;
  std::vector<int32_t> times;
  std::vector<BgAnimStep> steps;
  // Overrides the count field when set.
  bool rawCount = false;
  int32_t count = 0;

  // A step of one layer type on both layers, slots 0..3 on references 0..3.
  static BgAnimStep Step(uint8_t type0, uint8_t type1 = 0) {
    BgAnimStep s{};
    s.layers[0].type = type0;
    s.layers[0].slots = 0xE4;
    s.layers[1].type = type1;
    s.layers[1].slots = 0xE4;
    for (int k = 0; k < kBgRefCount; ++k) s.refs[k] = BgImageRef{static_cast<uint8_t>(k), 0, 0, 0};
    return s;
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(kBgScriptBytes, 0);
    auto put = [&](size_t at, uint32_t v, int n) {
      for (int i = 0; i < n && at + i < out.size(); ++i)
        out[at + i] = static_cast<uint8_t>(v >> 8 * i);
    };
    put(kBgScriptSetOffset, set, 2);
    const int32_t d = rawCount ? count : static_cast<int32_t>(times.size());
    put(kBgScriptCountOffset, static_cast<uint32_t>(d), 4);
    size_t at = kBgScriptTimesOffset;
    for (int32_t t : times) {
      put(at, static_cast<uint32_t>(t), 4);
      at += 4;
    }
    for (const BgAnimStep& s : steps) {
      for (const BgLayerParams& l : s.layers) {
        const uint8_t b[8] = {
            l.type, l.slots,         l.curve1Flags, static_cast<uint8_t>(l.curve1Rate),
            l.look, l.envelopeFlags, l.curve2Flags, static_cast<uint8_t>(l.curve2Rate)};
        for (uint8_t v : b) {
          if (at < out.size()) out[at] = v;
          ++at;
        }
      }
      for (const BgImageRef& r : s.refs) {
        const uint8_t b[4] = {r.image, r.first, r.last, r.paletteEffect};
        for (uint8_t v : b) {
          if (at < out.size()) out[at] = v;
          ++at;
        }
      }
    }
    return out;
  }
};

}  // namespace bg_test
