#!/usr/bin/env bash
# Whatever a pupil does to the window manager (its keys, its mouse on the desktop, its requests
# from a window menu), the pupil's current window stays in sight, whole on the screen and above
# the launcher. Run under the window manager WINDOW_MANAGER names.
source "$(dirname "$0")/lib.sh"
wm=${WINDOW_MANAGER:-openbox}
reset_family ""
start_display
read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[1], s[2]}')

start_program lobby
lobby=$started
ui wait "$lobby" "$LOBBY" "push button" 終了
choose_from_menu "$lobby" 食品売り場
shop=$(pid_of grocer)
ui wait "$shop" "$BUDGET" "push button" 次へ

# x y width height of a window on the screen.
placement() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
on_screen() {
  local x y w h
  read -r x y w h < <(placement "$1")
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_width" ] &&
    [ $((y + h)) -le "$screen_height" ]
}
# Bottom to top, as the window manager stacks its windows.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
position_in_stack() {
  local i=0 id
  for id in $(stacking); do
    [ $((id)) -eq $(($1)) ] && { echo "$i"; return 0; }
    i=$((i + 1))
  done
  echo -1
}
# Above every window the launcher shows, whichever screen it has moved to.
above_launcher() {
  local ours launcher theirs
  ours=$(position_in_stack "$1")
  for launcher in $(xdotool search --onlyvisible --pid "$lobby" 2>/dev/null); do
    theirs=$(position_in_stack "$launcher")
    [ "$theirs" -lt 0 ] || [ "$ours" -gt "$theirs" ] || return 1
  done
}
with_pupil() { viewable "$1" && on_screen "$1" && above_launcher "$1"; }

# After the action $1, the window $2 comes back within a few seconds.
expect_kept() {
  eventually 5 with_pupil "$2" ||
    fail "$wm, $1: transient for $(xprop -id "$2" WM_TRANSIENT_FOR), viewable $(viewable "$2" && echo yes || echo no), at $(placement "$2") on ${screen_width}x${screen_height}, stacked $(position_in_stack "$2") in $(stacking | tr '\n' ' '), the launcher's windows $(xdotool search --onlyvisible --pid "$lobby" | tr '\n' ' ')"
}

budget=$(window_of "$shop" "$BUDGET")
expect_kept "opening" "$budget"

# The launcher's title bar, where the shop does not cover it: a click there raises the launcher.
read -r lx ly lw _ < <(placement "$(window_of "$lobby" "$LOBBY")")
read -r bx by bw _ < <(placement "$budget")
click_x=$((lx + 20))
[ "$click_x" -ge "$bx" ] && [ "$click_x" -le $((bx + bw)) ] && click_x=$((lx + lw - 20))
xdotool mousemove "$click_x" $((ly + 10)) click 1
sleep 0.5
expect_kept "a click on the launcher" "$budget"
# The launcher moved to another screen, a window the shop was not started from.
ui press-on "$lobby" "$LOBBY" "学習を始める前に読んでください！"
ui wait "$lobby" "$SHOP" "push button" 戻る
expect_kept "the launcher's instructions" "$budget"

# The wheel on the empty desktop, below the windows.
xdotool mousemove $((screen_width - 5)) $((screen_height - 5)) click 5 click 5
sleep 0.5
expect_kept "the wheel on the desktop" "$budget"
xdotool set_desktop 0

xdotool key --clearmodifiers ctrl+alt+Right
sleep 0.5
expect_kept "Ctrl+Alt+Right" "$budget"
xdotool set_desktop 0

# Show the desktop: by the window manager's key where it has one, and as a pager asks.
[ "$wm" = openbox ] && xdotool key --clearmodifiers super+d
[ "$wm" = xfwm4 ] && xdotool key --clearmodifiers ctrl+alt+d
sleep 0.5
expect_kept "the show-desktop key" "$budget"
wmctrl -k on
sleep 0.5
expect_kept "show desktop" "$budget"

# Sent to another workspace, as the window menu's entry does.
wmctrl -i -r "$budget" -t 2
sleep 0.5
expect_kept "sent to workspace 3" "$budget"
xdotool set_desktop 2
sleep 0.3
expect_kept "on workspace 3" "$budget"
xdotool set_desktop 0

# Dragged with the window manager's modifier far past the screen's corner.
modifier=alt
[ "$wm" = metacity ] && modifier=super
read -r bx by bw bh < <(placement "$budget")
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2))
xdotool keydown "$modifier" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((bx + bw / 2 + step * 120)) $((by + bh / 2 + step * 100))
  sleep 0.05
done
xdotool mouseup 1 keyup "$modifier"
sleep 0.5
expect_kept "a drag past the corner" "$budget"

# Rolled up, as a title's wheel or button does, and the question box likewise.
wmctrl -i -r "$budget" -b add,shaded
sleep 0.5
expect_kept "rolled up" "$budget"
heights() { xwininfo -id "$1" | awk '/Height:/ {print $2}'; }
set_budget "$shop" 1000 くだもの
ui press "$shop" "$SHOP" レジへ
question=$(window_of "$shop" ミナトン)
full=$(heights "$question")
wmctrl -i -r "$question" -b add,shaded
sleep 0.5
unrolled() { viewable "$question" && [ "$(heights "$question")" -eq "$full" ]; }
eventually 5 unrolled || fail "$wm: the question was rolled up: $(xwininfo -id "$question" | grep -E 'Height|Map State')"
# Metacity names no extents for a window it does not frame.
extents=$(xprop -id "$question" _NET_FRAME_EXTENTS)
[[ "$extents" == *"= 0, 0, 0, 0" || "$extents" == *"not found." ]] ||
  fail "$wm: the question has a frame: $extents"
expect_kept "a question shown" "$question"
wmctrl -k on
sleep 0.5
expect_kept "show desktop under a question" "$question"
answer_yes "$shop" ミナトン
ui wait "$shop" "$SHOP" "push button" 支払い
register=$(window_of "$shop" "$SHOP")
expect_kept "the register" "$register"
echo "PASS"
