#!/usr/bin/env bash
# run.sh without a display: a message that names the display and a non-zero status, before
# anything is installed or built.
# Usage: run_sh_without_display.sh RUN_SH
[ -x "$1" ] || { echo "FAIL [run_sh_without_display]: no run.sh at $1"; exit 1; }
out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$1" 2>&1)
status=$?
echo "$out"
[ $status -ne 0 ] || { echo "FAIL [run_sh_without_display]: status 0"; exit 1; }
[ $status -ne 124 ] || { echo "FAIL [run_sh_without_display]: it did not end"; exit 1; }
grep -q "needs a display" <<<"$out" || { echo "FAIL [run_sh_without_display]: no word of the display"; exit 1; }
echo "PASS [run_sh_without_display]"
