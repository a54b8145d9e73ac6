#!/usr/bin/env bash
# No trip's end is lost on this computer: a signal ends a shop with its end written, and a
# record that is locked, a pipe, a link or on a full disk never takes a trip's records with it
# nor holds the shop; what it could not take waits for the next program.
if [ "$(id -u)" = 0 ] && [ -z "${OWN_MOUNTS:-}" ]; then
  # Mounts of its own, for the small disk below.
  exec env OWN_MOUNTS=1 unshare --mount --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
source "$E2E/cases.sh"
start_display

pending_files() { find "$WORK" -maxdepth 1 -name 'learning-record-pending-*.json' | wc -l; }
none_pending() { [ "$(pending_files)" = 0 ]; }
last_event() { events_of_last_trip | tail -n 1; }

signal_mid_trip() {
  (cd "$WORK" && exec env --default-signal "$APP_DIR/grocer") 2>>"$LOG" &
  local shop=$!
  set_budget "$shop" 1000 くだもの
  ui set-text "$shop" "$SHOP" "ドラゴンフルーツ（1個 120円）を買う数、単位は個" 2
  go "$shop" 次へ 野菜
  kill -TERM "$shop"
  ends_within "$shop" 1000
  [ "$(last_event)" = 'trip-ended|{"complete":false,"how":"プログラムの終了"}' ] ||
    fail "the trip's end: $(events_of_last_trip)"
}

# A 28 MB pending file is being taken in as the shop is told to end: it ends within a second,
# the file left whole for the next program and the trip's end kept.
signal_while_merging() {
  reset_family ""
  /usr/bin/python3 - "$WORK/learning-record-pending-large.json" <<'PY'
import datetime, json, sys, uuid
now = datetime.datetime.now().astimezone().isoformat(timespec="milliseconds")
trips, events = [], []
for _ in range(40):
    trip = str(uuid.uuid4())
    trips.append({"id": trip, "pupil": "はなこ", "computer": "pc1", "shop": "grocer", "started": now})
    events += [{"id": str(uuid.uuid4()), "trip": trip, "sequence": n, "at": now,
                "kind": "budget-refused", "detail": {"typed": "x" * 150}} for n in range(1, 2001)]
with open(sys.argv[1], "w") as out:
    json.dump({"trips": trips, "events": events}, out)
PY
  (cd "$WORK" && exec env --default-signal "$APP_DIR/grocer") 2>>"$LOG" &
  local shop=$!
  set_budget "$shop" 1000 くだもの
  kill -TERM "$shop"
  ends_within "$shop" 1000
  [ -f "$WORK/learning-record-pending-large.json" ] ||
    [ "$(query "SELECT count(*) FROM events WHERE kind = 'budget-refused'")" = 80000 ] ||
    fail "the large file was neither left whole nor taken in"
  grep -lq '"kind":"trip-ended"' "$WORK"/learning-record-pending-*.json 2>/dev/null ||
    [ "$(last_event)" = 'trip-ended|{"complete":false,"how":"プログラムの終了"}' ] ||
    fail "the trip's end was lost"
}

# Another program holds the record (BEGIN EXCLUSIVE) as the pupil presses 終わり.
locked_at_the_end() {
  reset_family ""
  start_program grocer
  local shop=$started
  shop_to_register "$shop" 2
  ui set-text "$shop" "$SHOP" "出す1000円札の数（枚）" 1
  ui press "$shop" "$SHOP" 支払い
  expect_mark "$shop" "$MARK_RIGHT" "1000 yen for 240 was not accepted"
  /usr/bin/python3 - "$record" "$RUN/locked" <<'PY' &
import sqlite3, sys, time, pathlib
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN EXCLUSIVE")
pathlib.Path(sys.argv[2]).touch()
time.sleep(30)
PY
  local holder=$!
  wait_for 10 "the record was not locked" test -e "$RUN/locked"
  ui press "$shop" "$SHOP" 終わり
  answer_yes "$shop" "お買い物ソフト「ミナトン」"
  ends_within "$shop" 2000
  kill "$holder"
  wait "$holder" 2>/dev/null || true
  [ "$(pending_files)" = 1 ] || fail "the trip's end was not kept"
  [ "$(last_event)" != 'trip-ended|{"complete":true,"how":"終わり"}' ] || fail "locked, yet written"
  # The next program takes it in.
  start_program lobby
  wait_for 10 "the launcher did not take the pending end in" none_pending
  [ "$(last_event)" = 'trip-ended|{"complete":true,"how":"終わり"}' ] ||
    fail "the trip's end after the launcher: $(events_of_last_trip)"
}

# A pipe where SQLite keeps its journal beside a record of the first version: never opened,
# reported, and neither the shop nor the teacher's program waits on it.
pipe_for_the_journal() {
  cp "$E2E/../fixtures/learning-record-v1.sqlite" "$record"
  mkfifo "$record-journal"
  reset_family ""
  start_program grocer
  trip_through_food_section "$started"
  grep -q "learning-record.sqlite-journal: is not a regular file" "$WORK/learning-record-problems.txt" ||
    fail "the pipe was not reported to the teacher"
  [ "$(pending_files)" = 1 ] || fail "the trip was not kept"
  local csv
  csv=$(cd "$WORK" && timeout 10 "$APP_DIR/teacher" --export-csv "$RUN/out.csv" 2>&1) && fail "exported through a pipe"
  [[ $csv == *"not a regular file"* ]] || fail "the teacher's program said: $csv"
}

