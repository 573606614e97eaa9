#!/usr/bin/env bash
# The 32X test cartridge from the command line under wine: it starts through the built-in
# boot code (no BIOS files), and the picture its master SH-2 draws (red, with green lines
# 108-117) is composited on the screen.
# Usage: mars.sh DRAVIK_EXE WORK_DIR CARTRIDGE
case_name=mars exe=$1 work=$2 cart=$3
source "$(dirname "$0")/play_lib.sh"
[ -s "$cart" ] || fail "no cartridge at $cart"

prog="$dir/prog"
make_program_folder "$prog" '32XM68KBIOS=\r\n32XMSH2BIOS=\r\n32XSSH2BIOS=\r\n'
cp "$cart" "$prog/boot.32x"

step=start
start_program "$prog" boot.32x
step=picture
read -r px py <<<"$picture"
# The 32X picture is on the screen (a condition for wait_for: it comes late under load).
composited() {
  shot picture
  why=$(python3 - "$dir/shots/picture.rgb" "$px" "$py" 2>&1 <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
x0, y0 = int(sys.argv[2]), int(sys.argv[3])
width = 1024
if len(data) != width * 768 * 3:
    sys.exit("screenshot of %d bytes" % len(data))
def pixel(x, y):
    o = ((y0 + y) * width + x0 + x) * 3
    return tuple(data[o:o + 3])
checks = [(10, 50, "red"), (300, 60, "red"), (10, 110, "green"), (300, 115, "green"), (10, 3, "black")]
for x, y, want in checks:
    r, g, b = pixel(x, y)
    got = "red" if r > 200 and g < 60 and b < 60 else "green" if g > 200 and r < 60 and b < 60 else \
        "black" if r < 30 and g < 30 and b < 30 else "other"
    print("pixel %d,%d: %d %d %d (%s)" % (x, y, r, g, b, got))
    if got != want:
        sys.exit("pixel %d,%d is %s, not %s" % (x, y, got, want))
PY
  )
}
wait_for 120 "the 32X picture is not on the screen" composited
echo "$why"
check_no_surprise
step=close
close_program
echo "PASS [$case_name]"
exit 0
