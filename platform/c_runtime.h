// The Windows C runtime's pseudo-random sequence: holdrand = holdrand * 214013 + 2531011,
// result bits 16..30, so values run 0..0x7FFF. Some screens rely on this exact sequence; the
// game's own generator is separate.
#pragma once

namespace win {

constexpr int kRandMax = 0x7FFF;
int rand();
void srand(unsigned seed);

}  // namespace win
