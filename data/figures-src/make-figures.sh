#!/usr/bin/env bash
# Remakes the title picture and the sample pool's figures in data/ from the drawings
# here: each SVG is rasterised at 640 x 480 (rsvg-convert, Debian's librsvg2-bin) and
# turned into a picture file with praxo-pic.
#   usage: data/figures-src/make-figures.sh [PATH-TO-praxo-pic]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
data="$(dirname "$here")"
tool="${1:-$(dirname "$data")/build/praxo-pic}"
if [[ ! -x "$tool" ]]; then
  echo "make-figures: praxo-pic not found at $tool (build it, or give its path)" >&2
  exit 1
fi
command -v rsvg-convert >/dev/null || { echo "make-figures: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# drawing -> picture file name
declare -A names=([PRAXO]=PRAXO.PIC [S-1]=S-1.pic [S-2]=S-2.pic)
for base in "${!names[@]}"; do
  rsvg-convert -w 640 -h 480 "$here/$base.svg" -o "$work/$base.png"
  "$tool" to-pic "$work/$base.png" "$data/${names[$base]}"
  echo "made data/${names[$base]}"
done
