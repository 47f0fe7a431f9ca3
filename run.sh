#!/usr/bin/env bash
# Builds the reader (Release) and opens FILE or URL; with none it reopens
# the book read last, which on a fresh device root is the bundled welcome
# book. With a display the reader opens its window; without one it runs
# headless and writes the first page to nubrio-page1.png in the calling
# folder. Options of the reader may come first (e.g. --root DIR, --headless).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/tools/ensure-packages.sh"
nubrio_ensure_packages "${NUBRIO_BUILD_PACKAGES[@]}"

build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUBRIO_TESTS=OFF -DNUBRIO_BENCH=OFF >/dev/null
cmake --build "$build" --target nubrio -j "${NUBRIO_JOBS:-$(nproc)}" >/dev/null

exec "$build/app/nubrio" "$@"
