#!/usr/bin/env bash
# Several windows from run.sh, as netplay on one machine starts them: a second run.sh while
# the first program runs, then a third after a new build, leave the programs already
# running alive, their pictures moving, and the file each was started from as it was (wine
# maps the start of the image from the file: /proc shows it); an unchanged build is not
# copied again, a new one is installed; every program ends with status 0 when its window
# closes. run.sh runs in a tree of its own whose build steps are stubs: the Windows build is
# the program given, and a new build is that program with another time stamp.
# Usage: run_sh_windows.sh RUN_SH DRAVIK_EXE WORK_DIR
run_sh=$1 exe=$2 work=$3
# The windows are placed and clicked as on a desktop, whose window manager wine leaves them to.
case_name=run_sh_windows wine_managed=1
source "$(dirname "$0")/wine_env.sh"
[ -f "$run_sh" ] || fail "no run.sh at $run_sh"
tree="$dir/tree"
mkdir -p "$tree/scripts" "$tree/build/win32" "$tree/build/run"
cp "$run_sh" "$tree/run.sh"
: > "$tree/scripts/setup.sh"
printf '#!/bin/sh\nexit 0\n' > "$tree/scripts/build.sh"
chmod +x "$tree/run.sh" "$tree/scripts/build.sh"
cp "$exe" "$tree/build/win32/Dravik.exe"
# run.sh's wine prefix is the one made for this case.
ln -s "$WINEPREFIX" "$tree/build/wineprefix"
# No first-run box, no sound device needed, no frame counter.
printf 'ForceCompatibleGFX=1\r\nCurrentRenderMode=0\r\nAlternateTiming=1\r\nSoundDisabled=1\r\nFPSEnabled=0\r\n' \
  > "$tree/build/run/Dravik.ini"

pids=() windows=()
run_sh_cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wine_env_cleanup
}
trap run_sh_cleanup EXIT

# The main windows on the screen, one a line.
main_windows() { xdo search --onlyvisible --name "$main_name" 2>/dev/null | sort; }
# The picture of window N (the bottom 320 x 240 of it) changes: its program still runs.
moves() { # n
  local w=${windows[$1]}
  kill -0 "${pids[$1]}" 2>/dev/null || { why="run.sh $(($1 + 1)) ended"; return 1; }
  client_geometry "$w" || { why="window $(($1 + 1)) has no client area"; return 1; }
  local region="$X $((Y + HEIGHT - 240)) 320 240"
  shot "moves-$1-a"
  sleep 0.3
  shot "moves-$1-b"
  local changed
  changed=$(python3 "$here/screen_image.py" differ "$dir/shots/moves-$1-a.rgb" "$dir/shots/moves-$1-b.rgb" $region)
  why="window $(($1 + 1)): $changed pixels changed"
  [ "$changed" -gt 10000 ]
}
# Starts run.sh once more; its window is placed beside the others.
start_run_sh() {
  local n=${#pids[@]} before
  before=$(main_windows)
  (cd "$dir" && exec timeout 300 "$tree/run.sh") >"$dir/run-$n.log" 2>&1 &
  pids+=($!)
  appeared() {
    kill -0 "${pids[$n]}" 2>/dev/null || { why="run.sh ended: $(tr '\n' ' ' < "$dir/run-$n.log")"; return 1; }
    new=$(comm -13 <(echo "$before") <(main_windows) | head -1)
    [ -n "$new" ]
  }
  wait_for 120 "no window from run.sh $((n + 1))" appeared
  windows+=("$new")
  # Placed once the program has set its window up, which puts it where the settings say.
  wait_for 120 "the picture of run.sh $((n + 1)) does not move" moves "$n"
  local want_x=$((20 + 340 * n)) want_y=40
  placed() {
    xdo windowmove "$new" $want_x $want_y
    eval "$(xdo getwindowgeometry --shell "$new")"
    why="at $X,$Y"
    [ "$X" = $want_x ] && [ "$Y" = $want_y ]
  }
  wait_for 60 "window $((n + 1)) did not move to $want_x,$want_y" placed
  local i
  for i in "${!pids[@]}"; do
    wait_for 60 "the program of run.sh $((i + 1)) does not run on after run.sh $((n + 1))" moves "$i"
    echo "after run.sh $((n + 1)): $why"
  done
}

installed="$tree/build/run/Dravik.exe"
head_bytes=1024
first_head=$(head -c $head_bytes "$exe" | od -An -v -tx1 | tr -d ' \n')
# Program N's image still starts with the bytes of the file it was started from.
image_intact() { # n
  local head
  head=$(python3 "$here/image_head.py" "${pids[$1]}" "$installed" $head_bytes)
  [ "$head" != none ] || fail "no image of $installed mapped by the program of run.sh $(($1 + 1))"
  [ "$head" = "$first_head" ] || fail "the file the program of run.sh $(($1 + 1)) runs from was written over"
}

step=first
start_run_sh
image_intact 0
installed_stat=$(stat -c '%i %y' "$installed")
step=second
start_run_sh
[ "$(stat -c '%i %y' "$installed")" = "$installed_stat" ] || fail "run.sh copied the unchanged build again"
image_intact 0
step=third
# A new build, written as a new file as the linker does: another time stamp in its header.
python3 - "$exe" "$tree/build/win32/Dravik.new" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
stamp = struct.unpack_from("<I", data, 0x3C)[0] + 8
struct.pack_into("<I", data, stamp, struct.unpack_from("<I", data, stamp)[0] ^ 0x5A5A5A5A)
open(sys.argv[2], "wb").write(data)
PY
mv "$tree/build/win32/Dravik.new" "$tree/build/win32/Dravik.exe"
start_run_sh
cmp -s "$tree/build/win32/Dravik.exe" "$installed" || fail "run.sh did not install the new build"
left=$(find "$tree/build/run" -name 'Dravik.exe?*')
[ -z "$left" ] || fail "run.sh left $left"
image_intact 0
image_intact 1

step=close
for i in "${!pids[@]}"; do
  # A click on its picture makes the window the active one, which the key then closes.
  xdo mousemove --window "${windows[$i]}" 160 150 click 1 2>/dev/null
  xdo key alt+F4 2>/dev/null
  ended() { ! kill -0 "${pids[$i]}" 2>/dev/null; }
  wait_for 120 "run.sh $((i + 1)) did not end when its window closed" ended
  wait "${pids[$i]}"
  status=$(wine_closed_status $?)
  echo "run.sh $((i + 1)) ended with status $status"
  [ $status = 0 ] || fail "run.sh $((i + 1)) ended with status $status: $(tr '\n' ' ' < "$dir/run-$i.log")"
done
pids=()
echo "PASS [$case_name]"
