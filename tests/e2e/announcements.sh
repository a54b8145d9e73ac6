#!/usr/bin/env bash
# Every message a pupil is shown reaches a screen reader at once, wherever the focus is: the line
# is a notification, shown anew with its new text each time, also when a message repeats.
source "$(dirname "$0")/lib.sh"
reset_family ""
start_display
start_program grocer
shop=$started
ui wait "$shop" "$BUDGET" "push button" 次へ

heard="$RUN/heard"
# Appended, so that emptying the file between steps leaves no run of zero bytes.
/usr/bin/python3 "$E2E/atspi.py" listen "$shop" >>"$heard" 2>>"$LOG" &
pids+=($!)
wait_for 10 "the listener did not start" grep -qx ready "$heard"

# What the next step announces, heard from here on; what was heard before is kept, so that a
# bare notification anywhere in the run is found at the end.
all_heard="$RUN/all-heard"
from_now() {
  cat "$heard" >>"$all_heard"
  : >"$heard"
}
times_announced() { grep -cxF "$(printf 'shown\tnotification\t%s' "$1")" "$heard" || true; }
announced() { [ "$(times_announced "$1")" -ge 1 ]; }
# Told once, not again a moment later.
expect_announced() {
  wait_for 5 "'$1' was not announced; heard:
$(cat "$heard")" announced "$1"
  sleep 0.3
  [ "$(times_announced "$1")" -eq 1 ] || fail "'$1' was announced $(times_announced "$1") times"
}

# A budget refused, twice: told both times.
for _ in 1 2; do
  from_now
  ui press "$shop" "$BUDGET" 次へ
  expect_announced "予算金額を入力してください！"
done

set_budget "$shop" 1000 くだもの
fruit="ドラゴンフルーツ（1個 120円）を買う数、単位は個"
ui set-text "$shop" "$SHOP" "$fruit" -1
from_now
ui press "$shop" "$SHOP" 次へ
expect_announced "負の数は不適です！"
ui set-text "$shop" "$SHOP" "$fruit" 1.5
from_now
ui press "$shop" "$SHOP" 次へ
expect_announced "小数は不適です！"

ui set-text "$shop" "$SHOP" "$fruit" 2
ui press "$shop" "$SHOP" レジへ
from_now
answer_yes "$shop" ミナトン
expect_announced "$MARK_RIGHT"
expect_announced "「 支払う硬貨やお札の個数（枚数）を入力してから、［支払い］ボタンをクリックしてください。」"

ui set-text "$shop" "$SHOP" "出す100円玉の数（個）" 1
from_now
ui press "$shop" "$SHOP" 支払い
expect_announced "$MARK_WRONG"
expect_announced "「すみません。」"
expect_announced "「お支払いになったお金では足りません。」"

ui set-text "$shop" "$SHOP" "出す100円玉の数（個）" 0
ui set-text "$shop" "$SHOP" "出す1000円札の数（枚）" 1
from_now
ui press "$shop" "$SHOP" 支払い
expect_announced "$MARK_RIGHT"
expect_announced "「 1000 円 お預かりします。 760 円 のお釣りをお受け取りください。」"
expect_announced "「お買い上げありがとうございました。」"

# Over the budget: the register opens refused, and its window is not yet active as it fills
# in its lines; they are told once it is.
reset_family ""
start_program grocer
shop=$started
ui wait "$shop" "$BUDGET" "push button" 次へ
/usr/bin/python3 "$E2E/atspi.py" listen "$shop" >>"$heard" 2>>"$LOG" &
pids+=($!)
wait_for 10 "the listener did not start" grep -qx ready "$heard"
set_budget "$shop" 100 くだもの
ui set-text "$shop" "$SHOP" "$fruit" 2
ui press "$shop" "$SHOP" レジへ
from_now
answer_yes "$shop" ミナトン
expect_announced "$MARK_WRONG"
expect_announced "「予算をオーバーしています。」"
expect_announced "「予算は  100 円です。　［戻る］ポタンをクリックして買い物をやり直すか予算を再設定してください。」"
from_now

# A notification with nothing to say is never told: a screen reader would say a bare
# "notification".
! grep -qxP 'shown\tnotification\t' "$all_heard" || fail "an empty notification was announced"
echo "PASS"
