#!/usr/bin/env bash
# A window pushed partly past the screen's edges goes on showing its moving picture in the
# part that is still on the screen, through the DirectDraw and the Direct3D displays: the
# whole visible part keeps changing with the noise, past the left edge, past the right and
# bottom edges and past the top edge.
# Usage: window_edges.sh DRAVIK_EXE WORK_DIR
# The window is moved as a window manager would move it.
case_name=window_edges exe=$1 work=$2 wine_managed=1
source "$(dirname "$0")/play_lib.sh"
screen_w=1024 screen_h=768

# The picture's part on the screen ("X Y W H"), from the client area's geometry: the
# picture is its bottom.
visible_picture() { # picture height
  client_geometry "$main" || fail "the main window has no client area"
  local x0=$X y0=$((Y + HEIGHT - $1)) x1=$((X + WIDTH)) y1=$((Y + HEIGHT))
  [ $x0 -lt 0 ] && x0=0
  [ $y0 -lt 0 ] && y0=0
  [ $x1 -gt $screen_w ] && x1=$screen_w
  [ $y1 -gt $screen_h ] && y1=$screen_h
  echo "$x0 $y0 $((x1 - x0)) $((y1 - y0))"
}

# Noise changes nearly every pixel from one frame to the next: a part that stands still,
# or shows something else than the picture, changes in far fewer.
changes() { # name region...
  local name=$1 changed
  shift
  shot "$name-a"
  sleep 0.3
  shot "$name-b"
  changed=$(python3 "$here/screen_image.py" differ "$dir/shots/$name-a.rgb" "$dir/shots/$name-b.rgb" "$@")
  why="$changed of $(($3 * $4)) pixels changed in $*"
  [ "$changed" -gt $(($3 * $4 / 2)) ]
}

for display in directdraw direct3d; do
  step=$display
  prog="$dir/$display"
  if [ $display = direct3d ]; then
    make_program_folder "$prog" 'ForceCompatibleGFX=0\r\n'
    width=640 height=480
  else
    make_program_folder "$prog" ''
    width=320 height=240
  fi
  start_program "$prog"
  client_geometry "$main" || fail "the main window has no client area"
  [ "$WIDTH" = $width ] || fail "a window $WIDTH wide, want the $display display's $width"
  wait_for 120 "the noise does not move on the screen" changes start $(visible_picture $height)
  echo "$display: wholly on the screen, $why"
  # Window corners: past the left edge, past the right and bottom edges, past the top edge.
  for at in "-150 200" "$((screen_w - width / 2)) $((screen_h - height / 2))" "200 -120"; do
    read -r want_x want_y <<<"$at"
    xdo windowmove "$main" $want_x $want_y
    moved() {
      eval "$(xdo getwindowgeometry --shell "$main")"
      why="at $X,$Y"
      [ "$X" = "$want_x" ] && [ "$Y" = "$want_y" ]
    }
    wait_for 60 "the window did not move to $want_x,$want_y" moved
    region=$(visible_picture $height)
    wait_for 60 "the picture's part on the screen stands still at $want_x,$want_y" changes "at$want_x" $region
    echo "$display: at $want_x,$want_y, $why"
  done
  close_program
done
echo "PASS [$case_name]"
