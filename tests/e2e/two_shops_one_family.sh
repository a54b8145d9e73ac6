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
  touch "$WORK/.stopped"
) &
pids+=($!)

enter_shop grocer 1000 くだもの
grocer=$started
for category in 野菜 お肉 お魚 ハム・卵・チーズ ソーセージ; do
  go "$grocer" 次へ "$category"
done

enter_shop diner 1000 食事                        # also on syokuzi.txt
diner=$started

SAUSAGE="ウィンナー（1ﾊﾟｯｸ 320円）を買う数、単位はﾊﾟｯｸ"
CURRY="カレーライス（1杯 700円）を買う数、単位は杯"
for round in 1 2 3; do
  ui set-text "$grocer" "$SHOP" "$SAUSAGE" "$round"
  go "$grocer" 戻る ハム・卵・チーズ              # the food section writes
  go "$grocer" 次へ ソーセージ
  [ "$(head -n1 "$WORK/syokuzi.txt")" = "\"$round\""$'\r' ] || fail "round $round: the food section's write is not there"
  ui wait-text "$grocer" "$SHOP" "$SAUSAGE" "$round"
  ui set-text "$diner" "$SHOP" "$CURRY" "$((round * 10))"
  go "$diner" 次へ 飲み物                         # the food court writes
  go "$diner" 戻る 食事
  [ "$(head -n1 "$WORK/syokuzi.txt")" = "\"$((round * 10))\""$'\r' ] || fail "round $round: the food court's write is not there"
  ui wait-text "$diner" "$SHOP" "$CURRY" "$((round * 10))"
done
touch "$WORK/.stop"
wait_for 10 "the reader did not stop" test -e "$WORK/.stopped"
[ ! -e "$WORK/.torn" ] || fail "$(cat "$WORK/.torn")"
echo "PASS"
