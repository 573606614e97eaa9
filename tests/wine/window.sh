#!/usr/bin/env bash
# The main window when things go wrong, on a 640 x 480 screen (which has no 320 x 240 mode):
# a saved position off every screen comes back onto it; a full-screen mode the display
# does not list gives way to a larger one that holds the picture; and the File menu's exit
# ends the program with status 0.
# Usage: window.sh DRAVIK_EXE WORK_DIR
case_name=window exe=$1 work=$2 wine_screen=640x480x16
source "$(dirname "$0")/play_lib.sh"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/commands_probe.cpp" || fail "probe not built"
probe() { (cd "$dir" && timeout 120 wine ./probe.exe "$@") 2>>"$dir/probe.log" | tr -d '\r'; }

# The main window's geometry: X, Y, WIDTH, HEIGHT.
geometry() { eval "$(xdo getwindowgeometry --shell "$main")"; why="$X,$Y $WIDTH x $HEIGHT"; }

# Ends the program with the File menu's exit; a normal exit's status is 0.
exit_by_menu() {
  local status
  probe exit >/dev/null
  ended() { ! kill -0 "$wine_pid" 2>/dev/null; }
  wait_for 120 "the program did not end on the exit command" ended
  wait "$wine_pid"
  status=$(wine_closed_status $?)
  wine_pid=""
  timeout 60 wineserver -w >/dev/null 2>&1
  [ $status = 0 ] || fail "the exit command ended the program with status $status"
  echo "exit status 0"
}

# Two billion pixels to the right (the position is a 32-bit number, byte by byte).
step=offscreen
prog="$dir/offscreen"
make_program_folder "$prog" 'DWindowXPos=0,148,53,119\r\n'
start_program "$prog"
geometry
[ "$X" -ge 0 ] && [ $((X + WIDTH)) -le 640 ] && [ $((Y + HEIGHT)) -le 480 ] ||
  fail "the window stands at $why, off the 640 x 480 screen"
echo "the window came back to $why"
exit_by_menu
saved=$(grep -a '^DWindowXPos=' "$prog/Dravik.ini" | tr -d '\r')
IFS=, read -r b0 b1 b2 b3 <<<"${saved#DWindowXPos=}"
[ $((b0 + 256 * b1 + 65536 * b2 + 16777216 * b3)) -lt 640 ] || fail "saved at exit: $saved"

# Full screen in the double render mode (640 x 480), then Normal, which needs 320 x 240: the
# screen has no such mode, so the Normal picture, unscaled, moves in the middle of the
# 640 x 480 mode, with no box and a black border.
step=fullscreen
prog="$dir/fullscreen"
make_program_folder "$prog" 'FullScreen=1\r\nCurrentRenderMode=1\r\n'
start_program "$prog"
full() { geometry && [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ]; }
wait_for 60 "no full screen at start" full
answer=$(probe post 40013 40013)
echo "$answer"
[[ "$answer" == $'40013\tok' ]] || fail "the Normal render mode in full screen: $answer"
in_middle() {
  full || return 1
  shot still-a
  sleep 0.5
  shot still-b
  why=$(python3 "$here/centred.py" "$dir/shots/still-a.rgb" "$dir/shots/still-b.rgb" 640 480 160 120 320 240)
}
wait_for 60 "the Normal picture does not move in the middle of the full screen" in_middle
echo "Normal picture in the middle of the 640 x 480 mode"
exit_by_menu
echo "PASS [$case_name]"
