#!/usr/bin/env bash
# The synced writes of a headless reader start, counted by strace: those
# made before the first page is presented, and those of the whole run
# (the close included). The start is an ordinary one: a first run on the
# same device root has already made the configuration and the book's side
# file (a first start also seeds the sample books). The first page is
# presented when the events file's shot is taken; that run then turns two
# pages, so the side file has a new place to keep (the shot is synced too).
# Last, the book opened and closed with nothing done to it.
#
#   bench/first_page_syncs.sh NUBRIO BOOK [RUNS]
#
# NUBRIO is a built reader program (build/gcc/app/nubrio), BOOK a book file.
set -euo pipefail
program=$1
book=$2
runs=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/books"
cp "$book" "$work/root/books/"
target="$work/root/books/$(basename "$book")"
printf 'key PgDn\n' > "$work/turn.events"
printf 'shot %s\nkey PgDn\nkey PgDn\n' "$work/first.png" > "$work/shot.events"
"$program" --headless --root "$work/root" --font test --events "$work/turn.events" "$target" > /dev/null
for run in $(seq "$runs"); do
  rm -f "$work/first.png"
  strace -f -qq -e trace=fsync,fdatasync,openat -o "$work/trace" \
    "$program" --headless --root "$work/root" --font test --events "$work/shot.events" "$target" > /dev/null
  # The shot is written to a temporary sibling first: its name is looked
  # for, not its whole path. Its own sync comes after the first page.
  before=$(awk 'index($0, "first.png") { exit } /fsync\(|fdatasync\(/ { n++ } END { print n + 0 }' "$work/trace")
  total=$(grep -cE 'fsync\(|fdatasync\(' "$work/trace" || true)
  echo "run $run: syncs before the first page $before, in the whole run $total"
done
: > "$work/none.events"
strace -f -qq -e trace=fsync,fdatasync -o "$work/trace" \
  "$program" --headless --root "$work/root" --font test --events "$work/none.events" "$target" > /dev/null
echo "opened and closed with nothing done: $(grep -cE 'fsync\(|fdatasync\(' "$work/trace" || true) syncs"
