#!/usr/bin/env bash
# Render the SVG sources listed in manifests/*.txt to exact-size JPEG/PNG files.
# A line may end with the size the picture is shown at on screen (a picture box stretches it):
# the SVG is then drawn in that shape and squeezed to the file's size, so that the box
# stretches it back and the pupil sees it undistorted.
#   tools/pictures/render.sh            render every line
#   tools/pictures/render.sh durian     render only lines containing "durian"
# Files whose content would not change are left untouched, so reruns are cheap
# and keep timestamps.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
manifests=("$here"/manifests/*.txt)
filter=${1:-}

# The real ImageMagick; another "convert" may come first on PATH.
convert=/usr/bin/convert
identify=/usr/bin/identify
# JPEG has no alpha: transparent parts become the item background colour.
background='#FFF8EE'

die() { echo "render.sh: $*" >&2; exit 1; }
command -v rsvg-convert >/dev/null || die "rsvg-convert missing (apt-get install librsvg2-bin)"
[ -x "$convert" ] && [ -x "$identify" ] || die "ImageMagick missing at /usr/bin (apt-get install imagemagick)"
[ -f "${manifests[0]}" ] || die "no manifests in $here/manifests"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

render_one() {
  local src=$1 out=$2 w=$3 h=$4
  rsvg-convert --format png --width "$w" --height "$h" --output "$tmp/raw.png" "$root/$src"
  case "$out" in
    *.jpg | *.jpeg)
      # -strip keeps the bytes identical between runs; -interlace none = baseline.
      "$convert" "$tmp/raw.png" -background "$background" -alpha remove -alpha off \
        -colorspace sRGB -type TrueColor -strip -interlace none -quality 92 "jpeg:$tmp/out"
      ;;
    *.png) cp "$tmp/raw.png" "$tmp/out" ;;
    *) die "$where: output must end in .jpg, .jpeg or .png: $out" ;;
  esac

  size=$("$identify" -format '%wx%h' "$tmp/out")
  [ "$size" = "${w}x${h}" ] || die "$out came out $size, not ${w}x${h}"

  dest="$root/$out"
  mkdir -p "$(dirname "$dest")"
  if cmp -s "$tmp/out" "$dest"; then
    echo "unchanged  $out"
  else
    mv "$tmp/out" "$dest"
    chmod 644 "$dest"
    written=$((written + 1))
    echo "rendered   $out (${w}x${h})"
  fi
}

matched=0 written=0 failed=0
for manifest in "${manifests[@]}"; do
lineno=0
while IFS= read -r line || [ -n "$line" ]; do
  lineno=$((lineno + 1))
  where="${manifest#"$root"/}:$lineno"
  line=${line%%#*}
  src="" out="" w="" h="" sw="" sh="" extra=""
  read -r src out w h sw sh extra <<<"$line" || true
  [ -z "${src:-}" ] && continue
  [ -n "${h:-}" ] && [ -z "${extra:-}" ] && { [ -z "$sw" ] || [ -n "$sh" ]; } ||
    die "$where: want 'svg output width height [shown-width shown-height]'"
  [[ "$w" =~ ^[1-9][0-9]*$ && "$h" =~ ^[1-9][0-9]*$ ]] || die "$where: bad size '$w $h'"
  [ -z "$sw" ] || [[ "$sw" =~ ^[1-9][0-9]*$ && "$sh" =~ ^[1-9][0-9]*$ ]] || die "$where: bad shown size"
  # The SVG is drawn in the shape it is shown in.
  dw=${sw:-$w} dh=${sh:-$h}
  if [ -n "$filter" ] && [[ "$src $out" != *"$filter"* ]]; then continue; fi
  matched=$((matched + 1))
  if [ ! -f "$root/$src" ]; then
    echo "render.sh: $where: missing $src" >&2
    failed=$((failed + 1))
    continue
  fi

  # A viewBox of another shape would be stretched to fit: refuse it.
  vb=$(grep -o -m1 'viewBox="[^"]*"' "$root/$src" | head -n1 | tr -d '"' | cut -d= -f2)
  if ! awk -v vb="$vb" -v w="$dw" -v h="$dh" 'BEGIN {
         n = split(vb, v, /[ ,]+/); if (n != 4 || v[3] <= 0 || v[4] <= 0) exit 1
         r = (v[3] / v[4]) / (w / h); exit !(r > 0.99 && r < 1.01) }'; then
    echo "render.sh: $where: viewBox '$vb' of $src does not have the shape ${dw}x${dh}" >&2
    failed=$((failed + 1))
    continue
  fi

  render_one "$src" "$out" "$w" "$h"
  # A sharper twin for screens at twice the pixel density, at twice the shown size; the
  # programs pick it up there.
  case "$out" in
    *.jpg) render_one "$src" "${out%.jpg}@2x.jpg" $((2 * dw)) $((2 * dh)) ;;
  esac
done <"$manifest"
done

[ "$matched" -gt 0 ] || die "no manifest line matches '${filter}'"
echo "$matched matched, $written written, $failed failed"
[ "$failed" -eq 0 ]
