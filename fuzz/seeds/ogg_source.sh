#!/usr/bin/env bash
# Writes the seed corpus of the ogg_source fuzz target
# (fuzz/corpus/ogg_source): short streams, so that each run stays quick: a
# quarter second of 44100 Hz stereo and of 22050 Hz mono, the two chained
# (the second link changes rate and channels), the first 200 bytes of the
# stereo one, and a copy of it with one bit flipped in its last page.
#
#     fuzz/seeds/ogg_source.sh            # (re)writes the seeds
#
# Needs sox, vorbis-tools and python3, as the audio fixtures do; only run
# to change the seeds.
set -euo pipefail
out="$(cd "$(dirname "$0")/../corpus/ogg_source" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sox -R -n -r 44100 -c 2 -b 16 "$work/stereo.wav" synth 0.25 sine 440 gain -6
oggenc -Q -q 3 --serial 1 -o "$out/stereo.ogg" "$work/stereo.wav"
sox -R -n -r 22050 -c 1 -b 16 "$work/mono.wav" synth 0.25 sine 300 gain -6
oggenc -Q -q 3 --serial 2 -o "$out/mono.ogg" "$work/mono.wav"
cat "$out/mono.ogg" "$out/stereo.ogg" > "$out/chained.ogg"
head -c 200 "$out/stereo.ogg" > "$out/head200.ogg"
python3 - "$out/stereo.ogg" "$out/flipped.ogg" <<'PYTHON'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = 0
while True:
    size = 27 + data[at + 26] + sum(data[at + 27:at + 27 + data[at + 26]])
    if at + size >= len(data):
        break
    at += size
data[at + size // 2] ^= 0x01
open(sys.argv[2], "wb").write(data)
PYTHON
