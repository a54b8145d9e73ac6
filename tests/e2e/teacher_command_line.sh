#!/usr/bin/env bash
# The teacher's program from the command line: with a PIN set, nothing is read or changed before
# the PIN is given (typed without echo, or from a file for this account alone); an export never
# replaces one of the set's own files, and a full disk leaves no half file; an unknown option is
# said at once.
if [ "$(id -u)" = 0 ] && [ -z "${OWN_MOUNTS:-}" ]; then
  # Mounts of its own, for the full disk below.
  exec env OWN_MOUNTS=1 unshare --mount --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
source "$E2E/cases.sh"
FIXTURE="$E2E/../fixtures/learning-record-v1.sqlite"
# The hash of 246813, made by the system's libcrypt as the program makes its own.
PIN_HASH='$y$j9T$abcdefghijklmnop$sUx7Fcm1pLChnxYsFzw/r37r2/LhVc.ScT7MCyk.v97'

# A record of two trips and settings with the PIN and the school's home page.
prepare() {
  cp "$FIXTURE" "$WORK/learning-record.sqlite"
  printf '[class]\nhome-page=https://school.example/\n[teacher]\npin=%s\n' "$PIN_HASH" \
    >"$WORK/teacher-settings.ini"
  chmod 600 "$WORK/teacher-settings.ini"
  printf '246813\n' >"$RUN/pin"
  chmod 600 "$RUN/pin"
}
# Runs the teacher's program in the working directory, its output in $out and its status in
# $code; never from a terminal.
teacher() {
  code=0
  out=$(cd "$WORK" && timeout 20 env QT_QPA_PLATFORM=offscreen PGPASSFILE="$RUN/pgpass" \
    "$APP_DIR/teacher" "$@" </dev/null 2>&1) || code=$?
}
fingerprint() { (cd "$WORK" && find . -type f -exec sha256sum {} + | sort); }
expect_refused() {
  [ "$code" = 1 ] || fail "exit $code for $*: $out"
  [[ $out == *"$1"* ]] || fail "not said ($1): $out"
}

unknown_option() {
  teacher --no-such-option
  [ "$code" = 2 ] || fail "exit $code: $out"
  [[ $out == *"usage: teacher"* ]] || fail "no usage: $out"
  local option
  for option in --export-csv "--pin-file $RUN/pin" "--export-csv a --import-class b"; do
    # shellcheck disable=SC2086
    teacher $option
    [ "$code" = 2 ] || fail "exit $code for $option: $out"
  done
  code=0
  out=$(cd "$WORK" && timeout 20 "$APP_DIR/teacher" --help 2>/dev/null) || code=$?
  [ "$code" = 0 ] && [[ $out == usage:* ]] || fail "--help: exit $code, $out"
}

# Every command that reads or changes the record, without the PIN, with a wrong one and with a
# PIN file others may read: refused, and nothing read, written or changed.
no_pin_no_command() {
  prepare
  printf '名前,ふりがな\nはなこ,はなこ\n' >"$RUN/class.csv"
  printf 'card,shop,item,count,budget\nA,grocer,ドラゴンフルーツ,1,\n' >"$RUN/cards.csv"
  printf '135790\n' >"$RUN/wrong"
  chmod 600 "$RUN/wrong"
  cp "$RUN/pin" "$RUN/open"
  chmod 644 "$RUN/open"
  ln -s "$RUN/pin" "$RUN/link"
  cp "$RUN/pin" "$RUN/theirs"
  chown 65534 "$RUN/theirs"
  local before command
  before=$(fingerprint)
  for command in "--export-csv $RUN/out.csv" "--export-xapi $RUN/out.json" \
    "--import-class $RUN/class.csv" "--import-errands $RUN/cards.csv"; do
    # shellcheck disable=SC2086
    teacher $command
    expect_refused "暗証番号が要ります" "$command without a PIN"
    # shellcheck disable=SC2086
    teacher --pin-file "$RUN/open" $command
    expect_refused "ほかの人も読める" "$command with a PIN file others can read"
    # shellcheck disable=SC2086
    teacher --pin-file "$RUN/link" $command
    expect_refused "リンク" "$command with a link for a PIN file"
    # shellcheck disable=SC2086
    teacher --pin-file "$RUN/theirs" $command
    expect_refused "このユーザーのファイルではありません" "$command with another's PIN file"
    # shellcheck disable=SC2086
    teacher --pin-file "$RUN/nowhere" $command
    expect_refused "開けません" "$command with no PIN file"
  done
  [ ! -e "$RUN/out.csv" ] && [ ! -e "$RUN/out.json" ] || fail "an export was written"
  [ "$(fingerprint)" = "$before" ] || fail "the folder changed: $(fingerprint)"

  # A wrong PIN counts as in the window: the next try waits, then the right one opens.
  teacher --pin-file "$RUN/wrong" --export-csv "$RUN/out.csv"
  expect_refused "暗証番号がちがいます" "a wrong PIN"
  teacher --pin-file "$RUN/pin" --export-csv "$RUN/out.csv"
  expect_refused "待ってください" "a try right after a wrong one"
  [ ! -e "$RUN/out.csv" ] || fail "exported after a wrong PIN"
  sleep 1.2
  teacher --pin-file "$RUN/pin" --export-csv "$RUN/out.csv"
  [ "$code" = 0 ] || fail "the right PIN was refused: $out"
  [ "$out" = "2 trips written to $RUN/out.csv" ] || fail "said: $out"
}

