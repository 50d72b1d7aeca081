/*
 * Turns the command line into a host configuration, prepares and installs the chosen host, then
 * runs the game's WinMain and returns its exit code. Options are read first and the environment is
 * consulted after them. The headless host gets its script and dump folder before it is installed,
 * so a mistake in either ends the run before any game code starts. When neither host is chosen,
 * nothing is installed here and WinMain is called all the same.
 */
#include "platform/host/entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/d3d8/d3d8.h"
#include "platform/host/headless_host.h"
#include "platform/host/sdl_host.h"
#include "platform/win_time.h"
#include "platform/win_window.h"

namespace host {
namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: pendaro [--sdl | --headless] [--frames N] [--dump DIR] [--dump-every N]\n"
               "               [--wav FILE] [--input FILE] [--checksums FILE] [--no-audio]\n"
               "               [--joysticks N] [--render-threads N] [--debug-menu]\n"
               "--frames and --render-threads also apply to --sdl; the other options to the\n"
               "headless host.\n");
}

// A larger request is lowered to this, not refused: 64 becomes 16. Zero is refused by the option
// itself.
constexpr uint32_t kMaxRenderThreads = 16;

}  // namespace

// Needs at least one digit and nothing after the number, so "" and "100x" fail. Where unsigned
// long has 64 bits, the upper bound refuses 4294967296 instead of letting the cast turn it into 0.
// The result is written on success alone.
bool ParseCount(const char* text, uint32_t& out) {
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || v > 0xFFFFFFFFul) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// Returns 2 for a bad option, script or dump folder, 1 when SDL gives no host, and otherwise what
// WinMain returned.
int RunProgram(int argc, char** argv) {
  HeadlessConfig config;
  std::string script;
  bool headless = false;
  bool sdl = false;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Tested before argv[i + 1] is read. A value that is missing or does not parse makes its
    // branch fail, and the option then falls through to the usage text: "--frames ten" ends there.
    bool hasValue = i + 1 < argc;
    uint32_t n = 0;
    if (a == "--headless") {
      headless = true;
    } else if (a == "--sdl") {
      sdl = true;
    } else if (a == "--debug-menu") {
      // A development switch of the game's own: passed on in its command line.
      commandLine = a;
    } else if (a == "--no-audio") {
      config.audio = false;
    } else if (a == "--frames" && hasValue && ParseCount(argv[i + 1], n)) {
      config.frameLimit = n;
      ++i;
    } else if (a == "--dump-every" && hasValue && ParseCount(argv[i + 1], n)) {
      config.dumpEvery = n;
      ++i;
    } else if (a == "--render-threads" && hasValue && ParseCount(argv[i + 1], n) && n >= 1) {
      // The software renderer draws each frame in bands on this many threads; the pictures
      // are the same whatever the count.
      d3d8::Adapter().renderThreads =
          static_cast<int>(n > kMaxRenderThreads ? kMaxRenderThreads : n);
      ++i;
    } else if (a == "--joysticks" && hasValue && ParseCount(argv[i + 1], n)) {
      // The limit is applied while the number is still unsigned; cast first, a huge count could
      // turn negative and slip under it.
      config.joysticks = static_cast<int>(n > kMaxJoysticks ? kMaxJoysticks : n);
      ++i;
    } else if (a == "--dump" && hasValue) {
      config.dumpFolder = argv[++i];
    } else if (a == "--wav" && hasValue) {
      config.wavPath = argv[++i];
    } else if (a == "--checksums" && hasValue) {
      config.checksumPath = argv[++i];
    } else if (a == "--input" && hasValue) {
      script = argv[++i];
    } else {
      Usage();
      return 2;
    }
  }
  const char* wanted = std::getenv("PENDARO_HOST");
  // --sdl on the command line overrides the environment. With both switches given, headless wins,
  // as it is tested first below.
  if (!sdl && wanted != nullptr && std::strcmp(wanted, "headless") == 0) headless = true;

  if (headless) {
    // Must be settled before the configuration is handed to the host. Without a WAV file to write,
    // the mixed samples are not collected.
    config.keepSound = !config.wavPath.empty();
    auto h = std::make_unique<HeadlessHost>(config);
    std::string error;
    if (!script.empty() && !h->LoadScriptFile(script, &error)) {
      std::fprintf(stderr, "pendaro: %s\n", error.c_str());
      return 2;
    }
    // The frames' folder is made here, so a mistyped one cannot swallow every frame unseen.
    if (!config.dumpFolder.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(config.dumpFolder, ec);
      // Two failures are told apart in the message: the system reported an error, or it reported
      // none and the path is still no folder.
      if (ec || !std::filesystem::is_directory(config.dumpFolder, ec)) {
        std::fprintf(stderr, "pendaro: cannot make the dump folder %s: %s\n",
                     config.dumpFolder.c_str(), ec ? ec.message().c_str() : "not a folder");
        return 2;
      }
    }
    Install(std::move(h));
  } else if (sdl) {
    std::unique_ptr<Host> h = MakeSdlHost(config.frameLimit);
    if (!h) {
      std::fprintf(stderr, "pendaro: SDL could not open a display\n");
      return 1;
    }
    Install(std::move(h));
  }
  // WinMain takes a writable string, hence data(); it is empty unless --debug-menu was given.
  int code = WinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), nullptr,
                     commandLine.data(), SW_SHOW);
  // Timers are stopped before Shutdown runs, and the game's exit code is held across both calls.
  StopAllTimers();
  Shutdown();
  return code;
}

}  // namespace host
