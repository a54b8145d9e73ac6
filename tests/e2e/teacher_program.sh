#!/usr/bin/env bash
# The teacher's program after a real trip in the food section: nothing shown before the PIN, the
# trip in today's list, a new payment try seen within two seconds, and the CSV and PDF exports.
source "$(dirname "$0")/lib.sh"
start_display
settings="$WORK/teacher-settings.ini"
printf '[class]\npupil=はなこ\n' >"$settings"

# What a process shows, names only.
shown() { /usr/bin/python3 "$E2E/atspi.py" dump "$1" 2>/dev/null || true; }
# Types into the PIN box named $2 of the teacher's program $1, as a teacher types it.
type_pin() {
  ui focus "$1" "$TEACHER" "$2"
  xdotool type --delay 20 "$3"
}

reset_family ""
start_program grocer
trip_through_food_section "$started"

# The first start asks for a new PIN; giving up shows nothing and keeps nothing.
start_program teacher
teacher=$started
ui wait "$teacher" "$TEACHER" "push button" 開く
[[ "$(shown "$teacher")" =~ はなこ|きょうの買い物 ]] && fail "the record shows before the PIN"
ui press "$teacher" "$TEACHER" やめる
exit_code_of "$teacher"
[ "$code" = 0 ] || fail "giving up at the PIN ended with $code"
grep -q "^pin=." "$settings" && fail "a PIN was kept though none was chosen"

# A new PIN of six characters or more, kept only as a salted yescrypt hash, for this account
# alone.
start_program teacher
teacher=$started
type_pin "$teacher" 暗証番号 2468
type_pin "$teacher" もう一度 2468
ui press "$teacher" "$TEACHER" 開く
ui wait "$teacher" "$TEACHER" notification "6 文字以上にしてください。"
type_pin "$teacher" 暗証番号 246813
type_pin "$teacher" もう一度 246813
ui press "$teacher" "$TEACHER" 開く
ui wait "$teacher" "$TEACHER" "table cell" はなこ
ui wait "$teacher" "$TEACHER" "table cell" お釣りあり
ui wait "$teacher" "$TEACHER" "list item" "*1000円札 1枚、合わせて 1000 円を出しました。お釣りは 760 円でした。"
grep -q '^pin=\$y\$' "$settings" || fail "the PIN is not a yescrypt hash: $(cat "$settings")"
grep -q 246813 "$settings" && fail "the PIN itself was kept"
[ "$(stat -c %a "$settings")" = 600 ] || fail "the settings are $(stat -c %a "$settings")"
kill "$teacher"

# Opened again: a wrong PIN is refused and shows nothing, and the box waits a second; the right
# one opens.
start_program teacher
teacher=$started
ui wait "$teacher" "$TEACHER" label "先生の暗証番号を入れてください。"
type_pin "$teacher" 暗証番号 135790
ui press "$teacher" "$TEACHER" 開く
ui wait "$teacher" "$TEACHER" notification "暗証番号がちがいます。あと 1 秒待ってください。"
[[ "$(shown "$teacher")" =~ はなこ|きょうの買い物|設定 ]] && fail "a wrong PIN showed the record"
ui wait "$teacher" "$TEACHER" notification "もう一度入れられます。"
type_pin "$teacher" 暗証番号 246813
ui press "$teacher" "$TEACHER" 開く
ui wait "$teacher" "$TEACHER" "table cell" はなこ

# A payment try on another trip reaches today's list within two seconds.
start_program grocer
shop=$started
shop_to_register "$shop" 1
ui set-text "$shop" "$SHOP" "出す10円玉の数（個）" 1
ui press "$shop" "$SHOP" 支払い
expect_mark "$shop" "$MARK_WRONG" "10 yen for 120 was accepted"
ATSPI_WAIT=2 /usr/bin/python3 "$E2E/atspi.py" wait "$teacher" "$TEACHER" "table cell" まだ ||
  fail "the new payment try did not show within two seconds"
kill "$shop"

# The PDF report of the pupil, through the program's own save box.
ui press "$teacher" "$TEACHER" 記録をさがす
ui wait "$teacher" "$TEACHER" "push button" "報告書（PDF）"
# A screen reader says the box's label, then the choice it shows.
ui wait-label "$teacher" "$TEACHER" "combo box" 児童生徒 （全員）
xdotool key alt+n Down
ui wait-label "$teacher" "$TEACHER" "combo box" 児童生徒 はなこ
ui press "$teacher" "$TEACHER" "報告書（PDF）"
ui set-text "$teacher" "報告書（PDF）" "ファイル名(N):" "$RUN/report.pdf"
ui press "$teacher" "報告書（PDF）" "保存(S)"
wait_for 10 "no PDF was written" test -s "$RUN/report.pdf"
text=$(pdftotext "$RUN/report.pdf" - | tr -d ' \n')
for wanted in 学習の記録 はなこ お釣りは760円でした 足りませんでした; do
  [[ "$text" == *"$wanted"* ]] || fail "the PDF lacks $wanted"
done
if [ -n "${KEEP_PICTURES:-}" ]; then
  pdftoppm -png -r 50 "$RUN/report.pdf" "$KEEP_PICTURES/teacher-report"
  import -window root "$KEEP_PICTURES/teacher-program.png"
fi


# The same record from the command line, with no window, the PIN in a file for this account
# alone.
printf '246813\n' >"$RUN/pin"
chmod 600 "$RUN/pin"
(cd "$WORK" && "$APP_DIR/teacher" --pin-file "$RUN/pin" --export-csv "$RUN/record.csv") \
  >/dev/null 2>>"$LOG" </dev/null || fail "the CSV export failed"
[ "$(head -c 3 "$RUN/record.csv" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
  fail "the CSV has no byte-order mark"
grep -q '"はなこ".*お釣りは 760 円でした。' "$RUN/record.csv" || fail "the CSV lacks the trip"
grep -q '足りませんでした' "$RUN/record.csv" || fail "the CSV lacks the second trip's try"

# The settings, kept for the pupils' programs.
ui press "$teacher" "$TEACHER" 設定
ui set-text "$teacher" "$TEACHER" "学校名" さくら特別支援学校
ui press "$teacher" "$TEACHER" 設定を保存する
ui wait "$teacher" "$TEACHER" notification 設定を保存しました。
grep -qx 'school=さくら特別支援学校' "$settings" || fail "the school was not kept: $(cat "$settings")"
grep -q '^pin=\$y\$' "$settings" || fail "saving the settings lost the PIN"

# Deleting the pupil's records asks first; いいえ keeps them, はい removes them.
ui press "$teacher" "$TEACHER" 記録をさがす
ui press "$teacher" "$TEACHER" 児童生徒の記録を消す
ui wait "$teacher" 記録を消す label "はなこさんの記録をすべて消します。*"
ui press "$teacher" 記録を消す "いいえ*"
ui wait "$teacher" "$TEACHER" "table cell" はなこ
ui press "$teacher" "$TEACHER" 児童生徒の記録を消す
ui press "$teacher" 記録を消す "はい*"
ui wait "$teacher" "$TEACHER" notification "はなこさんの記録（買い物 2 件）を消しました。"
[ "$(/usr/bin/python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT count(*) FROM trips").fetchone()[0])' "$WORK/learning-record.sqlite")" = 0 ] ||
  fail "the pupil's trips are still in the record"
echo "PASS"
