#!/usr/bin/env bash
# One bad file or one odd record never stops the learning record: a pending file the record
# cannot take is set aside whole and the files after it go in; a class list of a whole school
# is refused at once; a record whose version says anything at all is opened by every program,
# or moved aside when its tables are another's.
source "$(dirname "$0")/lib.sh"
source "$E2E/cases.sh"
start_display

# The layout this build's programs make.
RECORD_VERSION=5

now() { date --iso-8601=ns | sed 's/,\([0-9]\{3\}\)[0-9]*/.\1/'; }
uuid() { cat /proc/sys/kernel/random/uuid; }

# A pending file $1 holding a trip of pupil $2 and its budget, the event naming trip $3 (its own
# trip when empty).
pending_file() {
  local file=$1 pupil=$2 trip event
  trip=$(uuid)
  event=${3:-$trip}
  cat >"$WORK/learning-record-pending-$file.json" <<JSON
{"trips":[{"id":"$trip","pupil":"$pupil","computer":"pc1","shop":"grocer","started":"$(now)"}],
 "events":[{"id":"$(uuid)","trip":"$event","sequence":1,"at":"$(now)","kind":"budget-set",
            "detail":{"budget":700}}]}
JSON
}

# A record made by a shop: a trip of the budget alone, ended by a signal.
record_made_by_a_shop() {
  start_program grocer
  set_budget "$started" 300 くだもの
  kill -TERM "$started"
  exit_code_of "$started"
}

exported() {
  (cd "$WORK" && "$APP_DIR/teacher" --export-csv "$RUN/out.csv") >/dev/null 2>>"$LOG" ||
    fail "the export failed: $(cat "$LOG")"
}

a_bad_file_before_a_good_one() {
  record_made_by_a_shop
  pending_file 0-broken はなこ "$(uuid)"
  pending_file 1-whole たろう
  exported
  grep -q たろう "$RUN/out.csv" || fail "the whole trip after the bad file is not in the record"
  grep -q はなこ "$RUN/out.csv" && fail "a row of the bad file went in"
  [ -f "$WORK/learning-record-pending-0-broken.json.unreadable" ] || fail "the bad file was not set aside"
  [ ! -e "$WORK/learning-record-pending-1-whole.json" ] || fail "the whole file is still waiting"
  grep -q "learning-record-pending-0-broken.json" "$WORK/learning-record-problems.txt" ||
    fail "the teacher is not told"
}

# A record made by the programs, then changed by $@ (SQL run on it).
odd_record() {
  record_made_by_a_shop
  pending_file 0 たろう
  exported
  local sql
  for sql in "$@"; do sqlite3 "$record" "$sql" || fail "could not run $sql"; done
}

# Every program opens the record: the teacher exports it, a shop records a trip on it, the
# launcher shows its menu.
every_program_opens_it() {
  exported
  grep -q たろう "$RUN/out.csv" || fail "the record's trip is gone"
  start_program grocer
  set_budget "$started" 500 くだもの
  kill -0 "$started" || fail "the shop ended"
  wait_for 10 "the shop's trip is not in the record" \
    test "$(query "SELECT count(*) FROM trips WHERE pupil <> 'たろう'")" = 2
  start_program lobby
  window_of "$started" "$LOBBY" >/dev/null
  sleep 1
  kill -0 "$started" || fail "the launcher ended"
  [ "$(query "PRAGMA user_version")" = "$RECORD_VERSION" ] ||
    fail "the record's version: $(query "PRAGMA user_version")"
}

negative_version() {
  odd_record "PRAGMA user_version = -1"
  every_program_opens_it
}

restored_from_a_dump() {
  odd_record
  sqlite3 "$record" .dump >"$RUN/dump.sql"
  rm "$record"*
  sqlite3 "$record" <"$RUN/dump.sql"
  every_program_opens_it
}

marked_older_than_it_is() {
  odd_record "PRAGMA user_version = 2"
  every_program_opens_it
}

# Another program's table under one of the record's names: the record is moved aside as a
# damaged one, the shop starts a new one, and no program crashes.
another_programs_table() {
  odd_record "DROP TABLE outbox" "CREATE TABLE outbox (message TEXT)" "PRAGMA user_version = 1"
  start_program grocer
  set_budget "$started" 500 くだもの
  wait_for 10 "the damaged record was not moved aside" \
    compgen -G "$WORK/learning-record-damaged-*.sqlite"
  wait_for 10 "the shop's trip is not in a new record" test "$(query "SELECT count(*) FROM trips")" = 1
  kill -0 "$started" || fail "the shop ended"
}

# A whole school's list, or one pupil more than a class has: refused whole, nothing changed.
a_school_for_a_class() {
  { echo 名前; seq -f 'P%g' 1 100000; } >"$RUN/school.csv"
  { echo 名前; seq -f 'P%g' 1 201; } >"$RUN/too-many.csv"
  local file said
  for file in school too-many; do
    said=$(cd "$WORK" && timeout 20 "$APP_DIR/teacher" --import-class "$RUN/$file.csv" 2>&1) &&
      fail "$file.csv was taken in: $said"
    [[ "$said" == *"行が多すぎます"* || "$said" == *"200 人まで"* ]] || fail "$file.csv: $said"
  done
  [ ! -e "$record" ] || [ "$(query "SELECT count(*) FROM class_pupils")" = 0 ] ||
    fail "pupils were kept"
}

run_case "a pending file the record cannot take" a_bad_file_before_a_good_one
run_case "a class list of a whole school" a_school_for_a_class
run_case "a record of version -1" negative_version
run_case "a record restored from a dump" restored_from_a_dump
run_case "a record of this version marked as version 2" marked_older_than_it_is
run_case "a table of another program in the record" another_programs_table
finish_cases
