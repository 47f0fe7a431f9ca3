#!/usr/bin/env bash
# Drives the reader headless through a fixed walk of screens (pages of an
# HTML book and of a Palm book, page turns, a link and back, a table, a
# numbered list, a frame set, the library) and keeps each screen's PNG and
# each walk's printed states in OUT:
#
#   tools/screens/take-screens.sh BUILD OUT
#
# BUILD is a build tree holding app/nubrio and tests/nubrio-fixture-books.
# Take the screens before a change that must not change what the reader
# shows, and again after, then compare the two folders byte for byte
# (`diff -r OUT1 OUT2` names each file that differs, or `cmp` file by file).
#
# Each walk runs on a device root of its own, made afresh, so no walk sees
# what another left behind.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD OUT" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/tests/nubrio-fixture-books" "$work/books" >/dev/null

# The HTML book: a long first chapter with a link to the second, which holds
# a table and a numbered list.
{
  echo '<html><head><title>Screens</title></head><body>'
  echo '<h1>Chapter one</h1>'
  echo '<p><a href="two.html">On to chapter two</a></p>'
  for i in $(seq 1 40); do
    echo "<p>Paragraph $i of the first chapter, with <b>bold</b> and <i>italic</i> words, long enough to wrap over a few lines of the page and to fill several pages with text.</p>"
  done
  echo '</body></html>'
} >"$work/books/one.html"
{
  echo '<html><head><title>Two</title></head><body>'
  echo '<h2>Chapter two</h2>'
  echo '<table border="1"><tr><th>Name</th><th>Count</th></tr>'
  for i in $(seq 1 6); do
    echo "<tr><td>Row $i</td><td bgcolor=\"#c0e0ff\">$((i * 7))</td></tr>"
  done
  echo '</table>'
  echo '<ol><li>First item</li><li>Second item</li><li value="10">Tenth item</li><li>Eleventh item</li></ol>'
  echo '<ul><li>A bullet</li><li>Another bullet</li></ul>'
  echo '<p><a href="one.html">Back to chapter one</a></p>'
  echo '</body></html>'
} >"$work/books/two.html"

# walk NAME BOOK EVENTS: runs one walk; its screens are NAME-*.png, its
# printed lines NAME.log.
walk() {
  local name=$1 book=$2 events=$3 root="$work/root-$1"
  mkdir -p "$root"
  cp -r "$work/books" "$root/books"
  sed "s|@OUT@|$out/$name|g" <<<"$events" >"$work/$name.events"
  "$build/app/nubrio" --headless --root "$root" --size 320x480 --events "$work/$name.events" "$root/books/$book" \
    >"$out/$name.log" 2>&1
}

walk html one.html "
print state
shot @OUT@-01-first.png
key PgDn
print state
shot @OUT@-02-next.png
key PgDn
shot @OUT@-03-next.png
key PgUp
print state
shot @OUT@-04-back.png
key End
print state
shot @OUT@-05-last.png
key Home
print state
shot @OUT@-06-home.png
tap 60 41
print state
shot @OUT@-07-link.png
key PgDn
print state
shot @OUT@-08-table.png
key Backspace
print state
shot @OUT@-09-returned.png
command 40079
print annotations
shot @OUT@-10-bookmark.png
down 30 70
move 120 100
up 120 100
print state
shot @OUT@-11-selection.png
key Down
key Down
key Enter
print annotations
shot @OUT@-12-highlight.png
"

walk palm lz77.prc "
print state
shot @OUT@-01-first.png
key PgDn
print state
shot @OUT@-02-next.png
key Space
key Down
print state
shot @OUT@-03-third.png
key Up
print state
shot @OUT@-04-back.png
key End
print state
shot @OUT@-05-last.png
key ctrl+Plus
print state
shot @OUT@-06-larger.png
"

walk table two.html "
print state
shot @OUT@-01-table.png
key Down
key Down
print state
shot @OUT@-02-focus.png
"

walk frames frames/frames.pdb "
print state
print frames
shot @OUT@-01-frames.png
key PgDn
print state
shot @OUT@-02-next.png
"

walk library lz77.prc "
key Esc
print state
print listwindow
shot @OUT@-01-library.png
key Down
print listwindow
shot @OUT@-02-down.png
key Enter
print state
shot @OUT@-03-opened.png
"
ls "$out"/*.png | wc -l | xargs echo "screens:"
