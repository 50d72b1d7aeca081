// The memory floor of a frame (one 640x480 32-bit frame written) and the benchmarks' main: after
// the console report it prints each frame benchmark's time as a multiple of the floor, running
// the floor too when a filter left it out.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/d3d8/rasterizer.h"

namespace {

// The frame benchmarks (graphics_bench.cpp), by function name.
bool IsFrameBenchmark(const std::string& name) {
  return name.rfind("BM_PlayScreenFrame", 0) == 0 || name.rfind("BM_LitTexturedModel", 0) == 0;
}

void BM_FrameFloor(benchmark::State& state) {
  static std::vector<uint32_t> frame(640 * 480);
  uint32_t value = 0;
  for (auto _ : state) {
    ++value;
    for (uint32_t& p : frame) p = value;
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameFloor)->Unit(benchmark::kMillisecond);

// The console report, keeping each benchmark's real time per iteration: the median of its
// repetitions when there are several.
class FloorRatioReporter : public benchmark::ConsoleReporter {
 public:
  using benchmark::ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Aggregate && !median) continue;
      std::string name = r.run_name.function_name;
      double ns = r.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      // A median replaces the single repetitions seen before it.
      if (median || !medians_.count(name)) times_[name] = ns;
      if (median) medians_[name] = true;
    }
  }

  bool HasFloor() const { return times_.count("BM_FrameFloor") != 0; }

  void PrintRatios() const {
    auto floor = times_.find("BM_FrameFloor");
    if (floor == times_.end() || floor->second <= 0) return;
    std::printf("\nFrames against the floor (one 640x480 32-bit frame written, %.4f ms):\n",
                floor->second / 1e6);
    for (const auto& [name, ns] : times_) {
      if (!IsFrameBenchmark(name)) continue;
      std::printf("  %-36s %8.3f ms %8.1fx floor\n", name.c_str(), ns / 1e6, ns / floor->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::AddCustomContext("rasterizer", d3d8::RasterSimdName());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FloorRatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                    : benchmark::ConsoleReporter::OO_None);
  size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  if (ran > 0 && !reporter.HasFloor()) {
    benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_FrameFloor$");
  }
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
