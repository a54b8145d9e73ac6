# A table of cases in one script: each case runs in a subshell of its own on a fresh, empty
# working directory, a failing case is reported and the next one goes on, and the script fails
# at the end when any case failed. Sourced after lib.sh.

case_passes=0
case_failures=()

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Whether a program a case started belongs to it: a build's program (also one installed into
# the working directory), the tracer, and the clipboard's owner; not the display, the buses
# and the window manager, which stay for the next case.
case_program() {
  local exe
  exe=$(readlink "/proc/$1/exe" 2>/dev/null) || return 1
  case "$exe" in
    "$APP_DIR"/* | "$WORK"/* | */strace | */xclip) return 0 ;;
  esac
  return 1
}

end_case_programs() {
  local pid left
  for _ in $(seq 30); do
    left=
    for pid in $(leftovers); do case_program "$pid" && left+=" $pid"; done
    [ -z "$left" ] && return 0
    # A program hung in a read is not always stopped by a polite signal.
    for pid in $left; do kill "$pid" 2>/dev/null || true; done
    sleep 0.1
  done
  for pid in $left; do kill -KILL "$pid" 2>/dev/null || true; done
  sleep 0.2
}

# A case that cannot be set up on this machine ends with this status.
SKIP=77

# run_case NAME COMMAND [ARGS...]
run_case() {
  local name=$1 status started_at
  shift
  find "$WORK" -mindepth 1 -delete
  : >"$LOG"
  started_at=$(now_ms)
  set +e
  (
    set -e
    "$@"
  )
  status=$?
  set -e
  end_case_programs
  local took
  took=$(($(now_ms) - started_at))
  took="$((took / 1000)).$((took % 1000 / 100)) s"
  if [ "$status" = 0 ]; then
    echo "ok   $name ($took)"
    case_passes=$((case_passes + 1))
  elif [ "$status" = "$SKIP" ]; then
    echo "skip $name"
  else
    echo "FAIL $name ($took)"
    case_failures+=("$name")
  fi
}

finish_cases() {
  echo "cases: $case_passes passed, ${#case_failures[@]} failed"
  local name
  for name in "${case_failures[@]}"; do echo "  failed: $name"; done
  [ "${#case_failures[@]}" = 0 ] || exit 1
  echo "PASS"
}

# Whether a process has ended, also a child of ours that nobody has waited for yet.
gone() {
  [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]
}

# Waits up to $2 milliseconds for process $1 to end; fails when it does not.
ends_within() {
  local pid=$1 bound=$2 from
  from=$(now_ms)
  while ! gone "$pid"; do
    [ $(($(now_ms) - from)) -le "$bound" ] || fail "process $pid still runs after $bound ms"
    sleep 0.02
  done
}

# Every cart holds nine CR LF lines and every budget one, in code page 932.
whole() {
  local file=$1 lines=$2
  [ -f "$file" ] || return 1
  [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = 0d0a ] || return 1
  [ "$(wc -l <"$file")" = "$lines" ] && [ "$(grep -c $'\r$' "$file")" = "$lines" ] || return 1
  iconv -f CP932 -t UTF-8 "$file" >/dev/null 2>&1
}

# Both families' carts and budgets.
state_files() {
  local suffix name
  for suffix in "" 2; do
    for name in kudamono yasai oniku osakana okashi nomimono syokuzi dezato cake yosan; do
      echo "$name$suffix.txt"
    done
  done
}

expect_state_files_whole() {
  local name lines
  for name in $(state_files); do
    lines=9
    [[ $name == yosan* ]] && lines=1
    whole "$WORK/$name" "$lines" || fail "$name is not whole: $(od -c "$WORK/$name" 2>&1 | head -n 5)"
  done
}

# Both families' carts empty, both budgets set.
fresh_state_files() {
  reset_family ""
  reset_family 2
  printf '1000\r\n' >"$WORK/yosan.txt"
  printf '1000\r\n' >"$WORK/yosan2.txt"
}

