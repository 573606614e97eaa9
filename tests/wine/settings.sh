#!/usr/bin/env bash
# The settings sheet under wine, driven through its control identifiers: typed folders
# and check boxes are stored on OK (a text longer than its setting is not), the
# controller page keeps its sources consistent and steps the adaptor, a key pressed
# during an assignment takes the first function and Escape keeps the rest, the sheet
# reopens on the page it was closed on, and Dravik.ini holds the changes after the end.
# Usage: settings.sh DRAVIK_EXE WORK_DIR
case_name=settings exe=$1 work=$2
source "$(dirname "$0")/play_lib.sh"
prog="$dir/prog"
step=build
make_program_folder "$prog" 'StateFiles=C:\\keep\r\nGenBorderDisable=0\r\nMultiTapType=0\r\n'
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/settings_probe.cpp" -lcomctl32 || fail "probe not built"
step=run
start_program "$prog"
(cd "$dir" && timeout 120 wine ./probe.exe run) > "$dir/probe.txt" 2>"$dir/probe.log"
result=$?
tr -d '\r' < "$dir/probe.txt"
[ $result = 0 ] || fail "$(tail -1 "$dir/probe.txt" | tr -d '\r')"
step=exit
close_program
ini=$(tr -d '\r' < "$prog/Dravik.ini")
for line in 'SRMFiles=C:\srmtest' 'StateFiles=C:\keep' 'GenBorderDisable=1' 'MultiTapType=4' \
  'Joystick1Type=1' 'Joystick1Using=0' 'ScreenshotType=2' 'Player1Keys=16,208,203,205,30,31,32,28,44,45,46,47,0,0,0,0'; do
  grep -qxF "$line" <<<"$ini" || fail "Dravik.ini lacks $line (has: $(grep "^${line%%=*}=" <<<"$ini" | head -1))"
done
echo "wine settings: 1 passed, 0 failed"
