#!/usr/bin/env bash
# The pupil a shop is handed (by the launcher through the environment, or in the settings) is
# recorded only as the record and the school server can keep them: a name or id out of bounds
# is not used, an id not on the class list is not recorded as the pupil's, each fault is said
# once among the record's problems, and every trip reaches the server.
source "$(dirname "$0")/lib.sh"
start_display
start_scratch_server
psql=$(ls -d /usr/lib/postgresql/*/bin/psql | sort -V | tail -n 1)
on_server() { "$psql" -X -A -t -d service=minaton-owner -c "$1"; }
problems="$WORK/learning-record-problems.txt"
pupil_problems() { grep -c 児童生徒 "$problems" 2>/dev/null || true; }

# A shop's trip makes the record; then the class list the launcher would have kept in it: one
# pupil on the tiles, one the teacher took off.
start_program grocer
window_of "$started" "$BUDGET" >/dev/null
wait_for 10 "no trip was recorded" test "$(query "SELECT count(*) FROM trips")" = 1
kill "$started"
exit_code_of "$started"
query "INSERT INTO class_pupils (id, name, kana, mark, position, retired) VALUES
       ('s-1', '鈴木 花子', 'すずき はなこ', 'dog', 0, 0),
       ('s-2', '田中 次郎', 'たなか じろう', 'cat', 1, 1)" >/dev/null

settings() { printf '[server]\nservice=minaton\n[class]\npupil=%s\n' "$1" >"$WORK/teacher-settings.ini"; }
printf -v long '%*s' 43000 ''
printf -v longer '%*s' 129000 ''
printf -v over '%*s' 101 ''
account=$(id -un)

# case | name handed in | id handed in | settings' pupil | pupil recorded | id recorded
cases=(
  "a pupil of the list|鈴木 花子|s-1|きょうしつ|鈴木 花子|s-1"
  "a newline in the name|鈴木"$'\n'"花子|s-1|きょうしつ|きょうしつ|"
  "an ESC in the id|鈴木 花子|s-1"$'\e'"|きょうしつ|きょうしつ|"
  "a 43,000-character name|${long// /あ}|s-1|きょうしつ|きょうしつ|"
  "a 129,000-character id|鈴木 花子|${longer// /x}|きょうしつ|きょうしつ|"
  "a name that shows as nothing|"$'\u200b\u200b'"|s-1|きょうしつ|きょうしつ|"
  "an id unknown to the list|鈴木 花子|s-9|きょうしつ|鈴木 花子|"
  "a retired pupil's id|田中 次郎|s-2|きょうしつ|田中 次郎|"
  "a settings' name too long|||${over// /ね}|$account|"
  "a reordering mark in the settings' name|||きょう"$'\u202e'"しつ|$account|"
)
for row in "${cases[@]}"; do
  # Read whole: a name may hold a line break.
  IFS='|' read -r -d '' what name pupil_id configured want_pupil want_id < <(printf '%s' "$row") || true
  settings "$configured"
  before=$(pupil_problems)
  trips=$(query "SELECT count(*) FROM trips")
  (cd "$WORK" && MINATON_PUPIL_NAME=$name MINATON_PUPIL_ID=$pupil_id exec "$APP_DIR/grocer") 2>>"$LOG" &
  shop=$!
  pids+=("$shop")
  window_of "$shop" "$BUDGET" >/dev/null
  wait_for 10 "$what: no trip was recorded" test "$(query "SELECT count(*) FROM trips")" -gt "$trips"
  trip=$(query "SELECT id FROM trips ORDER BY rowid DESC LIMIT 1")
  recorded=$(query "SELECT pupil || '|' || coalesce(pupil_id, '') FROM trips WHERE id = '$trip'")
  [ "$recorded" = "$want_pupil|$want_id" ] || fail "$what: recorded as ${recorded:0:80}"
  arrived() { [ "$(on_server "SELECT pupil || '|' || coalesce(pupil_id, '') FROM trips WHERE id = '$trip'")" = "$recorded" ]; }
  wait_for 10 "$what: the trip did not reach the server" arrived
  kill "$shop"
  exit_code_of "$shop"
  said=$(($(pupil_problems) - before))
  if [ "$want_pupil|$want_id" = "$name|$pupil_id" ]; then
    [ "$said" = 0 ] || fail "$what: $said problems said of a good pupil"
  else
    [ "$said" = 1 ] || fail "$what: the fault was said $said times"
  fi
done
echo PASS
