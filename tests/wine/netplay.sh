#!/usr/bin/env bash
# Three programs under wine play one game on 127.0.0.1. With UDP port 5394 held by another
# program the server's Create says so. A Join with no server named asks for one, and after a
# failed join Esc closes the dialog, as it does while the join tries and while the server's
# lobby waits. A client waiting in the lobby is told when the server cancels it. Then the server creates the session from its dialog, two clients join from
# theirs, the start closes every dialog, and the pictures move (a netplay frame runs only when
# every player's inputs arrived). An oversized datagram to the clients' ports ends no session;
# a client killed mid-game is dropped after the silence limit and the others play on; the
# server's window closing ends the session on the client left, which is told on its screen
# and plays on alone.
# Usage: netplay.sh DRAVIK_EXE WORK_DIR CARTRIDGE OSD_TEXT
# The program's port is fixed: the case runs in a network of its own, where no case of another
# tree running at the same time holds it. Where no network of its own can be made, the cases
# of every tree on the machine take turns on a lock.
if [ -z "${DRAVIK_NETPLAY_NET:-}" ]; then
  if unshare --net --map-root-user ip link set lo up 2>/dev/null; then
    DRAVIK_NETPLAY_NET=own exec unshare --net --map-root-user -- bash -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
  fi
  echo "note: no network of its own (unshare); waiting for the netplay port's lock"
  exec 9>"${TMPDIR:-/tmp}/dravik-netplay-5394.lock"
  flock -w 600 9 || { echo "FAIL [netplay]: the netplay port's lock was not free within 600 s"; exit 1; }
  export DRAVIK_NETPLAY_NET=locked
fi
exe=$1 work=$2 cart=$3 osd_text=$4 case_name=netplay
source "$(dirname "$0")/play_lib.sh"
echo "network: $DRAVIK_NETPLAY_NET"
[ -f "$cart" ] || fail "no cartridge at $cart"
[ -x "$osd_text" ] || fail "no message tool at $osd_text"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/netplay_probe.cpp" -lws2_32 || fail "probe not built"
sides="server client1 client2"
# Side by side, the server furthest left (the position is a 32-bit number, byte by byte). A
# multitap on the server's first port: three players.
x=10
for side in $sides; do
  make_program_folder "$dir/$side" "DWindowXPos=$((x & 255)),$((x >> 8)),0,0\r\nMSNStatusEnabled=0\r\n\
NetplayName=$side\r\nMultiTapType=1\r\nNetplayPlayers=3\r\n"
  cp "$cart" "$dir/$side/mdgame.md"
  x=$((x + 340))
done

probe() { # verb...
  (cd "$dir" && timeout 400 wine ./probe.exe "$@") >"$dir/probe-$1.txt" 2>>"$dir/probe.log"
  local result=$?
  tr -d '\r' <"$dir/probe-$1.txt"
  [ $result = 0 ] || fail "$(tail -1 "$dir/probe-$1.txt" | tr -d '\r')"
}

# The Linux process of a side's program: the Dravik.exe whose folder is the side's.
side_pid() { # side
  local p
  for p in $(pgrep -f 'Dravik\.exe' 2>/dev/null); do
    [ "$(readlink "/proc/$p/cwd" 2>/dev/null)" = "$dir/$1" ] || continue
    grep -qa 'Dravik\.exe' "/proc/$p/cmdline" 2>/dev/null && ! grep -qa '^timeout' "/proc/$p/cmdline" && echo "$p"
  done | head -1
}

# The UDP ports a process has open.
udp_ports() { # pid
  ss -uanpH 2>/dev/null | grep "pid=$1," | awk '{print $4}' | sed 's/.*://' | sort -u
}

# A side's window by its order from the left: 0 the server.
window_of() { # index
  local w
  for w in $(xdo search --onlyvisible --name "$main_name"); do
    eval "$(xdo getwindowgeometry --shell "$w")"
    echo "$X $w"
  done | sort -n | sed -n "$(($1 + 1))p" | cut -d' ' -f2
}

