#!/usr/bin/env bash
# Broken or unwritable files stop the real food section with a report that names the file and
# exit code 1, and every file that was whole before is whole after.
source "$(dirname "$0")/lib.sh"
start_display

# Runs the food section in a prepared working directory until the report; $1 is the file the
# report must name, $2 how far to go: "budget" (the budget write), "category" (the first cart
# read) or "register" (the register's reads).
expect_report() {
  local file=$1 until=$2 before after
  before=$(cd "$WORK" && find . -maxdepth 1 -type f ! -name '.*' ! -name 'learning-record*' -exec md5sum {} + | sort)
  : >"$LOG"
  start_program grocer
  local shop=$started
  ui set-text "$shop" "$BUDGET" "予算金額（円）" 1000
  ui press "$shop" "$BUDGET" 次へ
  if [ "$until" = register ]; then
    ui press "$shop" "$SHOP" レジへ
    answer_yes "$shop" ミナトン
  fi
  ui wait "$shop" エラー label "*「$file」*"
  ui press "$shop" エラー OK
  exit_code_of "$shop"
  [ "$code" = 1 ] || fail "$file: exit code $code, expected 1"
  grep -q "$file" "$LOG" || fail "the report did not name $file: $(cat "$LOG")"
  after=$(cd "$WORK" && find . -maxdepth 1 -type f ! -name '.*' ! -name yosan.txt ! -name 'learning-record*' -exec md5sum {} + | sort)
  [ "$(grep -v yosan.txt <<<"$before")" = "$after" ] || fail "$file: a file changed"
  [ -z "$(find "$WORK" -maxdepth 1 -name '.*.txt.*')" ] || fail "$file: a temporary file was left"
}

# A cart file that is a folder.
reset_family ""
rm "$WORK/kudamono.txt" && mkdir "$WORK/kudamono.txt"
expect_report kudamono.txt category
rmdir "$WORK/kudamono.txt"

# A truncated cart file.
reset_family ""
printf '""\r\n""\r\n""\r\n' >"$WORK/kudamono.txt"
expect_report kudamono.txt category

# A cart file in a broken encoding.
reset_family ""
printf '"\x82"\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n0\r\n' >"$WORK/kudamono.txt"
expect_report kudamono.txt category

# A subtotal beyond 32 bits, met by the register.
reset_family ""
printf '""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n4294967296\r\n' >"$WORK/okashi.txt"
expect_report okashi.txt register

# A full disk: the working directory is a tiny file system with no room left.
if mount -t tmpfs -o size=64k tmpfs "$WORK" 2>/dev/null; then
  trap 'umount "$WORK" 2>/dev/null || true; cleanup' EXIT
  reset_family ""
  printf '500\r\n' >"$WORK/yosan.txt"
  dd if=/dev/zero of="$WORK/.filler" bs=1k count=200 2>/dev/null || true
  expect_report yosan.txt budget
  [ "$(cat "$WORK/yosan.txt")" = "$(printf '500\r\n')" ] || fail "the old budget file is not whole"
  umount "$WORK"
else
  echo "(no tmpfs here: the full-disk case was not run)"
fi
echo "PASS"
