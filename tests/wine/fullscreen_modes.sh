#!/usr/bin/env bash
# Full screen on a screen whose one mode is 800 x 600 (an X server without mode switching
# lists only its own size). Through Direct3D the configured 640 x 480 is not there, so the
# nearest listed mode is set without a box, the window covers the screen with a moving
# picture, and the mode used is what the settings keep. Through DirectDraw, which does not
# scale, the picture of each render size (320 x 240, 640 x 480) moves in the middle of that
# mode with a black border.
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

for size in "0 320 240" "1 640 480"; do
  read -r mode width height <<<"$size"
  step=directdraw-$width
  prog="$dir/$step"
  make_program_folder "$prog" "FullScreen=1\r\nCurrentRenderMode=$mode\r\n"
  start_program "$prog"
  wait_for 120 "the window does not cover the 800 x 600 screen" covers
  x=$(((800 - width) / 2)) y=$(((600 - height) / 2))
  in_middle() {
    check_no_surprise
    shot "$step-a"
    sleep 0.5
    shot "$step-b"
    why=$(python3 "$here/centred.py" "$dir/shots/$step-a.rgb" "$dir/shots/$step-b.rgb" 800 600 $x $y $width $height)
  }
  wait_for 60 "the $width x $height picture does not move in the middle of the screen" in_middle
  echo "DirectDraw $width x $height: in the middle at $x,$y"
  covers || fail "the window left full screen: $why"
  close_program
done
echo "PASS [$case_name]"
