# Set-up shared by the play cases (sourced): a fresh folder, prefix and X server of their
# own, so that they run beside other cases; helpers to start the program and watch it.
# The caller sets case_name, exe and work before sourcing.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dir="$work/$case_name"
rm -rf "$dir"
mkdir -p "$dir/home" "$dir/shots" "$dir/run"
chmod 700 "$dir/run"
[ -f "$exe" ] || { echo "FAIL [$case_name]: no program at $exe"; exit 1; }

export WINEPREFIX="$dir/prefix" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" WINEDEBUG=-all
# No sound device: timer pacing, and no case waits on an audio server.
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && export LC_ALL=ru_RU.UTF-8

xvfb_pid="" wine_pid="" step=-
play_cleanup() {
  [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null
  timeout 20 wineserver -k >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap play_cleanup EXIT
fail() {
  echo "FAIL [$case_name $step]: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    timeout 30 import -window root "$dir/shots/failure.png" 2>/dev/null
    echo "screenshot: $dir/shots/failure.png" >&2
  fi
  exit 1
}
# xdotool with a time limit, so that a stuck X server cannot hold the case.
xdo() { timeout 20 xdotool "$@"; }
shot() { timeout 30 import -window root -depth 8 "rgb:$dir/shots/$1.rgb" 2>/dev/null || fail "no screenshot $1"; }

# X server at 16 bits per pixel: the compatible display refuses deeper desktops.
: > "$dir/display"
Xvfb -displayfd 3 -screen 0 1024x768x16 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || { echo "FAIL [$case_name]: Xvfb did not start"; cat "$dir/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$dir/display")"
timeout 300 wineboot -i >"$dir/wineboot.log" 2>&1 || fail "wine prefix could not be created"
timeout 120 wineserver -w >/dev/null 2>&1

# The main window's names: "Dravik" while it is made, then the title with the machine and
# the game. Every other visible top-level window is a box and fails the case.
main_name='^Dravik( 1\.00 .*)?$'
check_no_surprise() {
  local w name
  for w in $(xdo search --onlyvisible --name '.' 2>/dev/null); do
    name=$(xdo getwindowname "$w" 2>/dev/null) || continue
    [[ "$name" =~ $main_name ]] || fail "unexpected window \"$name\""
  done
}

# Starts the program in folder $1 with the given arguments (relative to it) and waits for
# its window: sets main to the window and picture to the 320 x 240 picture of the Normal
# render mode (the client area's bottom, below the menu bar): "X Y".
start_program() { # folder args...
  local prog=$1 end
  shift
  (cd "$prog" && exec timeout 300 wine ./Dravik.exe "$@") >"$dir/wine-$step.log" 2>&1 &
  wine_pid=$!
  main="" end=$((SECONDS + 120))
  while [ $SECONDS -lt $end ]; do
    main=$(xdo search --onlyvisible --name "$main_name" 2>/dev/null | head -1)
    [ -n "$main" ] && break
    kill -0 "$wine_pid" 2>/dev/null || fail "the program ended at start"
    check_no_surprise
    sleep 0.5
  done
  [ -n "$main" ] || fail "no main window"
  eval "$(xdo getwindowgeometry --shell "$main")"
  picture="$X $((Y + HEIGHT - 240))"
}

# Closes the main window and waits for the program to end.
close_program() {
  kill -0 "$wine_pid" 2>/dev/null || fail "the program ended before its window was closed"
  xdo key --window "$main" alt+F4 2>/dev/null
  for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$wine_pid" 2>/dev/null && fail "the program did not end when its window closed"
  wine_pid=""
  timeout 60 wineserver -w >/dev/null 2>&1
}

# A program folder with the settings given (CRLF lines): the compatible display in the
# Normal render mode, the window pinned, no frame counter.
make_program_folder() { # folder settings
  mkdir -p "$1"
  cp "$exe" "$1/Dravik.exe"
  printf 'ForceCompatibleGFX=1\r\nCurrentRenderMode=0\r\nAlternateTiming=1\r\nSoundDisabled=1\r\nFPSEnabled=0\r\nDWindowXPos=40,0,0,0\r\nDWindowYPos=40,0,0,0\r\n%b' \
    "$2" > "$1/Dravik.ini"
}
