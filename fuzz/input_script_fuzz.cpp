// The headless host's input script: any text is parsed or refused with a message, never
// crashes, and a parsed script can be played through.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/headless_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::HeadlessConfig config;
  config.joysticks = 4;
  host::HeadlessHost h(config);
  std::string error;
  if (h.LoadScript(std::string(reinterpret_cast<const char*>(data), size), &error)) {
    host::Event e;
    for (int frame = 0; frame < 8; ++frame) {
      h.OnIdle();
      while (h.PollEvent(e)) {
      }
    }
  }
  return 0;
}