# The PIN typed at a terminal, never shown there.
pin_at_the_terminal() {
  prepare
  local said
  said=$(cd "$WORK" && timeout 20 /usr/bin/python3 - "$APP_DIR/teacher" "$RUN/out.csv" <<'PY'
import os, pty, sys, time
pid, terminal = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], "--export-csv", sys.argv[2]])
seen = b""
while "暗証番号".encode() not in seen:
    seen += os.read(terminal, 1024)
time.sleep(0.2)
os.write(terminal, b"246813\n")
while True:
    try:
        chunk = os.read(terminal, 1024)
    except OSError:
        break
    if not chunk:
        break
    seen += chunk
_, status = os.waitpid(pid, 0)
print(seen.decode(errors="replace"))
print("exit", os.waitstatus_to_exitcode(status))
PY
  )
  [[ $said == *"exit 0"* ]] || fail "the typed PIN was refused: $said"
  [[ $said == *246813* ]] && fail "the PIN was echoed: $said"
  [[ $said == *"2 trips written to $RUN/out.csv"* ]] || fail "said: $said"
}

# The set's own files, by any name, are never an export's target.
own_files_refused() {
  prepare
  : >"$WORK/learning-record-pending-1.json"
  printf '1000\r\n' >"$WORK/yosan.txt"
  mkdir "$WORK/x"
  ln -s learning-record.sqlite "$WORK/link.sqlite"
  ln "$WORK/teacher-settings.ini" "$RUN/settings-elsewhere.ini"
  printf 'server:5432:minaton:minaton_pc:secret\n' >"$RUN/pgpass"
  local before program target command
  before=$(fingerprint)
  program=$(sha256sum <"$APP_DIR/grocer")
  for command in --export-csv --export-xapi; do
    for target in learning-record.sqlite ./x/../learning-record.sqlite link.sqlite \
      "$WORK/learning-record.sqlite-wal" teacher-settings.ini "$RUN/settings-elsewhere.ini" \
      learning-record-pending-1.json learning-record-pending-2.json teacher-pin-state.txt \
      yosan.txt kudamono2.txt "$APP_DIR/grocer" "$APP_DIR/teacher" "$RUN/pgpass"; do
      teacher --pin-file "$RUN/pin" "$command" "$target"
      expect_refused "このソフトが使うファイル" "$command $target"
    done
  done
  [ "$(fingerprint)" = "$before" ] || fail "the folder changed"
  [ "$(stat -c %h "$RUN/settings-elsewhere.ini")" = 2 ] || fail "the settings' link was replaced"
  grep -q secret "$RUN/pgpass" || fail "the password file was replaced"
  [ ! -e "$WORK/learning-record.sqlite-wal" ] || fail "a file was made"
  [ "$(sha256sum <"$APP_DIR/grocer")" = "$program" ] || fail "the program changed"
}

# A full disk: said in Japanese, no half file left, what was there kept.
full_disk() {
  [ -n "${OWN_MOUNTS:-}" ] || exit "$SKIP"
  prepare
  local disk="$RUN/disk"
  mkdir "$disk"
  mount -t tmpfs -o size=64k tmpfs "$disk"
  printf 'old\n' >"$disk/old.csv"
  dd if=/dev/zero of="$disk/filler" bs=4k status=none 2>/dev/null || true
  local command target
  for command in --export-csv --export-xapi; do
    for target in old.csv new.csv; do
      teacher --pin-file "$RUN/pin" "$command" "$disk/$target"
      expect_refused "ディスクがいっぱいで書けませんでした" "$command to a full disk"
    done
  done
  [ "$(cat "$disk/old.csv")" = old ] || fail "the old file was spoilt"
  [ "$(ls -A "$disk" | tr '\n' ' ')" = "filler old.csv " ] || fail "left behind: $(ls -A "$disk")"
}
full_disk_case() {
  local status=0
  (full_disk) || status=$?
  umount "$RUN/disk" 2>/dev/null || true
  return "$status"
}

run_case "an unknown option" unknown_option
run_case "no PIN, no command" no_pin_no_command
run_case "the PIN typed at a terminal" pin_at_the_terminal
run_case "the set's own files" own_files_refused
run_case "a full disk" full_disk_case
finish_cases
