// The SDL2 host: the player's window (the game's picture scaled to fit, full screen when the
// game asks), the audio device, keyboard, mouse and joysticks.
#pragma once

#include <memory>

#include "platform/host/host.h"

namespace host {
// Null when SDL cannot start its video.
std::unique_ptr<Host> MakeSdlHost();
}  // namespace host
