#!/usr/bin/env bash
# The menus and commands of the running program under wine: the menus read back through
# the menu API hold their Cyrillic texts, and every menu command identifier posted to the
# window, on the compatible and on the Direct3D display, reaches its effect or its refusal
# without ending or hanging the program; a box
# or dialog a command opens is answered by the probe, and every step has a time limit.
# The end of the Windows session saves the settings while the program still runs.
# Commands are checked by their effects too: a render-mode command changes the picture's
# structure (scanlines dim every other line), the window-size commands change the
# client size, pause freezes a running game's picture, and a toggle changes the setting
# Dravik.ini holds after exit.
# With a cartridge, a second run checks the title of a game, the messenger status that
# two stand-in messenger windows receive, a screenshot of the displayed picture and the
# WAV and VGM recorders through their save dialogs.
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
source "$here/wait_for.sh"

: > "$dir/display"
Xvfb -displayfd 3 -screen 0 "1024x768x16" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$dir/display")"
timeout 300 wineboot -i >"$dir/wineboot.log" 2>&1 || fail "wine prefix could not be created"
# No window manager runs on this display, and wine would wait 2 s for one at every close of a
# dialog or box: its windows are its own.
timeout 120 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$dir/wineboot.log" 2>&1 ||
  fail "wine's windows could not be made its own (X11 Driver, Managed)"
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
# The window is named "Dravik" while it is made; the full title follows (later under load).
for _ in $(seq 60); do
  title=$(xdotool getwindowname "$(xdotool search --onlyvisible --name '^Dravik' | head -1)")
  [ "$title" = "Dravik 1.00 Rus" ] && break
  sleep 0.5
done
[ "$title" = "Dravik 1.00 Rus" ] || fail "title \"$title\" without a game"
probe() { (cd "$dir" && timeout "$1" wine ./probe.exe "${@:2}"); }
shot() { timeout 30 import -window root -depth 8 "rgb:$dir/$1.rgb" 2>/dev/null || fail "no screenshot $1"; }
# The middle of the main window, clear of its frame, menu bar and the messages at the bottom.
middle() {
  eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name '^Dravik' | head -1)")"
  echo "$((X + WIDTH / 4)) $((Y + HEIGHT / 4)) $((WIDTH / 2)) $((HEIGHT / 4))"
}
dim_rows() { # shot -> "dim rows" of the middle
  local d r
  read -r _ d _ r <<<"$(python3 "$here/screen_image.py" rows "$dir/$1.rgb" $(middle))"
  echo "$d $r"
}

probe 120 menu "prog\\Dravik.exe" > "$dir/menu.txt" 2>"$dir/probe.log" || fail "menu not read: $(head -3 "$dir/menu.txt")"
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
probe 120 endsession || fail "the session-end message was not answered"
tr -d '\r' < "$dir/prog/Dravik.ini" | grep -q '^FileHistory0=' || fail "the session end did not save the settings"

# Scanlines (40012) dim every other line of the noise; double size (40011) none.
# Conditions for wait_for on a new shot of the middle.
half_dimmed() {
  shot scanlines
  read -r dim rows <<<"$(dim_rows scanlines)"
  why="$dim of $rows lines dimmed"
  [ $((dim * 10)) -ge $((rows * 4)) ] && [ $((dim * 10)) -le $((rows * 6)) ]
}
undimmed() {
  shot double
  read -r dim rows <<<"$(dim_rows double)"
  why="$dim of $rows lines dimmed"
  [ "$dim" -le 2 ]
}
probe 120 send 40012 || fail "the scanlines command was not answered"
wait_for 60 "the scanlines command did not dim every other line" half_dimmed
echo "scanlines: $why"
probe 120 send 40011 || fail "the double-size command was not answered"
wait_for 60 "the double-size command left dimmed lines" undimmed
echo "double size: $why"

probe 900 post 40001 40382 > "$dir/post.txt" 2>>"$dir/probe.log"
result=$?
tr -d '\r' < "$dir/post.txt" > "$dir/post.utf8"
grep -P '\tbox' "$dir/post.utf8" | head -20
[ $result = 0 ] || fail "commands: $(tail -1 "$dir/post.utf8")"
kill -0 "$wine_pid" 2>/dev/null || fail "the program ended during the commands"
[ "$(grep -c $'\tok' "$dir/post.utf8")" -ge 381 ] || fail "not every command was answered"
# Boxes of the commands that need a game, answered: cheats and the RAM cartridge.
grep -qP '^40065\tok\tbox: Game Genie' "$dir/post.utf8" || fail "the cheat command without a game showed no box"

