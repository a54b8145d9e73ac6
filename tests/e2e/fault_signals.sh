#!/usr/bin/env bash
# Every program ends within a second when the desktop or a terminal asks it to (SIGTERM at
# logout or shutdown, SIGINT, SIGHUP), in every state, also once its sound has started, and
# leaves every state file whole.
source "$(dirname "$0")/lib.sh"
source "$E2E/cases.sh"
LOUD=${LOUD:?the loud_samples tool}
start_display

# Real sound on SDL's disk driver, outside the working directory.
export SDL_AUDIODRIVER=disk

# A background job of a script starts with SIGINT ignored; the program gets the dispositions
# it would have when started from a desktop or a terminal.
start_with_default_signals() {
  export SDL_DISKAUDIOFILE="$RUN/audio.$BASHPID"
  rm -f "$SDL_DISKAUDIOFILE"
  (cd "$WORK" && exec env --default-signal "$APP_DIR/$1") 2>>"$LOG" &
  program=$!
}

sound_heard() { [ "$("$LOUD" "$SDL_DISKAUDIOFILE" 0 2>/dev/null || echo 0)" -gt 1000 ]; }

launcher_playing() {
  start_with_default_signals lobby
  ui wait "$program" "$LOBBY" "push button" 終了
  wait_for 10 "the launcher's music did not start" sound_heard
}

# A quantity is typed and 次へ pressed just before the signal, which may come before, during
# or after the cart's write.
stationer_leaving_category() {
  start_with_default_signals stationer
  set_budget "$program" 2000 えんぴつ
  ui set-text "$program" "$SHOP" "えんぴつ１（1本 80円）を買う数、単位は本" 3
  ui press "$program" "$SHOP" 次へ
  sleep 0.1
}

diner_asking() {
  start_with_default_signals diner
  set_budget "$program" 1000 食事
  ui press "$program" "$SHOP" レジへ
  ui wait "$program" ミナトン label "お支払いです。いいですか？"
  wait_for 10 "the question's chime did not sound" sound_heard
}

grocer_at_register() {
  start_with_default_signals grocer
  set_budget "$program" 1000 くだもの
  ui set-text "$program" "$SHOP" "ドラゴンフルーツ（1個 120円）を買う数、単位は個" 2
  ui press "$program" "$SHOP" レジへ
  answer_yes "$program" ミナトン
  expect_mark "$program" "$MARK_RIGHT" "the register did not open"
}

ends_on() {
  local state=$1 signal=$2
  copy_sounds
  fresh_state_files
  "$state"
  kill -"$signal" "$program"
  ends_within "$program" 1000
  expect_state_files_whole
}

for signal in TERM INT HUP; do
  run_case "SIG$signal: launcher with its music playing" ends_on launcher_playing "$signal"
  run_case "SIG$signal: stationery shop leaving a category" ends_on stationer_leaving_category "$signal"
  run_case "SIG$signal: food court with its question open" ends_on diner_asking "$signal"
  run_case "SIG$signal: food section at the register" ends_on grocer_at_register "$signal"
done
finish_cases
