// Not a fuzz target: scripts/fuzz.sh runs it once on the input "UB" and expects the run to stop
// with a report, which shows that the fuzz build fails on undefined behaviour instead of
// printing it and going on.
#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 2 && data[0] == 'U' && data[1] == 'B') {
    volatile int top = std::numeric_limits<int>::max();
    volatile int past = top + static_cast<int>(size);  // signed overflow
    (void)past;
  }
  return 0;
}
