#!/usr/bin/env bash
# The Mega-CD under wine with the tests' stub BIOS set in the settings: opening a disc image
# starts it, and the boot program's sub CPU reports back (green backdrop). With the
# cartridge offered to the Mega-CD, the cartridge first runs on the Mega Drive (red: no
# Mega-CD there) and, once the Mega-CD is started, as the Mega-CD's cartridge (blue).
# A FIFO named like that image's companion track, which wine lists as a file, is passed over
# by the folder listing: the disc opens as it does alone.
# A generated CUE sheet (a raw BIN of an ISO with our own system area) read through the drive:
# the disc BIOS's sub CPU checks sector 16 before it reports (green).
# The OSD's LEDs show the gate array's LED bits (red alone after reset, green alone once the
# disc BIOS has read the sector), and its tray picture blinks once that BIOS opens the tray.
# Usage: play_mcd.sh DRAVIK_EXE WORK_DIR STUB_BIOS STUB_CARTRIDGE STUB_DISC_BIOS
case_name=play_mcd exe=$1 work=$2 bios=$3 cart=$4 disc_bios=$5
source "$(dirname "$0")/play_lib.sh"
[ -f "$bios" ] || fail "no stub BIOS at $bios"
[ -f "$cart" ] || fail "no stub cartridge at $cart"
[ -f "$disc_bios" ] || fail "no disc BIOS at $disc_bios"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/commands_probe.cpp" || fail "probe not built"

# The two LED lamps of the Normal layout (10 x 5 at 4, 226 of the picture): "g r", each
# lit (1) or dim (0) by its channel's level.
leds() { # shot
  read -r x y <<<"$picture"
  local g r
  g=$(python3 "$here/screen_image.py" pixel "$dir/shots/$1.rgb" $((x + 6)) $((y + 228)))
  r=$(python3 "$here/screen_image.py" pixel "$dir/shots/$1.rgb" $((x + 11)) $((y + 228)))
  echo "$1: LED pixels $g $r" >&2
  [ "${g:0:2}" = 00 ] && [ "${g:4:2}" = 00 ] || fail "$1: no green lamp ($g)"
  [ "${r:2:4}" = 0000 ] || fail "$1: no red lamp ($r)"
  echo "$(( 16#${g:2:2} > 0xA0 )) $(( 16#${r:0:2} > 0xA0 ))"
}
expect_leds() { # shot "g r"
  local got
  got=$(leds "$1")
  [ "$got" = "$2" ] || fail "$1: LEDs $got, want $2"
}
# Whether the tray picture (96 x 35 at 4, 185 of the picture) is on the screen: grey shades.
tray_shown() { # shot
  read -r x y <<<"$picture"
  local stats
  stats=$(python3 "$here/screen_image.py" stats "$dir/shots/$1.rgb" $((x + 4)) $((y + 185)) 96 35)
  [[ "$stats" == *"grey 1 "* ]] && [[ "$stats" != "colours 1 "* ]]
}

prog="$dir/prog"
make_program_folder "$prog" 'SCDUSABIOS=stub_bios.bin\r\nCurrentCountry=0\r\nCountryAutoDetect=0\r\n'
cp "$bios" "$prog/stub_bios.bin"
# One whole 2048-byte sector with the disc's mark: an image the reader takes.
{ printf 'SEGADISCSYSTEM  '; head -c 2032 /dev/zero; } > "$prog/disc.iso"

step=bios
start_program "$prog" disc.iso
await bios g
check_no_surprise
expect_leds bios "0 1"
tray_shown bios && fail "bios: a tray picture with the tray closed"
close_program

step=fifo_companion
mkfifo "$prog/disc 01.wav" || fail "no FIFO"
start_program "$prog" disc.iso
# Taken as a track, the FIFO would refuse the disc with a box.
opens() { check_no_surprise; shows fifo_companion g; }
wait_for 120 "no backdrop g" opens
echo "$why"
close_program
rm -f "$prog/disc 01.wav"

step=disc
make_program_folder "$prog" 'SCDUSABIOS=disc_bios.bin\r\nCurrentCountry=0\r\nCountryAutoDetect=0\r\n'
cp "$disc_bios" "$prog/disc_bios.bin"
mkdir -p "$dir/iso_files" && echo "a file on the disc" >"$dir/iso_files/README.TXT"
python3 - "$dir/sysarea.bin" <<'PY' || fail "no system area"
import sys
a = bytearray(32768)
a[0:16] = b"SEGADISCSYSTEM  "; a[0x100:0x110] = b"SEGA MEGA DRIVE "; a[0x150:0x160] = b"DRAVIK TEST DISC"
a[0x20B] = 0x7A
open(sys.argv[1], "wb").write(a)
PY
genisoimage -quiet -G "$dir/sysarea.bin" -o "$dir/game.iso" "$dir/iso_files" || fail "genisoimage failed"
python3 - "$dir/game.iso" "$prog/Test Disc.bin" <<'PY' || fail "no raw image"
import sys
iso = open(sys.argv[1], "rb").read()
out = bytearray()
bcd = lambda v: (v // 10) << 4 | v % 10
for lba in range(len(iso) // 2048):
    t = lba + 150
    out += b"\x00" + b"\xff" * 10 + b"\x00" + bytes([bcd(t // 4500), bcd(t // 75 % 60), bcd(t % 75), 1])
    out += iso[lba * 2048:(lba + 1) * 2048] + bytes(288)
open(sys.argv[2], "wb").write(out)
PY
printf 'FILE "C:\\elsewhere\\Test Disc.bin" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n' >"$prog/game.cue"
start_program "$prog" game.cue
await disc g
check_no_surprise
expect_leds disc "1 0"
# The open tray blinks (16 frames shown, 16 hidden): shots are taken until some show it and
# some not, for as long as a busy machine needs.
shown=0 hidden=0
tray_blinks() {
  shot tray
  if tray_shown tray; then shown=$((shown + 1)); else hidden=$((hidden + 1)); fi
  why="shown in $shown shots, hidden in $hidden"
  [ $shown -gt 0 ] && [ $hidden -gt 0 ]
}
wait_for 120 "the open tray does not blink" tray_blinks
echo "tray: $why"
close_program

step=cart_on_md
make_program_folder "$prog" 'SCDUSABIOS=stub_bios.bin\r\nCurrentCountry=0\r\nCountryAutoDetect=0\r\nCartBootEnabled=1\r\n'
cp "$cart" "$prog/stub_cart.bin"
start_program "$prog" stub_cart.bin
await cart_on_md r
check_no_surprise

step=cart_mode
# The CD-drive command powers the Mega-CD on; the prepared cartridge stays in its slot.
(cd "$dir" && timeout 60 wine ./probe.exe post 40009 40009) >"$dir/probe.log" 2>&1 || fail "the command was not posted"
await cart_mode b
check_no_surprise
close_program
echo "PASS [$case_name]"
exit 0
