#!/usr/bin/env bash
# Builds everything twice and runs every test in each build:
#   build/asan  clang, Debug, AddressSanitizer and UndefinedBehaviorSanitizer;
#               it also makes the libFuzzer targets and replays every seed
#               corpus. Line tables are its only debug information (enough
#               for the sanitizers' reports) and its libraries carry no
#               coverage instrumentation, which replaying does not need: to
#               fuzz, configure a build of your own without those settings.
#   build/gcc   g++, Release, -Wall -Wextra -Werror. The benchmarks are built
#               here only, so that they keep compiling: under sanitizers they
#               would measure nothing and only lengthen the run. The fuzz
#               targets are not built here: the sanitizer build replays
#               their seeds with every check on, and compiles each of them
#               on its own.
# Each compiler catches what the other hides: warnings, and code whose
# meaning depends on an order the language leaves open. The clang build
# compiles the files of a folder in groups with precompiled standard headers
# (quicker); the gcc build compiles every file on its own, as written, so that
# a file that misses an #include still fails there. The second build runs
# even when the first fails, so one run shows both; the script fails when
# either does. Arguments go to both ctest runs (e.g. -R PATTERN).
set -uo pipefail
cd "$(dirname "$0")"
source tools/ensure-packages.sh
nubrio_ensure_packages "${NUBRIO_BUILD_PACKAGES[@]}" "${NUBRIO_TEST_PACKAGES[@]}" lld || exit 1

jobs=${NUBRIO_JOBS:-$(nproc)}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# build_and_test NAME DIR CMAKE-ARGS... -- CTEST-ARGS...
# Leaves the line that sums up the run in $summary; the result is ctest's,
# or 1 when the build fails.
build_and_test() {
  local name=$1 dir=$2
  shift 2
  local configure=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    configure+=("$1")
    shift
  done
  shift
  echo "=== $name ($dir)"
  summary="build failed"
  cmake -S . -B "$dir" -G Ninja "${configure[@]}" >/dev/null && cmake --build "$dir" -j "$jobs" || return 1
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 "$@" | tee "$dir/ctest.log"
  local code=$?
  summary=$(grep -E "tests passed|No tests were found" "$dir/ctest.log" | tail -1)
  [ -n "$summary" ] || summary="ctest failed (exit $code)"
  return $code
}

results=()
status=0
summary=
build_and_test "clang ASan+UBSan Debug" build/asan \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNUBRIO_SANITIZE=ON -DNUBRIO_WERROR=ON -DNUBRIO_BENCH=OFF \
  -DNUBRIO_FUZZ_COVERAGE=OFF -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -- "$@"
code=$?
results+=("clang ASan+UBSan Debug: $summary")
[ $code -eq 0 ] || status=1

build_and_test "gcc Release -Werror" build/gcc \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DNUBRIO_SANITIZE=OFF -DNUBRIO_WERROR=ON -DNUBRIO_BENCH=ON -DNUBRIO_UNITY=OFF -DNUBRIO_PCH=OFF \
  -DNUBRIO_FUZZ=OFF -- "$@"
code=$?
results+=("gcc Release -Werror:    $summary")
[ $code -eq 0 ] || status=1

echo "==="
printf '%s\n' "${results[@]}"
exit $status
