#!/usr/bin/env bash
# A Mega Drive game from the command line under wine: its picture is the headless runner's
# picture of the same moment, and the keyboard's Start (Return) reaches the game.
# The test cartridge's picture repeats every 256 frames, so each screenshot is matched
# against the runner's pictures of one whole period: the best frame must equal the screen
# line for line. Start toggles the sprite palette: after one press the screen matches the
# runner with Start pressed early and no longer the plain run; a second press brings the
# plain pictures back. Right (the arrow key) scrolls the front plane three times as fast:
# held for a moment, it puts that plane out of step with the rest, and no frame of the
# runner shows the screen any more.
# Usage: play_game.sh DRAVIK_EXE WORK_DIR MDRUN CARTRIDGE
case_name=play_game exe=$1 work=$2 mdrun=$3 cart=$4
source "$(dirname "$0")/play_lib.sh"
[ -x "$mdrun" ] || fail "no runner at $mdrun"
[ -f "$cart" ] || fail "no cartridge at $cart"

prog="$dir/prog"
make_program_folder "$prog" ''
cp "$cart" "$prog/mdtest.md"
printf '10 1:S\n20 1:-\n' > "$dir/start.txt"

# match SHOT [SCRIPT]: sets frame, rows, pixels and next for the shot against the runner.
match() {
  local out
  out=$(timeout 300 python3 "$here/play_compare.py" match "$dir/shots/$1.rgb" $picture "$mdrun" \
    "$cart" 256 256 "$dir/runner${2:+-start}" ${2:+"$2"}) || fail "the comparison of $1 failed"
  read -r _ frame _ rows _ pixels _ next <<<"$out"
  echo "$1${2:+ (Start pressed)}: best frame $frame, $rows of 240 lines equal, $pixels/1000 pixels, next best $next/1000"
}
# Some frame of the runner shows exactly what the screen shows.
expect_match() { # shot [script]
  match "$@"
  [ "$rows" -ge 236 ] && [ "$pixels" -ge 995 ] ||
    fail "shot $1 is no picture of the runner${2:+ with Start pressed} (best $rows lines)"
}
expect_no_match() { # shot [script]
  match "$@"
  [ "$rows" -lt 230 ] || fail "shot $1 still matches the runner${2:+ with Start pressed}"
}
# A new shot is a picture of the runner (a condition for wait_for).
matches() { # shot [script]
  shot "$1"
  match "$@"
  why="best $rows lines"
  [ "$rows" -ge 236 ] && [ "$pixels" -ge 995 ]
}
differs() { # shot [script]
  shot "$1"
  match "$@"
  why="best $rows lines"
  [ "$rows" -lt 230 ]
}

step=start
start_program "$prog" mdtest.md
# Past the start message, which covers the bottom lines for a while (longer under load).
step=picture
wait_for 180 "shot plain1 is no picture of the runner" matches plain1
check_no_surprise
first=$frame
sleep 1
shot plain2
expect_match plain2
expect_no_match plain2 "$dir/start.txt"
# The period hides whole turns; what is left shows the game running.
moved=$(( (frame - first + 256) % 256 ))
echo "frames between the shots: $moved (modulo 256)"
[ "$moved" -gt 0 ] || fail "the game's picture stands still"

step=start_key
check_no_surprise
press Return
wait_for 120 "shot toggled is no picture of the runner with Start pressed" matches toggled "$dir/start.txt"
expect_no_match toggled
press Return
wait_for 120 "shot back is no picture of the runner" matches back

step=right_key
press Right
wait_for 120 "shot faster still matches the runner" differs faster
check_no_surprise

step=close
close_program
echo "PASS [$case_name]"
exit 0