# The picture of a window: a shot of its client area, whose bottom 320 x 240 it is; the
# client area's geometry is left in X, Y, WIDTH and HEIGHT.
grab() { # window name
  client_geometry "$1" || fail "no client area in the window for $2"
  timeout 30 import -window "$client" -depth 8 "rgb:$dir/shots/$2.rgb" 2>/dev/null || fail "no screenshot $2"
}

# Waits until the window's picture changes (a frame ran), or stands still for a second (no
# frame runs), within the limit.
wait_moving() { # window what seconds
  local end=$((SECONDS + $3))
  grab "$1" "$2-a"
  while [ $SECONDS -lt $end ]; do
    sleep 0.5
    grab "$1" "$2-b"
    cmp -s "$dir/shots/$2-a.rgb" "$dir/shots/$2-b.rgb" || return 0
  done
  fail "the $2 picture stands still"
}
wait_still() { # window what seconds
  local end=$((SECONDS + $3))
  grab "$1" "$2-a"
  while [ $SECONDS -lt $end ]; do
    sleep 1
    grab "$1" "$2-b"
    cmp -s "$dir/shots/$2-a.rgb" "$dir/shots/$2-b.rgb" && return 0
    mv "$dir/shots/$2-b.rgb" "$dir/shots/$2-a.rgb"
  done
  fail "the $2 picture never stood still"
}

# The picture keeps changing for the given time: it never stands still for 3 s (a stalled
# session stands for the 8 s of the silence limit).
keeps_moving() { # window what seconds
  local end=$((SECONDS + $3)) still_since=$SECONDS
  grab "$1" "$2-a"
  while [ $SECONDS -lt $end ]; do
    sleep 0.5
    grab "$1" "$2-b"
    if cmp -s "$dir/shots/$2-a.rgb" "$dir/shots/$2-b.rgb"; then
      [ $((SECONDS - still_since)) -ge 3 ] && fail "the $2 picture stood still for 3 s"
    else
      still_since=$SECONDS
      mv "$dir/shots/$2-b.rgb" "$dir/shots/$2-a.rgb"
    fi
  done
}

ended() { ! kill -0 "$ending" 2>/dev/null; }

# The messages' pixels a window's picture shows now: "N of M" when the texts shown in order
# (Windows-1251) take M pixels of the picture and N of them are as drawn. No pixels fails.
shows_messages() { # window shot texts...
  local window=$1 name=$2
  shift 2
  "$osd_text" "$@" >"$dir/shots/$name.osd" || fail "the message tool drew nothing"
  grab "$window" "$name"
  why=$(python3 - "$dir/shots/$name.rgb" "$WIDTH" "$HEIGHT" "$dir/shots/$name.osd" <<'PY'
import sys
shot, width, height, marks = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
data = open(shot, "rb").read()
if len(data) < width * height * 3:
    sys.exit("the shot holds %d bytes" % len(data))
top = height - 240  # the picture is the bottom of the client area
want = {"white": lambda c: min(c) >= 0xF0, "black": lambda c: max(c) <= 0x10}
total = matched = 0
for line in open(marks):
    x, y, colour = line.split()
    at = ((top + int(y)) * width + int(x)) * 3
    total += 1
    matched += colour in want and want[colour](data[at:at + 3])
if not total:
    sys.exit("no message pixels")
print("%d of %d" % (matched, total))
PY
) || fail "the shot cannot be compared: $why"
  [ "${why%% *}" = "${why##* }" ]
}

# The sides start one after the other, each retried as start_program does when wine fails to
# make its window; the case may outlast the five minutes a program is given by default.
program_seconds=900
declare -A pid
for side in $sides; do
  step=start-$side
  start_program "$dir/$side" mdgame.md
  pid[$side]=$wine_pid
done
wine_pid=${pid[server]}

