#!/usr/bin/env bash
# Texts of any size, read by the headless reader as whole processes, with
# the wall time and the peak resident memory of each (/usr/bin/time):
#  - the first page of 16 and 32 MB of line feeds and of 16 MB of carriage
#    returns;
#  - End on a 1 GB and on a 2 GB text, and the 2 GB text opened at a
#    position near its end (FILE##-posN);
#  - End on a mark-up book of some hundred megabytes, which reads the book
#    to its end in steps: SIGTERM sent while it does, and the time the
#    reader takes to end.
# The texts are made in a scratch folder (TMPDIR, /tmp by default) and
# removed at the end; the 2 GB text takes 2 GB of disk while the script
# runs.
#
#   bench/far_pages.sh NUBRIO [MARKUP_MB]
#
# NUBRIO is a built reader program (build/gcc/app/nubrio).
set -euo pipefail
program=$1
markupMegabytes=${2:-256}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
mkdir -p "$root"

line="The quick brown fox jumps over the lazy dog, and then it runs away into the forest."
head -c $((16 << 20)) /dev/zero | tr '\0' '\n' > "$root/lf16.txt"
head -c $((32 << 20)) /dev/zero | tr '\0' '\n' > "$root/lf32.txt"
head -c $((16 << 20)) /dev/zero | tr '\0' '\r' > "$root/cr16.txt"
(yes "$line" || true) | head -c $((1 << 30)) > "$root/text1g.txt"
(yes "$line" || true) | head -c $((2 << 30)) > "$root/text2g.txt"
{
  printf '<html><head><title>Long</title></head><body>\n'
  (yes "<p>$line <b>Bold</b> and <i>italic</i> words.</p>" || true) | head -c $((markupMegabytes << 20))
  printf '\n</body></html>\n'
} > "$root/long.html"

printf 'print state\n' > "$work/first.events"
printf 'key End\nprint state\n' > "$work/end.events"
printf 'key End\nwait 86400000\nprint state\n' > "$work/walk.events"

# measure NAME EVENTS FILE: one run of the reader on the file, its state
# line, its wall time and its peak resident memory.
measure() {
  /usr/bin/time -v "$program" --headless --root "$root" --events "$2" "$3" 2> "$work/time" | sed 's/^/  /'
  awk -v name="$1" '/Elapsed/ { wall = $NF } /Maximum resident/ { kb = $NF }
    END { printf "%s: %s wall, %.1f MB peak\n", name, wall, kb / 1024 }' "$work/time"
}

for file in lf16 lf32 cr16; do
  rm -f "$root/$file.vrp"
  measure "first page of $file" "$work/first.events" "$root/$file.txt"
done
for file in text1g text2g; do
  rm -f "$root/$file.vrp"
  measure "End on $file" "$work/end.events" "$root/$file.txt"
done
rm -f "$root/text2g.vrp"
measure "text2g opened 100000 before its end" "$work/first.events" "$root/text2g.txt##-pos$(((2 << 30) - 100000))"

# The walk to the end of the mark-up book is under way after a second; the
# time from SIGTERM to the reader's end.
rm -f "$root/long.vrp"
"$program" --headless --root "$root" --events "$work/walk.events" "$root/long.html" > "$work/walk.out" &
reader=$!
sleep 2
sent=$(date +%s%N)
kill -TERM "$reader"
wait "$reader" || true
ended=$(date +%s%N)
if grep -q "state" "$work/walk.out"; then
  echo "the walk ended before SIGTERM: give a larger MARKUP_MB"
fi
echo "SIGTERM during End on ${markupMegabytes} MB of mark-up: ended $(((ended - sent) / 1000000)) ms later"
