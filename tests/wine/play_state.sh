#!/usr/bin/env bash
# A save state through the keys: on a cartridge whose backdrop changes only with input (red,
# green after a press of Start), F5 saves the red game into the slot file, Start turns it
# green, and F8 loads the slot: the backdrop is red again.
# Usage: play_state.sh DRAVIK_EXE WORK_DIR CARTRIDGE
case_name=play_state exe=$1 work=$2 cart=$3
source "$(dirname "$0")/play_lib.sh"
[ -f "$cart" ] || fail "no cartridge at $cart"

prog="$dir/prog"
make_program_folder "$prog" ''
cp "$cart" "$prog/latch.bin"

step=start
start_program "$prog" latch.bin
await start r
check_no_surprise
step=save
press F5
saved() {
  local size
  size=$(stat -c %s "$prog/latch.gs0" 2>/dev/null) || { why="no file"; return 1; }
  why="$size bytes"
  [ "$size" -ge 140408 ]
}
wait_for 60 "F5 wrote no whole latch.gs0" saved
[ "$(head -c 3 "$prog/latch.gs0")" = GST ] || fail "latch.gs0 is no state file"
step=press
press Return
await pressed g
step=load
press F8
await loaded r
check_no_surprise
step=close
close_program
echo "PASS [$case_name]"
exit 0
