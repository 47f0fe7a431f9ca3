#!/usr/bin/env bash
# Builds the reader (Release) and opens FILE or URL; with none it reopens
# the book read last, which on a fresh device root is the bundled welcome
# book. With a display the reader opens its window; without one it runs
# headless and writes the first page to nubrio-page1.png in the calling
# folder. Options of the reader may come first (e.g. --root DIR, --headless).
# On a terminal the build shows its progress as it goes; elsewhere it says
# how far it is at each tenth, and shows its log only when it fails.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/tools/ensure-packages.sh"
# python3 sorts the files into unity groups and lld links quickly: both only
# make the build quicker.
nubrio_ensure_packages "${NUBRIO_BUILD_PACKAGES[@]}" python3 lld

build="$here/build/release"
jobs="${NUBRIO_JOBS:-$(nproc)}"
log="$build/run-build.log"
mkdir -p "$build"

# run_step WHAT COMMAND...: the command's output goes to the log; on failure
# the end of the log is shown.
run_step() {
  local what=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    echo "nubrio: $what failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}

if [ ! -f "$build/build.ninja" ]; then
  echo "Configuring the build in $build (a first build takes about 6 minutes on two cores)..." >&2
fi
run_step "configuring the build" \
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUBRIO_TESTS=OFF -DNUBRIO_BENCH=OFF
# show_tenths: ninja's "[done/all]" lines in, a line out at each tenth.
show_tenths() {
  awk -F'[][/]' '/^\[[0-9]+\/[0-9]+\]/ && $3 > 0 {
    tenth = int($2 * 10 / $3)
    if (tenth > shown) { shown = tenth; printf "nubrio: built %d of %d steps\n", $2, $3 > "/dev/stderr"; fflush("/dev/stderr") }
  }'
}

echo "Building the reader with $jobs jobs..." >&2
if [ -t 1 ]; then
  cmake --build "$build" --target nubrio -j "$jobs"
elif ! cmake --build "$build" --target nubrio -j "$jobs" 2>&1 | tee "$log" | show_tenths; then
  echo "nubrio: building the reader failed; the end of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi

exec "$build/app/nubrio" "$@"
