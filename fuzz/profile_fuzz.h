// The body of the key and joypad profile targets: any file in a profile's place is read by
// the profile select and the slot load; the active table ends up holding only inputs the game
// knows (the file's words when every one is known, else the built-in defaults), and the file
// is never changed.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc_psx/pad_predicates.h"
#include "platform/dinput8/dik_codes.h"
#include "runtime/entry/failure_lines.h"
#include "workout/key_profiles.h"

namespace profile_fuzz {

inline bool Known(ProfileKind kind, int32_t input) {
  if (kind == ProfileKind::Joy) return input >= 0 && input <= kJoyStickUp;
  return input == kNoKey || (input > 0 && input < 256 && host::IsDikCode(input));
}

inline int32_t Word(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

// The profile files live in a folder of their own, entered for each run and left again, so
// libFuzzer's own relative paths keep working.
inline int Run(ProfileKind kind, const uint8_t* data, size_t size) {
  static char folder[] = "/tmp/pendaro_profile_fuzz_XXXXXX";
  static bool ready = [] {
    if (mkdtemp(folder) == nullptr) std::abort();
    SetFailureStream(std::fopen("/dev/null", "w"));
    return true;
  }();
  (void)ready;
  if (size > 4 * kProfileFileSize) return 0;
  char home[4096];
  if (getcwd(home, sizeof home) == nullptr || chdir(folder) != 0) std::abort();
  const bool keys = kind == ProfileKind::Key;
  mkdir("data", 0755);
  mkdir(keys ? "data/key_assignment" : "data/joy_assignment", 0755);
  const char* path = keys ? "data/key_assignment/user1.bin" : "data/joy_assignment/joyUser1.bin";
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  ResetAssignmentProfiles();
  if (keys) {
    SelectKeyProfile(1);
  } else {
    SelectJoyProfile(1);
  }
  const ButtonAssignment& active = keys ? KeyAssignment : JoyAssignment;
  const ButtonAssignment& defaults = keys ? kDefaultKeyAssignment : kDefaultJoyAssignment;
  bool allKnown = size >= static_cast<size_t>(kProfileFileSize);
  for (int w = 0; allKnown && w < kAssignmentWords; ++w) allKnown = Known(kind, Word(data + 4 * w));
  for (int32_t input : active.input) {
    if (!Known(kind, input)) __builtin_trap();
  }
  if (allKnown) {
    // The table holds the file's words: stored back in the file layout, they are its bytes.
    ProfileSlots& slots = keys ? KeyProfileSlots : JoyProfileSlots;
    std::memset(slots.image[1], 0, sizeof slots.image[1]);
    AssignmentToProfile(slots, 1);
    if (std::memcmp(slots.image[1], data, kProfileFileSize) != 0) __builtin_trap();
  } else if (std::memcmp(active.input, defaults.input, sizeof active.input) != 0) {
    __builtin_trap();
  }
  // The slot load takes the file only when it would be taken as a profile.
  if (keys) {
    LoadKeyProfileSlots();
  } else {
    LoadJoyProfileSlots();
  }
  const ProfileSlots& slots = keys ? KeyProfileSlots : JoyProfileSlots;
  for (int w = 0; w < kAssignmentWords; ++w) {
    if (!Known(kind, Word(slots.image[1] + 4 * w))) __builtin_trap();
  }
  // The file is as it was written.
  std::vector<uint8_t> back(size + 1);
  std::FILE* g = std::fopen(path, "rb");
  if (g == nullptr) std::abort();
  const size_t got = std::fread(back.data(), 1, back.size(), g);
  std::fclose(g);
  if (got != size || std::memcmp(back.data(), data, size) != 0) __builtin_trap();
  if (chdir(home) != 0) std::abort();
  return 0;
}

}  // namespace profile_fuzz
