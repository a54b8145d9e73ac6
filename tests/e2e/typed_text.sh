#!/usr/bin/env bash
# A quantity box keeps out what its cart file cannot hold in code page 932, however the text
# comes in (typed, pasted, or set by a screen reader): the rest stays, and what the box shows
# is exactly what the file holds after 次へ. A long text is never cut short.
source "$(dirname "$0")/lib.sh"
source "$E2E/cases.sh"
start_display
export LC_ALL=C.UTF-8

DRAGON_FRUIT="ドラゴンフルーツ（1個 120円）を買う数、単位は個"
# Between what stays (digits, kana, half-width kana, a circled digit, a kanji, the full-width
# tilde): an emoji, a zero-width space, the direction marks, a line separator and a combining
# accent; the wave dash an input method types is shown at once as the full-width tilde, the form
# the file gives back.
OFFERED=$(printf '1\U0001F6002\u200bあ\u200eｱ\u202e①\u2028漢\u0301\u301c～')
KEPT="12あｱ①漢～～"

# Every character typed gets a key of its own before the shop starts. Left to itself xdotool
# rebinds a spare key for each character, and a shop busy on a loaded machine may read that
# key after the binding has moved on.
bind_keys() {
  local free codes i=0
  read -ra free < <(xmodmap -pke | awk 'NF == 3 && $2 > 8 {printf "%s ", $2} END {print ""}')
  read -ra codes < <(printf '%s' "$1" | /usr/bin/python3 -c '
import sys
print(" ".join(sorted({"U%04X" % ord(c) for c in sys.stdin.read() if ord(c) > 127})))')
  [ "${#free[@]}" -ge "${#codes[@]}" ] || fail "only ${#free[@]} spare keys for ${#codes[@]} characters"
  for code in "${codes[@]}"; do
    xmodmap -e "keycode ${free[i]} = $code"
    i=$((i + 1))
  done
}
bind_keys "$OFFERED"

at_category() {
  reset_family ""
  start_program grocer
  shop=$started
  set_budget "$shop" 1000 くだもの
}

# The category opens on its first box.
focus_dragon_fruit() {
  ui wait-focus "$shop" "$SHOP" "$DRAGON_FRUIT"
}

# What the first line of kudamono.txt holds, as text.
first_record() {
  head -n 1 "$WORK/kudamono.txt" | tr -d '\r' | iconv -f CP932 -t UTF-8 | sed 's/^"//; s/"$//'
}

# A text's length and its start with the invisible characters spelled out.
describe() {
  printf '%s' "$1" | /usr/bin/python3 -c '
import sys
text = sys.stdin.read()
print(len(text), "characters:", ascii(text[:40]))'
}

# The box shows $1; after 次へ the cart holds exactly what the box showed.
expect_box_and_file() {
  local expected=$1 shown stored
  ATSPI_WAIT=5 /usr/bin/python3 "$E2E/atspi.py" wait-text "$shop" "$SHOP" "$DRAGON_FRUIT" \
    "$expected" >/dev/null 2>&1 ||
    fail "the box holds $(describe "$(ui text "$shop" "$SHOP" "$DRAGON_FRUIT")")"
  shown=$(ui text "$shop" "$SHOP" "$DRAGON_FRUIT")
  go "$shop" 次へ 野菜
  stored=$(first_record) || fail "kudamono.txt is no code page 932"
  [ "$stored" = "$shown" ] ||
    fail "the box showed $(describe "$shown"), the file holds $(describe "$stored")"
}

set_through_the_bus() {
  at_category
  ui offer-text "$shop" "$SHOP" "$DRAGON_FRUIT" "$OFFERED"
  expect_box_and_file "$KEPT"
}

typed() {
  at_category
  focus_dragon_fruit
  xdotool type --delay 60 "$OFFERED"
  expect_box_and_file "$KEPT"
}

pasted() {
  at_category
  printf '%s' "$OFFERED" | xclip -selection clipboard -i
  focus_dragon_fruit
  xdotool key ctrl+v
  expect_box_and_file "$KEPT"
}

# Beyond the 32,767 characters a line edit takes by default.
long_text() {
  local text
  text=$(printf 'あいうえお%.0s' $(seq 8000))
  at_category
  ui offer-text "$shop" "$SHOP" "$DRAGON_FRUIT" "$text"
  expect_box_and_file "$text"
}

run_case "refused characters set through the accessibility bus" set_through_the_bus
run_case "refused characters typed" typed
run_case "refused characters pasted" pasted
run_case "40,000 characters reach the cart whole" long_text
finish_cases
