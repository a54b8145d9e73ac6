#!/usr/bin/env bash
# The teacher's problem line under the mouse: a problem line that holds markup is shown as it
# is in the tooltip; a picture it names is never loaded (here a pipe no one writes to, which
# would hold the window for good).
source "$(dirname "$0")/lib.sh"
start_display
# The hash of 246813, made by the system's libcrypt as the program makes its own.
printf '[teacher]\npin=%s\n' '$y$j9T$abcdefghijklmnop$sUx7Fcm1pLChnxYsFzw/r37r2/LhVc.ScT7MCyk.v97' \
  >"$WORK/teacher-settings.ini"
mkfifo "$WORK/z"
printf '%s 記録のファイル <img src="z"> が読めません。\n' "$(date '+%Y-%m-%d %H:%M:%S')" \
  >"$WORK/learning-record-problems.txt"

open_teacher
ui wait "$teacher" "$TEACHER" notification '記録のファイル <img src="z"> が読めません。'
read -r x y < <(/usr/bin/python3 "$E2E/atspi.py" centre "$teacher" "$TEACHER" '記録のファイル*')
xdotool mousemove "$x" "$y"
sleep 0.3
xdotool mousemove "$((x + 2))" "$y"
# The tooltip shows after a short rest; the window still answers after it.
sleep 2
kill -0 "$teacher" 2>/dev/null || fail "the teacher's program ended under the mouse"
ATSPI_WAIT=5 /usr/bin/python3 "$E2E/atspi.py" press "$teacher" "$TEACHER" 設定 ||
  fail "the window no longer answers with the tooltip shown"
ui wait "$teacher" "$TEACHER" "push button" 設定を保存する
kill "$teacher"
echo PASS
