#!/usr/bin/env bash
# A class taken out of a school's whole roster on the teacher's class page: the roster's classes
# listed with their grade, school and pupils, one chosen, and only that class on the launcher's
# tiles of a second computer through the school server. From the command line, a roster of many
# classes without a choice is refused with the list, and the school's next bulk takes a pupil who
# left off the tiles.
source "$(dirname "$0")/lib.sh"
start_display
teacher_cli() { (cd "$WORK" && "$APP_DIR/teacher" "$@") 2>>"$RUN/teacher.err"; }
"${SAMPLE_ROSTER:?the sample_roster_writer tool}" "$RUN/school" 1 20 30
# The sample's third pupil of 2年3組 (the seventh class), and the class's first.
leaver=stu-s01-c07-n03

start_scratch_server
printf '[server]\nteacher-service=minaton-teacher\n' >"$WORK/teacher-settings.ini"
code=0
teacher_cli --import-class "$RUN/school" >/dev/null || code=$?
[ "$code" = 1 ] || fail "a roster of twenty classes without a choice ended with $code"
grep -q "名簿に学級が 20 あります" "$RUN/teacher.err" || fail "the classes were not listed"
grep -q "2年3組（class-s01-7、小2、みなと第1小学校、2026、30 人）" "$RUN/teacher.err" ||
  fail "a class's line: $(grep 2年3組 "$RUN/teacher.err")"

# The class page: the roster named by its users.csv, the class chosen by keyboard.
open_teacher new
ui press "$teacher" "$TEACHER" 学級
ui press "$teacher" "$TEACHER" "名簿を読み込む（CSV）"
ui set-text "$teacher" 名簿を読み込む "ファイル名(N):" "$RUN/school/users.csv"
ui press "$teacher" 名簿を読み込む "開く(O)"
ui wait "$teacher" 名簿から学級を選ぶ "table cell" "2年3組"
ui wait "$teacher" 名簿から学級を選ぶ "table cell" "みなと第1小学校"
ui wait "$teacher" 名簿から学級を選ぶ "table cell" "30 人"
[ -n "${KEEP_PICTURES:-}" ] && import -window root "$KEEP_PICTURES/roster-classes.png"
ui focus "$teacher" 名簿から学級を選ぶ 名簿の学級
for _ in 1 2 3 4 5 6; do xdotool key --delay 40 Down; done
xdotool key Return
ui wait "$teacher" "$TEACHER" notification "名簿の 30 人を加えたり変えたりしました。（学級「2年3組」）"
kill "$teacher"

# A second computer of the class, which has never had a list, shows that class alone.
teachers=$WORK
second_computer_asks
tiles() { /usr/bin/python3 "$E2E/atspi.py" dump "$second" 2>/dev/null | grep -c "、しるし " || true; }
tiles_are() { [ "$(tiles)" = "$1" ]; }
wait_for 10 "the tiles are not the class's thirty" tiles_are 30
/usr/bin/python3 "$E2E/atspi.py" dump "$second" 2>/dev/null | grep -q "stu-s01-c07\|1年1組" &&
  fail "the tiles show what is not a pupil's name"
[ "$(query "SELECT count(*) FROM class_pupils WHERE id LIKE 'stu-s01-c07-%' AND NOT retired")" = 30 ] ||
  fail "the second computer's list: $(query "SELECT id FROM class_pupils")"
[ "$(query "SELECT count(*) FROM class_pupils WHERE id NOT LIKE 'stu-s01-c07-%'")" = 0 ] ||
  fail "another class reached the second computer"
kill "$second"
wait_gone "$second"

# The school's next bulk, without the pupil who left: off the tiles, the class known from before.
rm -r "$RUN/school"
"$SAMPLE_ROSTER" "$RUN/school" 1 20 30 "$leaver"
printf '246813\n' >"$RUN/pin"
chmod 600 "$RUN/pin"
(cd "$teachers" && "$APP_DIR/teacher" --pin-file "$RUN/pin" --import-class "$RUN/school") \
  >"$RUN/again.out" \
  2>>"$RUN/teacher.err" || fail "the next bulk was refused: $(tail -3 "$RUN/teacher.err")"
grep -q "（学級「2年3組」）: 学級名簿の 1 人を加えたり変えたりしました" "$RUN/again.out" ||
  fail "the next bulk said: $(cat "$RUN/again.out")"
start_program lobby
second=$started
wait_for 10 "the leaver is still on the tiles" tiles_are 29
[ "$(query "SELECT retired FROM class_pupils WHERE id = '$leaver'")" = 1 ] ||
  fail "the leaver is not retired on the second computer"
echo PASS
