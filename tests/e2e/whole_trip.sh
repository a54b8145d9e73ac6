#!/usr/bin/env bash
# A whole shopping trip as a pupil makes it: from the launcher's menu into the food section,
# a budget, two dragon fruit, the register, a 1000-yen note with change, and the end.
source "$(dirname "$0")/lib.sh"
cp "$APP_DIR"/*.wav "$APP_DIR"/*.mid "$WORK/"
start_display
start_program lobby
lobby=$started
# The launcher has opened once it has emptied the carts.
wait_for 10 "the launcher made no carts" test -s "$WORK/cake2.txt"
choose_from_menu "$lobby" 食品売り場
shop=$(pid_of grocer)
ui set-text "$shop" "$BUDGET" "予算金額（円）" 1000
ui press "$shop" "$BUDGET" 次へ
ui wait "$shop" "$SHOP" label くだもの
ui set-text "$shop" "$SHOP" "ドラゴンフルーツ（1個 120円）を買う数、単位は個" 2
ui press "$shop" "$SHOP" レジへ
answer_yes "$shop" ミナトン
expect_mark "$shop" "$MARK_RIGHT" "payment did not open with a blue mark"
ui set-text "$shop" "$SHOP" "出す1000円札の数（枚）" 1
expect_mark "$shop" "$MARK_NONE" "typing a count did not clear the mark"
ui press "$shop" "$SHOP" 支払い
expect_mark "$shop" "$MARK_RIGHT" "1000 yen for 240 was not accepted"
ui wait "$shop" "$SHOP" label "*1000 円 お預かりします。*760 円 のお釣り*"
ui press "$shop" "$SHOP" 終わり
answer_yes "$shop" "お買い物ソフト「ミナトン」"
wait_gone "$shop"
for file in kudamono yasai oniku osakana okashi nomimono syokuzi dezato cake; do
  [ "$(cat "$WORK/$file.txt")" = "$(empty_cart)" ] || fail "$file.txt was not emptied"
done
[ "$(cat "$WORK/yosan.txt")" = "$(printf '1000\r\n')" ] || fail "the budget file changed"
kill -0 "$lobby" || fail "the launcher ended with the shop"
ui wait "$lobby" "$LOBBY" "push button" 終了
echo "PASS"
