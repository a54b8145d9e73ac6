#!/usr/bin/env bash
# The real launcher plays its music, empties the carts and starts the real food section from
# its menu; the music stops when the shop starts.
source "$(dirname "$0")/lib.sh"
LOUD=${LOUD:?the loud_samples tool}
cp "$APP_DIR"/*.wav "$APP_DIR"/*.mid "$WORK/"
start_display
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/.audio"
start_program lobby
lobby=$started
wait_window "「ミナトン」 for Windows"
sleep 2
[ "$("$LOUD" "$WORK/.audio")" -gt 1000 ] || fail "no music after the launcher opened"
for file in kudamono yasai oniku osakana okashi nomimono syokuzi dezato cake; do
  for suffix in "" 2; do
    [ "$(stat -c %s "$WORK/$file$suffix.txt")" = 35 ] || fail "$file$suffix.txt is not an empty cart"
  done
done

# メニュー → 食品売り場
choose_food_section "$lobby"
wait_window "お買い物ソフト「ミナトン」$"
sleep 0.5
heard=$(stat -c %s "$WORK/.audio")
sleep 1.5
[ "$("$LOUD" "$WORK/.audio" "$heard")" -eq 0 ] || fail "the music went on after the shop started"
pgrep -f "$APP_DIR/grocer" >/dev/null || fail "the food section is not running"

# The shop works in the launcher's working directory.
typed 1000
keys Tab Return
sleep 1
[ "$(cat "$WORK/yosan.txt")" = "$(printf '1000\r\n')" ] || fail "the shop wrote no budget"
kill -0 "$lobby" || fail "the launcher ended"
pkill -f "$APP_DIR/grocer" || true
echo "PASS"
