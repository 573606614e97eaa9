#!/usr/bin/env bash
# The picture reaches the window in every DirectDraw render mode. The no-machine noise
# finds the picture's rectangle (Normal 320 x 240; Double, Scanlines and TV 640 x 480, the
# odd lines of Scanlines and TV dark). With a still cartridge and mdrun given, the game's
# picture in the same rectangle is the frame mdrun converts in that mode, pixel for pixel
# at the 16-bit screen's levels; it is also coloured, Double repeats every line,
# Scanlines and TV leave the odd lines black and TV blurs.
# Usage: render_modes.sh DRAVIK_EXE WORK_DIR [STILL_CARTRIDGE MDRUN]
set -u
exe=$1 work=$2 cart=${3:-} mdrun=${4:-}
if [ -n "$cart" ]; then
  [ -f "$cart" ] || { echo "FAIL: no cartridge at $cart"; exit 1; }
  [ -x "$mdrun" ] || { echo "FAIL: no mdrun at $mdrun"; exit 1; }
fi
case_name=render_modes
source "$(dirname "$0")/wine_env.sh"

# Starts the program in the mode (the window pinned, so every run shares the rectangle);
# sets `main` to its window. Extra arguments go to the program.
start_program() { # name args...
  local name=$1
  shift
  main=""
  (cd "$prog" && exec timeout 300 wine ./Dravik.exe "$@") >"$dir/wine-$name.log" 2>&1 &
  wine_pid=$!
  for _ in $(seq 240); do
    main=$(xdotool search --onlyvisible --name '^Dravik' 2>/dev/null | head -1)
    [ -n "$main" ] && break
    kill -0 "$wine_pid" 2>/dev/null || break
    sleep 0.5
  done
  [ -n "$main" ] || fail "no main window"
}
close_program() {
  xdotool key --window "$main" alt+F4 2>/dev/null
  for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$wine_pid" 2>/dev/null && fail "the program did not end when its window closed"
  wine_pid=""
  timeout 60 wineserver -w >/dev/null 2>&1
}
# Shot NAME-a and, half a second later, NAME-b show moving noise in a rectangle of the
# size wanted, already in the first shot (a condition for wait_for: the first picture comes
# late under load).
noise_seen() { # name
  shot "$1-a"
  sleep 0.5
  shot "$1-b"
  read -r x y w h even odd <<<"$(python3 "$here/render_modes.py" noise "$dir/shots/$1-a.rgb" "$dir/shots/$1-b.rgb")"
  why="picture ${w}x${h} with even lines at $even, wanted ${want/ /x} with noise"
  [ "$w $h" = "$want" ] && [ "${even%.*}" -gt 0 ]
}

for mode in 0 1 2 3; do
  step=$mode
  prog="$dir/prog$mode"
  mkdir -p "$prog"
  cp "$exe" "$prog/Dravik.exe"
  printf 'ForceCompatibleGFX=1\r\nCurrentRenderMode=%d\r\nFPSEnabled=0\r\nAlternateTiming=1\r\nDWindowXPos=40,0,0,0\r\nDWindowYPos=40,0,0,0\r\n' \
    "$mode" > "$prog/Dravik.ini"
  if [ "$mode" = 0 ]; then want="320 240"; else want="640 480"; fi
  start_program noise$mode
  wait_for 120 "no noise picture" noise_seen noise$mode
  close_program
  echo "mode $mode: picture ${w}x${h} at $x,$y, even lines $even, odd lines $odd"
  # The noise is dimmed on the odd lines of Scanlines and TV, and only there.
  dark=$(python3 -c "print(int($odd < 0.75 * $even))")
  if [ "$mode" -ge 2 ]; then
    [ "$dark" = 1 ] || fail "odd lines not darker ($odd vs $even)"
  else
    [ "$dark" = 0 ] || fail "odd lines darker ($odd vs $even)"
  fi
  [ -n "$cart" ] || continue
  # The same frame through the native converter in this mode.
  "$mdrun" "$cart" --frames 60 --convert-mode "$mode" --raw "$dir/shots/still$mode.raw" 2>"$dir/mdrun$mode.log" ||
    fail "mdrun could not convert the frame"
  cp "$cart" "$prog/game.bin"
  start_program still$mode game.bin
  # A message of the start (e.g. about the checksum) covers the picture for up to 120
  # frames, so shots are taken until one matches.
  still_seen() {
    shot still$mode
    read -r differing worst fx fy <<<"$(python3 "$here/render_modes.py" compare "$dir/shots/still$mode.rgb" $x $y $w $h "$dir/shots/still$mode.raw")"
    why="$differing pixels differ from mdrun's frame, by up to $worst levels, the first at $fx,$fy"
    [ "$differing" = 0 ]
  }
  wait_for 120 "no picture of mdrun's frame" still_seen
  echo "mode $mode: the still picture is mdrun's"
  close_program
  read -r coloured oddblack pairs columns <<<"$(python3 "$here/render_modes.py" frame "$dir/shots/still$mode.rgb" $x $y $w $h)"
  echo "mode $mode: game picture coloured $coloured, odd lines black $oddblack, line pairs equal $pairs, column pairs equal $columns"
  [ "$coloured" = 1 ] || fail "the game's picture shows no colour"
  case $mode in
    1) [ "$pairs" = 1 ] || fail "Double mode does not repeat every line"
       [ "$columns" = 1 ] || fail "Double mode does not repeat every pixel" ;;
    2) [ "$oddblack" = 1 ] || fail "odd lines are not black"
       [ "$columns" = 1 ] || fail "Scanlines mode does not repeat every pixel" ;;
    3) [ "$oddblack" = 1 ] || fail "odd lines are not black"
       [ "$columns" = 0 ] || fail "TV mode shows no blur" ;;
  esac
done
echo "PASS [render_modes]"
exit 0
