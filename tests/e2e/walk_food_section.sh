#!/usr/bin/env bash
# A pupil sets a budget, buys two dragon fruit with the keyboard alone and walks on: the real
# program writes the cart. Only keystrokes drive it; the accessibility bus only watches where
# the focus is, in place of waiting a while after each key.
source "$(dirname "$0")/lib.sh"
reset_family ""
# Libraries lying in the working directory are never loaded.
for library in libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6 libstdc++.so.6 libc.so.6; do
  echo "not a library" >"$WORK/$library"
done
start_display
keys() { xdotool key --delay 60 "$@"; }
typed() { xdotool type --delay 60 "$1"; }

start_program grocer
shop=$started
ui wait-focus "$shop" "$BUDGET" "予算金額（円）"
typed 1000
ui wait-text "$shop" "$BUDGET" "予算金額（円）" 1000
keys Tab
ui wait-focus "$shop" "$BUDGET" 次へ
keys Return
ui wait "$shop" "$SHOP" label くだもの
DRAGON_FRUIT="ドラゴンフルーツ（1個 120円）を買う数、単位は個"
# The screen opens on its first quantity box.
ui wait-focus "$shop" "$SHOP" "$DRAGON_FRUIT"
typed 2
ui wait-text "$shop" "$SHOP" "$DRAGON_FRUIT" 2
keys Tab Tab Tab Tab Tab Tab Tab Tab   # on to 次へ
ui wait-focus "$shop" "$SHOP" 次へ
keys Return
ui wait "$shop" "$SHOP" label 野菜
expected=$(printf '"2"\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n240\r\n')
[ "$(cat "$WORK/kudamono.txt")" = "$expected" ] || fail "kudamono.txt holds: $(od -c "$WORK/kudamono.txt")"
[ "$(cat "$WORK/yosan.txt")" = "$(printf '1000\r\n')" ] || fail "yosan.txt wrong"
echo "PASS"
