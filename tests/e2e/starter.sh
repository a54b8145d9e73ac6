#!/usr/bin/env bash
# The installed starter gives the launcher the user's data folder whatever the installation and
# the environment hold: sounds missing or a dangling link in place of one mean only that the
# set is silent or gets the sound anew, a relative XDG_DATA_HOME is passed over as the XDG
# rules say, an unset HOME is taken from the password database, and a data folder that cannot
# be made is shown in the Japanese error box.
source "$(dirname "$0")/lib.sh"
source "$E2E/cases.sh"
BUILD_DIR=${BUILD_DIR:?the build folder}
INSTALLED=$(mktemp -d)
trap 'rm -rf "$INSTALLED"; cleanup' EXIT
cmake --install "$BUILD_DIR" --prefix "$INSTALLED" >/dev/null || fail "the build does not install"
SOUNDS="smusic.mid endpinpon.wav Chimes.wav Chimes2.wav"
start_display
unset XDG_DATA_HOME

# Each case works on its own copy of the installation, linked rather than copied.
prepare() {
  prefix="$WORK/prefix"
  cp -al "$INSTALLED" "$prefix"
  export HOME="$WORK/home"
  mkdir -p "$HOME" "$WORK/elsewhere"
  data="$HOME/.local/share/minaton"
}

# Runs the installed starter from a folder of no importance, as a desktop's menu does; it ends
# by becoming the launcher, so $started is the launcher's pid once it opens.
start_starter() {
  (cd "$WORK/elsewhere" && exec "$@" "$prefix/bin/minaton") 2>>"$LOG" &
  started=$!
}

expect_launcher_in() {
  local folder=$1
  ui wait "$started" "$LOBBY" "push button" 終了
  wait_for 10 "no carts in $folder" test -s "$folder/cake2.txt"
}

sounds_missing_from_the_installation() {
  prepare
  rm "$prefix"/share/minaton/sounds/*
  start_starter
  expect_launcher_in "$data"
  for sound in $SOUNDS; do
    [ ! -e "$data/$sound" ] || fail "$sound came from nowhere"
  done
}

dangling_link_in_place_of_a_sound() {
  prepare
  mkdir -p "$data"
  ln -s "$WORK/gone.mid" "$data/smusic.mid"
  start_starter
  expect_launcher_in "$data"
  [ ! -L "$data/smusic.mid" ] || fail "the dangling link is still there"
  cmp -s "$data/smusic.mid" "$prefix/share/minaton/sounds/smusic.mid" ||
    fail "smusic.mid is not the installed sound"
  [ ! -e "$WORK/gone.mid" ] || fail "the sound was written where the link led"
}

relative_xdg_data_home() {
  prepare
  start_starter env XDG_DATA_HOME=data
  expect_launcher_in "$data"
  [ ! -e "$WORK/elsewhere/data" ] || fail "a data folder was made under the working directory"
}

xdg_data_home_is_a_file() {
  prepare
  echo "not a folder" >"$WORK/xdg"
  start_starter env XDG_DATA_HOME="$WORK/xdg"
  ui wait "$started" エラー "push button" OK
  ui press "$started" エラー OK
  exit_code_of "$started"
  [ "$code" = 1 ] || fail "exit code $code, expected 1"
  for pid in $(pgrep -f "lobby\$"); do
    ours "$pid" && fail "a launcher started"
  done
  [ "$(cat "$WORK/xdg")" = "not a folder" ] || fail "the file was changed"
}

# The home folder in the password database is replaced, for this case only, by a folder of
# the test's own, so nothing lands in the real one.
home_unset() {
  local home
  home=$(getent passwd "$(id -u)" | cut -d: -f6)
  [ -d "$home" ] && unshare --mount true 2>/dev/null || exit "$SKIP"
  prepare
  mkdir -p "$WORK/account"
  local had_root_data=
  if [ -e /.local ]; then had_root_data=yes; fi
  # unshare, sh and env each become the next, down to the launcher; $3 is the starter.
  start_starter unshare --mount --propagation private \
    sh -c 'mount --bind "$1" "$2" && exec env -u HOME "$3"' sh "$WORK/account" "$home"
  ui wait "$started" "$LOBBY" "push button" 終了
  if [ -z "$had_root_data" ] && [ -e /.local ]; then
    rm -rf /.local
    fail "the data folder was made in /.local/share/minaton"
  fi
  wait_for 10 "no carts in the account's home folder" \
    test -s "$WORK/account/.local/share/minaton/cake2.txt"
}

run_case "sounds missing from the installation: the launcher starts, silent" \
  sounds_missing_from_the_installation
run_case "a dangling link in place of a sound: replaced, the launcher starts" \
  dangling_link_in_place_of_a_sound
run_case "XDG_DATA_HOME relative: passed over, the launcher starts" relative_xdg_data_home
run_case "XDG_DATA_HOME a regular file: the error box, exit 1, no launcher" xdg_data_home_is_a_file
run_case "HOME unset: the home folder from the password database" home_unset
finish_cases
