// A joypad profile file ("data\\joy_assignment\\joyUser1.bin") of any size and bytes: see
// profile_fuzz.h for what must hold.
#include "fuzz/profile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return profile_fuzz::Run(ProfileKind::Joy, data, size);
}
