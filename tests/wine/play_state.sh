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
sleep 4
check_no_surprise
shot start
expect start r
step=save
press F5
for _ in $(seq 20); do [ -s "$prog/latch.gs0" ] && break; sleep 0.5; done
[ -s "$prog/latch.gs0" ] || fail "F5 wrote no latch.gs0"
[ "$(head -c 3 "$prog/latch.gs0")" = GST ] || fail "latch.gs0 is no state file"
[ "$(stat -c %s "$prog/latch.gs0")" -ge 140408 ] || fail "latch.gs0 is cut short"
step=press
press Return
shot pressed
expect pressed g
step=load
press F8
sleep 1
shot loaded
expect loaded r
check_no_surprise
step=close
close_program
echo "PASS [$case_name]"
exit 0
