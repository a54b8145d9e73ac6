#!/usr/bin/env bash
# Errand cards a teacher wrote in a spreadsheet, one with its own budget and one without, and a
# register level of two kinds of money set on the teacher's page: a pupil's trip that follows
# its card and one that does not, each told at the register; the record holds both; a card
# done makes way; the teacher's page counts what was done.
source "$(dirname "$0")/lib.sh"
start_display
reset_family ""
reset_family 2
teacher_cli() { (cd "$WORK" && "$APP_DIR/teacher" "$@") 2>>"$RUN/teacher.err"; }

# As a spreadsheet program saves it: Shift-JIS, the brackets left out where it was easier.
printf 'card,shop,item,count,budget\r\nくだものメモ,grocer,ドラゴンフルーツ,2,1000\r\nぶんぐメモ,stationer,【えんぴつ１】,1,\r\n' |
  iconv -f UTF-8 -t CP932 >"$RUN/cards.csv"
printf 'card,shop,item,count,budget\nA,grocer,りんご,1,\n' >"$RUN/bad.csv"
teacher_cli --import-errands "$RUN/cards.csv" >/dev/null || fail "the cards were refused"
cards() { query "SELECT name, shop, items, budget, pupils, withdrawn FROM errand_cards ORDER BY position"; }
before=$(cards)
expected='くだものメモ|grocer|[{"count":2,"item":"【ドラゴンフルーツ】"}]|1000|[]|0
ぶんぐメモ|stationer|[{"count":1,"item":"【えんぴつ１】"}]|None|[]|0'
[ "$before" = "$expected" ] || fail "the cards kept: $before"
teacher_cli --import-errands "$RUN/cards.csv" >/dev/null || fail "the cards again were refused"
code=0
teacher_cli --import-errands "$RUN/bad.csv" >/dev/null || code=$?
[ "$code" = 1 ] || fail "a bad file ended with $code"
grep -q "2行目: 品物（item）「りんご」は grocer にありません" "$RUN/teacher.err" ||
  fail "the bad line was not named"
[ "$(cards)" = "$before" ] || fail "importing again changed the cards: $(cards)"

# The teacher offers the class 100-yen coins and 1000-yen notes alone, on the おつかい page.
open_teacher new
ui press "$teacher" "$TEACHER" おつかい
ui wait "$teacher" "$TEACHER" "table cell" "くだものメモ"
ui press "$teacher" "$TEACHER" 学級のレジのお金
for money in 1円玉 5円玉 10円玉 50円玉 500円玉 5000円札 10000円札; do
  ui press "$teacher" "レジで使うお金" "$money"
done
ui press "$teacher" "レジで使うお金" OK
level_kept() { [ "$(query "SELECT pupil_id, offered FROM register_levels")" = "|80" ]; }
wait_for 10 "the level was not kept: $(query "SELECT * FROM register_levels")" level_kept
kill "$teacher"

# The food section opens with its card: pictures, names and counts, and the budget it sets.
start_program grocer
shop=$started
ui wait "$shop" "$SHOP" notification "おつかいメモ「くだものメモ」。ドラゴンフルーツ 2 個。予算は 1000 円です。"
ui wait "$shop" "$SHOP" label "くだものメモ"
ui wait "$shop" "$SHOP" label "【ドラゴンフルーツ】"
ui wait "$shop" "$SHOP" label "2 個"
ui wait "$shop" "$SHOP" image "ドラゴンフルーツの絵"
ui wait "$shop" "$SHOP" label "予算は 1000 円です。"
[ -n "${KEEP_PICTURES:-}" ] && import -window root "$KEEP_PICTURES/errand-card.png"
# Not asked: the budget is set and the first category opens.
go "$shop" わかりました くだもの
[ "$(head -n 1 "$WORK/yosan.txt" | tr -d '\r')" = 1000 ] || fail "the card's budget was not set"
# The card again from メモ, and back to the same category with what was typed.
ui set-text "$shop" "$SHOP" "ドラゴンフルーツ（1個 120円）を買う数、単位は個" 2
go "$shop" メモ くだものメモ
go "$shop" わかりました くだもの
ui wait-text "$shop" "$SHOP" "ドラゴンフルーツ（1個 120円）を買う数、単位は個" 2
ui press "$shop" "$SHOP" レジへ
answer_yes "$shop" ミナトン
expect_mark "$shop" "$MARK_RIGHT" "payment did not open"
# Only the two kinds of money the teacher chose are there.
screen=$(/usr/bin/python3 "$E2E/atspi.py" dump "$shop" 2>/dev/null)
for offered in "出す100円玉の数（個）" "出す1000円札の数（枚）" "100円玉の絵" "1000円札の絵"; do
  [[ "$screen" == *"$offered"* ]] || fail "the register lacks $offered"
