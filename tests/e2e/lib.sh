# Shared steps of the end-to-end tests: a private X server, the real programs in a temporary
# working directory, and a pupil's keystrokes through xdotool.
set -euo pipefail

APP_DIR=${APP_DIR:?the folder of the built programs}
WORK=$(mktemp -d)
LOG=$(mktemp)  # outside the working directory, which a test may fill up
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK" "$LOG"
}
trap cleanup EXIT

# A failure shows what the programs printed, so a fault seen once in CI can be read afterwards.
fail() {
  echo "FAIL: $*" >&2
  if [ -s "$LOG" ]; then echo "-- what the programs printed:" >&2; tail -n 40 "$LOG" >&2; fi
  exit 1
}

start_display() {
  local fifo="$WORK/.display"
  mkfifo "$fifo"
  # -noreset: otherwise the server resets when its last program ends and refuses the next one
  # for a moment.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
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
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$pid" || code=$?
  echo "$code"
}

empty_cart() { printf '""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n0\r\n'; }

# The visible window of a program, by its process id; the shop screens after the budget
# screen all have "for Windows" in their caption.
window_of() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --pid "$1" --name "${2:-for Windows}" 2>/dev/null | tail -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "process $1 shows no window"
}

# The window of the screen that replaced `old` in a program.
next_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --pid "$1" --name "${3:-for Windows}" 2>/dev/null | tail -n1 || true)
    [ -n "$id" ] && [ "$id" != "$2" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "process $1 did not change its screen"
}

# Clicks the middle of a control given by its twips rectangle on a window.
click() {
  local id=$1 left=$2 top=$3 width=$4 height=$5
  xdotool windowraise "$id"   # two shops' screens may lie on top of each other
  xdotool mousemove --window "$id" $(((left + width / 2) / 15)) $(((top + height / 2) / 15)) click 1
  sleep 0.4
}

# Replaces the text of the box at a twips rectangle.
type_into() {
  local id=$1 text=$6
  click "$@"
  xdotool key ctrl+a
  typed "$text"
}

# How many pixels of one colour the register's mark shows ("0000FF" blue, "FF0000" red).
mark_pixels() {
  local id=$1 colour=$2
  import -window "$id" "$WORK/.shot.png"
  /usr/bin/convert "$WORK/.shot.png" -crop 177x177+80+72 +repage txt:- | grep -c "#$colour" || true
}

# Waits until the register's mark shows a colour ("0000FF" blue, "FF0000" red), or, with
# "none", until it shows no blue and no red at all.
expect_mark() {
  local id=$1 colour=$2 why=$3
  for _ in $(seq 50); do
    if [ "$colour" = none ]; then
      [ "$(mark_pixels "$id" 0000FF)" -eq 0 ] && [ "$(mark_pixels "$id" FF0000)" -eq 0 ] && return 0
    else
      [ "$(mark_pixels "$id" "$colour")" -gt 1000 ] && return 0
    fi
    sleep 0.1
  done
  fail "$why"
}

# Opens the launcher's menu メニュー and chooses its first entry, 食品売り場.
choose_food_section() {
  local lobby=$1 windows
  windows=$(xdotool search --onlyvisible --pid "$lobby" 2>/dev/null | wc -l)
  xdotool mousemove --window "$(window_of "$lobby" "「ミナトン」 for Windows")" 25 10 click 1
  for _ in $(seq 50); do  # the menu opens as a window of its own
    [ "$(xdotool search --onlyvisible --pid "$lobby" 2>/dev/null | wc -l)" -gt "$windows" ] && break
    sleep 0.1
  done
  keys Down Return
}

# Answers the Yes/No box whose title matches with はい, the default button.
answer_yes() {
  wait_window "$1"
  keys Return
}

# Waits until a process that is not our child has ended.
wait_gone() {
  for _ in $(seq 300); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "process $1 did not end"
}

reset_family() {
  local suffix=$1
  for file in kudamono yasai oniku osakana okashi nomimono syokuzi dezato cake; do
    empty_cart >"$WORK/$file$suffix.txt"
  done
}

# Starts a shop and sets its budget; leaves the shop's pid in $started and the window of its
# first category in $screen.
enter_shop() {
  start_program "$1"
  wait_window "お買い物ソフト「ミナトン」$"
  typed "$2"
  keys Tab Return
  screen=$(window_of "$started")
}

# Twips rectangles of the controls the tests press.
NEXT_REF="11520 8640 1335 495"      # 次へ on a screen without shift
CHECKOUT_REF="1320 8640 1335 500"   # レジへ on a screen without shift
BOX0_REF="2160 4320 615 420"        # Text2(0) on a screen without shift
PAY="10800 7080 1815 1095"          # 支払い at the food section's register
END="8760 7920 1335 1095"           # 終わり at the food section's register
NOTE1000="10680 6240 855 495"       # Text3(6)
