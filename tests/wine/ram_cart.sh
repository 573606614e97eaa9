#!/usr/bin/env bash
# The RAM-cartridge commands under wine on the Mega-CD with the tests' stub BIOS, driven
# through their control identifiers: a new 32 KB cartridge is blank-formatted and written
# when the next file is loaded; a combined 16 KB file asks the conversion question and its
# cartridge part becomes a "_C.crm" cartridge written when the program closes.
# Usage: ram_cart.sh DRAVIK_EXE WORK_DIR STUB_BIOS
case_name=ram_cart exe=$1 work=$2 bios=$3
source "$(dirname "$0")/play_lib.sh"
[ -f "$bios" ] || fail "no stub BIOS at $bios"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/ram_cart_probe.cpp" || fail "probe not built"
prog="$dir/prog"
make_program_folder "$prog" 'SCDUSABIOS=stub_bios.bin\r\nCurrentCountry=0\r\nCountryAutoDetect=0\r\n'
cp "$bios" "$prog/stub_bios.bin"
# One whole 2048-byte sector with the disc's mark: an image the reader takes.
{ printf 'SEGADISCSYSTEM  '; head -c 2032 /dev/zero; } > "$prog/disc.iso"
python3 - "$prog/combo.brm" <<'PY' || fail "no combined file"
import sys
b = bytearray((i * 7 + i // 8192) & 255 for i in range(16384))
b[0x1FE0:0x1FEB] = b"SEGA_CD_ROM"; b[0x1FF0:0x1FF4] = b"RAM_"
open(sys.argv[1], "wb").write(b)
PY
probe() { # step args...
  step=$1
  shift
  (cd "$dir" && timeout 120 wine ./probe.exe "$@") >"$dir/probe-$step.txt" 2>"$dir/probe-$step.log"
  local result=$?
  tr -d '\r' <"$dir/probe-$step.txt"
  [ $result = 0 ] || fail "$(tail -1 "$dir/probe-$step.txt" | tr -d '\r')"
}

step=start
start_program "$prog" disc.iso
await start g  # the stub BIOS's sub CPU reports back
check_no_surprise
probe create create "$(winepath -w "$prog/new.crm")"
sleep 1
check_no_surprise
probe load load "$(winepath -w "$prog/combo.brm")"
sleep 1
check_no_surprise
step=exit
close_program

python3 - "$prog" <<'PY' || fail "the cartridge files differ"
import os, sys
prog = sys.argv[1]
new = open(os.path.join(prog, "new.crm"), "rb").read()
want = bytearray(32768)
t = 32768 - 64
want[t:t + 11] = b"_" * 11
want[t + 15] = 0x40
want[t + 16:t + 24] = bytes([0x01, 0xFD]) * 4
want[t + 32:t + 64] = b"SEGA_CD_ROM\0\x01\0\0\0RAM_CARTRIDGE___"
if new != bytes(want):
    sys.exit("new.crm: %d bytes, not the blank 32 KB cartridge" % len(new))
combo = open(os.path.join(prog, "combo.brm"), "rb").read()
if len(combo) != 16384:
    sys.exit("the chosen file was changed")
part = open(os.path.join(prog, "combo_C.crm"), "rb").read()
if part != combo[8192:]:
    sys.exit("combo_C.crm: %d bytes, not the file's cartridge part" % len(part))
PY
echo "wine ram_cart: 1 passed, 0 failed"
