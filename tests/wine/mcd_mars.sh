#!/usr/bin/env bash
# The Mega-CD with the 32X under wine: opening a disc image with the stub BIOS that looks
# for the 32X starts it (no 32X BIOS files: the built-in boot code), the title names both,
# and the master SH-2's answer turns the backdrop green.
# Usage: mcd_mars.sh DRAVIK_EXE WORK_DIR STUB_BIOS
case_name=mcd_mars exe=$1 work=$2 bios=$3
source "$(dirname "$0")/play_lib.sh"
[ -s "$bios" ] || fail "no stub BIOS at $bios"

prog="$dir/prog"
make_program_folder "$prog" \
  'SCDUSABIOS=mars_bios.bin\r\nCurrentCountry=0\r\nCountryAutoDetect=0\r\n32XM68KBIOS=\r\n32XMSH2BIOS=\r\n32XSSH2BIOS=\r\n'
cp "$bios" "$prog/mars_bios.bin"
# One whole 2048-byte sector with the disc's mark: an image the reader takes.
{ printf 'SEGADISCSYSTEM  '; head -c 2032 /dev/zero; } > "$prog/disc.iso"

step=start
start_program "$prog" disc.iso
await picture g
check_no_surprise
step=title
title=$(xdo getwindowname "$main")
echo "title: $title"
[[ "$title" == "Dravik 1.00 - SegaCD/32X"* ]] || fail "the title does not name the Mega-CD with the 32X: $title"
step=close
close_program
echo "PASS [$case_name]"
exit 0
