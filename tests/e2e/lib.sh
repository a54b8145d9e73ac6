# Shared steps of the end-to-end tests: a private X server with a window manager, a private
# session bus with the accessibility bus behind it, and the real programs in a temporary working
# directory, worked through their accessible names as a screen reader or a switch works them.
set -euo pipefail

APP_DIR=${APP_DIR:?the folder of the built programs}
E2E=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d)
# Sockets, the window manager's and buses' files and the log live outside the working
# directory, which a test may fill up or mount over.
RUN=$(mktemp -d)
LOG="$RUN/programs.log"
: >"$LOG"
pids=()

# Window titles.
LOBBY="「ミナトン」 for Windows"
BUDGET="お買い物ソフト「ミナトン」"
SHOP="お買い物ソフト「ミナトン」 for Windows"
TEACHER="ミナトン 先生の画面"

# Everything started under this test carries its runtime folder in its environment, also what
# the bus starts on demand and the shops the launcher starts, which are none of our children.
ours() { grep -qzxF "XDG_RUNTIME_DIR=$RUN" "/proc/$1/environ" 2>/dev/null; }

leftovers() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" != "$BASHPID" ] && ours "$pid" && echo "$pid"
  done
  return 0
}

cleanup() {
  local pid left i
  # The programs first, the display last, so none of them complains about a lost server.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for _ in $(seq 20); do
    left=$(leftovers)
    [ -z "$left" ] && break
    for pid in $left; do kill "$pid" 2>/dev/null || true; done
    sleep 0.1
  done
  for pid in $(leftovers); do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$WORK" "$RUN"
}
trap cleanup EXIT
trap "exit 1" TERM INT  # a timeout's kill still tidies up

# A failure shows what the programs printed, so a fault seen once in CI can be read afterwards.
fail() {
  echo "FAIL: $*" >&2
  if [ -s "$LOG" ]; then echo "-- what the programs printed:" >&2; tail -n 40 "$LOG" >&2; fi
  exit 1
}

# Tries a command for up to $1 seconds until it succeeds.
eventually() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

wait_for() {
  local seconds=$1 why=$2
  shift 2
  eventually "$seconds" "$@" || fail "$why"
}

# Reads the first line a server prints on a pipe, or fails.
first_line_of() {
  local fifo=$1 what=$2 line
  read -r -t 10 line <"$fifo" || fail "$what did not start"
  echo "$line"
}

start_display() {
  mkfifo "$RUN/display" "$RUN/bus"
  # -noreset: otherwise the server resets when its last program ends and refuses the next one
  # for a moment.
  Xvfb -displayfd 3 -screen 0 "${SCREEN_SIZE:-1280x1024}x24" -nolisten tcp -noreset 3>"$RUN/display" >/dev/null 2>&1 &
  pids+=($!)
  local number
  number=$(first_line_of "$RUN/display" Xvfb)
  export DISPLAY=":$number" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$RUN"

  # Whatever the bus starts on demand keeps its settings and caches in here: the accessibility
  # switch below must not stay on in the user's own settings.
  GSETTINGS_BACKEND=memory XDG_CACHE_HOME="$RUN" XDG_CONFIG_HOME="$RUN" \
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$RUN/session" \
    --print-address=3 3>"$RUN/bus" >/dev/null 2>&1 &
  pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(first_line_of "$RUN/bus" "the session bus")
  # Assistive technology on, as a screen reader turns it on; the accessibility bus starts here.
  dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null || fail "no accessibility bus"

  # Pupils see their screens under a window manager, which decides the focus on its own.
  start_window_manager "${WINDOW_MANAGER:-openbox}"
}

