// Start of the executable: the platform layer reads its own options (which host, and for the
// headless host the frame limit, dump folder, sound file and input script), installs the
// host and calls the game's WinMain. The game's own switches (--debug-menu) reach it as
// WinMain's command line; it reads no other option and no environment.
#pragma once

#include <cstdint>

namespace host {
// Options: --headless, --sdl, --frames N, --dump DIR, --dump-every N, --wav FILE,
// --input FILE, --checksums FILE, --no-audio, --joysticks N, --render-threads N, and the game's
// --debug-menu. Environment:
// PENDARO_HOST=headless|sdl.
int RunProgram(int argc, char** argv);
// A whole decimal count of the options ("--frames 100"); false for anything else.
bool ParseCount(const char* text, uint32_t& out);
}  // namespace host
