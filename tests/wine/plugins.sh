#!/usr/bin/env bash
# Render plug-ins under wine: a test plug-in built here draws the picture. The program
# folder holds a library whose info call answers nothing and a file that is no library;
# both are refused, so the test plug-in in "Plugins" takes the first slot. Chosen by the
# slot's menu command in the Normal mode, and then kept from Dravik.ini at the next start, it draws its checkerboard mark at the top left of the
# 640 x 480 picture with the doubled game beside it.
# Usage: plugins.sh DRAVIK_EXE WORK_DIR CARTRIDGE
case_name=plugins exe=$1 work=$2 cart=$3
source "$(dirname "$0")/play_lib.sh"
[ -f "$cart" ] || fail "no cartridge at $cart"

prog="$dir/prog"
step=build
make_program_folder "$prog" ''
mkdir -p "$prog/Plugins"
i686-w64-mingw32-g++ -O2 -shared -static -o "$prog/Plugins/mark.rpi" "$here/plugin_mark.cpp" ||
  fail "test plug-in not built"
i686-w64-mingw32-g++ -O2 -shared -static -DNO_INFO -o "$prog/aaa_noinfo.rpi" "$here/plugin_mark.cpp" ||
  fail "info-less plug-in not built"
echo "not a library" > "$prog/bbb_junk.rpi"
cp "$cart" "$prog/game.md"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/plugins_probe.cpp" || fail "probe not built"

colour() { python3 "$here/screen_image.py" pixel "$dir/shots/$shot.rgb" $((px + $1)) $((py + $2)); }
is_red() { [[ $1 =~ ^([fe][0-9a-f])([0-3][0-9a-f])([0-3][0-9a-f])$ ]]; }
is_blue() { [[ $1 =~ ^([0-3][0-9a-f])([0-3][0-9a-f])([fe][0-9a-f])$ ]]; }
# A new shot shows the mark with the game beside it (a condition for wait_for: the window
# takes the plug-in's size and the start message goes away in their own time).
mark_shown() {
  client_geometry "$main" || { why="the main window has no client area"; return 1; }
  px=$X py=$((Y + HEIGHT - 480))
  [ "$WIDTH" -ge 640 ] || { why="the window is $WIDTH wide, not the plug-in's 640"; return 1; }
  check_no_surprise
  shot $shot
  local cell cx cy want c
  for cell in "4 4 red" "12 4 blue" "4 12 blue" "12 12 red" "60 60 red" "52 60 blue"; do
    read -r cx cy want <<<"$cell"
    c=$(colour "$cx" "$cy")
    if [ "$want" = red ]; then is_red "$c"; else is_blue "$c"; fi ||
      { why="picture $cx,$cy is $c, not the mark's $want"; return 1; }
  done
  read -r _ n _ _ _ _ <<<"$(python3 "$here/screen_image.py" stats "$dir/shots/$shot.rgb" $((px + 64)) $((py + 64)) 576 416)"
  why="no game picture beside the mark ($n colours)"
  [ "$n" -gt 1 ]
}
expect_mark() {
  wait_for 120 "no plug-in mark" mark_shown
  echo "$shot: mark at the picture's top left, $n colours beside it"
}

step=choose
start_program "$prog" game.md
wait_game
(cd "$dir" && timeout 60 wine ./probe.exe) > "$dir/probe.txt" 2>"$dir/probe.log" ||
  fail "$(tr -d '\r' < "$dir/probe.txt" | tail -1)"
tr -d '\r' < "$dir/probe.txt"
shot=menu
expect_mark
close_program
tr -d '\r' < "$prog/Dravik.ini" | grep -qx 'CurrentRenderPlugin=1' || fail "the plug-in choice was not stored"

step=restart
start_program "$prog" game.md
shot=restart
expect_mark

step=exit
close_program
tr -d '\r' < "$prog/Dravik.ini" | grep -qx 'CurrentRenderPlugin=1' || fail "the plug-in choice was not kept"
tr -d '\r' < "$prog/Dravik.ini" | grep -qx 'CurrentRenderMode=4' || fail "the plug-in mode was not kept"

# The Direct3D display takes a plug-in of scale 3 (the compatible display refuses it) and
# shows its 960 x 720 picture in the 640 x 480 window: the mark has the same size there.
step=direct3d
prog="$dir/prog3d"
make_program_folder "$prog" 'ForceCompatibleGFX=0\r\nDRenderMode=3\r\nCurrentRenderPlugin=1\r\nDNTSCAspect=0\r\nDFiltered=0\r\n'
i686-w64-mingw32-g++ -O2 -shared -static -DSCALE3 -o "$prog/mark3.rpi" "$here/plugin_mark.cpp" ||
  fail "scale 3 plug-in not built"
cp "$cart" "$prog/game.md"
start_program "$prog" game.md
shot=direct3d
expect_mark
close_program
tr -d '\r' < "$prog/Dravik.ini" | grep -qx 'DRenderMode=3' || fail "the Direct3D plug-in mode was not kept"
tr -d '\r' < "$prog/Dravik.ini" | grep -qx 'ForceCompatibleGFX=0' || fail "the Direct3D display was not used"
echo "wine plugins: 1 passed, 0 failed"
