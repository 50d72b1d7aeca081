// Pad vibration: the play core asks for a short vibration on judgements; the two vibration
// options decide which requests pass, and a per-frame service keeps a request running for its
// frames and works out each actuator's output. The console pad library reports no actuator
// here, so no request ever starts; the bookkeeping is kept all the same.
#pragma once

#include <cstdint>

struct VibrationState {
  uint32_t actuator;          // handle; 0 = no actuator
  uint16_t framesLeft[2];     // per actuator
  uint8_t output[2];          // per actuator, handed to the pad library
  uint8_t requestedLevel[2];  // per actuator
  uint8_t alignmentDone;
  uint8_t padState;  // last answer of the pad state query
};

extern VibrationState VibrationStates[2];

// The pad library's queries the service asks each frame (port = console port, 0x00 or 0x10).
// Tests put in a pad with an actuator.
struct VibrationPadQueries {
  int (*infoMode)(int port, int term, int offset);
  int (*getState)(int port);
};
extern VibrationPadQueries vibrationPad;

void PlayPadVibration(int player, int kind, int strength);
// Port 0 or 1, actuator 0 or 1.
void StartVibration(int port, int actuator, int level, int frames);
void VibrationFrame();
void ClearVibration();

// Both records cleared and the real pad queries back in place (tests).
void ResetPadVibration();
