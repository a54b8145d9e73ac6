#!/usr/bin/env bash
# While a screen's Yes/No question is open, a screen reader or a switch can still press the
# screen's other buttons through the accessibility bus: the screen ignores them (no crash, no
# change, nothing written), and after いいえ it works as before.
source "$(dirname "$0")/lib.sh"
source "$E2E/cases.sh"
start_display

CHECKOUT="お支払いです。いいですか？"
LEAVE="終わります。いいですか？"
DRAGON_FRUIT="ドラゴンフルーツ（1個 120円）を買う数、単位は個"

# The state files by inode: a write replaces a file by renaming a new one over it.
state_inodes() { (cd "$WORK" && ls -i ./*.txt); }

still() { ATSPI_WAIT=3 /usr/bin/python3 "$E2E/atspi.py" wait "$@" >/dev/null 2>&1; }

# A press takes effect on a short timer (an animated click); this waits well past it and then
# sees the program alive, its question still open and its screen unchanged.
expect_press_ignored() {
  local pid=$1 title=$2 button=$3 question=$4 screen=$5 role=$6 control=$7 before
  before=$(state_inodes)
  ui press "$pid" "$title" "$button"
  sleep 1
  if gone "$pid"; then
    exit_code_of "$pid"
    fail "pressing $button under the question ended the program (code $code)"
  fi
  still "$pid" "$question" "push button" "いいえ*" || fail "pressing $button closed the question"
  still "$pid" "$screen" "$role" "$control" || fail "pressing $button changed the screen"
  [ "$(state_inodes)" = "$before" ] || fail "pressing $button under the question wrote a state file"
}

shop_at_category() {
  fresh_state_files
  start_program grocer
  shop=$started
  set_budget "$shop" 1000 くだもの
}

category_question() {
  local button=$1
  shop_at_category
  ui press "$shop" "$SHOP" レジへ
  ui wait "$shop" ミナトン label "$CHECKOUT"
  expect_press_ignored "$shop" "$SHOP" "$button" ミナトン "$SHOP" label くだもの
  ui press "$shop" ミナトン "いいえ*"
  go "$shop" 次へ 野菜
}

register_question() {
  local button=$1
  shop_at_category
  ui set-text "$shop" "$SHOP" "$DRAGON_FRUIT" 2
  ui press "$shop" "$SHOP" レジへ
  answer_yes "$shop" ミナトン
  expect_mark "$shop" "$MARK_RIGHT" "the register did not open"
  ui press "$shop" "$SHOP" 終わり
  # Its title is the budget screen's; only the question has a いいえ.
  expect_press_ignored "$shop" "$SHOP" "$button" "$BUDGET" "$SHOP" notification "$MARK_RIGHT"
  ui wait "$shop" "$SHOP" label "お支払い（レジ）"
  ui press "$shop" "$BUDGET" "いいえ*"
  ui set-text "$shop" "$SHOP" "出す1000円札の数（枚）" 1
  ui press "$shop" "$SHOP" 支払い
  ui wait "$shop" "$SHOP" notification "*1000 円 お預かりします。*760 円 のお釣り*"
}

launcher_question() {
  local entry=$1
  start_program lobby
  lobby=$started
  wait_for 10 "the launcher made no carts" test -s "$WORK/cake2.txt"
  ui press "$lobby" "$LOBBY" 終了
  ui wait "$lobby" "「ミナトン」for Windows" label "$LEAVE"
  [ "$entry" = 食品売り場 ] && ui press "$lobby" "$LOBBY" メニュー
  expect_press_ignored "$lobby" "$LOBBY" "$entry" "「ミナトン」for Windows" "$LOBBY" "push button" 終了
  for pid in $(pgrep -f "^$APP_DIR/grocer\$"); do
    ours "$pid" && fail "the food section started under the question"
  done
  ui press "$lobby" "「ミナトン」for Windows" "いいえ*"
  # The menu opened under the question may still be open, or just closing as the question
  # goes: a press on a closing menu is lost, so the entry is chosen again until the shop runs.
  local try
  for try in 1 2 3; do
    ATSPI_WAIT=1 /usr/bin/python3 "$E2E/atspi.py" wait "$lobby" "$LOBBY" "menu item" 食品売り場 \
      >/dev/null 2>&1 || ui press "$lobby" "$LOBBY" メニュー
    ui press "$lobby" "$LOBBY" 食品売り場
    for _ in $(seq 30); do
      pgrep -f "^$APP_DIR/grocer\$" >/dev/null && break 2
      sleep 0.1
    done
  done
  pid_of grocer >/dev/null
}

run_case "category question: 戻る pressed" category_question 戻る
run_case "category question: 次へ pressed" category_question 次へ
run_case "register's end question: 戻る pressed" register_question 戻る
run_case "register's end question: 支払い pressed" register_question 支払い
run_case "launcher's end question: guide button pressed" launcher_question "学習を始める前に読んでください！"
run_case "launcher's end question: menu 食品売り場 chosen" launcher_question 食品売り場
finish_cases
