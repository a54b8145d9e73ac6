#!/usr/bin/env bash
# A whole shopping trip as a pupil makes it: from the launcher's menu into the food section,
# a budget, two dragon fruit, the register, a 1000-yen note with change, and the end.
source "$(dirname "$0")/lib.sh"
copy_sounds
start_display
start_program lobby
lobby=$started
# The launcher has opened once it has emptied the carts.
wait_for 10 "the launcher made no carts" test -s "$WORK/cake2.txt"
choose_from_menu "$lobby" 食品売り場
shop=$(pid_of grocer)
trip_through_food_section "$shop"
for file in kudamono yasai oniku osakana okashi nomimono syokuzi dezato cake; do
  [ "$(cat "$WORK/$file.txt")" = "$(empty_cart)" ] || fail "$file.txt was not emptied"
done
[ "$(cat "$WORK/yosan.txt")" = "$(printf '1000\r\n')" ] || fail "the budget file changed"
kill -0 "$lobby" || fail "the launcher ended with the shop"
ui wait "$lobby" "$LOBBY" "push button" 終了
echo "PASS"
