// The layer types the demo's background scripts cycle through (MakeBgScript, chart_gen.h, writes
// the scripts): every type of the front (sprite) layer and of the back (picture) layer.
#pragma once

#include <cstdint>
#include <vector>

const std::vector<uint8_t>& BgFrontTypes();
const std::vector<uint8_t>& BgBackTypes();