# A window manager says it runs by naming its own window on the root.
window_manager_running() {
  [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" == *"window id #"* ]]
}

start_window_manager() {
  local command
  case $1 in
    openbox) command=(openbox --sm-disable --startup "touch $RUN/managed") ;;
    metacity) command=(metacity --sm-disable --no-composite) ;;
    xfwm4) command=(xfwm4 --compositor=off --sm-client-disable) ;;
    *) fail "no such window manager: $1" ;;
  esac
  XDG_CACHE_HOME="$RUN" XDG_CONFIG_HOME="$RUN" XDG_DATA_HOME="$RUN" GSETTINGS_BACKEND=memory \
    "${command[@]}" >>"$RUN/window-manager.log" 2>&1 &
  pids+=($!)
  if [ "$1" = openbox ]; then
    # Openbox says when it has finished starting.
    wait_for 10 "openbox did not start" test -e "$RUN/managed"
  else
    wait_for 10 "$1 did not start" window_manager_running
  fi
}

# Starts a program of the build in the working directory; its pid lands in $started.
start_program() {
  (cd "$WORK" && exec "$APP_DIR/$1") 2>>"$LOG" &
  started=$!
  pids+=("$started")
}

# The window of process $1 titled $2. --all: the pid and the title both, not either.
window_of() {
  local id
  for _ in $(seq 50); do
    id=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window '$2' of process $1"
}

# Read whole before matching: grep -q ending early would break the pipe under pipefail.
viewable() { [[ "$(xwininfo -id "$1")" == *"Map State: IsViewable"* ]]; }

# The accessibility driver; a failure shows what the screens held.
ui() {
  /usr/bin/python3 "$E2E/atspi.py" "$@" || fail "atspi.py $*"
}

# Presses a button on a shop's screen and waits for the screen whose title reads $3.
go() {
  ui press "$1" "$SHOP" "$2"
  ui wait "$1" "$SHOP" label "$3"
}

# Answers a Yes/No box titled $2 with はい.
answer_yes() {
  ui press "$1" "$2" "はい*"
}

# The pid of a program of the build that another one of ours started.
pid_of() {
  local pid
  for _ in $(seq 100); do
    for pid in $(pgrep -f "^$APP_DIR/$1\$"); do
      ours "$pid" && { echo "$pid"; return 0; }
    done
    sleep 0.1
  done
  fail "$1 did not start"
}

# Waits until a process that is not our child has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }
wait_gone() { wait_for 30 "process $1 did not end" ended "$1"; }

# Waits for a started program to end; its exit code lands in $code. Not in a subshell: that
# could not wait for a child of ours still running when it was made.
exit_code_of() {
  wait_gone "$1"
  code=0
  wait "$1" || code=$?
}

# The learning record of the working directory.
record="$WORK/learning-record.sqlite"

# Runs SQL on the record and prints the rows, one per line, fields split by |.
query() {
  /usr/bin/python3 - "$record" "$1" <<'PY'
import sqlite3, sys
with sqlite3.connect(sys.argv[1]) as db:
    for row in db.execute(sys.argv[2]):
        print("|".join(str(field) for field in row))
PY
}
events_of_last_trip() {
  query "SELECT e.kind, e.detail FROM events e JOIN trips t ON t.id = e.trip_id
         WHERE t.started_at = (SELECT max(started_at) FROM trips) ORDER BY e.sequence"
}

empty_cart() { printf '""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n0\r\n'; }

reset_family() {
  local suffix=$1 file
  for file in kudamono yasai oniku osakana okashi nomimono syokuzi dezato cake; do
    empty_cart >"$WORK/$file$suffix.txt"
  done
}

# Sets the budget $2 on the budget screen of shop $1 and waits for its first category, titled $3.
set_budget() {
  ui set-text "$1" "$BUDGET" "予算金額（円）" "$2"
  ui press "$1" "$BUDGET" 次へ
  ui wait "$1" "$SHOP" label "$3"
}

# Starts a shop, sets its budget and waits for its first category, titled $3; leaves the shop's
# pid in $started.
enter_shop() {
  start_program "$1"
  set_budget "$started" "$2" "$3"
}

