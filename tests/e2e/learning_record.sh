#!/usr/bin/env bash
# The learning record of the real programs: a whole trip from the launcher, a trip an error
# ended, and a trip whose record cannot be written, which goes on exactly as without one.
source "$(dirname "$0")/lib.sh"
start_display


# A whole trip, from the launcher's menu to 終わり.
start_program lobby
lobby=$started
wait_for 10 "the launcher made no carts" test -s "$WORK/cake2.txt"
choose_from_menu "$lobby" 食品売り場
trip_through_food_section "$(pid_of grocer)"
[ "$(query "SELECT shop, pupil FROM trips")" = "grocer|$(id -un)" ] ||
  fail "the trip's shop and pupil: $(query "SELECT shop, pupil FROM trips")"
trip=$(events_of_last_trip)
expected='budget-set|{"budget":1000}
category-left|*"subtotal":240,"to":"Form2"}
payment|{"bill":240,"change":760,*"handed":1000,"outcome":"change"}
trip-ended|{"complete":true,"how":"終わり"}'
# shellcheck disable=SC2053
[[ "$trip" == $expected ]] || fail "the whole trip's record:
$trip"

# A number too large ends the shop with the error box; the trip is marked incomplete.
start_program grocer
shop=$started
set_budget "$shop" 1000 くだもの
ui set-text "$shop" "$SHOP" "ドラゴンフルーツ（1個 120円）を買う数、単位は個" 20000000
ui press "$shop" "$SHOP" 次へ
ui press "$shop" エラー OK
exit_code_of "$shop"
[ "$code" = 1 ] || fail "the overflow ended with $code"
[ "$(events_of_last_trip | tail -n 1)" = 'trip-ended|{"complete":false,"how":"エラー"}' ] ||
  fail "the cut-off trip: $(events_of_last_trip)"

# The record's file cannot be opened (a folder stands in its way): the trip is the same.
rm -f "$record"*
mkdir -p "$record/blocked"
reset_family ""
start_program grocer
trip_through_food_section "$started"
for file in kudamono yasai oniku osakana okashi nomimono syokuzi dezato cake; do
  [ "$(cat "$WORK/$file.txt")" = "$(empty_cart)" ] || fail "$file.txt was not emptied"
done
[ "$(cat "$WORK/yosan.txt")" = "$(printf '1000\r\n')" ] || fail "the budget file is wrong"
grep -q "learning record: " "$LOG" || fail "the failing record was not reported on stderr"
grep -q "learning-record.sqlite" "$WORK/learning-record-problems.txt" ||
  fail "the failing record was not kept for the teacher's program"

# Pipes where the settings and the problems are kept would hold whoever opens them: the shop
# starts with the default settings, reports on stderr alone, and its trip runs to the end.
rm -f "$WORK/learning-record-problems.txt"
mkfifo "$WORK/teacher-settings.ini" "$WORK/learning-record-problems.txt"
: >"$LOG"
reset_family ""
start_program grocer
trip_through_food_section "$started"
grep -q "teacher-settings.ini: not a regular file" "$LOG" || fail "the settings pipe was not reported"
grep -q "learning record: " "$LOG" || fail "the failing record was not reported on stderr"
[ -p "$WORK/learning-record-problems.txt" ] || fail "the problems pipe was replaced"
echo "PASS"
