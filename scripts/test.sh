#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer presets and runs every test in
# both, checks the plain rasterizer and the threaded renderer on their own, then runs each fuzz
# target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/format.sh --check
jobs=$(nproc)
passed=0
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  log="build/$preset/ctest.log"
  ctest --preset "$preset" -j "$jobs" | tee "$log"
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)
  passed=$((passed + ${count:-0}))
done
# The rasterizer built without SIMD, held to its reference path; and the platform layer's tests,
# the frames drawn on several threads among them, under the thread sanitizer. Each builds only
# the small test binary it needs.
for preset in plain tsan; do
  target=$([ "$preset" = plain ] && echo pendaro_raster_tests || echo pendaro_platform_tests)
  echo "== $preset ($target)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" --target "$target"
  log="build/$preset/$target.log"
  "build/$preset/$target" --gtest_shuffle --gtest_brief=1 | tee "$log"
  count=$(sed -n 's/.*PASSED.* \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -1)
  passed=$((passed + ${count:-0}))
done
# The NEON span loops, when the ARM cross compiler and qemu are installed.
if command -v aarch64-linux-gnu-g++ >/dev/null && command -v qemu-aarch64 >/dev/null; then
  echo "== neon (pendaro_raster_tests for aarch64, under qemu)"
  scripts/neon_raster.sh | tee build/neon.log
  count=$(sed -n 's/.*PASSED.* \([0-9]*\) tests\?\..*/\1/p' build/neon.log | tail -1)
  passed=$((passed + ${count:-0}))
fi
echo "== benchmarks (one short pass, release)"
build/release/pendaro_bench --benchmark_min_time=0.01
echo "== fuzz"
scripts/fuzz.sh "${PENDARO_FUZZ_SECONDS:-15}"
echo "tests: $passed passed, 0 failed"
