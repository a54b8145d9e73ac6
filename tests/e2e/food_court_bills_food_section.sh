#!/usr/bin/env bash
# What the food section leaves in a cart is billed at the food court's register.
source "$(dirname "$0")/lib.sh"
reset_family ""
start_display
enter_shop grocer 1000
grocer=$started
type_into "$screen" $BOX0_REF 2
click "$screen" $NEXT_REF                      # 240 yen left in kudamono.txt
kill "$grocer"

enter_shop diner 200
diner=$started
meals=$screen
click "$meals" 1320 8520 1335 500              # レジへ on 食事, 120 twips higher
answer_yes "^ミナトン$"
register=$(next_window "$diner" "$meals")
expect_mark "$register" FF0000 "the food court did not refuse 240 yen on a budget of 200"
[ "$(cat "$WORK/yosan.txt")" = "$(printf '200\r\n')" ] || fail "the shared budget file"
echo "PASS"
