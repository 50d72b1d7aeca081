#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer presets and runs every test in
# both, then runs each fuzz target briefly.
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
echo "== benchmarks (one short pass, release)"
build/release/pendaro_bench --benchmark_min_time=0.01
echo "== fuzz"
scripts/fuzz.sh "${PENDARO_FUZZ_SECONDS:-15}"
echo "tests: $passed passed, 0 failed"
