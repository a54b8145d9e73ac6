#!/usr/bin/env bash
# A whole shopping trip as a pupil makes it: from the launcher's menu into the food section,
# a budget, two dragon fruit, the register, a 1000-yen note with change, and the end.
source "$(dirname "$0")/lib.sh"
cp "$APP_DIR"/*.wav "$APP_DIR"/*.mid "$WORK/"
start_display
start_program lobby
lobby=$started
wait_window "「ミナトン」 for Windows"
xdotool mousemove --window "$(window_of "$lobby" "「ミナトン」 for Windows")" 25 10 click 1
sleep 0.5
keys Down Return                               # メニュー → 食品売り場
wait_window "お買い物ソフト「ミナトン」$"
shop=$(pgrep -f "$APP_DIR/grocer")
typed 1000
keys Tab Return
sleep 0.5
category=$(window_of "$shop")
type_into "$category" $BOX0_REF 2
click "$category" $CHECKOUT_REF               # レジへ
wait_window "^ミナトン$"
keys Return                                    # はい
register=$(next_window "$shop" "$category")
sleep 0.5
[ "$(mark_pixels "$register" 0000FF)" -gt 1000 ] || fail "payment did not open with a blue mark"
type_into "$register" $NOTE1000 1
[ "$(mark_pixels "$register" 0000FF)" -eq 0 ] || fail "typing a count did not clear the mark"
click "$register" $PAY
[ "$(mark_pixels "$register" 0000FF)" -gt 1000 ] || fail "1000 yen for 240 was not accepted"
click "$register" $END
sleep 0.5
keys Return                                    # はい
wait_gone "$shop"
for file in kudamono yasai oniku osakana okashi nomimono syokuzi dezato cake; do
  [ "$(cat "$WORK/$file.txt")" = "$(empty_cart)" ] || fail "$file.txt was not emptied"
done
[ "$(cat "$WORK/yosan.txt")" = "$(printf '1000\r\n')" ] || fail "the budget file changed"
kill -0 "$lobby" || fail "the launcher ended with the shop"
echo "PASS"
