#!/usr/bin/env bash
# Two programs under wine play one game on 127.0.0.1: the server creates the session from
# its dialog, the client joins from its own, the start closes both dialogs, and both
# pictures then move (a netplay frame runs only when both players' inputs arrived). The
# server's window closing ends the session on the client, which plays on alone.
# Usage: netplay.sh DRAVIK_EXE WORK_DIR CARTRIDGE
exe=$1 work=$2 cart=$3 case_name=netplay
source "$(dirname "$0")/play_lib.sh"
[ -f "$cart" ] || fail "no cartridge at $cart"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/netplay_probe.cpp" || fail "probe not built"
for side in server client; do
  x=40; [ $side = client ] && x=480
  make_program_folder "$dir/$side" "DWindowXPos=$x,0,0,0\r\nMSNStatusEnabled=0\r\nNetplayName=$side\r\n"
  cp "$cart" "$dir/$side/mdgame.md"
done

start_side() { # side
  (cd "$dir/$1" && exec timeout 300 wine ./Dravik.exe mdgame.md) >"$dir/wine-$1.log" 2>&1 &
}
step=start
start_side server
server_pid=$!
start_side client
client_pid=$!
wine_pid=$server_pid
for _ in $(seq 240); do
  [ "$(xdo search --onlyvisible --name "$main_name" 2>/dev/null | wc -l)" -ge 2 ] && break
  kill -0 "$server_pid" 2>/dev/null && kill -0 "$client_pid" 2>/dev/null || fail "a program ended at start"
  sleep 0.5
done
sleep 2

step=session
(cd "$dir" && timeout 120 wine ./probe.exe session) > "$dir/probe.txt" 2>"$dir/probe.log"
result=$?
tr -d '\r' < "$dir/probe.txt"
[ $result = 0 ] || fail "$(tail -1 "$dir/probe.txt" | tr -d '\r')"

# Both pictures move: each frame of either side waited for the other's inputs.
step=frames
window_at() { # left|right: the server's window is the one further left
  local w
  for w in $(xdo search --onlyvisible --name "$main_name"); do
    eval "$(xdo getwindowgeometry --shell "$w")"
    echo "$X $w"
  done | sort -n | { [ "$1" = left ] && head -1 || tail -1; } | cut -d' ' -f2
}
for side in server client; do
  where=left; [ $side = client ] && where=right
  w=$(window_at $where)
  [ -n "$w" ] || fail "no $side window"
  timeout 30 import -window "$w" -depth 8 "rgb:$dir/shots/$side-1.rgb" || fail "no $side screenshot"
  sleep 1.5
  timeout 30 import -window "$w" -depth 8 "rgb:$dir/shots/$side-2.rgb" || fail "no $side screenshot"
  cmp -s "$dir/shots/$side-1.rgb" "$dir/shots/$side-2.rgb" && fail "the $side picture stands still"
done

# The server leaves: its drop notice ends the client's session at once, and the client plays
# on by itself (without the notice it would stand still, waiting for the server's inputs).
step=leave
client_window=$(window_at right)
(cd "$dir" && timeout 60 wine ./probe.exe close-server) >>"$dir/probe.txt" 2>>"$dir/probe.log" ||
  fail "the server's window could not be closed"
for _ in $(seq 120); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$server_pid" 2>/dev/null && fail "the server did not end"
sleep 1
timeout 30 import -window "$client_window" -depth 8 "rgb:$dir/shots/alone-1.rgb" || fail "no client screenshot"
sleep 1.5
timeout 30 import -window "$client_window" -depth 8 "rgb:$dir/shots/alone-2.rgb" || fail "no client screenshot"
cmp -s "$dir/shots/alone-1.rgb" "$dir/shots/alone-2.rgb" && fail "the client stands still after the server left"
main=$client_window wine_pid=$client_pid
close_program
echo "wine netplay: 1 passed, 0 failed"
