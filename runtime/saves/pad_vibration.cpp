/*
 * Turns vibration requests into per-frame actuator levels. PlayPadVibration filters a request by
 * the options and stores a level and a frame count through StartVibration; VibrationFrame, called
 * once a frame, refreshes the actuator handle, works out the outputs and counts down. A request
 * passes only if an earlier VibrationFrame found an actuator.
 */
#include "runtime/saves/pad_vibration.h"

#include <cstring>

#include "pc_psx/system_stubs.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"

VibrationState VibrationStates[2];
VibrationPadQueries vibrationPad = {PadInfoMode, PadGetState};

namespace {
// The vibration setting (option 8) that lets each kind of request through.
constexpr uint8_t kKindSetting[4] = {2, 1, 3, 3};
constexpr int kStrongLevel = 255;
constexpr int kSoftLevel = 168;
constexpr int kRequestFrames = 10;

int ConsolePort(int port) {
  return port * 16;
}
}  // namespace

void PlayPadVibration(int player, int kind, int strength) {
  // The unsigned cast keeps negative kinds in range: -2 becomes 2.
  const unsigned k = static_cast<unsigned>(kind) % 4u;
  const int port = static_cast<int>(static_cast<unsigned>(player) % 2u);
  const uint8_t setting = GetOptionByte(kOptVibration);
  // The setting must equal the kind's own entry, so setting 3 passes kinds 2 and 3 but not kind 1.
  if (setting == 0 || setting != kKindSetting[k]) return;
  if (GetMainState()->inputSwitches[0] == 1 && GetOptionByte(kOptVibration2) == 0) return;
  int level = kStrongLevel;
  if (k <= 1) level = strength < 2 ? kSoftLevel : kStrongLevel;
  if (k == 3) level = kSoftLevel;
  // The records are indexed by port (0 or 1), not by the console's port number.
  if (VibrationStates[port].actuator != 0) StartVibration(port, 1, level, kRequestFrames);
}

void StartVibration(int port, int actuator, int level, int frames) {
  // Rejects console port numbers such as 16, which would index past the two records.
  if (port < 0 || port > 1 || actuator < 0 || actuator > 1) return;
  VibrationState& s = VibrationStates[port];
  s.requestedLevel[actuator] = static_cast<uint8_t>(level);
  s.framesLeft[actuator] = static_cast<uint16_t>(frames);
}

void VibrationFrame() {
  for (int port = 0; port < 2; ++port) {
    VibrationState& s = VibrationStates[port];
    s.actuator = RawPadBuffers[port][0] != 0
                     ? 0
                     : static_cast<uint32_t>(vibrationPad.infoMode(ConsolePort(port), 2, 0));
    for (int a = 0; a < 2; ++a) {
      // Output is set before the countdown below, so a count of 10 gives ten full frames.
      s.output[a] = s.actuator != 0 && s.framesLeft[a] > 0 ? s.requestedLevel[a] : 0;
    }
    const int state = vibrationPad.getState(ConsolePort(port));
    s.padState = static_cast<uint8_t>(state);
    // State 0 also pauses the countdown.
    if (state == 0) continue;
    // State 1 drops pending requests and makes the alignment run again.
    if (state == 1) {
      s.alignmentDone = 0;
      std::memset(s.requestedLevel, 0, sizeof s.requestedLevel);
      std::memset(s.framesLeft, 0, sizeof s.framesLeft);
    }
    // The outputs go to the pad library's actuator call, which is empty here; the alignment
    // call (state 6) always accepts the table.
    if (s.alignmentDone == 0 && (state == 2 || state == 6)) s.alignmentDone = 1;
    for (uint16_t& f : s.framesLeft) {
      if (f > 0) --f;
    }
  }
}

void ClearVibration() {
  std::memset(VibrationStates, 0, sizeof VibrationStates);
}

void ResetPadVibration() {
  ClearVibration();
  vibrationPad = {PadInfoMode, PadGetState};
}
