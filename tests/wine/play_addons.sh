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

# The picture's commonest colour, away from the messages at the bottom.
backdrop() { # shot
  read -r colour share <<<"$(python3 "$here/play_compare.py" colour "$dir/shots/$1.rgb" $picture)"
  echo "$1: backdrop $colour over $share/1000 of the picture"
  [ "$share" -ge 700 ] || fail "the picture of $1 is not one backdrop colour"
}
# The colour's strongest channel: r, g or b.
channel() {
  local r=$((16#${1:0:2})) g=$((16#${1:2:2})) b=$((16#${1:4:2}))
  if [ $r -gt 128 ] && [ $g -lt 64 ] && [ $b -lt 64 ]; then echo r
  elif [ $g -gt 128 ] && [ $r -lt 64 ] && [ $b -lt 64 ]; then echo g
  elif [ $b -gt 128 ] && [ $r -lt 64 ] && [ $g -lt 64 ]; then echo b
  else echo -; fi
}

prog="$dir/prog"
make_program_folder "$prog" ''
cp "$svp" "$prog/svp_test.bin"
cp "$pico" "$prog/pico_test.bin"
for run in "svp svp_test.bin g" "pico pico_test.bin b"; do
  read -r name file want <<<"$run"
  step=$name
  start_program "$prog" "$file"
  sleep 5
  check_no_surprise
  shot "$name"
  backdrop "$name"
  [ "$(channel "$colour")" = "$want" ] || fail "backdrop $colour: the $name cartridge did not run as it should"
  close_program
done
echo "PASS [$case_name]"
exit 0
