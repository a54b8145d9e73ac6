#!/usr/bin/env bash
# A shop stays above the launcher that started it, and above nothing else: two shops that name
# each other as their launcher do not fight over the stacking, and a shop that names itself is
# not made transient for its own window.
source "$(dirname "$0")/lib.sh"
start_display

# The CPU time a process has used, in milliseconds.
ticks=$(getconf CLK_TCK)
cpu_ms() {
  local stat fields
  stat=$(cat "/proc/$1/stat")
  read -r -a fields <<<"${stat##*) }"
  echo $(((fields[11] + fields[12]) * 1000 / ticks))
}
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR; }

# Each learns the other's process id as it starts: the second waits for the first.
mkfifo "$RUN/go"
(
  read -r first <"$RUN/go"
  cd "$WORK" && MINATON_STAY_ABOVE=$first exec "$APP_DIR/grocer"
) 2>>"$LOG" &
second=$!
pids+=("$second")
(cd "$WORK" && MINATON_STAY_ABOVE=$second exec "$APP_DIR/stationer") 2>>"$LOG" &
first=$!
pids+=("$first")
echo "$first" >"$RUN/go"
first_window=$(window_of "$first" "$BUDGET")
second_window=$(window_of "$second" "$BUDGET")
# A shop names itself.
(cd "$WORK" && MINATON_STAY_ABOVE=$BASHPID exec "$APP_DIR/diner") 2>>"$LOG" &
itself=$!
pids+=("$itself")
own_window=$(window_of "$itself" "$BUDGET")

sleep 1  # each has stacked its window by now
before=("$(cpu_ms "$first")" "$(cpu_ms "$second")")
sleep 5
used=($(($(cpu_ms "$first") - before[0])) $(($(cpu_ms "$second") - before[1])))
echo "CPU in 5 s: ${used[*]} ms"
for ms in "${used[@]}"; do
  [ "$ms" -le 500 ] || fail "two shops naming each other used ${used[*]} ms of CPU in 5 s"
done
for window in "$first_window" "$second_window" "$own_window"; do
  [[ "$(transient_for "$window")" != *"window id #"* ]] ||
    fail "a shop not started by the launcher is $(transient_for "$window")"
done
echo PASS