done
for hidden in 1円玉 5円玉 10円玉 50円玉 500円玉 5000円札 10000円札; do
  [[ "$screen" == *"出す${hidden}の数"* || "$screen" == *"${hidden}の絵"* ]] &&
    fail "the register shows $hidden"
done
ui wait-focus "$shop" "$SHOP" "出す100円玉の数（個）"
[ -n "${KEEP_PICTURES:-}" ] && import -window root "$KEEP_PICTURES/errand-register.png"
ui set-text "$shop" "$SHOP" "出す1000円札の数（枚）" 1
ui press "$shop" "$SHOP" 支払い
expect_mark "$shop" "$MARK_RIGHT" "1000 yen for 240 was not accepted"
ui wait "$shop" "$SHOP" notification "*1000 円 お預かりします。*760 円 のお釣り*"
ui wait "$shop" "$SHOP" notification "「メモのとおりに買えました。」"
[ -n "${KEEP_PICTURES:-}" ] && import -window root "$KEEP_PICTURES/errand-matched.png"
ui press "$shop" "$SHOP" 終わり
answer_yes "$shop" "お買い物ソフト「ミナトン」"
wait_gone "$shop"
trip=$(events_of_last_trip | cut -d'|' -f1 | tr '\n' ' ')
[ "$trip" = "errand-shown budget-set category-left category-left payment errand-checked trip-ended " ] ||
  fail "the food section's trip: $trip"
events_of_last_trip | grep -q '^errand-checked|.*"matched":true' || fail "not recorded as matched"

# The stationery card leaves the budget to the pupil, who buys another pencil than it asks.
start_program stationer
shop=$started
ui wait "$shop" "$SHOP" label "ぶんぐメモ"
ui wait "$shop" "$SHOP" label "1 本"
/usr/bin/python3 "$E2E/atspi.py" dump "$shop" 2>/dev/null | grep -q "予算は" &&
  fail "a card without a budget shows one"
ui press "$shop" "$SHOP" わかりました
set_budget "$shop" 500 えんぴつ
ui set-text "$shop" "$SHOP" "えんぴつ２（1本 70円）を買う数、単位は本" 1
ui press "$shop" "$SHOP" レジへ
answer_yes "$shop" ミナトン
expect_mark "$shop" "$MARK_RIGHT" "payment did not open"
ui set-text "$shop" "$SHOP" "出す100円玉の数（個）" 1
ui press "$shop" "$SHOP" 支払い
expect_mark "$shop" "$MARK_RIGHT" "100 yen for 70 was not accepted"
ui wait "$shop" "$SHOP" notification \
  "「メモでは【えんぴつ１】は 1 本でしたね。ほかにもメモとちがう物があります。」"
[ -n "${KEEP_PICTURES:-}" ] && import -window root "$KEEP_PICTURES/errand-differs.png"
ui press "$shop" "$SHOP" 終わり
answer_yes "$shop" "お買い物ソフト「ミナトン」"
wait_gone "$shop"
checked=$(events_of_last_trip | grep '^errand-checked|' | cut -d'|' -f2-)
/usr/bin/python3 - "$checked" <<'PY' || fail "the stationery trip's check: $checked"
import json, sys
detail = json.loads(sys.argv[1])
assert detail["matched"] is False, detail
assert detail["items"] == [{"item": "【えんぴつ１】", "wanted": 1, "bought": 0}], detail
assert detail["extras"] == [{"item": "【えんぴつ２】", "wanted": 0, "bought": 1}], detail
PY

# The food section's card is done: the shop is the everyday one. The stationery card comes back.
start_program grocer
shop=$started
ui wait "$shop" "$BUDGET" label "お買い物の予算はいくらですか？"
kill "$shop"
start_program stationer
shop=$started
ui wait "$shop" "$SHOP" label "ぶんぐメモ"
kill "$shop"

# The teacher's page counts the cards done: this computer's pupil did one of two.
open_teacher
ui press "$teacher" "$TEACHER" おつかい
ui wait "$teacher" "$TEACHER" "table cell" "ぶんぐメモ"
ui wait "$teacher" "$TEACHER" "table cell" "100円玉・1000円札"
cells=$(/usr/bin/python3 "$E2E/atspi.py" dump "$teacher" 2>/dev/null | tr '\n' ' ')
for wanted in "くだものメモ" "1 / 1" "0 / 1" "1000 円" "自分で決める" "学級みんな"; do
  [[ "$cells" == *"$wanted"* ]] || fail "the teacher's page lacks $wanted"
done
[ -n "${KEEP_PICTURES:-}" ] && import -window root "$KEEP_PICTURES/errand-page.png"
kill "$teacher"
echo PASS
