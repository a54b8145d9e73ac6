#!/usr/bin/env bash
# A school server that stalls (its tables locked by another session, every statement left
# waiting) holds no program at its end: a shop's windows go at the pupil's はい, the shop and the
# launcher are gone within about two seconds of it, and both end cleanly.
source "$(dirname "$0")/lib.sh"
start_display
start_scratch_server
psql=$(ls -d /usr/lib/postgresql/*/bin/psql | sort -V | tail -n 1)

# Another session holds the class list and the trips: the launcher's read of its class list and
# every shop's send wait on the server for as long as it holds them.
mkfifo "$RUN/locker-in" "$RUN/locker-out"
"$psql" -X -q -A -t -d service=minaton-owner <"$RUN/locker-in" >"$RUN/locker-out" 2>>"$LOG" &
pids+=($!)
exec 7>"$RUN/locker-in" 8<"$RUN/locker-out"
echo "BEGIN; LOCK TABLE class_pupils, trips IN ACCESS EXCLUSIVE MODE; SELECT 'locked';" >&7
read -r -t 10 locked <&8 || fail "the tables were not locked"
[ "$locked" = locked ] || fail "the locking session said: $locked"

# Ended, or ended and not yet reaped by the launcher that started it.
finished() { ended "$1" || [[ "$(cat "/proc/$1/stat" 2>/dev/null)" == *") Z "* ]]; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# When window $1 leaves the screen, in ms; ten seconds at most.
when_unmapped() {
  for _ in $(seq 500); do viewable "$1" 2>/dev/null || break; sleep 0.02; done
  now_ms
}
printf '[server]\nservice=minaton\n' >"$WORK/teacher-settings.ini"
start_program lobby
lobby=$started
wait_for 10 "the launcher made no carts" test -s "$WORK/cake2.txt"
choose_from_menu "$lobby" 食品売り場
shop=$(pid_of grocer)
shop_to_register "$shop" 2
# The trip's start is waiting on the server by now.
wait_for 10 "the trip was not written" test "$(query "SELECT count(*) FROM trips")" = 1
ui press "$shop" "$SHOP" 終わり
register=$(window_of "$shop" "$SHOP")
question=$(window_of "$shop" "$BUDGET")
# Counted from the moment the question leaves the screen, which is the pupil's answer.
when_unmapped "$question" >"$RUN/answered" &
watchers=($!)
when_unmapped "$register" >"$RUN/register-gone" &
watchers+=($!)
answer_yes "$shop" "お買い物ソフト「ミナトン」"
wait "${watchers[@]}"
wait_for 10 "the shop did not end" finished "$shop"
answered=$(<"$RUN/answered")
hidden=$(($(<"$RUN/register-gone") - answered))
gone=$(($(now_ms) - answered))
echo "register hidden after $hidden ms, the shop gone after $gone ms"
[ "$hidden" -le 700 ] || fail "the register stayed $hidden ms after はい"
[ "$gone" -le 3000 ] || fail "the shop ended $gone ms after はい"

ui press "$lobby" "$LOBBY" 終了
ui wait "$lobby" "「ミナトン」for Windows" label "終わります。いいですか？"
when_unmapped "$(window_of "$lobby" "「ミナトン」for Windows")" >"$RUN/answered" &
watchers=($!)
answer_yes "$lobby" "「ミナトン」for Windows"
wait "${watchers[@]}"
answered=$(<"$RUN/answered")
for _ in $(seq 50); do ended "$lobby" && break; sleep 0.1; done
gone=$(($(now_ms) - answered))
ended "$lobby" || fail "the launcher still runs $gone ms after はい"
exit_code_of "$lobby"
[ "$code" = 0 ] || fail "the launcher ended with $code"
echo "the launcher gone after $gone ms"
[ "$gone" -le 3000 ] || fail "the launcher ended $gone ms after はい"
if grep -E "Sanitizer|runtime error|Segmentation|terminate called" "$LOG" >&2; then
  fail "a program did not end cleanly"
fi
echo PASS