# The record a link to a database outside the folder: nothing is written there.
linked_record() {
  /usr/bin/python3 -c 'import sqlite3,sys; sqlite3.connect(sys.argv[1]).execute("CREATE TABLE mine (x)")' "$RUN/outside.sqlite"
  local before
  before=$(md5sum <"$RUN/outside.sqlite")
  ln -s "$RUN/outside.sqlite" "$record"
  reset_family ""
  start_program grocer
  trip_through_food_section "$started"
  [ "$(md5sum <"$RUN/outside.sqlite")" = "$before" ] || fail "written through the link"
  [ ! -e "$RUN/outside.sqlite-wal" ] || fail "a WAL was made beside the linked database"
  grep -q "learning-record.sqlite: is a link" "$LOG" || fail "the link was not reported"
  [ "$(pending_files)" = 1 ] || fail "the trip was not kept"
}

# A record with a damaged page: put aside with its date, a new one started, the teacher told.
damaged_record() {
  cp "$E2E/../fixtures/learning-record-v1.sqlite" "$record"
  printf 'damaged%.0s' $(seq 600) | dd of="$record" bs=1 seek=8192 conv=notrunc status=none
  reset_family ""
  start_program grocer
  trip_through_food_section "$started"
  ls "$WORK"/learning-record-damaged-*.sqlite >/dev/null 2>&1 || fail "the damaged record was not kept aside"
  [ "$(query "SELECT count(*) FROM trips")" = 1 ] || fail "no new record: $(query "SELECT count(*) FROM trips")"
  [ "$(last_event)" = 'trip-ended|{"complete":true,"how":"終わり"}' ] || fail "the trip: $(events_of_last_trip)"
  grep -q "learning-record-damaged-" "$WORK/learning-record-problems.txt" || fail "the teacher is not told"
}

# A gigabyte of problems (sparse) while the record cannot be written: the shop reads none of
# it, its trip ends as always, and the file is replaced by its newest lines.
huge_problems_file() {
  truncate -s 1G "$WORK/learning-record-problems.txt"
  mkdir -p "$record/blocked"
  reset_family ""
  start_program grocer
  trip_through_food_section "$started"
  [ "$(stat -c %s "$WORK/learning-record-problems.txt")" -lt 65536 ] || fail "the problems file was not replaced"
  grep -q "learning-record.sqlite: is not a regular file" "$WORK/learning-record-problems.txt" ||
    fail "the problem was not kept"
}

# Less than 1 MiB free: the pupil's budget and carts are written, the record and its problems
# are not, and the shop says so once on stderr.
nearly_full_disk() {
  [ -n "${OWN_MOUNTS:-}" ] || exit "$SKIP"
  mount -t tmpfs -o size=3m tmpfs "$WORK"
  dd if=/dev/zero of="$WORK/filler" bs=1k count=$((3 * 1024 - 700)) status=none 2>/dev/null || true
  reset_family ""
  start_program grocer
  trip_through_food_section "$started"
  [ "$(cat "$WORK/yosan.txt")" = "$(printf '1000\r\n')" ] || fail "the budget was not written"
  [ ! -e "$record" ] || fail "the record was written on a full disk"
  [ ! -e "$WORK/learning-record-problems.txt" ] || fail "the problems were written on a full disk"
  grep -q "less than 1 MiB free" "$LOG" || fail "nothing said on stderr"
}
# The same with a record already there: opening it would make its shared memory out of the
# last space the budget needs.
nearly_full_disk_with_a_record() {
  [ -n "${OWN_MOUNTS:-}" ] || exit "$SKIP"
  mount -t tmpfs -o size=3m tmpfs "$WORK"
  reset_family ""
  start_program grocer
  set_budget "$started" 300 くだもの
  kill -TERM "$started"
  exit_code_of "$started"
  [ -s "$record" ] || fail "no record to begin with"
  local free
  free=$(df --output=avail -B1 "$WORK" | tail -n 1)
  dd if=/dev/zero of="$WORK/filler" bs=4k count=$(((free - 8192) / 4096)) status=none 2>/dev/null || true
  start_program grocer
  set_budget "$started" 1000 くだもの
  [ "$(cat "$WORK/yosan.txt")" = "$(printf '1000\r\n')" ] || fail "the budget was not written"
  [ ! -e "$record-shm" ] || fail "the record was opened on a full disk"
  kill -TERM "$started"
  exit_code_of "$started"
}

# Runs case $1 on a small disk of its own, taken away afterwards.
on_a_small_disk() {
  local status=0
  ("$1") || status=$?
  end_case_programs  # a shop left running would hold the disk
  umount "$WORK" 2>/dev/null || true
  return "$status"
}

run_case "SIGTERM in the middle of a trip writes its end" signal_mid_trip
run_case "SIGTERM while a large pending file is taken in" signal_while_merging
run_case "a lock held at the trip's end" locked_at_the_end
run_case "a pipe for the journal" pipe_for_the_journal
run_case "the record a link to a database elsewhere" linked_record
run_case "a damaged record" damaged_record
run_case "a gigabyte of problems" huge_problems_file
run_case "a nearly full disk" on_a_small_disk nearly_full_disk
run_case "a nearly full disk with a record" on_a_small_disk nearly_full_disk_with_a_record
finish_cases
