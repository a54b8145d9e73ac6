#!/usr/bin/env bash
# The food section and the food court run side by side and both write "syokuzi.txt": the last
# writer wins, and a reader never sees a torn file.
source "$(dirname "$0")/lib.sh"
reset_family ""
start_display

# A reader that checks every version of the file it can catch.
(
  while [ ! -e "$WORK/.stop" ]; do
    content=$(cat "$WORK/syokuzi.txt" 2>/dev/null) || continue
    lines=$(printf '%s\n' "$content" | wc -l)
    case "$content" in
      *$'\r') [ "$lines" -eq 9 ] || echo "torn: $lines lines" >>"$WORK/.torn" ;;
      *) echo "torn: $(printf '%s' "$content" | od -c | tail -n2)" >>"$WORK/.torn" ;;
    esac
  done
) &
pids+=($!)

enter_shop grocer 1000
grocer=$started
g=$screen
# くだもの → 野菜 → お肉 → お魚 (120 further left) → ハム・卵・チーズ (120 higher) → ソーセージ
for next in "11520 8640" "11520 8640" "11520 8640" "11400 8640" "11520 8520"; do
  click "$g" $next 1335 495
  g=$(next_window "$grocer" "$g")
done

enter_shop diner 1000
diner=$started
d=$screen                                       # 食事, also on syokuzi.txt

BOX0_UP="2160 4200 615 420"                     # Text2(0), 120 twips higher on both screens
for round in 1 2 3; do
  type_into "$g" $BOX0_UP "$round"
  click "$g" 9840 8520 1335 495                 # 戻る: the food section writes
  g=$(next_window "$grocer" "$g")
  click "$g" 11520 8520 1335 495                # 次へ: back on ソーセージ
  g=$(next_window "$grocer" "$g")
  [ "$(head -n1 "$WORK/syokuzi.txt")" = "\"$round\""$'\r' ] || fail "round $round: the food section's write is not there"
  type_into "$d" $BOX0_UP "$((round * 10))"
  click "$d" 11520 8520 1335 495                # 次へ: the food court writes
  d=$(next_window "$diner" "$d")
  click "$d" 9840 8520 1335 495                 # 戻る from 飲み物: back on 食事
  d=$(next_window "$diner" "$d")
  [ "$(head -n1 "$WORK/syokuzi.txt")" = "\"$((round * 10))\""$'\r' ] || fail "round $round: the food court's write is not there"
done
touch "$WORK/.stop"
sleep 0.3
[ ! -e "$WORK/.torn" ] || fail "$(cat "$WORK/.torn")"
echo "PASS"
