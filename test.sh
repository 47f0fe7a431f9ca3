#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, so the same build also makes the libFuzzer targets) and runs every
# test, including the replay of every fuzz target's seed corpus.
set -euo pipefail
cd "$(dirname "$0")"
source tools/ensure-packages.sh
nubrio_ensure_packages "${NUBRIO_BUILD_PACKAGES[@]}" "${NUBRIO_TEST_PACKAGES[@]}"

build=build/asan
jobs=${NUBRIO_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNUBRIO_SANITIZE=ON -DNUBRIO_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 "$@"
