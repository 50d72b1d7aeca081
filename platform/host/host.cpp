/*
 * Keeps the one host of the process in a single slot behind a mutex and picks it on first use.
 * Install and Shutdown destroy the host held there, so references from Current end with them; a
 * later Current chooses anew.
 */
#include "platform/host/host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/host/headless_host.h"
#include "platform/host/sdl_host.h"

namespace host {
namespace {

std::mutex installLock;
std::unique_ptr<Host>& Slot() {
  static std::unique_ptr<Host> current;
  return current;
}

// Runs with installLock held by Current, so building a host must not call Current. An explicit
// "sdl" is tried even without a display variable, and an empty variable counts as unset.
std::unique_ptr<Host> ChooseHost() {
  const char* wanted = std::getenv("PENDARO_HOST");
  bool headless = wanted != nullptr && std::strcmp(wanted, "headless") == 0;
  bool sdl = wanted != nullptr && std::strcmp(wanted, "sdl") == 0;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool hasDisplay =
      (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
  if (!headless && (sdl || hasDisplay)) {
    std::unique_ptr<Host> h = MakeSdlHost();
    if (h) return h;
    std::fprintf(stderr, "pendaro: no display could be opened; running headless\n");
  }
  return std::make_unique<HeadlessHost>();
}

}  // namespace

Host& Current() {
  std::lock_guard<std::mutex> guard(installLock);
  std::unique_ptr<Host>& slot = Slot();
  if (!slot) slot = ChooseHost();
  return *slot;
}

void Install(std::unique_ptr<Host> h) {
  std::lock_guard<std::mutex> guard(installLock);
  Slot() = std::move(h);
}

// Creates the host if there is none yet.
HeadlessHost* CurrentHeadless() {
  return dynamic_cast<HeadlessHost*>(&Current());
}

void Shutdown() {
  std::lock_guard<std::mutex> guard(installLock);
  Slot().reset();
}

}  // namespace host
