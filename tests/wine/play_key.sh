#!/usr/bin/env bash
# The keyboard reaches the game: on a cartridge whose picture changes only with input (a
# red backdrop that turns green at a press of Start), the picture stands still for several
# shots, then one press of Return (Start) turns it green and it stays so; a second press
# brings the red back.
# Usage: play_key.sh DRAVIK_EXE WORK_DIR CARTRIDGE
case_name=play_key exe=$1 work=$2 cart=$3
source "$(dirname "$0")/play_lib.sh"
[ -f "$cart" ] || fail "no cartridge at $cart"

prog="$dir/prog"
make_program_folder "$prog" ''
cp "$cart" "$prog/latch.bin"

step=start
start_program "$prog" latch.bin
await still1 r
check_no_surprise
step=still
for i in 2 3; do sleep 0.5; expect "still$i" r; done
step=press
press Return
await pressed1 g
sleep 0.5
expect pressed2 g
press Return
await again r
check_no_surprise
step=close
close_program
echo "PASS [$case_name]"
exit 0
