#!/usr/bin/env bash
# run.sh --xvfb on a machine without a display: the program starts on an X display of
# run.sh's own, 16 bits deep, that goes when run.sh ends. On a fresh machine Xvfb comes with
# the set-up, so run.sh may look for it only after the set-up ran: here the set-up is a stub
# that puts Xvfb on the PATH, where before it an Xvfb that is "not installed" stands.
# run.sh runs in a tree of its own whose build step is a stub, with a stand-in for wine that
# records the display it was given and asks it its depth.
# Usage: run_sh_xvfb.sh RUN_SH WORK_DIR
run_sh=$1 work=$2
fail() { echo "FAIL [run_sh_xvfb]: $*"; exit 1; }
source "$(dirname "$0")/wait_for.sh"
[ -f "$run_sh" ] || fail "no run.sh at $run_sh"
dir="$work/run_sh_xvfb"
rm -rf "$dir"
mkdir -p "$dir/tree/scripts" "$dir/tree/build/win32" "$dir/bin" "$dir/installed"
cp "$run_sh" "$dir/tree/run.sh"
real_xvfb=$(command -v Xvfb) || fail "no Xvfb on this machine"
printf '#!/bin/sh\necho "Xvfb: command not found" >&2\nexit 127\n' > "$dir/bin/Xvfb"
printf '#!/bin/sh\necho $$ > "%s/xvfb.pid"\nexec "%s" "$@"\n' "$dir" "$real_xvfb" > "$dir/installed/Xvfb"
printf 'export PATH="%s:$PATH"\n' "$dir/installed" > "$dir/tree/scripts/setup.sh"
printf '#!/bin/sh\nexit 0\n' > "$dir/tree/scripts/build.sh"
echo 'not a program' > "$dir/tree/build/win32/Dravik.exe"
printf '#!/bin/sh\n{ echo "$DISPLAY"; xdpyinfo -display "$DISPLAY" | grep "depth of root"; } > "%s/started"\n' \
  "$dir" > "$dir/bin/wine"
chmod +x "$dir/tree/run.sh" "$dir/tree/scripts/build.sh" "$dir/bin/"* "$dir/installed/Xvfb"

xvfb_pid=""
# An X server left running is ended with the case.
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null' EXIT
(cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY PATH="$dir/bin:$PATH" timeout 120 "$dir/tree/run.sh" --xvfb) \
  >"$dir/out" 2>&1 </dev/null
status=$?
xvfb_pid=$(cat "$dir/xvfb.pid" 2>/dev/null)
echo "run.sh --xvfb: status $status: $(cat "$dir/out")"
[ $status = 0 ] || fail "status $status"
[ -s "$dir/started" ] || fail "the program was not started"
display=$(head -1 "$dir/started")
echo "the program was given DISPLAY=$display: $(tail -1 "$dir/started" | tr -s ' ')"
[[ "$display" == :* ]] || fail "no display given"
grep -q 'depth of root window: *16 planes' "$dir/started" || fail "the display is not 16 bits deep"
# Its number may be taken by another X server at once: the server's own process is watched.
[ -n "$xvfb_pid" ] || fail "no Xvfb was started"
gone() { ! kill -0 "$xvfb_pid" 2>/dev/null; }
wait_for 30 "the virtual display $display stayed after run.sh ended" gone
echo "PASS [run_sh_xvfb]"
