#!/usr/bin/env bash
# What the food section leaves in a cart is billed at the food court's register.
source "$(dirname "$0")/lib.sh"
reset_family ""
start_display
enter_shop grocer 1000 くだもの
grocer=$started
ui set-text "$grocer" "$SHOP" "ドラゴンフルーツ（1個 120円）を買う数、単位は個" 2
go "$grocer" 次へ 野菜
grep -q '^240' "$WORK/kudamono.txt" || fail "the food section left no 240 yen in kudamono.txt"
kill "$grocer"

enter_shop diner 200 食事
diner=$started
ui press "$diner" "$SHOP" レジへ
answer_yes "$diner" ミナトン
expect_mark "$diner" "$MARK_WRONG" "the food court did not refuse 240 yen on a budget of 200"
[ "$(cat "$WORK/yosan.txt")" = "$(printf '200\r\n')" ] || fail "the shared budget file"
echo "PASS"
