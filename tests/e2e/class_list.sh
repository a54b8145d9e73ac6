#!/usr/bin/env bash
# A class list taken in from a school's roster and from a teacher's spreadsheet; two pupils who
# choose their own tiles on the launcher and shop in turn; each trip under the right pupil in
# the record, the CSV, the learning logs and the teacher's class page; and on a school server,
# the same list on a second computer of the class.
source "$(dirname "$0")/lib.sh"
start_display
teacher_cli() { (cd "$WORK" && "$APP_DIR/teacher" "$@") 2>>"$RUN/teacher.err"; }

# The roster as a school's system writes it: OneRoster 1.2 with the Japan profile, students and
# teachers alike in users.csv, who is which in roles.csv beside it.
mkdir "$RUN/roster"
cat >"$RUN/roster/users.csv" <<'CSV'
sourcedId,status,dateLastModified,enabledUser,username,userIds,givenName,familyName,middleName,identifier,email,sms,phone,agentSourcedIds,grades,password,userMasterIdentifier,resourceSourcedIds,preferredGivenName,preferredMiddleName,preferredFamilyName,primaryOrgSourcedId,pronouns,metadata.jp.kanaGivenName,metadata.jp.kanaFamilyName,metadata.jp.kanaMiddleName,metadata.jp.homeClass
s-101,active,2026-04-01T00:00:00Z,true,s101,,花子,鈴木,,,,,,,P4,,,,,,,org1,,ハナコ,スズキ,,c1
t-001,active,2026-04-01T00:00:00Z,true,t001,,先生,佐藤,,,,,,,,,,,,,,org1,,センセイ,サトウ,,
s-102,active,2026-04-01T00:00:00Z,true,s102,,次郎,田中,,,,,,,P4,,,,,,,org1,,ジロウ,タナカ,,c1
CSV
cat >"$RUN/roster/roles.csv" <<'CSV'
sourcedId,status,dateLastModified,userSourcedId,roleType,role,beginDate,endDate,orgSourcedId,userProfileSourcedId
r1,active,,s-101,primary,student,,,org1,
r2,active,,t-001,primary,teacher,,,org1,
r3,active,,s-102,primary,student,,,org1,
CSV
# The teacher's own list, saved by a spreadsheet program in Shift-JIS.
printf '名前,ふりがな,しるし\r\n高橋 一郎,たかはし いちろう,ろけっと\r\n' | iconv -f UTF-8 -t CP932 >"$RUN/list.csv"
printf '名前,ふりがな,しるし\r\n山本 ゆき,やまもと ゆき,どらごん\r\n' >"$RUN/bad.csv"

teacher_cli --import-class "$RUN/roster/users.csv" >/dev/null || fail "the roster was refused"
teacher_cli --import-class "$RUN/list.csv" >/dev/null || fail "the spreadsheet's list was refused"
pupils() { query "SELECT id, name, kana, mark, position, retired FROM class_pupils ORDER BY position"; }
before=$(pupils)
[ "$(echo "$before" | wc -l)" = 3 ] || fail "the class list holds: $before"
[[ "$before" == *"s-101|鈴木 花子|すずき はなこ|dog|0|0"* ]] || fail "the roster's pupil: $before"
[[ "$before" == *"|高橋 一郎|たかはし いちろう|rocket|2|0"* ]] || fail "the list's pupil: $before"
[[ "$before" == *"佐藤"* ]] && fail "a teacher of the roster is on the class list"
# Again, nothing changes; a bad file changes nothing and says what is wrong, with exit 1.
teacher_cli --import-class "$RUN/roster/users.csv" >/dev/null || fail "the roster again was refused"
teacher_cli --import-class "$RUN/list.csv" >/dev/null || fail "the list again was refused"
code=0
teacher_cli --import-class "$RUN/bad.csv" >/dev/null || code=$?
[ "$code" = 1 ] || fail "a bad list ended with $code"
grep -q "2行目: しるし「どらごん」はありません" "$RUN/teacher.err" || fail "the bad line was not named"
[ "$(pupils)" = "$before" ] || fail "importing again changed the list: $(pupils)"

# The launcher asks who is shopping; 鈴木 花子 chooses her tile by its name.
start_program lobby
lobby=$started
ui wait "$lobby" "$LOBBY" notification "だれが かいものを しますか？"
ui press "$lobby" "$LOBBY" "鈴木 花子、すずき はなこ、しるし いぬ"
ui wait "$lobby" "$LOBBY" label "鈴木 花子"
choose_from_menu "$lobby" 食品売り場
trip_through_food_section "$(pid_of grocer)"

