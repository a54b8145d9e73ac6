#!/usr/bin/env bash
# The real launcher plays its music, empties the carts and starts the real food section from
# its menu; the music stops when the shop starts.
source "$(dirname "$0")/lib.sh"
LOUD=${LOUD:?the loud_samples tool}
copy_sounds
start_display
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/.audio"
start_program lobby
lobby=$started
ui wait "$lobby" "$LOBBY" "push button" 終了

# SDL's disk driver writes 44.1 kHz 16-bit stereo in real time, so the file's growth is the
# sound card's clock.
SECOND=176400
audio_bytes() { stat -c %s "$WORK/.audio" 2>/dev/null || echo 0; }
audio_past() { [ "$(audio_bytes)" -ge "$1" ]; }
loud_from() { "$LOUD" "$WORK/.audio" "$1"; }
music_heard() { [ "$(loud_from 0)" -gt 1000 ]; }
carts_empty() {
  for file in kudamono yasai oniku osakana okashi nomimono syokuzi dezato cake; do
    for suffix in "" 2; do
      [ "$(stat -c %s "$WORK/$file$suffix.txt" 2>/dev/null)" = 35 ] || return 1
    done
  done
}
wait_for 10 "no music after the launcher opened" music_heard
eventually 10 carts_empty || fail "the carts are not all empty: $(cd "$WORK" && stat -c '%n %s' ./*.txt)"

choose_from_menu "$lobby" 食品売り場
shop=$(pid_of grocer)
ui wait "$shop" "$BUDGET" text "予算金額（円）"
# What the sound card still held plays out within half a second; then 1.5 seconds of silence.
quiet_from=$(($(audio_bytes) + SECOND / 2))
wait_for 10 "the sound card stopped running" audio_past $((quiet_from + SECOND * 3 / 2))
[ "$(loud_from "$quiet_from")" -eq 0 ] || fail "the music went on after the shop started"
kill -0 "$shop" 2>/dev/null || fail "the food section is not running"

# The shop works in the launcher's working directory.
set_budget "$shop" 1000 くだもの
[ "$(cat "$WORK/yosan.txt")" = "$(printf '1000\r\n')" ] || fail "the shop wrote no budget"
kill -0 "$lobby" || fail "the launcher ended"
kill "$shop"
echo "PASS"
