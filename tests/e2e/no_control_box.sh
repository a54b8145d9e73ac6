#!/usr/bin/env bash
# Under a real window manager the windows have a title bar with no buttons on it (no frame of the
# window manager's, which would bring its own), and asking to minimise one leaves it on screen:
# with no task bar a pupil could not get it back.
source "$(dirname "$0")/lib.sh"
start_display

check_window() {
  local pid=$1 title=$2 id x y width strip colours
  id=$(window_of "$pid" "$title")
  # No frame from the window manager, and moving as the only function asked for.
  [ "$(xprop -id "$id" _NET_FRAME_EXTENTS)" = "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0" ] ||
    fail "$title: the window manager framed the window: $(xprop -id "$id" _NET_FRAME_EXTENTS)"
  [ "$(xprop -id "$id" _MOTIF_WM_HINTS)" = "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x4, 0x0, 0x0, 0x0" ] ||
    fail "$title: $(xprop -id "$id" _MOTIF_WM_HINTS)"
  # The window's own title bar: its right half, where buttons sit on a frame, is one colour.
  x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
  width=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
  strip="$RUN/title.png"
  import -window root -crop "$((width / 2 - 1))x28+$((x + width / 2))+$((y + 2))" "$strip"
  colours=$(convert "$strip" -format %k info:)
  [ "$colours" = 1 ] || { cp "$strip" "${TMPDIR:-/tmp}/title-bar.png"; fail "$title: $colours colours on the right of the title bar"; }
  # Minimised by a request to the window manager, as its keys and menus do: back at once.
  xdotool windowminimize "$id"
  sleep 1
  eventually 5 viewable "$id" || fail "$title: minimised and gone"
  [[ "$(xprop -id "$id" WM_STATE)" == *"window state: Normal"* ]] || fail "$title: left iconic"
  # On every workspace: a change of workspace leaves it in sight.
  [ "$(xprop -id "$id" _NET_WM_DESKTOP)" = "_NET_WM_DESKTOP(CARDINAL) = 4294967295" ] ||
    fail "$title: $(xprop -id "$id" _NET_WM_DESKTOP)"
  xdotool set_desktop 1
  sleep 0.5
  viewable "$id" || fail "$title: gone with a change of workspace"
  xdotool set_desktop 0
}

start_program lobby
ui wait "$started" "$LOBBY" "push button" 終了
check_window "$started" "$LOBBY"
ui wait "$started" "$LOBBY" "push button" 終了

start_program grocer
ui wait "$started" "$BUDGET" "push button" 次へ
check_window "$started" "$BUDGET"
set_budget "$started" 1000 くだもの
check_window "$started" "$SHOP"
echo "PASS"
