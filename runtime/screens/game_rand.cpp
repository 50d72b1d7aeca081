/*
 * Stores each new seed before taking the result from it, so consecutive draws differ.
 */
#include "runtime/screens/game_rand.h"

#include "runtime/screens/flow_utils.h"

int Rand() {
  flowUtilState.randSeed = flowUtilState.randSeed * 0x41C6275Fu + 0x316Du;
  return static_cast<int>((flowUtilState.randSeed >> 16) & 0x7FFF);
}
