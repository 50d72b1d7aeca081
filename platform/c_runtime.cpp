#include "platform/c_runtime.h"

#include <atomic>

namespace win {
namespace {
// The runtime's state is per process here; the game only calls it from the main thread.
std::atomic<unsigned> holdrand{1};
}  // namespace

int rand() {
  unsigned next = holdrand.load(std::memory_order_relaxed) * 214013u + 2531011u;
  holdrand.store(next, std::memory_order_relaxed);
  return static_cast<int>((next >> 16) & 0x7FFFu);
}

void srand(unsigned seed) {
  holdrand.store(seed, std::memory_order_relaxed);
}

}  // namespace win
