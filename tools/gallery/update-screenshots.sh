#!/usr/bin/env bash
# Regenerates the README's screenshots from the built screen gallery:
#   tools/gallery/update-screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target screen_gallery >/dev/null
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
QT_QPA_PLATFORM=offscreen "$build/tools/gallery/screen_gallery" "$shots" >/dev/null 2>&1
mkdir -p "$root/docs/screenshots"
cp "$shots/lobby-Form1-title.png" "$root/docs/screenshots/launcher.png"
cp "$shots/grocer-Form11-budget.png" "$root/docs/screenshots/budget.png"
cp "$shots/grocer-Form1.png" "$root/docs/screenshots/category.png"
cp "$shots/grocer-Form2-paid.png" "$root/docs/screenshots/register.png"
echo "updated docs/screenshots"
