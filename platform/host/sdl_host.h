// The SDL2 host: the player's window (the game's picture scaled to fit, full screen when the
// game asks), the audio device, keyboard, mouse and joysticks.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host/host.h"

namespace host {
// Null when SDL cannot start its video. A frame limit above 0 asks the window to close after
// that many frames (smoke tests under a virtual display).
std::unique_ptr<Host> MakeSdlHost(uint32_t frameLimit = 0);
}  // namespace host
