#!/usr/bin/env bash
# Builds the reader (Release) and opens FILE, or the bundled sample.
set -euo pipefail
cd "$(dirname "$0")"
source tools/ensure-packages.sh
nubrio_ensure_packages "${NUBRIO_BUILD_PACKAGES[@]}"

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUBRIO_TESTS=OFF -DNUBRIO_BENCH=OFF >/dev/null
cmake --build "$build" --target nubrio-tool

file="${1:-sample/welcome.txt}"
# Until the reader window exists, the reader is the command-line tool.
exec "$build/tools/nubrio-tool" info "$file"
