#!/usr/bin/env bash
# Builds Covert and runs every test (unit, scene and automation-script tests).
#   scripts/test.sh              the normal build, in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer with clang, in build-clang-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  # The sanitizer build is also the clang build: the normal one is g++'s, so
  # CI keeps the whole tree clean under -Werror with both compilers.
  build=build-clang-asan
  export CC=clang-14 CXX=clang++-14
  flags+=(-DCOVERT_SANITIZE=ON -DCOVERT_BENCH=OFF)
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi

jobs=$(nproc)
cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
