#!/usr/bin/env bash
# A whole trip under strace: the launcher and the shop it starts open, stat and read nothing in
# the working directory but the state files, their temporaries, the sounds and the folder
# itself, and sync the folder after each rename of a state file. A pipe named like the MIDI
# synthesizer's configuration lies there as a trap: reading it would hang the launcher.
source "$(dirname "$0")/lib.sh"
copy_sounds
mkfifo "$WORK/timidity.cfg"
start_display
# Real sound, so that the music really loads; its file lies outside the working directory.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RUN/audio"
export ATSPI_WAIT=30  # everything is slower under the tracer
# LeakSanitizer cannot look for leaks under a tracer; in a build with it, the traced programs
# leave that to the other tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
TRACE="${KEEP_TRACE:-$RUN/trace}"  # KEEP_TRACE keeps it for a look afterwards
(cd "$WORK" && exec strace -I 1 -f -qq -y -s 0 -e trace=%file,%desc -o "$TRACE" "$APP_DIR/lobby") \
  2>>"$LOG" &
tracer=$!
pids+=("$tracer")
lobby=$(pid_of lobby)
/usr/bin/python3 "$E2E/atspi.py" wait "$lobby" "$LOBBY" "push button" 終了 >/dev/null ||
  fail "the launcher did not open; its last call: $(grep "^$lobby " "$TRACE" | tail -n 1)"
wait_for 30 "the launcher made no carts" test -s "$WORK/cake2.txt"

choose_from_menu "$lobby" 食品売り場
trip_through_food_section "$(pid_of grocer)"
ui press "$lobby" "$LOBBY" 終了
answer_yes "$lobby" "「ミナトン」for Windows"
exit_code_of "$tracer"
[ "$code" = 0 ] || fail "the traced launcher ended with code $code"

/usr/bin/python3 "$E2E/traced_paths.py" "$TRACE" "$WORK" ||
  fail "the programs went beyond their files in the working directory"
echo "PASS"
