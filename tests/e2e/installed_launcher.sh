#!/usr/bin/env bash
# Installed like a desktop application, the launcher starts from its menu entry's command in a
# folder of the user's that holds the carts and the sounds, and the teacher's program from its
# own entry in the same folder.
source "$(dirname "$0")/lib.sh"
BUILD_DIR=${BUILD_DIR:?the build folder}
prefix="$WORK/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null
desktop="$prefix/share/applications/jp.minaton.shopping.desktop"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/jp.minaton.shopping.metainfo.xml" >/dev/null ||
  fail "AppStream metadata does not validate"
grep -q '^Categories=Education;' "$desktop" || fail "not in the Education category"
for size in 16 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/jp.minaton.shopping.png" ] || fail "no ${size}px icon"
done
command=$(sed -n 's/^Exec=//p' "$desktop")

export HOME="$WORK/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME
start_display
(cd / && exec "$prefix/bin/$command") 2>>"$LOG" &
lobby=$!   # the menu entry's command ends by becoming the launcher
pids+=("$lobby")
ui wait "$lobby" "$LOBBY" "push button" 終了
data="$HOME/.local/share/minaton"

teacher_entry="$prefix/share/applications/jp.minaton.teacher.desktop"
desktop-file-validate "$teacher_entry" || fail "the teacher's desktop entry does not validate"
teacher_command=$(sed -n 's/^Exec=//p' "$teacher_entry")
(cd / && exec "$prefix/bin/${teacher_command% *}" "${teacher_command#* }") 2>>"$LOG" &
teacher=$!
pids+=("$teacher")
ui wait "$teacher" "ミナトン 先生の画面" "push button" 開く
[ "$(readlink "/proc/$teacher/cwd")" = "$data" ] || fail "the teacher's program is not in the user's folder"
for file in smusic.mid endpinpon.wav Chimes.wav Chimes2.wav; do
  [ -f "$data/$file" ] || fail "no $file in the user's folder"
done
# The carts are emptied once the title screen is drawn.
for file in kudamono.txt cake2.txt; do
  wait_for 10 "no $file in the user's folder" test -f "$data/$file"
done
echo "PASS"
