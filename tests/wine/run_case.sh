#!/usr/bin/env bash
# One case of the program under wine, in a fresh program folder, prefix and X server.
# Usage: run_case.sh CASE DRAVIK_EXE WORK_DIR GOLDEN_INI
#   first_run        no Dravik.ini: the first-run box (its Cyrillic title outside a 1251
#                    locale) is answered, moving grey noise, the
#                    window closes the program, Dravik.ini holds every key in order
#   static_disabled  StaticDisabled=1: a black picture, on which a message (F3) is drawn
#   no_sound         every audio driver of wine off: the run is muted and paced by the timer
#                    (the noise moves), and after the File menu's exit Dravik.ini keeps the
#                    player's sound and sound pacing, so the next start with a device is heard
#   game             a Mega Drive cartridge from the command line runs in colour and moves
# Usage for game: run_case.sh game DRAVIK_EXE WORK_DIR GOLDEN_INI CARTRIDGE
set -u
case_name=$1 exe=$2 work=$3 golden=$4 cart=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
dir="$work/$case_name"
rm -rf "$dir"
mkdir -p "$dir/prog" "$dir/home" "$dir/shots" "$dir/run"
chmod 700 "$dir/run"
[ -f "$exe" ] || { echo "FAIL: no program at $exe"; exit 1; }
cp "$exe" "$dir/prog/Dravik.exe"

export WINEPREFIX="$dir/prefix" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# The program's texts are code page 1251. The first run is made outside a 1251 locale: its
# box must show its Cyrillic title all the same, as the wide calls of the program do.
if [ "$case_name" = first_run ]; then
  export LC_ALL=C.UTF-8
elif locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  export LC_ALL=ru_RU.UTF-8
else
  echo "note: locale ru_RU.UTF-8 missing (scripts/setup.sh generates it); texts show in another code page"
fi

xvfb_pid="" pulse_pid="" wine_pid=""
cleanup() {
  [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null
  timeout 20 wineserver -k >/dev/null 2>&1
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WINEPREFIX"  # several hundred megabytes, made afresh by every run
}
trap cleanup EXIT
source "$here/wait_for.sh"
source "$here/client_area.sh"

shot() { # name: the whole screen as raw RGB
  timeout 30 import -window root -depth 8 "rgb:$dir/shots/$1.rgb" 2>/dev/null
}
fail() {
  echo "FAIL [$case_name]: $*" >&2
  timeout 30 import -window root "$dir/shots/failure.png" 2>/dev/null
  echo "screenshot: $dir/shots/failure.png" >&2
  exit 1
}

# X server at 16 bits per pixel: the compatible display refuses deeper desktops.
: > "$dir/display"
Xvfb -displayfd 3 -screen 0 "1024x768x${DRAVIK_WINE_DEPTH:-16}" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || { echo "FAIL [$case_name]: Xvfb did not start"; cat "$dir/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$dir/display")"
echo "X server $DISPLAY: $(xdpyinfo 2>/dev/null | grep 'depth of root' | tr -s ' ')"

# A fresh prefix (the first one on a machine takes a while).
timeout 300 wineboot -i >"$dir/wineboot.log" 2>&1 || fail "wine prefix could not be created"
# No window manager runs on this display, and wine would wait 2 s for one at every close of a
# dialog or box: its windows are its own.
timeout 120 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$dir/wineboot.log" 2>&1 ||
  fail "wine's windows could not be made its own (X11 Driver, Managed)"
timeout 120 wineserver -w >/dev/null 2>&1

case $case_name in
  no_sound)
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv,wineoss.drv=d"
    i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/commands_probe.cpp" || fail "probe not built"
    printf 'AlternateTiming=0\r\nSoundDisabled=0\r\n' > "$dir/prog/Dravik.ini" ;;
  static_disabled)
    printf 'StaticDisabled=1\r\n' > "$dir/prog/Dravik.ini" ;;
  game)
    [ -f "$cart" ] || { echo "FAIL [$case_name]: no cartridge at $cart"; exit 1; }
    cp "$cart" "$dir/prog/game.md"
    printf 'CurrentRenderMode=1\r\nFPSEnabled=0\r\n' > "$dir/prog/Dravik.ini" ;;
  first_run)
    # A null sink plays at real time, so the ring's play cursor paces the program.
    if command -v pulseaudio >/dev/null; then
      pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=true --log-target=stderr \
        -L module-null-sink -L "module-native-protocol-unix socket=$dir/run/pulse.sock" \
        >"$dir/pulse.log" 2>&1 &
      pulse_pid=$!
      export PULSE_SERVER="unix:$dir/run/pulse.sock"
      for _ in $(seq 50); do [ -S "$dir/run/pulse.sock" ] && break; sleep 0.1; done
    fi ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
