#!/usr/bin/env bash
# The no-machine picture reaches the window in every DirectDraw render mode: Normal at
# 320 x 240, Double, Scanlines and TV at 640 x 480, the odd lines of Scanlines and TV dark.
# Usage: render_modes.sh DRAVIK_EXE WORK_DIR
set -u
exe=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
dir="$work/render_modes"
rm -rf "$dir"
mkdir -p "$dir/home" "$dir/shots" "$dir/run"
chmod 700 "$dir/run"
[ -f "$exe" ] || { echo "FAIL: no program at $exe"; exit 1; }
export WINEPREFIX="$dir/prefix" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

xvfb_pid="" wine_pid=""
cleanup() {
  [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null
  timeout 20 wineserver -k >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
fail() {
  echo "FAIL [render_modes $mode]: $*"
  timeout 30 import -window root "$dir/shots/failure.png" 2>/dev/null
  echo "screenshot: $dir/shots/failure.png"
  exit 1
}
shot() { timeout 30 import -window root -depth 8 "rgb:$dir/shots/$1.rgb" 2>/dev/null; }

mode=-
: > "$dir/display"
Xvfb -displayfd 3 -screen 0 1024x768x16 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$dir/display")"
timeout 300 wineboot -i >"$dir/wineboot.log" 2>&1 || fail "wine prefix could not be created"
timeout 120 wineserver -w >/dev/null 2>&1

for mode in 0 1 2 3; do
  prog="$dir/prog$mode"
  mkdir -p "$prog"
  cp "$exe" "$prog/Dravik.exe"
  printf 'ForceCompatibleGFX=1\r\nCurrentRenderMode=%d\r\nAlternateTiming=1\r\n' "$mode" > "$prog/Dravik.ini"
  (cd "$prog" && exec timeout 300 wine ./Dravik.exe) >"$dir/wine$mode.log" 2>&1 &
  wine_pid=$!
  main=""
  for _ in $(seq 240); do
    main=$(xdotool search --onlyvisible --name '^Dravik$' 2>/dev/null | head -1)
    [ -n "$main" ] && break
    kill -0 "$wine_pid" 2>/dev/null || break
    sleep 0.5
  done
  [ -n "$main" ] || fail "no main window"
  sleep 3
  shot a$mode
  sleep 0.5
  shot b$mode
  read -r w h even odd <<<"$(python3 "$here/render_modes.py" "$dir/shots/a$mode.rgb" "$dir/shots/b$mode.rgb")"
  echo "mode $mode: picture ${w}x${h}, even lines $even, odd lines $odd"
  if [ "$mode" = 0 ]; then want="320 240"; else want="640 480"; fi
  [ "$w $h" = "$want" ] || fail "picture ${w}x${h}, wanted ${want/ /x}"
  # The noise is dimmed on the odd lines of Scanlines and TV, and only there.
  dark=$(python3 -c "print(int($odd < 0.75 * $even))")
  if [ "$mode" -ge 2 ]; then
    [ "$dark" = 1 ] || fail "odd lines not darker ($odd vs $even)"
  else
    [ "$dark" = 0 ] || fail "odd lines darker ($odd vs $even)"
  fi
  xdotool key --window "$main" alt+F4 2>/dev/null
  for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$wine_pid" 2>/dev/null && fail "the program did not end when its window closed"
  wine_pid=""
  timeout 60 wineserver -w >/dev/null 2>&1
done
echo "PASS [render_modes]"
exit 0
