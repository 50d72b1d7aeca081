// Test-only executable: runs the real game on the headless host in the folder it is started in,
// played by one of the scenarios of scenarios.cpp.
//
//   pendaro_scenario --scenario NAME [--arg VALUE]... --out DIR [--frames N] [--checksums]
//                    [--dump DIR] [--dump-every N] [--memory-every N] [--report-log]
//                    [--debug-menu]
//
// It writes into DIR: "scenario.txt" (what it did and saw, as key-value lines), "keys.txt"
// (every key it set, as an input script the executable replays) and, with --checksums,
// "checksums.txt" (one checksum per presented frame, as `pendaro --checksums` writes them).
// --report-log switches the game's report log on (into "report.txt" of the game folder) once
// the program entry has switched it off, so a test can read what the game reported.
// --debug-menu starts the program with its development switch (the debug menu first).
// Exit code 0 when the scenario ran to its end, 1 when it failed (the reason on stderr), 3 when
// the frame limit came first, 2 for bad options.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/entry.h"
#include "platform/host/headless_host.h"
#include "platform/win_time.h"
#include "platform/win_window.h"
#include "tests/e2e/driver/driver.h"
#include "tests/e2e/driver/game_probe.h"
#include "vrgl/report.h"

namespace {

using host::ParseCount;

int Usage() {
  std::fprintf(stderr,
               "usage: pendaro_scenario --scenario NAME [--arg VALUE]... --out DIR [--frames N]\n"
               "                        [--checksums] [--dump DIR] [--dump-every N]\n"
               "                        [--memory-every N] [--report-log] [--debug-menu]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // What the game prints goes where the test reads its messages.
  dup2(2, 1);
  host::HeadlessConfig config;
  config.keepSound = false;
  std::string name, out;
  std::vector<std::string> args;
  bool checksums = false;
  uint32_t memoryEvery = 0;
  bool reportLog = false;
  std::string commandLine;  // the program's own: its development switch
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    uint32_t n = 0;
    if (a == "--scenario" && hasValue) {
      name = argv[++i];
    } else if (a == "--arg" && hasValue) {
      args.push_back(argv[++i]);
    } else if (a == "--out" && hasValue) {
      out = argv[++i];
    } else if (a == "--frames" && hasValue && ParseCount(argv[i + 1], n)) {
      config.frameLimit = n;
      ++i;
    } else if (a == "--report-log") {
      reportLog = true;
    } else if (a == "--debug-menu") {
      commandLine = "--debug-menu";
    } else if (a == "--checksums") {
      checksums = true;
    } else if (a == "--dump" && hasValue) {
      config.dumpFolder = argv[++i];
    } else if (a == "--dump-every" && hasValue && ParseCount(argv[i + 1], n)) {
      config.dumpEvery = n;
      ++i;
    } else if (a == "--memory-every" && hasValue && ParseCount(argv[i + 1], n)) {
      memoryEvery = n;
      ++i;
    } else {
      return Usage();
    }
  }
  scenario::ScenarioFn fn = scenario::FindScenario(name);
  if (fn == nullptr || out.empty()) return Usage();
  if (checksums) config.checksumPath = out + "/checksums.txt";
  if (!config.dumpFolder.empty()) std::filesystem::create_directories(config.dumpFolder);

  scenario::Report report;
  if (!report.Open(out + "/scenario.txt")) {
    std::fprintf(stderr, "pendaro_scenario: cannot write into %s\n", out.c_str());
    return 2;
  }
  auto owned = std::make_unique<host::HeadlessHost>(config);
  host::HeadlessHost* h = owned.get();
  host::Install(std::move(owned));
  scenario::Driver driver(*h, report, out);
  scenario::WatchTheGame(driver, memoryEvery);
  if (reportLog) {
    driver.Watch([](uint32_t) {
      // The program entry switches the log off before the first frame.
      vrgl_report.SetMode(VRGL_report::kFile);
      return false;
    });
  }
  driver.Run(fn(driver, args));
  const int code = WinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), nullptr,
                           commandLine.data(), SW_SHOW);
  report.Line("exit",
              {{"code", std::to_string(code)}, {"frames", std::to_string(h->FrameNumber())}});
  driver.WriteKeyLog();
  StopAllTimers();
  host::Shutdown();
  report.Close();
  if (driver.Failed()) return 1;
  return driver.Finished() ? 0 : 3;
}
