#!/usr/bin/env bash
# Render the SVG sources listed in manifest.txt to exact-size JPEG/PNG files.
#   tools/pictures/render.sh            render every line
#   tools/pictures/render.sh durian     render only lines containing "durian"
# Files whose content would not change are left untouched, so reruns are cheap
# and keep timestamps.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
manifest="$here/manifest.txt"
filter=${1:-}

# The real ImageMagick; another "convert" may come first on PATH.
convert=/usr/bin/convert
identify=/usr/bin/identify
# JPEG has no alpha: transparent parts become the item background colour.
background='#FFF8EE'

die() { echo "render.sh: $*" >&2; exit 1; }
command -v rsvg-convert >/dev/null || die "rsvg-convert missing (apt-get install librsvg2-bin)"
[ -x "$convert" ] && [ -x "$identify" ] || die "ImageMagick missing at /usr/bin (apt-get install imagemagick)"
[ -f "$manifest" ] || die "no manifest at $manifest"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

matched=0 written=0 failed=0 lineno=0
while IFS= read -r line || [ -n "$line" ]; do
  lineno=$((lineno + 1))
  line=${line%%#*}
  read -r src out w h extra <<<"$line" || true
  [ -z "${src:-}" ] && continue
  [ -n "${h:-}" ] && [ -z "${extra:-}" ] || die "manifest line $lineno: want 'svg output width height'"
  [[ "$w" =~ ^[1-9][0-9]*$ && "$h" =~ ^[1-9][0-9]*$ ]] || die "manifest line $lineno: bad size '$w $h'"
  if [ -n "$filter" ] && [[ "$src $out" != *"$filter"* ]]; then continue; fi
  matched=$((matched + 1))
  if [ ! -f "$root/$src" ]; then
    echo "render.sh: manifest line $lineno: missing $src" >&2
    failed=$((failed + 1))
    continue
  fi

  # A viewBox of another shape would be stretched to fit: refuse it.
  vb=$(grep -o -m1 'viewBox="[^"]*"' "$root/$src" | head -n1 | tr -d '"' | cut -d= -f2)
  if ! awk -v vb="$vb" -v w="$w" -v h="$h" 'BEGIN {
         n = split(vb, v, /[ ,]+/); if (n != 4 || v[3] <= 0 || v[4] <= 0) exit 1
         r = (v[3] / v[4]) / (w / h); exit !(r > 0.99 && r < 1.01) }'; then
    echo "render.sh: manifest line $lineno: viewBox '$vb' of $src does not have the shape ${w}x${h}" >&2
    failed=$((failed + 1))
    continue
  fi

  rsvg-convert --format png --width "$w" --height "$h" --output "$tmp/raw.png" "$root/$src"
  case "$out" in
    *.jpg | *.jpeg)
      # -strip keeps the bytes identical between runs; -interlace none = baseline.
      "$convert" "$tmp/raw.png" -background "$background" -alpha remove -alpha off \
        -colorspace sRGB -type TrueColor -strip -interlace none -quality 92 "jpeg:$tmp/out"
      ;;
    *.png) cp "$tmp/raw.png" "$tmp/out" ;;
    *) die "manifest line $lineno: output must end in .jpg, .jpeg or .png: $out" ;;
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
done <"$manifest"

[ "$matched" -gt 0 ] || die "no manifest line matches '${filter}'"
echo "$matched matched, $written written, $failed failed"
[ "$failed" -eq 0 ]
