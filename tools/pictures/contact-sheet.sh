#!/usr/bin/env bash
# Build a review sheet of the rendered pictures: a grid with each file name below.
#   tools/pictures/contact-sheet.sh /tmp/sheet.png [FILTER]
# Sheets are for looking at, not for the repository: write them outside it.
set -euo pipefail

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 OUT.png [FILTER]" >&2; exit 2; }
out=$1
filter=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
montage=/usr/bin/montage

files=()
while IFS= read -r line || [ -n "$line" ]; do
  line=${line%%#*}
  read -r src dest _ <<<"$line" || true
  [ -z "${src:-}" ] && continue
  if [ -n "$filter" ] && [[ "$src $dest" != *"$filter"* ]]; then continue; fi
  if [ -f "$root/$dest" ]; then
    files+=("$root/$dest")
  else
    echo "contact-sheet.sh: not rendered yet: $dest" >&2
  fi
done <"$here/manifest.txt"

[ ${#files[@]} -gt 0 ] || { echo "contact-sheet.sh: nothing to show" >&2; exit 1; }

# Grey tiles so both the cream backgrounds and transparent icons stand out.
"$montage" -label '%f\n%wx%h' -font DejaVu-Sans -pointsize 13 \
  -background '#9A9A9A' -fill black -geometry '260x260+10+10' -tile 4x \
  "${files[@]}" "$out"
echo "wrote $out (${#files[@]} pictures)"