probe 120 exit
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
titled() {
  why=$(xdotool getwindowname "$(xdotool search --onlyvisible --name '^Dravik' | head -1)")
  [ "$why" = "Dravik 1.00 Rus" ]
}
wait_for 120 "no full title (Direct3D)" titled
# The window sizes of a 1024 x 768 desktop: 320 x 240 (40110) and 640 x 480 (40111).
for size in "40110 320 240" "40111 640 480" "40110 320 240"; do
  read -r id w h <<<"$size"
  probe 120 send "$id" || fail "the size command $id was not answered"
  sized() { why=$(probe 120 client | tr -d '\r'); [ "$why" = "$w $h" ]; }
  wait_for 60 "the size command $id gave no client of $w $h" sized
  echo "size command $id: client $why"
done
# A program that stops answering leaves the stacks of its threads for the diagnosis.
stacks() {
  local pid
  pid=$(timeout 60 winedbg --command "info process" 2>/dev/null | awk '/'\''Dravik.exe'\''/ {print "0x" $1; exit}')
  [ -n "$pid" ] && echo "bt all" | timeout 240 winedbg "$pid" > "$dir/stacks.txt" 2>&1
}
probe 900 post 40001 40382 > "$dir/post3.txt" 2>>"$dir/probe.log" ||
  { stacks; fail "Direct3D commands: $(tail -1 "$dir/post3.txt") (stacks in stacks.txt)"; }
kill -0 "$wine_pid" 2>/dev/null || fail "the program ended during the Direct3D commands"
probe 120 exit
for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$wine_pid" 2>/dev/null && fail "the exit command did not end the program (Direct3D)"
wine_pid=""

if [ -n "$cart" ] && [ -f "$cart" ]; then
  mkdir -p "$dir/prog2"
  cp "$exe" "$dir/prog2/Dravik.exe"
  cp "$cart" "$dir/prog2/mdgame.md"
  printf 'ForceCompatibleGFX=1\r\nCurrentRenderMode=1\r\nFullScreen=0\r\nAlternateTiming=1\r\nSoundDisabled=1\r\nMSNStatusEnabled=0\r\n' \
    > "$dir/prog2/Dravik.ini"
  printf 'ScreenshotMode=0\r\nScreenshotType=2\r\n' >> "$dir/prog2/Dravik.ini"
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
  probe 120 messenger > "$dir/messenger.txt" 2>>"$dir/probe.log" || fail "messenger windows not made"
  tr -d '\r' < "$dir/messenger.txt" > "$dir/messenger.utf8"
  cat "$dir/messenger.utf8"
  # Per toggle round, the windows that received exactly the expected text.
  count_text() { # round text
    round=$1 want=$2 awk -F'\t' '/^toggle/{split($0, t, " "); r=t[2]}
      /^messenger/ && r == ENVIRON["round"] && $2 == "1351" && $3 == ENVIRON["want"] {n++} END {print n + 0}' \
      "$dir/messenger.utf8"
  }
  on=$(count_text 0 'Dravik\0Games\01\0Dravik: mdgame\0\0\0\0\0')
  # The game moves; paused (40267) it stands still; resumed it moves again.
  moves() { python3 "$here/screen_image.py" differ "$dir/$1.rgb" "$dir/$2.rgb" $(middle); }
  shot run1; sleep 0.5; shot run2
  [ "$(moves run1 run2)" -gt 100 ] || fail "the game's picture does not move"
  probe 120 send 40267 || fail "the pause command was not answered"
  sleep 0.5
  shot paused1; sleep 0.7; shot paused2
  echo "paused: $(moves paused1 paused2) pixels changed"
  [ "$(moves paused1 paused2)" = 0 ] || fail "the pause command did not freeze the picture"
  probe 120 send 40267 || fail "the pause command was not answered"
  sleep 0.5
  shot resumed1; sleep 0.5; shot resumed2
  [ "$(moves resumed1 resumed2)" -gt 100 ] || fail "the picture did not move again after the second pause command"
  # The frame counter toggle (40063): on by default, off in Dravik.ini after exit.
  probe 120 send 40063 || fail "the frame counter command was not answered"
  off=$(count_text 1 'Dravik\0Games\00\0\0\0\0\0\0')
  [ "$on" = 2 ] || fail "the status with the game's name reached $on of 2 messenger windows"
  [ "$off" = 2 ] || fail "the cleared status reached $off of 2 messenger windows"
  # A screenshot of the picture as displayed, read back through GDI, as a BMP in the
  # screenshot folder (the program's by default) under the game's name.
  probe 120 post 40238 40238 >/dev/null 2>>"$dir/probe.log" || fail "the screenshot command was not answered"
  shot="$dir/prog2/mdgame000.bmp"
  # Written once it reads whole.
  bmp_written() { why=$(identify -format '%m %wx%h' "$shot" 2>/dev/null); [ "$why" = "BMP3 640x480" ]; }
  wait_for 60 "no whole screenshot written" bmp_written
  info=$why
  [ "$(convert "$shot" -format '%[fx:mean>0.02?1:0]' info: 2>/dev/null)" = 1 ] || fail "the screenshot is black"
  echo "screenshot: $info"
  # The sound recorders through their save dialogs: a WAV of the output and a VGM log of
  # the chip writes, each stopped by its command again.
  for rec in "40067 sound.wav" "40095 sound.vgm"; do
    read -r id file <<<"$rec"
    # A bare name: the dialog starts in the folder of the remembered path, the program's.
    probe 120 record "$id" "$file" > "$dir/record.txt" 2>>"$dir/probe.log" ||
      fail "recording $id: $(tr -d '\r' < "$dir/record.txt" | tail -1)"
    # Recorded for a while: the WAV grows by every frame, past one second of sound.
    sleep 3
    grown() { why="$(stat -c %s "$dir/prog2/$file" 2>/dev/null || echo 0) bytes"; [ "${why% *}" -ge $((44 + 4 * 44100)) ]; }
    [ "$file" = sound.wav ] && wait_for 120 "the WAV holds less than a second" grown
    probe 120 post "$id" "$id" >/dev/null 2>>"$dir/probe.log" || fail "stopping $id was not answered"
    [ -s "$dir/prog2/$file" ] || fail "no $file written"
  done
  wav_rate=$(soxi -r "$dir/prog2/sound.wav" 2>/dev/null)
  wav_samples=$(soxi -s "$dir/prog2/sound.wav" 2>/dev/null)
  [ "$wav_rate" = 44100 ] || fail "the WAV's rate reads as \"$wav_rate\""
  [ "${wav_samples:-0}" -ge 44100 ] || fail "the WAV holds ${wav_samples:-no} samples"
  [ "$(head -c 4 "$dir/prog2/sound.vgm")" = "Vgm " ] || fail "the VGM log has no signature"
  tr -d '\000' < "$dir/prog2/sound.vgm" | grep -qa 'mdgame' || fail "the VGM log does not name the game"
  echo "recorders: WAV of $wav_samples samples at $wav_rate Hz, VGM of $(stat -c %s "$dir/prog2/sound.vgm") bytes"
  probe 120 exit
  for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$wine_pid" 2>/dev/null && fail "the exit command did not end the program with the game"
  wine_pid=""
  # The game opened from the command line leads the file history, by its full path.
  game_path="Z:$(printf '%s' "$dir/prog2/mdgame.md" | tr / '\\')"
  tr -d '\r' < "$dir/prog2/Dravik.ini" | grep -qxF "FileHistory0=$game_path" ||
    fail "the game is not in the file history as $game_path: $(tr -d '\r' < "$dir/prog2/Dravik.ini" | grep '^FileHistory0=')"
  tr -d '\r' < "$dir/prog2/Dravik.ini" | grep -qx 'FPSEnabled=0' ||
    fail "the frame counter toggle is not in Dravik.ini: $(tr -d '\r' < "$dir/prog2/Dravik.ini" | grep FPSEnabled)"
else
  fail "no cartridge: the game's commands are not checked"
fi
echo "PASS [commands_menus]"
