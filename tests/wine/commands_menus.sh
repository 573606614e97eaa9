#!/usr/bin/env bash
# The menus and commands of the running program under wine: the menus read back through
# the menu API hold their Cyrillic texts, and every menu command identifier posted to the
# window, on the compatible and on the Direct3D display, reaches its effect or its refusal
# without ending or hanging the program; a box
# or dialog a command opens is answered by the probe, and every step has a time limit.
# The end of the Windows session saves the settings while the program still runs.
# With a cartridge, a second run checks the title of a game and the messenger status that
# two stand-in messenger windows receive.
# Usage: commands_menus.sh DRAVIK_EXE WORK_DIR [CARTRIDGE]
set -u
exe=$1 work=$2 cart=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
dir="$work/commands_menus"
rm -rf "$dir"
mkdir -p "$dir/prog" "$dir/home" "$dir/run"
chmod 700 "$dir/run"
[ -f "$exe" ] || { echo "FAIL: no program at $exe"; exit 1; }
cp "$exe" "$dir/prog/Dravik.exe"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/commands_probe.cpp" || { echo "FAIL: probe not built"; exit 1; }

export WINEPREFIX="$dir/prefix" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && export LC_ALL=ru_RU.UTF-8

xvfb_pid="" wine_pid=""
cleanup() {
  [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null
  timeout 20 wineserver -k >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WINEPREFIX"  # several hundred megabytes, made afresh by every run
}
trap cleanup EXIT
fail() { echo "FAIL [commands_menus]: $*" >&2; exit 1; }

: > "$dir/display"
Xvfb -displayfd 3 -screen 0 "1024x768x16" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$dir/display")"
timeout 300 wineboot -i >"$dir/wineboot.log" 2>&1 || fail "wine prefix could not be created"
timeout 120 wineserver -w >/dev/null 2>&1

# The compatible display keeps the case independent of Direct3D under wine; no sound device.
printf 'ForceCompatibleGFX=1\r\nCurrentRenderMode=1\r\nFullScreen=0\r\nAlternateTiming=1\r\nSoundDisabled=1\r\n' \
  > "$dir/prog/Dravik.ini"
(cd "$dir/prog" && exec timeout 600 wine ./Dravik.exe) >"$dir/wine.log" 2>&1 &
wine_pid=$!
for _ in $(seq 240); do
  xdotool search --onlyvisible --name '^Dravik' >/dev/null 2>&1 && break
  kill -0 "$wine_pid" 2>/dev/null || fail "the program ended at start"
  sleep 0.5
done
sleep 2
title=$(xdotool getwindowname "$(xdotool search --onlyvisible --name '^Dravik' | head -1)")
[ "$title" = "Dravik 1.00 Rus" ] || fail "title \"$title\" without a game"
probe() { (cd "$dir" && timeout "$1" wine ./probe.exe "${@:2}"); }

probe 60 menu "prog\\Dravik.exe" > "$dir/menu.txt" 2>"$dir/probe.log" || fail "menu not read: $(head -3 "$dir/menu.txt")"
tr -d '\r' < "$dir/menu.txt" > "$dir/menu.utf8"
expect_item() { # id text
  grep -qxF "$(printf '%s\t%s' "$1" "$2")" <(cut -f2- "$dir/menu.utf8") || fail "menu item $1 \"$2\" not shown"
}
for top in Файл Графика Звук Опции Помощь; do
  grep -qP "^0\t0\t$top\$" "$dir/menu.utf8" || fail "top-level menu \"$top\" not shown"
done
expect_item 40004 $'Открыть ROM Genesis/32X\tCTRL+G'
expect_item 40092 $'Аппаратная перезагрузка\tTAB'
expect_item 40257 'Очистить историю...'
expect_item 40008 $'Европа\tF3'
expect_item 40040 'США -> Европа -> Япония'
expect_item 40382 'Статус меседжера MSN'
expect_item 40037 'О программе...'
echo "menus: $(wc -l < "$dir/menu.utf8") items read back"

# The end of the Windows session saves the settings at once, as the shutdown would.
probe 30 endsession || fail "the session-end message was not answered"
tr -d '\r' < "$dir/prog/Dravik.ini" | grep -q '^FileHistory0=' || fail "the session end did not save the settings"

probe 900 post 40001 40382 > "$dir/post.txt" 2>>"$dir/probe.log"
result=$?
tr -d '\r' < "$dir/post.txt" > "$dir/post.utf8"
grep -P '\tbox' "$dir/post.utf8" | head -20
[ $result = 0 ] || fail "commands: $(tail -1 "$dir/post.utf8")"
kill -0 "$wine_pid" 2>/dev/null || fail "the program ended during the commands"
[ "$(grep -c $'\tok' "$dir/post.utf8")" -ge 381 ] || fail "not every command was answered"
# Boxes of the commands that need a game, answered: cheats and the RAM cartridge.
grep -qP '^40065\tok\tbox: Game Genie' "$dir/post.utf8" || fail "the cheat command without a game showed no box"

probe 30 exit
for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$wine_pid" 2>/dev/null && fail "the exit command did not end the program"
wine_pid=""
[ -f "$dir/prog/Dravik.ini" ] || fail "no Dravik.ini written at exit"

# The same commands on the Direct3D display: its picture, size and resolution commands.
mkdir -p "$dir/prog3"
cp "$exe" "$dir/prog3/Dravik.exe"
printf 'ForceCompatibleGFX=0\r\nFullScreen=0\r\nAlternateTiming=1\r\nSoundDisabled=1\r\n' > "$dir/prog3/Dravik.ini"
(cd "$dir/prog3" && exec timeout 600 wine ./Dravik.exe) >"$dir/wine3.log" 2>&1 &
wine_pid=$!
for _ in $(seq 240); do
  xdotool search --onlyvisible --name '^Dravik' >/dev/null 2>&1 && break
  kill -0 "$wine_pid" 2>/dev/null || fail "the program ended at start (Direct3D)"
  sleep 0.5
done
sleep 2
probe 900 post 40001 40382 > "$dir/post3.txt" 2>>"$dir/probe.log" || fail "Direct3D commands: $(tail -1 "$dir/post3.txt")"
kill -0 "$wine_pid" 2>/dev/null || fail "the program ended during the Direct3D commands"
probe 30 exit
for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$wine_pid" 2>/dev/null && fail "the exit command did not end the program (Direct3D)"
wine_pid=""

if [ -n "$cart" ] && [ -f "$cart" ]; then
  mkdir -p "$dir/prog2"
  cp "$exe" "$dir/prog2/Dravik.exe"
  cp "$cart" "$dir/prog2/mdgame.md"
  printf 'ForceCompatibleGFX=1\r\nCurrentRenderMode=1\r\nFullScreen=0\r\nAlternateTiming=1\r\nSoundDisabled=1\r\nMSNStatusEnabled=0\r\n' \
    > "$dir/prog2/Dravik.ini"
  (cd "$dir/prog2" && exec timeout 300 wine ./Dravik.exe mdgame.md) >"$dir/wine2.log" 2>&1 &
  wine_pid=$!
  title=""
  for _ in $(seq 240); do
    w=$(xdotool search --onlyvisible --name '^Dravik 1\.00 - ' 2>/dev/null | head -1)
    [ -n "$w" ] && { title=$(xdotool getwindowname "$w"); break; }
    kill -0 "$wine_pid" 2>/dev/null || fail "the program ended with the game"
    sleep 0.5
  done
  [[ "$title" =~ ^Dravik\ 1\.00\ -\ (Genesis|MegaDrive)\ -\ . ]] || fail "title \"$title\" with a game"
  echo "title with the game: $title"
  probe 60 messenger > "$dir/messenger.txt" 2>>"$dir/probe.log" || fail "messenger windows not made"
  tr -d '\r' < "$dir/messenger.txt" > "$dir/messenger.utf8"
  cat "$dir/messenger.utf8"
  # Per toggle round, the windows that received exactly the expected text.
  count_text() { # round text
    round=$1 want=$2 awk -F'\t' '/^toggle/{split($0, t, " "); r=t[2]}
      /^messenger/ && r == ENVIRON["round"] && $2 == "1351" && $3 == ENVIRON["want"] {n++} END {print n + 0}' \
      "$dir/messenger.utf8"
  }
  on=$(count_text 0 'Dravik\0Games\01\0Dravik: mdgame\0\0\0\0\0')
  off=$(count_text 1 'Dravik\0Games\00\0\0\0\0\0\0')
  [ "$on" = 2 ] || fail "the status with the game's name reached $on of 2 messenger windows"
  [ "$off" = 2 ] || fail "the cleared status reached $off of 2 messenger windows"
  probe 30 exit
  for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$wine_pid" 2>/dev/null && fail "the exit command did not end the program with the game"
  wine_pid=""
  # The game opened from the command line leads the file history.
  tr -d '\r' < "$dir/prog2/Dravik.ini" | grep -qx 'FileHistory0=mdgame.md' || fail "the game is not in the file history"
fi
echo "PASS [commands_menus]"
