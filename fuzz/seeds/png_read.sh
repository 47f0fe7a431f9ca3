#!/usr/bin/env bash
# Writes the seed corpus of the png_read fuzz target (fuzz/corpus/png_read):
# small pictures of every PNG colour type at every depth it allows, plain
# and interlaced, with transparency as a colour key, as palette alphas and
# as an alpha channel, all encoded by netpbm's pnmtopng, which shares no
# code with ours. Every picture is 9x6, so that each interlace pass has
# pixels and rows end inside a byte; its top-left pixel is white and its
# bottom-right one black (grey) or red (colour), opaque, which
# tests/platform/backend/PngReadTest.cpp checks after decoding.
#
#     fuzz/seeds/png_read.sh            # (re)writes the seeds
#
# Needs netpbm (apt-get install netpbm); only run to change the seeds.
set -euo pipefail
out="$(cd "$(dirname "$0")/../corpus/png_read" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

width=9
height=6

# A plain PGM: white first, black last, and between them levels that need
# every bit of the depth (pnmtopng writes the smallest depth that holds
# the values it is given).
grey_image() {  # maxval levels...
  local maxval=$1
  shift
  awk -v w=$width -v h=$height -v max="$maxval" -v levels="$*" 'BEGIN {
    n = split(levels, level, " ")
    printf "P2\n%d %d\n%d\n", w, h, max
    for (i = 0; i < w * h; i++) {
      v = i == 0 ? max : i == w * h - 1 ? 0 : level[i % n + 1]
      printf "%d%s", v, (i % w == w - 1) ? "\n" : " "
    }
  }'
}

# A plain PPM of `colours` distinct colours: white first, red last.
colour_image() {  # maxval colours
  awk -v w=$width -v h=$height -v max="$1" -v colours="$2" 'BEGIN {
    printf "P3\n%d %d\n%d\n", w, h, max
    for (i = 0; i < w * h; i++) {
      if (i == 0) { r = max; g = max; b = max }
      else if (i == w * h - 1) { r = max; g = 0; b = 0 }
      else if (colours <= 2) { r = max; g = i % 2 ? 0 : max; b = g }
      else {
        # Distinct colours, none of them grey, white or red.
        c = 1 + i % (colours - 2)
        r = int(max * (c % 3) / 3); g = int(max * (c % 5) / 5); b = max - int(max * c / 64)
      }
      printf "%d %d %d%s", r, g, b, (i % w == w - 1) ? "\n" : " "
    }
  }'
}

# A plain PGM alpha mask: opaque at both checked corners, partly
# transparent between.
alpha_image() {  # maxval
  awk -v w=$width -v h=$height -v max="$1" 'BEGIN {
    printf "P2\n%d %d\n%d\n", w, h, max
    for (i = 0; i < w * h; i++) {
      v = (i == 0 || i == w * h - 1) ? max : int(max * (i % 7) / 7)
      printf "%d%s", v, (i % w == w - 1) ? "\n" : " "
    }
  }'
}

# seed NAME COLOUR-TYPE DEPTH PNMTOPNG-OPTIONS... < IMAGE: the picture, once
# plain and once interlaced, checked to have the colour type and depth
# meant.
seed() {
  local name=$1 type=$2 depth=$3
  shift 3
  cat > "$work/image"
  local interlace suffix
  for interlace in 0 1; do
    suffix=""
    local options=("$@")
    if [ $interlace -eq 1 ]; then
      suffix="-interlaced"
      options+=(-interlace)
    fi
    pnmtopng -compression=9 "${options[@]}" "$work/image" > "$out/$name$suffix.png" 2>/dev/null
    local header
    header="$(od -An -tu1 -j24 -N5 "$out/$name$suffix.png" | tr -s ' ')"
    if [ "$header" != " $depth $type 0 0 $interlace" ]; then
      echo "$name$suffix.png: depth, colour type, ..., interlace are$header, not $depth $type 0 0 $interlace" >&2
      exit 1
    fi
  done
}

alpha_image 255 > "$work/alpha8"
alpha_image 65535 > "$work/alpha16"

grey_image 1 1 0 | seed grey1 0 1 -force
grey_image 3 1 2 3 0 | seed grey2 0 2 -force
grey_image 15 5 9 14 2 | seed grey4 0 4 -force
grey_image 255 77 130 201 3 | seed grey8 0 8 -force
grey_image 65535 1234 40000 65000 7 | seed grey16 0 16 -force
grey_image 255 77 130 201 3 | seed grey8-key 0 8 -force -transparent=rgb:4d/4d/4d

colour_image 255 2 | seed palette1 3 1
colour_image 255 4 | seed palette2 3 2
colour_image 255 16 | seed palette4 3 4
colour_image 255 40 | seed palette8 3 8
colour_image 255 40 | seed palette8-alpha 3 8 "-alpha=$work/alpha8"

colour_image 255 40 | seed rgb8 2 8 -force
colour_image 65535 40 | seed rgb16 2 16 -force
colour_image 255 40 | seed rgb8-key 2 8 -force -transparent=rgb:55/00/fb

grey_image 255 77 130 201 3 | seed grey-alpha8 4 8 -force "-alpha=$work/alpha8"
grey_image 65535 1234 40000 65000 7 | seed grey-alpha16 4 16 -force "-alpha=$work/alpha16"

colour_image 255 40 | seed rgba8 6 8 -force "-alpha=$work/alpha8"
colour_image 65535 40 | seed rgba16 6 16 -force "-alpha=$work/alpha16"

# A picture cut inside its pixel data: the header reads, the rows do not.
head -c 80 "$out/rgba16-interlaced.png" > "$out/rgba16-cut.png"