# Another program on the port: the create dialog names it and stays for another try.
step=taken
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", 5394))
print("held", flush=True)
time.sleep(600)' >"$dir/holder.txt" 2>&1 &
holder=$!
trap 'kill "$holder" 2>/dev/null; wine_env_cleanup' EXIT
held() { why=$(cat "$dir/holder.txt"); grep -q held "$dir/holder.txt"; }
wait_for 30 "port 5394 could not be held" held
probe taken
kill "$holder"
wait "$holder" 2>/dev/null

# A client's Join with no server in its field asks for one at once, trying nothing; a join
# that fails leaves Esc closing the dialog.
step=no-server
probe no-server

# Esc while a client's join tries a port that never answers, and in the server's lobby: each
# dialog closes at once.
step=esc-loops
probe esc-loops

# The server cancels its lobby while a client waits for the start: the client's dialog says
# the session is gone and lets it join again.
step=lobby-left
probe lobby-left

step=session
probe session 2

# Every picture moves: each frame of any side waited for the others' inputs.
step=frames
names=(server client1 client2)
for i in 0 1 2; do
  w=$(window_of $i)
  [ -n "$w" ] || fail "no ${names[$i]} window"
  wait_moving "$w" "${names[$i]}" 30
done
server_window=$(window_of 0) client1_window=$(window_of 1)

# A datagram longer than the receive buffer at every client's port ends no session: the
# server, which waits for every client's inputs, keeps moving.
step=oversized
ports=""
for side in client1 client2; do
  p=$(side_pid $side)
  [ -n "$p" ] || fail "no process of $side"
  ports="$ports $(udp_ports "$p")"
done
[ -n "${ports// /}" ] || fail "no client port found"
python3 -c '
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for p in sys.argv[1:]:
    s.sendto(b"\x81" * 300, ("127.0.0.1", int(p)))' $ports || fail "the datagrams could not be sent"
echo "300-byte datagrams to ports$ports"
keeps_moving "$server_window" server-oversized 6

# A client killed mid-game says nothing: the server waits the silence limit, drops it, and
# the game goes on with the other client.
step=killed
victim=$(side_pid client2)
[ -n "$victim" ] || fail "no process of client2"
kill -9 "$victim"
ending=$victim
wait_for 30 "client2 did not die" ended
wait_still "$server_window" server-waiting 30
echo "the server waits for the killed client"
wait_moving "$server_window" server-after-kill 60
keeps_moving "$server_window" server-two-players 10
keeps_moving "$client1_window" client1-two-players 4

# The server leaves: its drop notice ends the client's session at once, the client is told
# that the host has gone and the session with it, and it plays on by itself (without the
# notice it would stand still, waiting for the server's inputs). The message lasts two
# seconds of game time: the client's picture is looked at without a pause meanwhile.
step=leave
ending=${pid[server]}
host_left=$'HOST \xee\xf2\xf1\xee\xe5\xe4\xe8\xed\xe8\xeb\xf1\xff'  # "HOST отсоединился"
lost=$'\xd1^\xff\xe7\xfc \xef\xee\xf2\xe5\xf0\xff\xed\xe0'             # "С^язь потеряна"
shows_messages "$client1_window" client1-before-leave "$host_left" "$lost" &&
  fail "the client shows the messages before the server left"
probe close-left
told_end=$((SECONDS + 60))
until shows_messages "$client1_window" client1-told "$host_left" "$lost"; do
  [ $SECONDS -lt $told_end ] || fail "the client was not told that the host left: $why of the messages' pixels"
done
echo "the client is told: $why of the messages' pixels"
wait_for 60 "the server did not end" ended
keeps_moving "$client1_window" client1-alone 4
# The client, left alone furthest left, closes through its window too (no key to miss).
ending=${pid[client1]}
probe close-left
wait_for 60 "the client did not end" ended
wine_pid=""
echo "wine netplay: 1 passed, 0 failed"
