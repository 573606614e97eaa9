#!/usr/bin/env bash
# An AVI recording of a game under wine: the recording command's save dialog takes a file,
# the game is recorded for a few seconds while it runs, the second command ends the file,
# and the project's decoder reads every frame of it back.
# Usage: record_avi.sh DRAVIK_EXE WORK_DIR QGV1_DECODE CARTRIDGE
case_name=record_avi exe=$1 work=$2 decode=$3 cart=$4
source "$(dirname "$0")/play_lib.sh"
[ -x "$decode" ] || fail "no decoder at $decode"
[ -f "$cart" ] || fail "no cartridge at $cart"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/record_probe.cpp" || fail "probe not built"

prog="$dir/prog"
make_program_folder "$prog" ''
cp "$cart" "$prog/mdtest.md"
avi="$dir/rec.avi"
winpath="Z:$(printf '%s' "$avi" | tr / '\\')"

step=start
start_program "$prog" mdtest.md
wait_game
check_no_surprise
step=record
timeout 120 wine "$dir/probe.exe" dialog avi "$winpath" >"$dir/probe-start.log" 2>&1 ||
  fail "the recording did not start: $(cat "$dir/probe-start.log")"
sleep 4
check_no_surprise
timeout 60 wine "$dir/probe.exe" post avi >"$dir/probe-stop.log" 2>&1 || fail "the stop command was not posted"
step=close
close_program

step=decode
[ -s "$avi" ] || fail "no recording at $avi"
mkdir -p "$dir/frames"
said=$("$decode" "$avi" "$dir/frames" 2>&1) || fail "the recording does not decode: $said"
frames=${said%% *}
echo "recorded: $frames frames, $(stat -c %s "$avi") bytes"
[ "$frames" -ge 20 ] || fail "only $frames frames in 4 seconds"
echo "PASS [$case_name]"
exit 0
