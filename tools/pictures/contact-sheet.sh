#!/usr/bin/env bash
# Build a review sheet of the rendered pictures: a grid with each file name below, every
# picture at the size and shape it is shown at on screen.
#   tools/pictures/contact-sheet.sh /tmp/sheet.png [FILTER]
# Sheets are for looking at, not for the repository: write them outside it.
set -euo pipefail

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 OUT.png [FILTER]" >&2; exit 2; }
out=$1
filter=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
convert=/usr/bin/convert
montage=/usr/bin/montage
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

files=()
n=0
for manifest in "$here"/manifests/*.txt; do
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%%#*}
    src="" dest="" w="" h="" sw="" sh=""
    read -r src dest w h sw sh _ <<<"$line" || true
    [ -z "${src:-}" ] && continue
    if [ -n "$filter" ] && [[ "$src $dest" != *"$filter"* ]]; then continue; fi
    if [ ! -f "$root/$dest" ]; then
      echo "contact-sheet.sh: not rendered yet: $dest" >&2
      continue
    fi
    n=$((n + 1))
    shown="$tmp/$(printf '%03d' "$n")-$(basename "$dest" | sed 's/\.[a-z]*$//').png"
    "$convert" "$root/$dest" -resize "${sw:-$w}x${sh:-$h}!" \
      -set comment "$(basename "$(dirname "$dest")")/$(basename "$dest") ${w}x${h}" "$shown"
    files+=("$shown")
  done <"$manifest"
done

[ ${#files[@]} -gt 0 ] || { echo "contact-sheet.sh: nothing to show" >&2; exit 1; }

# Grey tiles so both the cream backgrounds and transparent icons stand out.
"$montage" -label '%c' -font DejaVu-Sans -pointsize 12 \
  -background '#9A9A9A' -fill black -geometry '220x180+8+8' -tile 6x \
  "${files[@]}" "$out"
echo "wrote $out (${#files[@]} pictures)"
