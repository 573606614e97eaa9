#!/usr/bin/env bash
# The add-on cartridges under wine, each from the command line: the SVP test cartridge
# turns its backdrop green once the SVP has traded with the 68000 and runs its whole
# budget every frame (blue before, red when the budget is wrong); the Pico test
# cartridge turns it blue once the Pico frame has played its voice (red before).
# Usage: play_addons.sh DRAVIK_EXE WORK_DIR SVP_CARTRIDGE PICO_CARTRIDGE
case_name=play_addons exe=$1 work=$2 svp=$3 pico=$4
source "$(dirname "$0")/play_lib.sh"
[ -f "$svp" ] || fail "no cartridge at $svp"
[ -f "$pico" ] || fail "no cartridge at $pico"


prog="$dir/prog"
make_program_folder "$prog" ''
cp "$svp" "$prog/svp_test.bin"
cp "$pico" "$prog/pico_test.bin"
for run in "svp svp_test.bin g" "pico pico_test.bin b"; do
  read -r name file want <<<"$run"
  step=$name
  start_program "$prog" "$file"
  await "$name" "$want"
  check_no_surprise
  close_program
done
echo "PASS [$case_name]"
exit 0
