#!/usr/bin/env bash
# A cart or budget file that is no regular file, or larger than 1 MiB, is reported like any bad
# file without being read: the error box naming it within 5 s of the step that reads it, a
# line naming it on stderr, exit code 1, and every other file as it was. A pipe would block
# the read for good, a device never ends, a huge file stalls the screen. And the temporaries
# that killed writes leave behind go once they are old, when the launcher opens.
source "$(dirname "$0")/lib.sh"
source "$E2E/cases.sh"
start_display

MIB=1048576
DRAGON_FRUIT="ドラゴンフルーツ（1個 120円）を買う数、単位は個"

# Cart $1 of $2 bytes: three dragon fruit, then a tenth line of blanks.
padded_cart() {
  local file=$1 size=$2
  printf '"3"\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n360\r\n' >"$file"
  head -c $((size - $(stat -c %s "$file") - 2)) /dev/zero | tr '\0' ' ' >>"$file"
  printf '\r\n' >>"$file"
}

snapshot() { (cd "$WORK" && find . -maxdepth 1 -type f ! -name yosan.txt ! -name 'learning-record*' -exec md5sum {} + | sort); }

# The memory bound keeps an old build that reads a device without end from taking the machine.
# A build with AddressSanitizer reserves far more address space for itself, and goes unbounded;
# the build says which it is.
memory_bound=4000000
[ "${SANITIZED:-0}" = 1 ] && memory_bound=unlimited
start_grocer() {
  (ulimit -v "$memory_bound" && cd "$WORK" && exec "$APP_DIR/grocer") 2>>"$LOG" &
  shop=$!
}

enter_category() {
  start_grocer
  set_budget "$shop" 1000 くだもの
}

# Waits for the report on $1, counting from $2 (milliseconds), and its end.
expect_report_since() {
  local file=$1 from=$2 before=$3 took
  ATSPI_WAIT=5 timeout 8 /usr/bin/python3 "$E2E/atspi.py" wait "$shop" エラー label "*「$file」*" \
    >/dev/null 2>&1 || fail "no error box naming $file within 5 s"
  took=$(($(now_ms) - from))
  [ "$took" -le 5000 ] || fail "the error box came $took ms after the step that reads $file"
  ui press "$shop" エラー OK
  exit_code_of "$shop"
  [ "$code" = 1 ] || fail "exit code $code, expected 1"
  grep -q "$file" "$LOG" || fail "stderr did not name $file: $(cat "$LOG")"
  [ "$(snapshot)" = "$before" ] || fail "a file changed"
}

# Sets up the family, puts $2 in place of cart or budget $1 by running $3, and has the read come
# at the first category ("category") or at the register ("register").
bad_file() {
  local target=$1 make=$2 step=$3 from before
  fresh_state_files
  if [ "$step" = category ]; then
    rm "$WORK/$target"
    $make "$WORK/$target"
    before=$(snapshot)
    start_grocer
    ui set-text "$shop" "$BUDGET" "予算金額（円）" 1000
    from=$(now_ms)
    ui press "$shop" "$BUDGET" 次へ
  else
    enter_category
    rm "$WORK/$target"
    $make "$WORK/$target"
    before=$(snapshot)
    ui press "$shop" "$SHOP" レジへ
    ui wait "$shop" ミナトン "push button" "はい*"
    from=$(now_ms)
    answer_yes "$shop" ミナトン
  fi
  expect_report_since "$target" "$from" "$before"
}

fifo() { mkfifo "$1"; }
link_to_zero() { ln -s /dev/zero "$1"; }
folder() { mkdir "$1"; }
just_over_a_mib() { padded_cart "$1" $((MIB + 1)); }
hundred_mb() { empty_cart >"$1" && truncate -s 100M "$1"; }

# Exactly the bound is still a cart: the lines after the ninth are never read.
cart_of_exactly_a_mib() {
  fresh_state_files
  padded_cart "$WORK/kudamono.txt" "$MIB"
  enter_category
  ui wait-text "$shop" "$SHOP" "$DRAGON_FRUIT" 3
}

# Only hidden temporaries of the state files that are older than half a minute go: a younger
# one may be another program's write going on, and the pupil's own files stay.
stale_temporaries() {
  local name
  for name in .kudamono.txt.AbC123 .yosan2.txt.zzzzzz .notes.txt.AbC123 memo.txt; do
    echo "left behind" >"$WORK/$name"
    touch -d '2 minutes ago' "$WORK/$name"
  done
  echo "being written" >"$WORK/.cake.txt.Young1"
  start_program lobby
  wait_for 10 "the launcher made no carts" test -s "$WORK/cake2.txt"
  stale_gone() { [ ! -e "$WORK/.kudamono.txt.AbC123" ] && [ ! -e "$WORK/.yosan2.txt.zzzzzz" ]; }
  eventually 5 stale_gone || fail "stale temporaries stayed: $(cd "$WORK" && ls -A | tr "\n" " ")"
  for name in .cake.txt.Young1 .notes.txt.AbC123 memo.txt; do
    [ -f "$WORK/$name" ] || fail "$name was removed"
  done
}

run_case "a pipe as kudamono.txt, read at the first category" bad_file kudamono.txt fifo category
run_case "a link to /dev/zero as yosan.txt, read at the register" bad_file yosan.txt link_to_zero register
run_case "1 MiB + 1 byte as kudamono.txt, read at the first category" bad_file kudamono.txt just_over_a_mib category
run_case "100 MB as okashi.txt, read at the register" bad_file okashi.txt hundred_mb register
run_case "a folder as cake.txt, read at the register" bad_file cake.txt folder register
run_case "exactly 1 MiB as kudamono.txt is still read" cart_of_exactly_a_mib
run_case "stale temporaries go when the launcher opens, the rest stays" stale_temporaries
finish_cases
