#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzz.cpp, rules in fuzz/extra.cmake) with clang and runs
# them side by side, each from its committed corpus fuzz/corpus/<name>/.
#
#   scripts/fuzz.sh [SECONDS] [NAME...]             each target SECONDS (default 20); CI's check
#   scripts/fuzz.sh --campaign [SECONDS] [NAME...]  a longer run (default 300 s per target) whose
#                                                   inputs that reach new code are merged
#                                                   (-merge=1) into fuzz/corpus/<name>/, which
#                                                   is kept to the fewest inputs that reach every
#                                                   edge; commit it
#
# NAME is a target without "_fuzz" (step_chart, wave, ...); none means all. Any crash, leak,
# timeout or sanitizer report fails the run and prints the end of that target's log; the input
# that did it is kept in build/fuzz/. Before fuzzing, a probe with undefined behaviour must fail
# in this build, so a build that recovers from it cannot pass.
# FUZZ_JOBS sets how many targets run at once, FUZZ_BUILD_JOBS the build jobs (default for both:
# the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

campaign=0
if [ "${1:-}" = "--campaign" ]; then
  campaign=1
  shift
fi
seconds=${1:-}
if [ -n "$seconds" ] && [[ "$seconds" =~ ^[0-9]+$ ]]; then
  shift
else
  seconds=$([ $campaign -eq 1 ] && echo 300 || echo 20)
fi

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPENDARO_FUZZ=ON -DPENDARO_WERROR=OFF -DPENDARO_BENCH=OFF >/dev/null
cmake --build "$build" --target pendaro_fuzzers -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=abort_on_error=0:detect_leaks=1

# The probe: undefined behaviour on the input "UB" must end the run with a report.
printf 'UB' >"$build/probe_input"
if "$build/ub_probe" "$build/probe_input" >"$build/ub_probe.log" 2>&1 ||
  ! grep -q "runtime error" "$build/ub_probe.log"; then
  echo "fuzz: the fuzz build goes on after undefined behaviour; it must stop at the first" >&2
  tail -20 "$build/ub_probe.log" >&2
  exit 1
fi

targets=()
if [ $# -gt 0 ]; then
  for name in "$@"; do
    [ -f "fuzz/${name}_fuzz.cpp" ] || { echo "fuzz: no target fuzz/${name}_fuzz.cpp" >&2; exit 2; }
    targets+=("$name")
  done
else
  for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name%_fuzz}")
  done
fi

# One target: fuzzes from its committed corpus into a scratch corpus; in a campaign, merges what
# reaches new code into the committed corpus. Exit status of the run.
run_target() {
  local name=$1 exe="$build/${1}_fuzz" seeds="fuzz/corpus/$1" work="$build/corpus/$1"
  local log="$build/$1.log"
  mkdir -p "$seeds" "$work" "$build/crashes/$1"
  if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$1/" "$work" "$seeds" >"$log" 2>&1; then
    return 1
  fi
  if [ $campaign -eq 1 ]; then
    # The hand-made seeds stay; of the found inputs (named by their SHA-1) only the fewest and
    # smallest that still reach every edge are kept.
    local fresh="$build/merged/$1"
    rm -rf "$fresh"
    mkdir -p "$fresh"
    find "$seeds" -type f -regextype posix-extended ! -regex '.*/[0-9a-f]{40}' -exec cp {} "$fresh/" \;
    "$exe" -merge=1 -use_counters=0 "$fresh" "$seeds" "$work" >>"$log" 2>&1 ||
      return 1
    find "$seeds" -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -delete
    find "$fresh" -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -exec cp {} "$seeds/" \;
  fi
  return 0
}

jobs=${FUZZ_JOBS:-$(nproc)}
declare -A pids=()
failed=()
wait_one() {
  local done_pid name
  wait -n -p done_pid || true
  for name in "${!pids[@]}"; do
    if [ "${pids[$name]}" = "$done_pid" ]; then
      wait "$done_pid" || failed+=("$name")
      unset "pids[$name]"
      return
    fi
  done
}
echo "== fuzz ${#targets[@]} targets, ${seconds}s each, $jobs at once$([ $campaign -eq 1 ] && echo ', campaign')"
for name in "${targets[@]}"; do
  while [ ${#pids[@]} -ge "$jobs" ]; do wait_one; done
  run_target "$name" &
  pids[$name]=$!
done
while [ ${#pids[@]} -gt 0 ]; do wait_one; done

for name in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$name.log" | head -1)
  files=$(find "fuzz/corpus/$name" -type f | wc -l)
  bytes=$(find "fuzz/corpus/$name" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')
  echo "  $name: ${runs:-?} inputs run; corpus $files files, $bytes bytes"
done
if [ ${#failed[@]} -ne 0 ]; then
  for name in "${failed[@]}"; do
    echo "== fuzz $name FAILED (log $build/$name.log, input in $build/crashes/$name/)" >&2
    tail -60 "$build/$name.log" >&2
  done
  exit 1
fi
echo "fuzz: ${#targets[@]} targets clean"
