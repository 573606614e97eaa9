#!/usr/bin/env bash
# run.sh --xvfb on a machine without a display: the program starts on an X display of
# run.sh's own, 16 bits deep, that goes when run.sh ends. On a fresh machine Xvfb comes with
# the set-up, so run.sh may look for it only after the set-up ran: here the set-up is a stub
# that puts Xvfb on the PATH, where before it an Xvfb that is "not installed" stands.
# No window manager runs there: a dialog the program closes does not wait for one (wine says so
# among its event messages). A desktop run afterwards finds the player's prefix as the player
# set it: windows left to the window manager.
# run.sh runs in a tree of its own whose build step is a stub, with a stand-in for wine that,
# for the program, records the display it was given, asks it its depth and opens and closes a
# dialog on it in the program's place; whatever else run.sh asks of wine is wine's own.
# Usage: run_sh_xvfb.sh RUN_SH WORK_DIR
run_sh=$1 work=$2
fail() { echo "FAIL [run_sh_xvfb]: $*"; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wait_for.sh"
[ -f "$run_sh" ] || fail "no run.sh at $run_sh"
dir="$work/run_sh_xvfb"
rm -rf "$dir"
mkdir -p "$dir/tree/scripts" "$dir/tree/build/win32" "$dir/bin" "$dir/installed" "$dir/home" "$dir/run"
chmod 700 "$dir/run"
cp "$run_sh" "$dir/tree/run.sh"
real_xvfb=$(command -v Xvfb) || fail "no Xvfb on this machine"
real_wine=$(command -v wine) || fail "no wine on this machine"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/dialog_close_probe.cpp" || fail "probe not built"
printf '#!/bin/sh\necho "Xvfb: command not found" >&2\nexit 127\n' > "$dir/bin/Xvfb"
printf '#!/bin/sh\necho $$ > "%s/xvfb.pid"\nexec "%s" "$@"\n' "$dir" "$real_xvfb" > "$dir/installed/Xvfb"
printf 'export PATH="%s:$PATH"\n' "$dir/installed" > "$dir/tree/scripts/setup.sh"
printf '#!/bin/sh\nexit 0\n' > "$dir/tree/scripts/build.sh"
echo 'not a program' > "$dir/tree/build/win32/Dravik.exe"
cat > "$dir/bin/wine" <<EOF
#!/bin/sh
[ "\$1" = ./Dravik.exe ] || exec "$real_wine" "\$@"
echo "\$DISPLAY" > "$dir/started"
if [ -n "\${with_dialog:-}" ]; then
  xdpyinfo -display "\$DISPLAY" | grep "depth of root" >> "$dir/started"
  WINEDEBUG=-all,fixme+event "$real_wine" "$dir/probe.exe" > "$dir/dialog" 2> "$dir/dialog.log"
fi
env -u DISPLAY "$real_wine" reg query 'HKCU\\Software\\Wine\\X11 Driver' /v Managed > "$dir/managed" 2>&1
exit 0
EOF
chmod +x "$dir/tree/run.sh" "$dir/tree/scripts/build.sh" "$dir/bin/"* "$dir/installed/Xvfb"

# Wine as a player's: its folders here.
export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
xvfb_pid=""
# An X server left running is ended with the case, and so are the prefixes' wine servers.
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  local prefix
  for prefix in "$dir/tree/build"/wineprefix*; do
    [ -d "$prefix" ] && WINEPREFIX="$prefix" timeout 20 wineserver -k >/dev/null 2>&1
  done
  rm -rf "$dir/tree/build"/wineprefix*  # several hundred megabytes each
}
trap cleanup EXIT

# The player's desktop prefix, its windows left to the window manager by choice.
desktop_prefix="$dir/tree/build/wineprefix"
WINEPREFIX="$desktop_prefix" timeout 300 env -u DISPLAY "$real_wine" reg add 'HKCU\Software\Wine\X11 Driver' \
  /v Managed /t REG_SZ /d Y /f >"$dir/desktop_prefix.log" 2>&1 || fail "no desktop prefix made"

(cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY with_dialog=1 PATH="$dir/bin:$PATH" timeout 600 "$dir/tree/run.sh" --xvfb) \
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
echo "its prefix: $(tr -d '\r' < "$dir/managed" | grep Managed)"
echo "a dialog on it: $(tr -d '\r' < "$dir/dialog" 2>/dev/null)"
grep -q '^closed in' "$dir/dialog" || fail "no dialog opened and closed: $(cat "$dir/dialog" "$dir/dialog.log")"
if grep 'wait timed out' "$dir/dialog.log"; then
  fail "the dialog's close waited for a window manager"
fi
# Its number may be taken by another X server at once: the server's own process is watched.
[ -n "$xvfb_pid" ] || fail "no Xvfb was started"
gone() { ! kill -0 "$xvfb_pid" 2>/dev/null; }
wait_for 30 "the virtual display $display stayed after run.sh ended" gone

# A desktop run after it (the stand-in opens nothing on the display named).
rm -f "$dir/started" "$dir/managed"
(cd "$dir" && exec env DISPLAY=:0 PATH="$dir/bin:$PATH" timeout 300 "$dir/tree/run.sh") >"$dir/out-desktop" 2>&1 </dev/null
status=$?
echo "run.sh on the desktop: status $status: $(cat "$dir/out-desktop")"
[ $status = 0 ] || fail "the desktop run: status $status"
[ -s "$dir/started" ] || fail "the desktop run did not start the program"
echo "its prefix: $(tr -d '\r' < "$dir/managed" | grep Managed)"
grep -q 'Managed *REG_SZ *Y' "$dir/managed" || fail "the desktop run found the player's prefix changed"
echo "PASS [run_sh_xvfb]"
