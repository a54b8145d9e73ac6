#!/usr/bin/env bash
# A shop started before any cart file exists stops with a report naming the file, code 1.
source "$(dirname "$0")/lib.sh"
start_display
start_program grocer
shop=$started
ui set-text "$shop" "$BUDGET" "予算金額（円）" 1000
ui press "$shop" "$BUDGET" 次へ
ui wait "$shop" エラー label "ファイル「kudamono.txt」*"
ui press "$shop" エラー OK
exit_code_of "$shop"
[ "$code" = 1 ] || fail "exit code $code, expected 1"
grep -q "kudamono.txt" "$LOG" || fail "the report did not name kudamono.txt: $(cat "$LOG")"
[ "$(od -An -c "$WORK/yosan.txt" | tr -s ' ')" = " 1 0 0 0 \r \n" ] || fail "budget file not written"
echo "PASS"
