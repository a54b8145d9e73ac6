#!/usr/bin/env bash
# What the food section leaves in a cart is billed at the food court's register.
source "$(dirname "$0")/lib.sh"
reset_family ""
start_display
start_program grocer
grocer=$started
wait_window "お買い物ソフト「ミナトン」$"
typed 1000
keys Tab Return
sleep 0.5
category=$(window_of "$grocer")
type_into "$category" $BOX0_REF 2
click "$category" $NEXT_REF                    # 240 yen left in kudamono.txt
kill "$grocer"

start_program diner
diner=$started
wait_window "お買い物ソフト「ミナトン」$"
typed 200
keys Tab Return
sleep 0.5
meals=$(window_of "$diner")
click "$meals" 1320 8520 1335 500              # レジへ on 食事, 120 twips higher
wait_window "^ミナトン$"
keys Return
register=$(next_window "$diner" "$meals")
sleep 0.5
[ "$(mark_pixels "$register" FF0000)" -gt 1000 ] || fail "the food court did not refuse 240 yen on a budget of 200"
[ "$(cat "$WORK/yosan.txt")" = "$(printf '200\r\n')" ] || fail "the shared budget file"
echo "PASS"