# Every visible top-level window must be the one awaited or the main window.
check_no_surprise() { # [expected name]
  local w name
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    [[ "$name" == "Dravik" || "$name" == "Dravik 1.00 "* ]] && continue  # the main window's title
    [ -n "${1:-}" ] && [[ "$name" == *"$1"* ]] && continue
    fail "unexpected window \"$name\""
  done
}
wait_window() { # name pattern, seconds, expected text of the name
  local end=$((SECONDS + $2)) w
  while [ $SECONDS -lt $end ]; do
    w=$(visible "$1"); [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$wine_pid" 2>/dev/null || return 1
    check_no_surprise "${3:-}"
    sleep 0.5
  done
  return 1
}
client_region() { # window: the middle of the window, clear of frame and menu bar
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$((X + WIDTH / 4)) $((Y + HEIGHT / 4)) $((WIDTH / 2)) $((HEIGHT / 2))"
}
keys_of() { tr -d '\r' < "$1" | grep -v '^;' | grep '=' | cut -d= -f1; }

args=()
[ "$case_name" = game ] && args=(game.md)
(cd "$dir/prog" && exec timeout 300 wine ./Dravik.exe "${args[@]}") >"$dir/wine.log" 2>&1 &
wine_pid=$!

if [ "$case_name" = first_run ]; then
  box=$(wait_window 'Quor Dravik' 180 'Quor Dravik') || fail "no first-run box"
  box_title=$(xdotool getwindowname "$box" 2>/dev/null)
  echo "first-run box: $box_title"
  [ "$box_title" = "Первый запуск Quor Dravik" ] || fail "the first-run box's title is garbled: \"$box_title\""
  for _ in 1 2 3 4 5; do
    xdotool key --window "$box" Return 2>/dev/null
    sleep 1
    [ -z "$(visible 'Quor Dravik')" ] && break
  done
  [ -z "$(visible 'Quor Dravik')" ] || fail "the first-run box did not close"
fi

main=$(wait_window '^Dravik( 1\.00 .*)?$' 120) || fail "no main window"
region=$(client_region "$main")
# Under load the first picture comes later than usual: wait for the one of the case (the
# checks below say more about one that never comes).
pictured() {
  shot a
  read -r _ colours _ grey _ black <<<"$(python3 "$here/screen_image.py" stats "$dir/shots/a.rgb" $region)"
  why="$colours colours, grey $grey, black $black"
  case $case_name in
    static_disabled) [ "$black" = 1 ] ;;
    game) [ "$colours" -gt 8 ] && [ "$grey" = 0 ] ;;
    *) [ "$colours" -gt 8 ] && [ "$grey" = 1 ] ;;
  esac
}
wait_for 120 "no picture" pictured
check_no_surprise
sleep 1
shot b
changed=$(python3 "$here/screen_image.py" differ "$dir/shots/a.rgb" "$dir/shots/b.rgb" $region)
echo "picture: $colours colours, grey $grey, black $black, $changed pixels changed"
if [ "$case_name" = static_disabled ]; then
  [ "$black" = 1 ] || fail "the picture is not black"
  # A window that never draws is black too: a message drawn on the black proves the present.
  # F3 (Europe) shows one at the bottom right of the picture.
  client_geometry "$main" || fail "the main window has no client area"
  bottom="$X $((Y + HEIGHT - 150)) $WIDTH 140"
  read -r _ _ _ _ _ black <<<"$(python3 "$here/screen_image.py" stats "$dir/shots/b.rgb" $bottom)"
  [ "$black" = 1 ] || fail "the bottom of the picture is not black before the message"
  timeout 20 xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool key F3 2>/dev/null
  marked() {
    shot mark
    read -r _ colours _ _ _ black <<<"$(python3 "$here/screen_image.py" stats "$dir/shots/mark.rgb" $bottom)"
    why="$colours colours at the bottom"
    [ "$black" = 0 ]
  }
  wait_for 60 "no message drawn on the black picture: the window does not present" marked
  echo "after F3: $why"
elif [ "$case_name" = game ]; then
  [ "$colours" -gt 8 ] || fail "the game's picture is one colour"
  [ "$grey" = 0 ] || fail "the game's picture is grey: no game runs"
  [ "$changed" -gt 1000 ] || fail "the game's picture does not move"
  # This cartridge animates by itself, so a key press is proven by play_key.sh on a
  # picture that changes only with input.
else
  [ "$colours" -gt 8 ] || fail "the picture is one colour, not noise"
  [ "$grey" = 1 ] || fail "the noise is not grey"
  [ "$changed" -gt 1000 ] || fail "the noise does not move"
fi

ended() { ! kill -0 "$wine_pid" 2>/dev/null; }
if [ "$case_name" = no_sound ]; then
  probe() { (cd "$dir" && timeout 120 wine ./probe.exe "$@") 2>>"$dir/probe.log" | tr -d '\r'; }
  # Without a device the case would prove nothing: the file keeps the choice either way.
  [ "$(probe sound)" = 0 ] || fail "wine finds a sound device although every driver is off"
  probe exit >/dev/null
  wait_for 120 "the program did not end on the exit command" ended
else
  # Closing the window ends the program.
  xdotool key --window "$main" alt+F4 2>/dev/null
  for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$wine_pid" 2>/dev/null && fail "the program did not end when its window closed"
fi
wine_pid=""

ini="$dir/prog/Dravik.ini"
[ -f "$ini" ] || fail "no Dravik.ini written"
if ! diff <(keys_of "$golden") <(keys_of "$ini") >"$dir/keys.diff"; then
  cat "$dir/keys.diff"; fail "Dravik.ini does not hold every key in order"
fi
value() { tr -d '\r' < "$ini" | grep "^$1=" | cut -d= -f2; }
case $case_name in
  no_sound)
    # The run's forced mute and timer pacing are not the player's choice.
    [ "$(value SoundDisabled)" = 0 ] || fail "SoundDisabled=$(value SoundDisabled): the forced mute was saved"
    [ "$(value AlternateTiming)" = 0 ] ||
      fail "AlternateTiming=$(value AlternateTiming): the forced timer pacing was saved" ;;
  static_disabled)
    [ "$(value StaticDisabled)" = 1 ] || fail "StaticDisabled not kept" ;;
  first_run)
    # With the null sink the program paced itself on the sound ring all along.
    if [ -S "$dir/run/pulse.sock" ]; then
      [ "$(value AlternateTiming)" = 0 ] && [ "$(value SoundDisabled)" = 0 ] ||
        fail "sound pacing was given up although a sound device was there"
    fi ;;
esac
echo "PASS [$case_name]"
exit 0
