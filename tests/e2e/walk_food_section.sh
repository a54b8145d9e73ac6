#!/usr/bin/env bash
# A pupil sets a budget, buys two dragon fruit and walks on: the real program writes the cart.
source "$(dirname "$0")/lib.sh"
for file in kudamono yasai oniku osakana okashi nomimono syokuzi dezato cake; do
  empty_cart >"$WORK/$file.txt"
done
start_display
start_program grocer
wait_window "お買い物ソフト「ミナトン」"
typed 1000
keys Tab Return
wait_window "for Windows"
keys Tab      # from レジへ to the first quantity box
typed 2
keys Tab Tab Tab Tab Tab Tab Tab Tab Return   # on to 次へ, pressed with Enter
sleep 0.5
expected=$(printf '"2"\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n240\r\n')
[ "$(cat "$WORK/kudamono.txt")" = "$expected" ] || fail "kudamono.txt holds: $(od -c "$WORK/kudamono.txt")"
[ "$(cat "$WORK/yosan.txt")" = "$(printf '1000\r\n')" ] || fail "yosan.txt wrong"
echo "PASS"
