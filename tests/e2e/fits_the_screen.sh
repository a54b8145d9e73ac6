#!/usr/bin/env bash
# Every window of every program, and every control on it, lies on a screen of SCREEN_SIZE at the
# desktop's scale QT_SCALE_FACTOR: a window that would run past an edge is moved onto the
# screen, and a program whose windows are too large at that scale starts at one where they fit.
# With SHOTS_DIR set, it also keeps a screenshot of each screen there, to be looked at.
source "$(dirname "$0")/lib.sh"
: "${SCREEN_SIZE:?}" "${QT_SCALE_FACTOR:?}"
export SCREEN_SIZE QT_SCALE_FACTOR
width=${SCREEN_SIZE%x*}
height=${SCREEN_SIZE#*x}
start_display
shots=0
on_screen() {
  ui on-screen "$1" "$width" "$height"
  if [ -n "${SHOTS_DIR:-}" ]; then
    shots=$((shots + 1))
    import -window root "$SHOTS_DIR/$(printf %02d $shots)-$2.png"
  fi
}

start_program lobby
lobby=$started
ui wait "$lobby" "$LOBBY" "push button" 終了
on_screen "$lobby" title
ui press-on "$lobby" "$LOBBY" "学習を始める前に読んでください！"
on_screen "$lobby" guide
ui press-on "$lobby" "$SHOP" 戻る
kill "$lobby"

for shop in grocer stationer diner; do
  start_program "$shop"
  ui wait "$started" "$BUDGET" "push button" 次へ
  on_screen "$started" "$shop-budget"
  ui set-text "$started" "$BUDGET" "予算金額（円）" 100000
  ui press-on "$started" "$BUDGET" 次へ
  # Each category in turn, up to the last, which has no 次へ.
  for category in $(seq 12); do
    on_screen "$started" "$shop-category$category"
    ATSPI_WAIT=0 /usr/bin/python3 "$E2E/atspi.py" wait "$started" "$SHOP" "push button" 次へ \
      >/dev/null 2>&1 || break
    ui press-on "$started" "$SHOP" 次へ
  done
  ui press "$started" "$SHOP" レジへ
  answer_yes "$started" ミナトン
  expect_mark "$started" "$MARK_RIGHT" "$shop: the register did not open"
  on_screen "$started" "$shop-register"
  kill "$started"
done
echo "PASS"
