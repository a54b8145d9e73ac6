#!/usr/bin/env bash
# A pupil sets a budget, buys two dragon fruit with the keyboard alone and walks on: the real
# program writes the cart.
source "$(dirname "$0")/lib.sh"
reset_family ""
# Libraries lying in the working directory are never loaded.
for library in libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6 libstdc++.so.6 libc.so.6; do
  echo "not a library" >"$WORK/$library"
done
start_display
enter_shop grocer 1000
keys Tab      # from レジへ to the first quantity box
typed 2
keys Tab Tab Tab Tab Tab Tab Tab Tab Return   # on to 次へ, pressed with Enter
sleep 0.5
expected=$(printf '"2"\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n240\r\n')
[ "$(cat "$WORK/kudamono.txt")" = "$expected" ] || fail "kudamono.txt holds: $(od -c "$WORK/kudamono.txt")"
[ "$(cat "$WORK/yosan.txt")" = "$(printf '1000\r\n')" ] || fail "yosan.txt wrong"
echo "PASS"
