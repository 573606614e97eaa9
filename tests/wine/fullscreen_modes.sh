#!/usr/bin/env bash
# Full screen through Direct3D on a screen whose one mode is 800 x 600 (an X server without
# mode switching lists only its own size): the configured 640 x 480 is not there, so the
# nearest listed mode is set without a box, the window covers the screen with a moving
# picture, and the mode used is what the settings keep.
# Usage: fullscreen_modes.sh DRAVIK_EXE WORK_DIR
case_name=fullscreen_modes exe=$1 work=$2 wine_screen=800x600x16
source "$(dirname "$0")/play_lib.sh"

step=direct3d
prog="$dir/direct3d"
make_program_folder "$prog" 'ForceCompatibleGFX=0\r\nFullScreen=1\r\nDResolution=224,1,128,2\r\n'
start_program "$prog"
# A box about the mode would be an unexpected window.
covers() {
  check_no_surprise
  eval "$(xdo getwindowgeometry --shell "$main")"
  why="at $X,$Y, $WIDTH x $HEIGHT"
  [ "$X" = 0 ] && [ "$Y" = 0 ] && [ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ]
}
wait_for 120 "the window does not cover the 800 x 600 screen" covers
echo "full screen: $why"
moving() {
  check_no_surprise
  shot still-a
  sleep 0.5
  shot still-b
  why="two shots alike"
  ! cmp -s "$dir/shots/still-a.rgb" "$dir/shots/still-b.rgb"
}
wait_for 60 "the full-screen picture stands still" moving
covers || fail "the window left full screen: $why"
close_program
saved=$(grep -a '^DResolution=' "$prog/Dravik.ini" | tr -d '\r')
echo "saved $saved"
[ "$saved" = "DResolution=88,2,32,3" ] || fail "saved $saved, want the 800 x 600 mode used"
echo "PASS [$case_name]"
