#!/usr/bin/env bash
# A whole shopping trip as a pupil makes it: from the launcher's menu into the food section,
# a budget, two dragon fruit, the register, a 1000-yen note with change, and the end.
source "$(dirname "$0")/lib.sh"
cp "$APP_DIR"/*.wav "$APP_DIR"/*.mid "$WORK/"
start_display
start_program lobby
lobby=$started
wait_window "「ミナトン」 for Windows"
choose_food_section "$lobby"
wait_window "お買い物ソフト「ミナトン」$"
shop=$(pgrep -f "$APP_DIR/grocer")
typed 1000
keys Tab Return
sleep 0.5
category=$(window_of "$shop")
type_into "$category" $BOX0_REF 2
click "$category" $CHECKOUT_REF               # レジへ
answer_yes "^ミナトン$"
register=$(next_window "$shop" "$category")
expect_mark "$register" 0000FF "payment did not open with a blue mark"
type_into "$register" $NOTE1000 1
expect_mark "$register" none "typing a count did not clear the mark"
click "$register" $PAY
expect_mark "$register" 0000FF "1000 yen for 240 was not accepted"
click "$register" $END
answer_yes "^お買い物ソフト「ミナトン」$"
wait_gone "$shop"
for file in kudamono yasai oniku osakana okashi nomimono syokuzi dezato cake; do
  [ "$(cat "$WORK/$file.txt")" = "$(empty_cart)" ] || fail "$file.txt was not emptied"
done
[ "$(cat "$WORK/yosan.txt")" = "$(printf '1000\r\n')" ] || fail "the budget file changed"
kill -0 "$lobby" || fail "the launcher ended with the shop"
echo "PASS"
