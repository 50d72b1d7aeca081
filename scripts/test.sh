#!/usr/bin/env bash
# Installs what is missing, checks formatting and the direction of includes, builds the demo
# folder alone with the default generator (the data kit must run once), builds the release
# and the sanitizer presets and runs every test in both (one process per test), then each test
# binary whole in one shuffled process, the tests of the threaded parts under the thread
# sanitizer, the rasterizer without SIMD (and for ARM, when its cross compiler is there), one
# short pass of the benchmarks, and each fuzz target briefly.
# PENDARO_SHUFFLE_SEED repeats a shuffled order; PENDARO_FUZZ_SECONDS sets the fuzz time. With
# CI set, a test that finds no demo folder fails instead of skipping.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/format.sh --check
scripts/layers.sh
jobs=$(nproc)
passed=0
start=$SECONDS

# Adds the count of a CTest log's closing line.
count_ctest() {
  local count
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$1" | tail -1)
  passed=$((passed + ${count:-0}))
}

# The Makefile generators give each target that lists a generated file its own copy of the rule:
# the demo folder alone, built in parallel in a fresh folder, must run the data kit once.
echo "== the demo folder with the default generator, in parallel"
rm -rf build/makefiles
cmake -S . -B build/makefiles -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release >/dev/null
log=build/makefiles/build.log
if ! cmake --build build/makefiles -j "$jobs" --target pendaro_demo_folder >"$log" 2>&1; then
  tail -40 "$log"
  exit 1
fi
runs=$(grep -c "Generating the demo game folder" "$log" || true)
if [ "$runs" -ne 1 ]; then
  echo "== the data kit ran $runs times for one demo folder" >&2
  exit 1
fi

for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  log="build/$preset/ctest.log"
  ctest --preset "$preset" -j "$jobs" | tee "$log"
  count_ctest "$log"
done

# No test may lean on another's leftovers: every binary once more in a random order, the long
# ones cut into shards by gtest (each shard whole in one process), all side by side.
seed=${PENDARO_SHUFFLE_SEED:-$(((RANDOM * 32768 + RANDOM) % 99999 + 1))}
echo "== each test binary in shuffled processes with seed $seed" \
  "(again: PENDARO_SHUFFLE_SEED=$seed scripts/test.sh)"
runs=()
for preset in release asan; do
  shards=2
  [ "$preset" = asan ] && shards=4
  for ((shard = 0; shard < shards; shard++)); do runs+=("$preset pendaro_tests $shard $shards"); done
  runs+=("$preset pendaro_datakit_tests 0 1")
done
pids=()
for run in "${runs[@]}"; do
  read -r preset binary shard shards <<<"$run"
  (cd "build/$preset" && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "./$binary" \
    --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 \
    >"$binary.shuffled.$shard.log" 2>&1) &
  pids+=($!)
done
failed=0
for i in "${!runs[@]}"; do
  read -r preset binary shard shards <<<"${runs[$i]}"
  log="build/$preset/$binary.shuffled.$shard.log"
  if ! wait "${pids[$i]}"; then
    tail -80 "$log"
    echo "== $preset/$binary, shard $shard of $shards, failed shuffled (seed $seed)" >&2
    failed=1
    continue
  fi
  echo "$preset/$binary shard $shard of $shards: $(tail -1 "$log")"
  count=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -1)
  passed=$((passed + ${count:-0}))
done
[ "$failed" -eq 0 ] || exit 1

echo "== tsan (the threaded parts)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
log="build/tsan/ctest.log"
ctest --preset tsan -j "$jobs" | tee "$log"
count_ctest "$log"

# The rasterizer built without SIMD, held to its reference path, on a test binary of its own; and
# the NEON span loops, when the ARM cross compiler and qemu are installed.
echo "== plain (the rasterizer without SIMD)"
cmake --preset plain >/dev/null
cmake --build --preset plain -j "$jobs" --target pendaro_raster_tests
log="build/plain/pendaro_raster_tests.log"
build/plain/pendaro_raster_tests --gtest_shuffle --gtest_brief=1 | tee "$log"
count=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -1)
passed=$((passed + ${count:-0}))
if command -v aarch64-linux-gnu-g++ >/dev/null && command -v qemu-aarch64 >/dev/null; then
  echo "== neon (the rasterizer for aarch64, under qemu)"
  scripts/neon_raster.sh | tee build/neon.log
  count=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' build/neon.log | tail -1)
  passed=$((passed + ${count:-0}))
fi

echo "== benchmarks (one short pass, release)"
build/release/pendaro_bench --benchmark_min_time=0.01
echo "== fuzz"
scripts/fuzz.sh "${PENDARO_FUZZ_SECONDS:-15}"
echo "== done in $((SECONDS - start)) s"
echo "tests: $passed passed, 0 failed"