# Another pupil takes over.
choose_from_menu "$lobby" "ほかの人に かわる"
ui press "$lobby" "$LOBBY" "高橋 一郎、たかはし いちろう、しるし ろけっと"
ui wait "$lobby" "$LOBBY" label "高橋 一郎"
choose_from_menu "$lobby" 食品売り場
trip_through_food_section "$(pid_of grocer)"
[ -n "${KEEP_PICTURES:-}" ] && import -window root "$KEEP_PICTURES/class-title.png"

trips=$(query "SELECT t.pupil, t.pupil_id, count(e.id) FROM trips t JOIN events e ON e.trip_id = t.id
               GROUP BY t.id ORDER BY t.started_at")
high=$(query "SELECT id FROM class_pupils WHERE name = '高橋 一郎'")
[ "$trips" = "$(printf '鈴木 花子|s-101|4\n高橋 一郎|%s|4' "$high")" ] || fail "the trips: $trips"

# The CSV, each trip's lines under its pupil.
teacher_cli --export-csv "$RUN/record.csv" >/dev/null || fail "the CSV export failed"
[ "$(grep -c '"鈴木 花子"' "$RUN/record.csv")" = 4 ] || fail "the CSV lacks 鈴木 花子's trip"
[ "$(grep -c '"高橋 一郎"' "$RUN/record.csv")" = 4 ] || fail "the CSV lacks 高橋 一郎's trip"

# The learning logs pass the stores' validator, and twice written keep their ids.
code=0
teacher_cli --export-xapi "$RUN/logs.json" >/dev/null || code=$?
[ "$code" = 1 ] || fail "learning logs were written with no school home page"
printf '[class]\nhome-page=https://school.example.jp/\n' >"$WORK/teacher-settings.ini"
teacher_cli --export-xapi "$RUN/logs.json" >/dev/null || fail "the learning logs failed"
teacher_cli --export-xapi "$RUN/again.json" >/dev/null || fail "the learning logs failed again"
node "$E2E/../xapi/validate.js" "$RUN/logs.json" >>"$LOG" 2>&1 || fail "the validator refused the logs"
ids() {
  /usr/bin/python3 -c 'import json, sys; print("\n".join(s["id"] for s in json.load(open(sys.argv[1]))))' "$1"
}
[ "$(ids "$RUN/logs.json")" = "$(ids "$RUN/again.json")" ] || fail "the statement ids changed"
[ "$(ids "$RUN/logs.json" | wc -l)" = 10 ] || fail "statements: $(ids "$RUN/logs.json" | wc -l)"
/usr/bin/python3 - "$RUN/logs.json" "$high" <<'PY' || fail "the logs name the wrong pupils"
import json, sys
statements = json.load(open(sys.argv[1]))
names = [s["actor"]["account"]["name"] for s in statements]
assert names == ["s-101"] * 5 + [sys.argv[2]] * 5, names
assert all(s["actor"]["account"]["homePage"] == "https://school.example.jp/" for s in statements)
PY

# The teacher's class page: a trip this week each for the two, none yet for 田中 次郎.
open_teacher new
ui press "$teacher" "$TEACHER" 学級
ui wait "$teacher" "$TEACHER" "table cell" "田中 次郎"
ui wait "$teacher" "$TEACHER" "table cell" "0（今週はまだ）"
cells=$(/usr/bin/python3 "$E2E/atspi.py" dump "$teacher" 2>/dev/null | tr '\n' ' ')
for wanted in "鈴木 花子" "高橋 一郎" "すずき はなこ"; do
  [[ "$cells" == *"$wanted"* ]] || fail "the class page lacks $wanted"
done
[ -n "${KEEP_PICTURES:-}" ] && import -window root "$KEEP_PICTURES/class-page.png"
kill "$teacher"
kill "$lobby"

# On a school server: the teacher's computer keeps the list there, and a second computer of
# the class, which has never had a list, shows it on its tiles.
start_scratch_server
printf '[server]\nteacher-service=minaton-teacher\n' >"$WORK/teacher-settings.ini"
teacher_cli --import-class "$RUN/roster/users.csv" >/dev/null || fail "the roster did not reach the server"
second_computer_asks
ui wait "$second" "$LOBBY" "push button" "田中 次郎、たなか じろう、しるし ねこ"
ui press "$second" "$LOBBY" "鈴木 花子、すずき はなこ、しるし いぬ"
ui wait "$second" "$LOBBY" label "鈴木 花子"
[ "$(query "SELECT count(*) FROM class_pupils")" = 2 ] || fail "the second computer kept no list"
echo PASS
