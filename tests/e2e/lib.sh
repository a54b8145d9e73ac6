# Shared steps of the end-to-end tests: a private X server, the real programs in a temporary
# working directory, and a pupil's keystrokes through xdotool.
set -euo pipefail

APP_DIR=${APP_DIR:?the folder of the built programs}
WORK=$(mktemp -d)
LOG="$WORK/.stderr"
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_display() {
  local fifo="$WORK/.display"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  pids+=($!)
  read -r -t 10 number <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=":$number"
  export QT_QPA_PLATFORM=xcb
}

# Starts a program of the build in the working directory; its pid lands in $started.
start_program() {
  (cd "$WORK" && exec "$APP_DIR/$1") 2>>"$LOG" &
  started=$!
  pids+=("$started")
}

# Waits until a window whose title matches appears and gives it the keyboard.
wait_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1 || true)
    if [ -n "$id" ]; then
      xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
      sleep 0.3
      return 0
    fi
    sleep 0.1
  done
  fail "no window '$1'"
}

keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
typed() { xdotool type --delay 60 "$1"; sleep 0.2; }

# Waits for a started program to end and prints its exit code.
exit_code_of() {
  local pid=$1 code=0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$pid" || code=$?
  echo "$code"
}

empty_cart() { printf '""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n0\r\n'; }
