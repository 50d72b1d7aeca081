#!/usr/bin/env bash
# Builds the rasterizer's comparison with its reference path for 64-bit ARM, where the span loops
# take NEON, with the cross compiler, and runs it under qemu. Needs g++-aarch64-linux-gnu and
# qemu-user; scripts/test.sh runs it when they are installed.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/neon
mkdir -p "$out"
cxx=aarch64-linux-gnu-g++
gtest=/usr/src/googletest/googletest
common=(-std=c++20 -O3 -DNDEBUG -ffp-contract=off -I. -I"$gtest/include" -I"$gtest")
pids=()
objects=()
compile() {  # source, extra flags...
  local src=$1 obj="$out/$(basename "${1%.*}").o"
  shift
  objects+=("$obj")
  "$cxx" "${common[@]}" "$@" -c "$src" -o "$obj" &
  pids+=($!)
}
for src in platform/d3d8/rasterizer.cpp platform/d3d8/raster_spans_*.cpp \
           platform/d3d8/rasterizer_test.cpp; do
  compile "$src" -Wall -Wextra -Werror
done
compile "$gtest/src/gtest-all.cc"
compile "$gtest/src/gtest_main.cc"
for pid in "${pids[@]}"; do wait "$pid"; done
"$cxx" -static -o "$out/pendaro_raster_tests" "${objects[@]}" -lpthread 2>/dev/null
qemu-aarch64 "$out/pendaro_raster_tests" --gtest_brief=1
