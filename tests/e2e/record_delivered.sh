#!/usr/bin/env bash
# Every trip reaches the school server within seconds, its end included: with the launcher open
# across two trips, and after the server was away during a lesson.
source "$(dirname "$0")/lib.sh"
start_display
start_scratch_server
psql=$(ls -d /usr/lib/postgresql/*/bin/psql | sort -V | tail -n 1)
on_server() { "$psql" -X -A -t -d service=minaton-owner -c "$1"; }
ends_on_server() { on_server "SELECT count(*) FROM events WHERE kind = 'trip-ended'"; }
has_ends() { [ "$(ends_on_server)" = "$1" ]; }

printf '[server]\nservice=minaton\n' >"$WORK/teacher-settings.ini"
start_program lobby
lobby=$started
wait_for 10 "the launcher made no carts" test -s "$WORK/cake2.txt"

for trip in 1 2; do
  choose_from_menu "$lobby" 食品売り場
  trip_through_food_section "$(pid_of grocer)"
  wait_for 10 "trip $trip's end did not reach the server" has_ends "$trip"
done

# The server goes away during a trip and comes back after it: the launcher sends the trip.
choose_from_menu "$lobby" 食品売り場
shop=$(pid_of grocer)
scratch_server stop
trip_through_food_section "$shop"
[ "$(query "SELECT count(*) FROM events WHERE kind = 'trip-ended'")" = 3 ] ||
  fail "the third trip's end is not in this computer's record"
scratch_server start
wait_for 10 "the trip made while the server was away did not arrive" has_ends 3
[ "$(on_server "SELECT count(*) FROM trips")" = 3 ] || fail "trips on the server: $(on_server "SELECT count(*) FROM trips")"
[ "$(on_server "SELECT count(*) FROM events")" = "$(query "SELECT count(*) FROM events")" ] ||
  fail "the server's events differ from this computer's"
echo PASS
