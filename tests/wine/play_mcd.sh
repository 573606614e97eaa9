#!/usr/bin/env bash
# The Mega-CD under wine with the tests' stub BIOS set in the settings: opening a disc image
# starts it, and the boot program's sub CPU reports back (green backdrop). With the
# cartridge offered to the Mega-CD, the cartridge first runs on the Mega Drive (red: no
# Mega-CD there) and, once the Mega-CD is started, as the Mega-CD's cartridge (blue).
# Usage: play_mcd.sh DRAVIK_EXE WORK_DIR STUB_BIOS STUB_CARTRIDGE
case_name=play_mcd exe=$1 work=$2 bios=$3 cart=$4
source "$(dirname "$0")/play_lib.sh"
[ -f "$bios" ] || fail "no stub BIOS at $bios"
[ -f "$cart" ] || fail "no stub cartridge at $cart"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/commands_probe.cpp" || fail "probe not built"

# The picture's commonest colour, which must be the whole backdrop.
backdrop() { # shot want
  read -r colour share <<<"$(python3 "$here/play_compare.py" colour "$dir/shots/$1.rgb" $picture)"
  echo "$1: backdrop $colour over $share/1000 of the picture"
  [ "$share" -ge 700 ] || fail "the picture of $1 is not one backdrop colour"
  local r=$((16#${colour:0:2})) g=$((16#${colour:2:2})) b=$((16#${colour:4:2})) got=-
  if [ $r -gt 128 ] && [ $g -lt 64 ] && [ $b -lt 64 ]; then got=r
  elif [ $g -gt 128 ] && [ $r -lt 64 ] && [ $b -lt 64 ]; then got=g
  elif [ $b -gt 128 ] && [ $r -lt 64 ] && [ $g -lt 64 ]; then got=b; fi
  [ "$got" = "$2" ] || fail "backdrop $colour of $1, not the expected $2"
}

prog="$dir/prog"
make_program_folder "$prog" 'SCDUSABIOS=stub_bios.bin\r\nCurrentCountry=0\r\nCountryAutoDetect=0\r\n'
cp "$bios" "$prog/stub_bios.bin"
printf 'SEGADISCSYSTEM  ' > "$prog/disc.iso"

step=bios
start_program "$prog" disc.iso
sleep 5
check_no_surprise
shot bios
backdrop bios g
close_program

step=cart_on_md
make_program_folder "$prog" 'SCDUSABIOS=stub_bios.bin\r\nCurrentCountry=0\r\nCountryAutoDetect=0\r\nCartBootEnabled=1\r\n'
cp "$cart" "$prog/stub_cart.bin"
start_program "$prog" stub_cart.bin
sleep 4
check_no_surprise
shot cart_on_md
backdrop cart_on_md r

step=cart_mode
# The CD-drive command powers the Mega-CD on; the prepared cartridge stays in its slot.
(cd "$dir" && timeout 60 wine ./probe.exe post 40009 40009) >"$dir/probe.log" 2>&1 || fail "the command was not posted"
sleep 4
check_no_surprise
shot cart_mode
backdrop cart_mode b
close_program
echo "PASS [$case_name]"
exit 0
