#!/usr/bin/env bash
# The README's steps for the school server, followed as written on a pupil's computer and a
# teacher's: the service and password files taken from its text into each computer's home, the
# settings made on each computer's settings page, a pupil's trip seen from the teacher's.
source "$(dirname "$0")/lib.sh"
README="$E2E/../../README.md"
start_display
# The server: the database, the schema and the two logins of the first step, on a socket.
start_scratch_server
owner_files=("PGSERVICEFILE=$PGSERVICEFILE" "PGPASSFILE=$PGPASSFILE")
host=$(awk -F= '$1 == "host" { print $2; exit }' "$PGSERVICEFILE")
port=$(awk -F= '$1 == "port" { print $2; exit }' "$PGSERVICEFILE")
psql=$(ls -d /usr/lib/postgresql/*/bin/psql | sort -V | tail -n 1)
on_server() { env "${owner_files[@]}" "$psql" -X -A -t -d service=minaton-owner -c "$1"; }

# The code block that follows the README's line starting with $1, its fences left out.
block_after() {
  awk -v start="$1" '
    index($0, start) == 1 { found = 1; next }
    found && /^ *```/ { if (inside) exit; inside = 1; next }
    inside { sub(/^   /, ""); print }' "$README"
}
services=$(block_after "2. 各計算機のユーザーのホームに")
passwords=$(block_after "3. パスワードは")
[ -n "$services" ] && [ -n "$passwords" ] || fail "the README's steps 2 and 3 were not found"
# The server's name and port here, and the passwords the scratch server gave the logins.
at_server() {
  sed -e "s|^host=サーバーの名前$|host=$host\nport=$port|" -e "s|サーバーの名前:5432|$host:$port|" \
    -e "s|子ども用のパスワード|pc-secret|" -e "s|先生用のパスワード|teacher-secret|"
}

# Each computer: a home with the two files, and the programs' own folder.
computer() {
  local home="$RUN/home-$1"
  mkdir -p "$home/work"
  at_server <<<"$services" >"$home/.pg_service.conf"
  if [ "$1" = teacher ]; then
    # "先生の計算機には minaton_teacher の行を書きます。"
    sed -e 's/minaton_pc:子ども用のパスワード/minaton_teacher:先生用のパスワード/' <<<"$passwords" |
      at_server >"$home/.pgpass"
  else
    at_server <<<"$passwords" >"$home/.pgpass"
  fi
  chmod 600 "$home/.pgpass"
}
computer pupil
computer teacher
unset PGSERVICEFILE PGPASSFILE

# Starts program $2 on computer $1, in its home and folder.
start_on() {
  local home="$RUN/home-$1"
  (cd "$home/work" && exec env HOME="$home" "$APP_DIR/$2") 2>>"$LOG" &
  started=$!
  pids+=("$started")
}

# Step 4: the settings page of each computer, after a PIN of its own.
settle() {
  start_on "$1" teacher
  local teacher=$started
  for box in 暗証番号 もう一度; do
    ui focus "$teacher" "$TEACHER" "$box"
    xdotool type --delay 20 246813
  done
  ui press "$teacher" "$TEACHER" 開く
  ui press "$teacher" "$TEACHER" 設定
  ui set-text "$teacher" "$TEACHER" 記録を送る先 minaton
  [ -z "${2:-}" ] || ui set-text "$teacher" "$TEACHER" 先生が記録を読む先 "$2"
  ui press "$teacher" "$TEACHER" 設定を保存する
  ui wait "$teacher" "$TEACHER" notification 設定を保存しました。
  kill "$teacher"
}
settle pupil
settle teacher minaton-teacher

# A trip on the pupil's computer reaches the server as it ends.
WORK="$RUN/home-pupil/work"
reset_family ""
start_on pupil grocer
trip_through_food_section "$started"
has_trip() { [ "$(on_server "SELECT count(*) FROM events WHERE kind = 'trip-ended'")" = 1 ]; }
wait_for 10 "the pupil's trip did not reach the server" has_trip

# The teacher's computer reads it from the server; it has no record of its own. Its PIN is
# given in a file for the teacher's account alone.
printf '246813\n' >"$RUN/pin"
chmod 600 "$RUN/pin"
(cd "$RUN/home-teacher/work" && HOME="$RUN/home-teacher" "$APP_DIR/teacher" \
  --pin-file "$RUN/pin" --export-csv "$RUN/class.csv") >/dev/null 2>>"$LOG" </dev/null ||
  fail "the teacher's export failed"
grep -q 'お釣りは 760 円でした。' "$RUN/class.csv" || fail "the teacher does not see the trip"
[ ! -e "$RUN/home-teacher/work/learning-record.sqlite" ] ||
  fail "the teacher's computer read a record of its own"
echo PASS