copy_sounds() { cp "$APP_DIR"/*.wav "$APP_DIR"/*.mid "$WORK/"; }

# The food section $1, just started: a budget of 1000, $2 dragon fruit, and the register open
# for payment.
shop_to_register() {
  local shop=$1
  set_budget "$shop" 1000 くだもの
  ui set-text "$shop" "$SHOP" "ドラゴンフルーツ（1個 120円）を買う数、単位は個" "$2"
  ui press "$shop" "$SHOP" レジへ
  answer_yes "$shop" ミナトン
  expect_mark "$shop" "$MARK_RIGHT" "payment did not open with a blue mark"
}

# The food section $1, just started from the launcher, from its budget to its end: a budget of
# 1000, two dragon fruit, the register, a 1000-yen note with change, 終わり.
trip_through_food_section() {
  local shop=$1
  shop_to_register "$shop" 2
  ui set-text "$shop" "$SHOP" "出す1000円札の数（枚）" 1
  expect_mark "$shop" "$MARK_NONE" "typing a count did not clear the mark"
  ui press "$shop" "$SHOP" 支払い
  expect_mark "$shop" "$MARK_RIGHT" "1000 yen for 240 was not accepted"
  ui wait "$shop" "$SHOP" notification "*1000 円 お預かりします。*760 円 のお釣り*"
  ui press "$shop" "$SHOP" 終わり
  answer_yes "$shop" "お買い物ソフト「ミナトン」"
  wait_gone "$shop"
}

# Starts the teacher's program and opens it with the PIN 246813, which `open_teacher new` sets on
# its first start; leaves its pid in $teacher.
open_teacher() {
  start_program teacher
  teacher=$started
  local box
  for box in 暗証番号 ${1:+もう一度}; do
    ui focus "$teacher" "$TEACHER" "$box"
    xdotool type --delay 20 246813
  done
  ui press "$teacher" "$TEACHER" 開く
}

# The launcher's menu メニュー and one of its entries.
choose_from_menu() {
  ui press "$1" "$LOBBY" メニュー
  ui press "$1" "$LOBBY" "$2"
}

# The register's mark as a screen reader says it.
MARK_RIGHT="しるし：◎ できました"
MARK_WRONG="しるし：× できていません"
MARK_NONE="しるし：なし"
expect_mark() {
  /usr/bin/python3 "$E2E/atspi.py" wait "$1" "$SHOP" notification "$2" || fail "$3"
}

# A second computer of the class in a working folder of its own ($WORK and $record move there),
# set to the scratch server, which has never had a list: its launcher started, asking who is
# shopping; its pid in $second.
second_computer_asks() {
  WORK=$(mktemp -d -p "$RUN")
  record="$WORK/learning-record.sqlite"
  printf '[server]\nservice=minaton\n' >"$WORK/teacher-settings.ini"
  start_program lobby
  second=$started
  ui wait "$second" "$LOBBY" notification "だれが かいものを しますか？"
}

# A PostgreSQL server of the test's own (SCRATCH_POSTGRES, the scratch_postgres_server tool),
# answering on a socket in a folder of its own; its client files exported as PGSERVICEFILE and
# PGPASSFILE. `scratch_server stop` and `scratch_server start` take it down and bring it back.
start_scratch_server() {
  coproc SERVER { "${SCRATCH_POSTGRES:?the scratch_postgres_server tool}" 2>>"$LOG"; }
  pids+=("$SERVER_PID")
  local line
  while read -r line <&"${SERVER[0]}"; do
    case "$line" in
      PG*=*) export "${line?}" ;;
      ready) break ;;
      *) fail "the scratch server: $line" ;;
    esac
  done
  [ -n "${PGSERVICEFILE:-}" ] || fail "the scratch server did not start"
}
scratch_server() {
  echo "$1" >&"${SERVER[1]}"
  local answer
  read -r answer <&"${SERVER[0]}"
  [ "$answer" = ok ] || fail "the scratch server's $1: $answer"
}
